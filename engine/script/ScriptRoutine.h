#pragma once
// A Lua coroutine stepped by the world like any routine: each step resumes it,
// and what it yielded decides the wait before the next step.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/script/ScriptValue.h"

namespace engine::script {

class ScriptRoutine : public Enumerator {
 public:
  using WaitFor = std::function<Wait(const std::vector<ScriptValue>& yielded)>;

  // Runs `function` as a new coroutine of its interpreter; the first step
  // passes `args`. Without `waitFor` every yield waits one frame. `name`
  // shows in the log when the script fails.
  ScriptRoutine(const ScriptValue& function, std::vector<ScriptValue> args, WaitFor waitFor, std::string name);

  // False once the coroutine has ended, failed (logged) or lost its interpreter.
  bool MoveNext() override;
  const Wait& Current() const override { return current_; }

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  ScriptValue thread_;
  std::vector<ScriptValue> args_;
  WaitFor waitFor_;
  std::string name_;
  Wait current_;
  std::string error_;
  bool done_ = false;
};

}  // namespace engine::script
