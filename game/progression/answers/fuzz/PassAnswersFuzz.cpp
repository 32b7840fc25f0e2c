// The answers of the battle-pass, mission and social-quest requests: the short
// texts of 4, 36 and 902, the "^" fields and item list of 3, and the JSON of
// 36 and 667 as their readers take them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "game/app/StringExtensions.h"
#include "game/data/FastInventar.h"
#include "game/progression/answers/PassAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)vexel::ParseLevelUpAnswer(text);
  (void)vexel::UnlockAccepted(text);
  (void)vexel::BonusTaken(text);
  const auto fields = vexel::StringExtensions::Split(text, '^');
  if (fields.size() >= 4) (void)vexel::FastInventar::TryParseMultiple(fields[3], true);
  if (auto json = engine::ParseJson(text); json && json->is_object()) {
    (void)json->contains("avail");
    (void)json->dump();
  }
  return 0;
}
