/*
 * Runs several copies of the main job as child processes against one back end, room server and
 * chat server, then judges whether they saw the same match. RunOnlineClients settles the options
 * in a copy of its own, starts the servers that were not given and hands over to PlayClients,
 * which spawns, waits, collects and compares in that order. Parent and child share no memory: a
 * child's outcome comes back as its exit status, its log and a JSON file, whose two ends are
 * WriteBattleResult and ReadBattleResult. What happened gathers in one OnlineClientsResult, and
 * the print functions work from it afterwards.
 */
#include "apps/vexel/OnlineClients.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "apps/vexel/LocalChat.h"
#include "apps/vexel/MatchRun.h"
#include "apps/vexel/OfflineBattle.h"
#include "apps/vexel/OnlineChat.h"
#include "engine/base/Log.h"
#include "engine/core/World.h"
#include "game/app/Vexel.h"
#include "game/battle/modes/BombController.h"
#include "game/data/BombConfigObj.h"
#include "game/data/GameParamsScript.h"
#include "game/data/GameType.h"
#include "servers/backend/ProfileStore.h"
#include "servers/chat/ChatEnetRunner.h"
#include "servers/room/EnetRunner.h"

extern char** environ;

namespace vexel::app {

namespace fs = std::filesystem;
using nlohmann::json;

// Returns the child's pid, or -1 when it could not be started; the caller must reap it with
// waitpid. args[0] has to be a path to the program, since posix_spawn does not search PATH as
// posix_spawnp does.
pid_t SpawnMainJob(std::vector<std::string> args, const fs::path& folder, const fs::path& log) {
  // Preferences and cache are pointed into the child's own folder, so that clients running side by
  // side do not share them.
  std::vector<std::string> env = {"VEXEL_PREFS=" + (folder / "prefs.sqlite").string(),
                                  "XDG_CACHE_HOME=" + (folder / "cache").string()};
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry(*e);
    // The inherited values of the two names are dropped: with a name twice in the environment,
    // which one the child reads would depend on its lookup.
    if (!entry.starts_with("VEXEL_PREFS=") && !entry.starts_with("XDG_CACHE_HOME=")) env.emplace_back(entry);
  }
  // These arrays point into the strings of args and env, so neither vector may change between here
  // and the spawn. Both lists must end with a null pointer, which is how the child finds their
  // ends.
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The log is opened as the child's standard output and then duplicated to standard error, in
  // that order. The two share one file offset, so errors land between the normal lines instead of
  // overwriting them.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  // posix_spawn returns an error number and does not report through errno; pid has no meaning
  // unless it returned 0.
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

namespace {

using Clock = std::chrono::steady_clock;

// Bounds on what is accepted from a client's result file: 1 << 20 is 1,048,576 bytes, and a table
// may have at most 64 rows.
constexpr uintmax_t kMaxResultBytes = 1 << 20;
constexpr size_t kMaxRows = 64;

// One spawned client. A status of -1 means that no end has been recorded; otherwise it is the exit
// code, or 128 when a signal ended the process. A child that did not start keeps pid and status at
// -1, and WaitFor passes over it.
struct Child {
  pid_t pid = -1;
  fs::path result, log;
  int status = -1;
  bool stopped = false;  // still running at the deadline
};

// A device of this run's own: the back end keeps its players between runs, and
// a client's login secret lives in its folder, which each run makes anew.
std::string DeviceName(const fs::path& folder, size_t index) {
  // The folder is the run's root plus the client's number, so the parent's name is what tells runs
  // apart: client 2 in /tmp/vexel-online-Ab12Cd/2 becomes "online-client-vexel-online-Ab12Cd-2".
  return "online-client-" + folder.parent_path().filename().string() + "-" + std::to_string(index);
}

// The main job as a client of the shared servers, in its own folder.
pid_t Spawn(const OnlineClientsOptions& options, const fs::path& folder, const Child& child, size_t index) {
  // index counts from 1, so the clan sides alternate 1, 0, 1, 0 for clients 1 to 4. The player
  // count passed on is options.clients, which must already be cut to what a room admits, or the
  // lobby would wait for players that are not started.
  const BattleOptions& b = options.battle;
  // clang-format off
  std::vector<std::string> args = {options.program,
                                   "--backend", options.backendUrl,
                                   "--key-store", (folder / "keys").string(),
                                   "--name-server", options.nameServer,
                                   "--chat-server", options.chatServer,
                                   "--online-client", child.result.string(),
                                   "--device", DeviceName(folder, index),
                                   "--battle", b.mode,
                                   "--minutes", std::to_string(b.minutes),
                                   "--seed", std::to_string(b.seed),
                                   "--players", std::to_string(options.clients),
                                   "--clan-side", std::to_string(index % 2),
                                   "--log-level", "info"};  // its kept log whole
  // clang-format on
  if (!b.autopilot) args.push_back("--idle");
  // The number doubles as the client's part in the chat exchange: 1 asks for the friendship and 2
  // agrees. Refusal has made sure that there are exactly two clients here.
  if (options.chatLines) args.insert(args.end(), {"--chat-line", std::to_string(index)});
  return SpawnMainJob(std::move(args), folder, child.log);
}

// Waits for every child until the deadline; those still running then are
// stopped. Meanwhile this client answers what other threads hand it (the
// unresponsiveness watchdog's probes): it waits, it is not stalled.
void WaitFor(engine::World& world, std::vector<Child>& children, Clock::time_point deadline) {
  // Polls without blocking, about ten times a second, so that posted work still runs while the
  // children play.
  for (;;) {
    bool running = false;
    for (Child& c : children) {
      // A child with a recorded status has been reaped and must not be waited for again, as the
      // system may have given its pid to another process.
      if (c.pid <= 0 || c.status >= 0) continue;
      int status = 0;
      if (waitpid(c.pid, &status, WNOHANG) == c.pid)
        c.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      else
        running = true;
    }
    if (!running) return;
    // Checked after a full round of polling, so a child that ended just before the deadline still
    // counts as ended by itself.
    if (Clock::now() >= deadline) break;
    world.RunPosted();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // What is left has run out of time. SIGKILL cannot be caught, so the blocking waitpid that
  // follows returns soon and leaves no zombie; status 128 then keeps the client from counting as
  // played.
  for (Child& c : children) {
    if (c.pid <= 0 || c.status >= 0) continue;
    c.stopped = true;
    kill(c.pid, SIGKILL);
    waitpid(c.pid, nullptr, 0);
    c.status = 128;
  }
}

// The client's own lines but the progress ones, and its errors.
std::vector<std::string> ClientLines(const fs::path& log) {
  // The seven characters of "vexel: " are cut off because PrintClientEnd puts its own prefix
  // before the line: "vexel: ready" is kept as "ready". Error lines keep their "[error] " mark. A
  // log that cannot be opened gives an empty list.
  std::vector<std::string> lines;
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with("vexel: ") && !line.starts_with("vexel: at "))
      lines.push_back(line.substr(7));
    else if (line.starts_with("[error] "))
      lines.push_back(line);
  return lines;
}

// The same rows with the same counts; players tied on their counts may stand in
// another order (each client lists itself first among its equals).
bool SameTable(const BattleResult& a, const BattleResult& b) {
  // Place, side and the local flag are left out of the comparison. If one client lists A then B
  // with equal counts and the other lists B then A, sorting copies by name makes both A, B and the
  // tables agree.
  if (a.table.size() != b.table.size()) return false;
  const auto byName = [](std::vector<BattleRow> rows) {
    std::sort(rows.begin(), rows.end(), [](const BattleRow& x, const BattleRow& y) { return x.name < y.name; });
    return rows;
  };
  const std::vector<BattleRow> x = byName(a.table), y = byName(b.table);
  for (size_t i = 0; i < x.size(); ++i)
    if (x[i].name != y[i].name || x[i].frags != y[i].frags || x[i].deaths != y[i].deaths ||
        x[i].assists != y[i].assists || x[i].score != y[i].score)
      return false;
  return true;
}

}  // namespace

// The child's end of the hand-over. The keys must stay the same as those ReadBattleResult asks
// for: a key missing there quietly becomes its default and is not reported as a fault.
bool WriteBattleResult(const std::string& path, const BattleResult& r) {
  json table = json::array();
  for (const BattleRow& row : r.table)
    table.push_back({{"place", row.place}, {"name", row.name}, {"frags", row.frags}, {"deaths", row.deaths},
                     {"assists", row.assists}, {"score", row.score}, {"local", row.local}});
  const json out = {{"ok", r.ok},
                    {"gameType", r.gameType},
                    {"map", r.map},
                    {"bots", r.bots},
                    {"frames", r.frames},
                    {"gameSeconds", r.gameSeconds},
                    {"wallSeconds", r.wallSeconds},
                    {"suicides", r.suicides},
                    {"outcome", r.outcome},
                    {"deltaExp", r.deltaExp},
                    {"deltaMoney", r.deltaMoney},
                    {"prizeMoney", r.prizeMoney},
                    {"deltaRating", r.deltaRating},
                    {"reportAnswered", r.reportAnswered},
                    {"playerId", r.playerId},
                    {"table", table},
                    {"modeScore", r.modeScore},
                    {"winner", r.winner},
                    {"sides", {r.sides[0], r.sides[1]}},
                    {"friendLine", r.friendLine},
                    {"squadLine", r.squadLine}};
  std::ofstream file(path, std::ios::trunc);
  file << out.dump();
  return static_cast<bool>(file);
}

// For callers that want a fault logged and not handed back; the result is then the default one,
// with ok false.
BattleResult ReadBattleResult(const std::string& path) {
  std::string fault;
  BattleResult r = ReadBattleResult(path, fault);
  if (!fault.empty()) engine::Log::Print("vexel: %s\n", fault.c_str());
  return r;
}

// fault is written on failure and left untouched on success, so the caller passes in an empty
// string and tests it afterwards.
BattleResult ReadBattleResult(const std::string& path, std::string& fault) {
  BattleResult r;
  std::error_code error;
  // The error_code form turns a missing file, such as that of a client that died before writing,
  // into a fault instead of an exception. The size is checked before reading, so an oversized file
  // is never loaded.
  const uintmax_t size = fs::file_size(path, error);
  if (error || size > kMaxResultBytes) {
    fault = "no client result in " + path;
    return r;
  }
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  // With exceptions turned off, malformed text parses to a discarded value, which is not an object
  // and so fails the next test.
  const json in = json::parse(text.str(), nullptr, false);
  if (!in.is_object() || !in.contains("table") || !in["table"].is_array() || in["table"].size() > kMaxRows) {
    fault = "the client result in " + path + " does not read";
    return r;
  }
  // value() falls back to the default for a missing key but throws when the key holds another
  // type, for example text under "frames". Both this and the conversions of the sides end in the
  // one catch below.
  try {
    r.gameType = in.value("gameType", 0);
    r.map = in.value("map", "");
    r.bots = in.value("bots", 0);
    r.frames = in.value("frames", 0L);
    r.gameSeconds = in.value("gameSeconds", 0.0);
    r.wallSeconds = in.value("wallSeconds", 0.0);
    r.suicides = in.value("suicides", 0);
    r.outcome = in.value("outcome", "");
    r.deltaExp = in.value("deltaExp", 0);
    r.deltaMoney = in.value("deltaMoney", 0);
    r.prizeMoney = in.value("prizeMoney", 0);
    r.deltaRating = in.value("deltaRating", 0);
    r.reportAnswered = in.value("reportAnswered", false);
    r.playerId = in.value("playerId", 0);
    r.modeScore = in.value("modeScore", "");
    r.winner = in.value("winner", "");
    r.friendLine = in.value("friendLine", "");
    r.squadLine = in.value("squadLine", "");
    // Two scores or none: a missing or differently shaped list leaves both sides at 0.
    if (const auto sides = in.find("sides"); sides != in.end() && sides->is_array() && sides->size() == 2) {
      r.sides[0] = (*sides)[0].get<int>();
      r.sides[1] = (*sides)[1].get<int>();
    }
    for (const json& row : in["table"]) {
      // Sends a row that is not an object down the same path as a field of the wrong type.
      if (!row.is_object()) throw json::type_error::create(302, "row", nullptr);
      // The values fill BattleRow by position, so their order must follow the struct's fields. The
      // team is not carried by the file and keeps its -1.
      r.table.push_back({row.value("place", 0), row.value("name", ""), row.value("frags", 0), row.value("deaths", 0),
                         row.value("assists", 0), row.value("score", 0), row.value("local", false)});
    }
    // Read last, once the rest has converted.
    r.ok = in.value("ok", false);
  } catch (const json::exception&) {
    // The fields read so far are thrown away, so a caller sees a complete result or a default one,
    // never a half-filled mix.
    fault = "the client result in " + path + " does not read";
    r = BattleResult{};
  }
  return r;
}

namespace {

// The room server the clients play on, started in-process where none is
// given; false when it did not start.
bool ReachRoomServer(OnlineClientsOptions& options, std::unique_ptr<servers::room::EnetRunner>& rooms) {
  // A given address is used as it is and rooms stays null. Otherwise the caller's pointer owns the
  // server, which must live until the clients have ended, and its address goes into options for
  // Spawn to pass on.
  if (!options.nameServer.empty()) return true;
  rooms = StartLocalRoomServer(options.backendUrl);
  if (!rooms) return false;
  options.nameServer = rooms->config().NameAddress();
  return true;
}

// The chat server likewise.
bool ReachChatServer(OnlineClientsOptions& options, std::unique_ptr<servers::chat::ChatEnetRunner>& chat) {
  if (!options.chatServer.empty()) return true;
  chat = StartLocalChatServer(options.backendUrl);
  if (!chat) return false;
  options.chatServer = chat->Address();
  return true;
}

// A client's result, and its battles as the back end counts them.
OnlineClientEnd CollectClient(const Child& child, servers::backend::ProfileStore* store, OnlineClientsResult& out) {
  // Adds one entry to both out.reportsStored and out.clients whatever went wrong, and the caller
  // adds the returned end to out.ends, so the same index means the same client in all three.
  OnlineClientEnd end;
  end.pid = static_cast<int>(child.pid);
  end.stopped = child.stopped;
  end.status = child.status;
  end.lines = ClientLines(child.log);
  BattleResult r = ReadBattleResult(child.result.string(), end.resultFault);
  // Both are needed: a client may write a good result and still exit with an error, or exit with 0
  // after a match that did not end properly.
  end.played = child.status == 0 && r.ok;
  if (store) {
    if (const auto player = store->FindById(r.playerId)) {
      // The profile is stored as JSON text; one that does not parse to an object counts as -1
      // battles, which matches no expected number.
      const json profile = json::parse(player->profile, nullptr, false);
      end.battles = profile.is_object() ? static_cast<int>(profile.value("battles", int64_t{0})) : -1;
    }
  }
  out.reportsStored.push_back(end.battles);
  out.clients.push_back(std::move(r));
  return end;
}

// It ended well and its battles were stored as they should: a new player's
// tutorial, begun and left on the way to the menu, and the match, but practice
// on the range, which sends no report.
bool ClientEndedWell(const OnlineClientsOptions& options, const OnlineClientEnd& end, bool storeOpen) {
  if (!end.played) return false;
  // Without the store there is nothing to count, and the client's own word decides.
  if (!storeOpen) return true;
  const BattleMode* mode = FindBattleMode(options.battle.mode);
  // In a shooter match 2 battles are expected, the tutorial and the match. A count of 1 then means
  // a report was not stored, and 3 that one was stored twice. The shooting range expects the
  // tutorial alone.
  const int expected = mode && mode->gameType == static_cast<int>(GameType::shootingRange) ? 1 : 2;
  return end.battles == expected;
}

// Each client's log and result, and its battles as the back end counts them;
// false when one failed or its reports were not stored once.
bool CollectClients(const OnlineClientsOptions& options, const std::vector<Child>& children, OnlineClientsResult& out) {
  servers::backend::ProfileStore store;
  // Opened after the clients have ended, so their reports are already in; without a path or when
  // opening fails, the counts are skipped.
  out.storeOpen = !options.backendDb.empty() && store.Open(options.backendDb);
  bool ok = true;
  for (const Child& child : children) {
    out.ends.push_back(CollectClient(child, out.storeOpen ? &store : nullptr, out));
    // The loop goes on after a failure, so that the logs and results of the remaining clients are
    // collected too.
    ok = ClientEndedWell(options, out.ends.back(), out.storeOpen) && ok;
  }
  return ok;
}

// A room admits the players its game type takes (a duel two): more clients
// would wait for ever. The clients that play it.
int ClientsAdmitted(const OnlineClientsOptions& options, OnlineClientsResult& out) {
  // Four clients asked to play a duel become two, and out.admits keeps the 2 for the printed note.
  // An unknown mode or missing game parameters give 0, which counts as no limit.
  const BattleMode* mode = FindBattleMode(options.battle.mode);
  const int admits =
      mode && Vexel::GPS ? Vexel::GPS->getGameTypeConfig(static_cast<GameType>(mode->gameType)).playersMax : 0;
  if (admits <= 0 || options.clients <= admits) return options.clients;
  out.admits = admits;
  return admits;
}

// Each client's device folder under `root`, and the client started on it.
std::vector<Child> SpawnClients(const OnlineClientsOptions& options, const fs::path& root, OnlineClientsResult& out) {
  // Sized up front and filled by index. Folders and clients are numbered from 1, as in the printed
  // lines.
  std::vector<Child> children(static_cast<size_t>(options.clients));
  for (size_t i = 0; i < children.size(); ++i) {
    const fs::path folder = root / std::to_string(i + 1);
    fs::create_directories(folder);
    // Both paths must be set before Spawn, which passes the result path to the client and opens
    // the log for it.
    children[i].result = folder / "result.json";
    children[i].log = folder / "client.log";
    children[i].pid = Spawn(options, folder, children[i], i + 1);
    // A failed start is noted and the others are still started; its missing result file makes the
    // whole run fail later.
    out.started.push_back(children[i].pid > 0);
  }
  out.spawned = true;
  return children;
}

// Whether the clients' tables and mode scores agree.
void CompareClients(OnlineClientsResult& out) {
  // Starts from true when there are clients at all, and one mismatch turns it false for good.
  out.tablesAgree = !out.clients.empty();
  out.scoresAgree = !out.clients.empty();
  for (const BattleResult& r : out.clients) {
    const BattleResult& first = out.clients.front();
    // The first client is also held against itself: that changes nothing in the comparison but
    // makes its own ok flag and a table with rows count as well. In modes without sides the scores
    // are 0 and 0 everywhere, so they agree.
    out.tablesAgree = out.tablesAgree && r.ok && !r.table.empty() && SameTable(r, first);
    out.scoresAgree = out.scoresAgree && r.sides[0] == first.sides[0] && r.sides[1] == first.sides[1];
  }
}

// Each of the two clients' windows showed the other's lines.
bool ChatLinesShown(const OnlineClientsOptions& options, OnlineClientsResult& out) {
  if (!options.chatLines) return true;
  bool shown = out.clients.size() == 2;
  // Runs through every client even after a mismatch, because the lines are also gathered for the
  // caller.
  for (size_t i = 0; i < out.clients.size(); ++i) {
    const BattleResult& r = out.clients[i];
    out.friendLines.push_back(r.friendLine);
    out.squadLines.push_back(r.squadLine);
    // Index 0 is client 1 and expects the line of client 2; index 1 is client 2 and expects that
    // of client 1.
    const int other = static_cast<int>(2 - i);
    shown = shown && r.friendLine == FriendLineOf(other) && r.squadLine == SquadLineOf(other);
  }
  return shown;
}

// Why the options cannot run; empty when they can.
std::string Refusal(const OnlineClientsOptions& options) {
  if (options.clients < 1 || options.clients > 8)
    return std::to_string(options.clients) + " online clients is outside 1 ... 8";
  if (options.chatLines && options.clients != 2)
    return "the chat lines take two online clients, not " + std::to_string(options.clients);
  return {};
}

// A folder of its own (mode 0700, a name no one could have made first) for the clients' devices; empty: none.
std::string MakeClientsFolder(OnlineClientsResult& out) {
  // mkdtemp replaces the six X in place and creates the folder, so it needs a writable buffer, and
  // made holds the real name afterwards.
  std::string made = (fs::temp_directory_path() / "vexel-online-XXXXXX").string();
  if (mkdtemp(made.data()) != nullptr) return made;
  out.failure = "no folder for the clients in " + fs::temp_directory_path().string();
  return {};
}

// How long the clients' match may last: the minutes (ten without them); a bomb
// match is its rounds, each as long and the pause after it.
double MatchSeconds(const BattleOptions& battle) {
  // Holds seconds despite its name: 5 minutes give 300. A bomb match of 3 rounds then lasts 3
  // times the sum of 300 and the pause, and a round count of 0 is taken as 1.
  const double minutes = battle.minutes > 0 ? battle.minutes * 60 : 600;
  const BattleMode* mode = FindBattleMode(battle.mode);
  if (const GameParamsScript* gps = Vexel::GPS.get(); gps != nullptr && mode != nullptr)
    for (const GameTypeConfig& row : gps->gameTypeConfig)
      if (static_cast<int>(row.gametype) == mode->gameType)
        if (const auto* bomb = dynamic_cast<const BombConfigObj*>(row.config.get()))
          return std::max(1, bomb->roundsCount) * (minutes + BombController::kRoundPauseSeconds);
  return minutes;
}

// Starts the clients in `root`, waits for them and compares what they hand back.
void PlayClients(engine::World& world, const OnlineClientsOptions& options, const fs::path& root,
                 OnlineClientsResult& out) {
  // Taken before the clients are started, so the time spent on starting them counts towards the
  // deadline.
  const auto began = Clock::now();
  std::vector<Child> children = SpawnClients(options, root, out);
  // The start-up, the warm-up, twice the match and the leaving.
  const double matchSeconds = MatchSeconds(options.battle);
  const long lineSeconds = options.chatLines ? 600 : 0;  // the meeting at the menu first
  // A 5-minute shooter match gets 180 + 2 * 300 = 780 seconds, and 1380 with the chat lines.
  // Fractions of a second of the match are dropped.
  WaitFor(world, children, began + std::chrono::seconds(180 + lineSeconds + 2 * static_cast<long>(matchSeconds)));
  // Must come first, as it fills out.clients for the two checks after it. The outcomes are kept
  // apart and joined below, so a failed client does not keep the chat lines and tables from being
  // looked at.
  const bool ok = CollectClients(options, children, out);
  const bool lines = ChatLinesShown(options, out);
  CompareClients(out);
  // Clients that practise alone each played a match of their own, so their tables need not agree.
  out.ok = ok && lines && (out.alone || (out.tablesAgree && out.scoresAgree));
  std::error_code ignored;
  // The logs and results are worth keeping when something went wrong. A folder that cannot be
  // removed does not change the verdict.
  if (out.ok)
    fs::remove_all(root, ignored);
  else
    out.keptIn = root.string();
}

// given holds the caller's options with the count first asked for, while out.admits is the reduced
// one. It is above 0 only if the mode was found, so the lookup here cannot give null.
void PrintServers(const OnlineClientsOptions& given, const OnlineClientsResult& out) {
  if (out.admits > 0)
    engine::Log::Print("vexel: a %s room admits %d players: %d of the %d clients play it\n",
                       FindBattleMode(given.battle.mode)->name, out.admits, out.admits, given.clients);
  if (!out.roomServer.empty()) engine::Log::Print("vexel: room server %s in-process\n", out.roomServer.c_str());
  if (!out.chatServer.empty()) engine::Log::Print("vexel: chat server %s in-process\n", out.chatServer.c_str());
  if (!out.failure.empty()) engine::Log::Print("vexel: %s\n", out.failure.c_str());
}

// index counts from 1. A client whose result did not read shows as player 0.
void PrintClientEnd(size_t index, const OnlineClientEnd& end, bool storeOpen, int playerId) {
  for (const std::string& line : end.lines) engine::Log::Print("vexel: [client %zu] %s\n", index, line.c_str());
  if (!end.resultFault.empty()) engine::Log::Print("vexel: %s\n", end.resultFault.c_str());
  if (!end.played) engine::Log::Print("vexel: client %zu failed (exit %d)\n", index, end.status);
  if (storeOpen)
    engine::Log::Print("vexel: client %zu is player %d; the back end counts %d battle%s of it\n", index, playerId,
                       end.battles, end.battles == 1 ? "" : "s");
}

void PrintChatLines(const OnlineClientsOptions& given, const OnlineClientsResult& out) {
  if (!given.chatLines) return;
  // Compares the lines again for each client, so the output tells which window missed which line,
  // where the run's verdict has a single yes or no.
  for (size_t i = 0; i < out.clients.size(); ++i) {
    const int other = static_cast<int>(2 - i);
    const bool friends = out.clients[i].friendLine == FriendLineOf(other);
    const bool squad = out.clients[i].squadLine == SquadLineOf(other);
    engine::Log::Print("vexel: client %zu's chat window %s the other's friend's line and %s its squad line\n", i + 1,
                       friends ? "showed" : "did NOT show", squad ? "showed" : "did NOT show");
  }
}

void PrintClients(const OnlineClientsOptions& given, const OnlineClientsResult& out) {
  for (size_t i = 0; i < out.started.size(); ++i)
    if (!out.started[i]) engine::Log::Print("vexel: client %zu did not start\n", i + 1);
  if (out.alone)
    engine::Log::Print(
        "vexel: %d clients play %s against %s, each alone: it is offline practice, with no room on the room server\n",
        out.playing, given.battle.mode.c_str(), given.backendUrl.c_str());
  else
    engine::Log::Print("vexel: %d clients quick-play %s against %s\n", out.playing, given.battle.mode.c_str(),
                       given.backendUrl.c_str());
  for (const OnlineClientEnd& end : out.ends)
    if (end.stopped) engine::Log::Print("vexel: client %d did not end in time; stopped\n", end.pid);
  // ends and clients were filled in step by CollectClients, so one index serves both.
  for (size_t i = 0; i < out.ends.size(); ++i)
    PrintClientEnd(i + 1, out.ends[i], out.storeOpen, out.clients[i].playerId);
  PrintChatLines(given, out);
  if (out.alone)
    engine::Log::Print("vexel: the %d clients' tables are their own practice's: none to compare\n", out.playing);
  else
    engine::Log::Print("vexel: the %d clients' tables %s, their mode scores %s\n", out.playing,
                       out.tablesAgree ? "agree" : "differ", out.scoresAgree ? "agree" : "differ");
  if (!out.keptIn.empty()) engine::Log::Print("vexel: the clients' logs are kept in %s\n", out.keptIn.c_str());
}

}  // namespace

OnlineClientsResult RunOnlineClients(engine::World& world, const OnlineClientsOptions& given) {
  OnlineClientsResult out;
  OnlineClientsOptions options = given;
  // Checked before any server, folder or process exists, so a refused run has nothing to undo.
  if (out.failure = Refusal(options); !out.failure.empty()) return out;
  // The count is settled before the clients are spawned, because it decides both how many start
  // and how many players each is told to expect.
  options.clients = out.playing = ClientsAdmitted(options, out);
  const BattleMode* mode = FindBattleMode(options.battle.mode);
  out.alone = mode && OfflineOnly(*mode);
  // Declared here so that servers started in-process outlive PlayClients, which returns after the
  // started clients have ended or been stopped. They go down when this function returns.
  std::unique_ptr<servers::room::EnetRunner> rooms;
  std::unique_ptr<servers::chat::ChatEnetRunner> chat;
  if (!ReachRoomServer(options, rooms)) return out;
  // The unchanged given options tell a server started here from one that was named by the caller;
  // the result notes the address of the former alone.
  if (given.nameServer.empty()) out.roomServer = options.nameServer;
  if (!ReachChatServer(options, chat)) return out;
  if (given.chatServer.empty()) out.chatServer = options.chatServer;
  if (const std::string root = MakeClientsFolder(out); !root.empty()) PlayClients(world, options, root, out);
  return out;
}

void PrintOnlineClients(const OnlineClientsOptions& given, const OnlineClientsResult& result) {
  PrintServers(given, result);
  // A run that stopped before its clients were spawned has no tables to speak of; PrintServers has
  // printed its failure text, if there is one.
  if (result.spawned) PrintClients(given, result);
}

OnlineClientsResult RunOnlineStage(engine::World& world, const OnlineClientsOptions& options) {
  OnlineClientsResult result = RunOnlineClients(world, options);
  PrintOnlineClients(options, result);
  return result;
}

EveryBattleResult PlayEveryBattleOnline(engine::World& world, const OnlineClientsOptions& options) {
  EveryBattleResult every;
  std::vector<BattleResult>& results = every.battles;
  for (const BattleMode& mode : BattleModes()) {
    // Each mode is a run of its own, with a new folder and, where no address was given, new
    // servers. The map is cleared so that one is drawn to suit the mode.
    OnlineClientsOptions one = options;
    one.battle.mode = mode.name;
    one.battle.map.clear();
    const OnlineClientsResult run = RunOnlineStage(world, one);
    // The first client's match stands for the room's, whose tables agree.
    BattleResult r = run.clients.empty() ? BattleResult{} : run.clients.front();
    // The verdict of the whole run replaces the first client's own, so a failure of another client
    // or differing tables also fail the mode. The mode's name is set here because the result file
    // does not carry it.
    r.ok = run.ok;
    r.mode = mode.name;
    results.push_back(std::move(r));
  }
  // A mode that failed still has its row, a default one if no client ran, so the results stay in
  // the order of BattleModes.
  every.ok = PlayedEveryBattle(results);
  PrintEveryBattle(results);
  return every;
}

}  // namespace vexel::app
