// libFuzzer target for the profile's social quest object ("sq"): the input is
// the object as JSON text.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/base/Log.h"
#include "game/platform/SocialProgress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetEcho(false);
  const auto json = nlohmann::json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
  if (json.is_discarded()) return 0;
  const vexel::SocialProgress::QuestAnswer answer = vexel::SocialProgress::ReadQuestAnswer(json);
  if (answer.quest.bonus.size() > 16 || answer.quest.money.size() > 32 || answer.quest.gold.size() > 32)
    __builtin_trap();
  return 0;
}
