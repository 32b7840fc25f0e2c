/*
 * Resumes a Lua coroutine once per MoveNext and turns what it yields into the next wait, until it
 * finishes, fails or loses its interpreter.
 */
#include "engine/script/ScriptRoutine.h"

#include "engine/base/Log.h"
#include "engine/script/Interpreter.h"

namespace engine::script {

ScriptRoutine::ScriptRoutine(const ScriptValue& function, std::vector<ScriptValue> args, WaitFor waitFor,
                             std::string name)
    : args_(std::move(args)), waitFor_(std::move(waitFor)), name_(std::move(name)) {
  // Anything but a live function leaves thread_ nil, so the first step ends the routine without an
  // error.
  if (function.IsFunction() && function.ref()->valid())
    thread_ = Interpreter::From(function.ref()->state()).NewThread(function);
}

bool ScriptRoutine::MoveNext() {
  if (done_) return false;
  if (thread_.IsNil() || !thread_.ref()->valid()) {
    done_ = true;
    return false;
  }
  ResumeResult r = Interpreter::From(thread_.ref()->state()).Resume(thread_, args_);
  // Only the first resume passes arguments; later yields return nothing to the script.
  args_.clear();
  switch (r.status) {
    case ResumeResult::Status::Yielded:
      current_ = waitFor_ ? waitFor_(r.values) : NextFrame();
      return true;
    case ResumeResult::Status::Finished:
      break;
    case ResumeResult::Status::Failed:
      error_ = r.error.empty() ? "unknown error" : r.error;
      Log::Error("script '" + name_ + "' failed: " + error_);
      break;
  }
  done_ = true;
  // Lets go of the ended coroutine even if the routine object lives on.
  thread_ = {};
  return false;
}

}  // namespace engine::script
