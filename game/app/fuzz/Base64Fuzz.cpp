// libFuzzer target for the Base64 reader, reached through the signature check:
// the input is the signature text, checked against a fixed message and key.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "game/app/AuxFunc.h"
#include "game/app/fuzz/SignatureFixture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string key = vexel::fuzz::KeyXml();
  std::string_view signature(reinterpret_cast<const char*>(data), size);
  vexel::AuxFunc::VerifyData(vexel::fuzz::kMessage, signature, key);
  return 0;
}
