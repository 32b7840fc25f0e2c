// The answer of request 910 (a case opening), as each of its three readers
// takes it and applies it to a profile with the shipped catalogue.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "game/data/DataTesting.h"
#include "game/ui/shop/cases/UnboxAnswer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* profile = new vexel::testing::Profile();
  (void)profile;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (vexel::UnboxReader reader : {vexel::UnboxReader::CaseScreen, vexel::UnboxReader::Dialog, vexel::UnboxReader::BoxMenu})
    if (const auto answer = vexel::UnboxAnswer::Read(text, reader)) (void)vexel::ApplyUnbox(*answer, reader, "fuzz");
  return 0;
}
