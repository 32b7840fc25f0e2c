#pragma once
// Entry points of the script bridge. Every run gets a fresh interpreter with
// the bridge's globals (ZEval), prints into the log and an instruction budget;
// nothing survives between runs. Scripts from the servers run only when their
// check value verifies (the MD5 of the script text followed by the back end's
// signing secret, as 32 lower-case hex digits), and then in the sandbox: no
// io, os beyond its clock, debug, package, bytecode or file access.
// Failures are logged and give nullopt; nothing throws. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "engine/script/Interpreter.h"
#include "engine/value/Value.h"

namespace vexel {

class ZEvalEngine {
 public:
  // The console's script, typed by the local user: base64 of its text, run
  // unchecked but in the sandbox, as a routine resumed once per frame. Null
  // (logged) when the text is no base64 or does not compile.
  static std::shared_ptr<engine::Enumerator> CoEvalPatch(std::string_view base64);

  // A script the client itself holds, called with `args`, in the sandbox.
  // The chunk's first result (nil: a Null value); nullopt when it failed.
  static std::optional<engine::Value> Exec(std::span<const uint8_t> bytes, const engine::ValueArray* args = nullptr);

  // A script from the servers: refused (logged) unless `check` is its check value.
  static std::optional<engine::Value> Exec(std::string_view text, std::string_view check);

  // The check value of a server script; "" while the signing secret is unknown
  // (then no server script runs).
  static std::string CheckValue(std::string_view text);
};

// Interpreters for tools; nothing in the game calls these.
class LuaApplication {
 public:
  // Every library, modules from files below the data folder, and the bridge.
  static std::unique_ptr<engine::script::Interpreter> Script();
  static void CustomInit(engine::script::Interpreter& interpreter);
};

}  // namespace vexel
