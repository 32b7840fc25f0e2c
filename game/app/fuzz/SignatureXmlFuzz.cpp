// libFuzzer target for the public key's XML form read by the signature check:
// the input is the key text, checked with a fixed message and signature.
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
  std::string_view key(reinterpret_cast<const char*>(data), size);
  vexel::AuxFunc::VerifyData(vexel::fuzz::kMessage, vexel::fuzz::kSignature, key);
  return 0;
}
