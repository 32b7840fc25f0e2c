// The claim answers of the task screens: any bytes are read without a crash,
// and what is read stays within its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/progression/tasks/screens/TaskClaim.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto a = vexel::ClaimAnswer::Parse(text)) {
    if (a->bonus.size() > vexel::TaskClaim::kMaxBonusPieces || a->gift.size() > vexel::TaskClaim::kMaxBonusPieces) std::abort();
    (void)vexel::TaskClaim::CodeAndCount(a->gift, 1);
  }
  return 0;
}
