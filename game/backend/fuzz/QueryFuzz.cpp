// libFuzzer target for the query-text parser of deep links.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/http/Http.h"
#include "game/backend/ServerScript.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& [name, value] : vexel::ServerScript::ParseQueryString(text)) {
    // Escaping a parsed value and reading it back gives it again.
    if (engine::Http::UnEscapeURL(engine::Http::EscapeURL(value)) != value) __builtin_trap();
    (void)name;
  }
  (void)engine::Http::SafeUrl(text);
  return 0;
}
