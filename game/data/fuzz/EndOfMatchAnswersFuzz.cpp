// libFuzzer target for the back end's end-of-match answers: the battle
// report's fields with its prize list and reward tokens, and both forms of
// the reward answer (weapon totals, the locked cards' prizes).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "game/data/EndOfMatchAnswers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t weapons = data[0];  // the catalogue's length
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (const auto answer = vexel::ReadEndLevelAnswer(text))
    (void)vexel::FastInventar::TryParseMultiple(answer->gifts, true);
  (void)vexel::ReadWeaponExpAnswer(text, weapons);
  (void)vexel::ReadExtraCardsAnswer(text);
  return 0;
}
