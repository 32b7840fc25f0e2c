// The answer of request 910 (a case opening), as each of its three readers
// takes it; without a profile nothing is applied.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/ui/shop/cases/UnboxAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (vexel::UnboxReader reader : {vexel::UnboxReader::CaseScreen, vexel::UnboxReader::Dialog, vexel::UnboxReader::BoxMenu})
    if (const auto answer = vexel::UnboxAnswer::Read(text, reader)) (void)vexel::ApplyUnbox(*answer, reader, "fuzz");
  return 0;
}
