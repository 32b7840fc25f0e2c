// Lua chunks from outside, run as the game runs a server's script: in the
// sandbox with an instruction budget and a memory cap, the result converted
// to an engine value. Nothing may crash, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/script/Interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetEcho(false), true);
  (void)quiet;
  engine::script::Options options;
  options.instructionBudget = 200'000;
  options.memoryLimit = size_t{16} << 20;
  options.print = [](std::string_view) {};
  engine::script::Interpreter in(options);
  std::string_view code(reinterpret_cast<const char*>(data), size);
  engine::script::CallResult r = in.Run(code, "fuzz");
  for (const engine::script::ScriptValue& v : r.values) (void)v.TryToValue();
  return 0;
}
