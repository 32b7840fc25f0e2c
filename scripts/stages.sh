# Sourced by scripts/run and scripts/test: each stage prints one line with its
# elapsed time and keeps its own output in a log under build/logs; a stage that
# fails prints the tail of its log (all of it on CI, whose log is all there is).
# The caller sets stage_prefix ("scripts/run") and stage_logs (the folder).

stage_on_terminal() { [[ -t 1 ]]; }

stage_took() {
  local took=$((SECONDS - $1))
  printf '%dm%02ds' $((took / 60)) $((took % 60))
}

# The log of a failed stage, so that the failure is seen where it is reported.
stage_failed() {
  local name=$1 log=$2 began=$3 status=$4
  printf '%s: %s FAILED after %s (exit %d); its log: %s\n' "$stage_prefix" "$name" "$(stage_took "$began")" \
    "$status" "$log"
  if [[ "${CI:-}" == "true" ]]; then
    cat "$log"
  else
    tail -n 40 "$log"
  fi
  return "$status"
}

# stage NAME COMMAND...: runs it with its output in the stage's log.
stage() {
  local name=$1 began=$SECONDS
  shift
  local log="$stage_logs/${name//[^a-zA-Z0-9+]/-}.log"
  mkdir -p "$stage_logs"
  local status=0
  if stage_on_terminal; then printf '%s: %s …' "$stage_prefix" "$name"; fi
  "$@" >"$log" 2>&1 || status=$?
  if stage_on_terminal; then printf '\r\033[K'; fi
  ((status == 0)) || { stage_failed "$name" "$log" "$began" "$status"; return; }
  printf '%s: %-32s %s\n' "$stage_prefix" "$name" "$(stage_took "$began")"
}

# counted_stage NAME PATTERN COMMAND...: as stage, for a command whose lines
# count their work ("[12/900]" of the build, " 3/40 Test" of the tests): on a
# terminal its line shows "N of M" as it goes.
counted_stage() {
  local name=$1 pattern=$2 began=$SECONDS
  shift 2
  local log="$stage_logs/${name//[^a-zA-Z0-9+]/-}.log"
  mkdir -p "$stage_logs"
  local done_count=0 total=0 line status=1
  : >"$log"
  while IFS= read -r line; do
    if [[ "$line" == "stage-status "* ]]; then
      status=${line#stage-status }
      continue
    fi
    printf '%s\n' "$line" >>"$log"
    if [[ "$line" =~ $pattern ]]; then
      done_count=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
      if stage_on_terminal; then
        printf '\r%s: %s %d of %d %s\033[K' "$stage_prefix" "$name" "$done_count" "$total" "$(stage_took "$began")"
      fi
    fi
  done < <(set +e; "$@" 2>&1; echo "stage-status $?")
  if stage_on_terminal; then printf '\r\033[K'; fi
  ((status == 0)) || { stage_failed "$name" "$log" "$began" "$status"; return; }
  printf '%s: %-32s %s\n' "$stage_prefix" "$(printf '%s %d of %d' "$name" "$done_count" "$total")" \
    "$(stage_took "$began")"
}

build_pattern='^\[([0-9]+)/([0-9]+)\]'
test_pattern='^ *([0-9]+)/([0-9]+) Test'
