// libFuzzer target for gzip unpacking. The first byte picks the road: odd, the
// rest is the stream as received; even, the rest is packed first and must come
// back unchanged. The bound is 64 KiB here so that bombs end fast.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "engine/base/Log.h"
#include "game/app/AuxFunc.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kBound = 64u << 10;
  if (size == 0) return 0;
  std::span<const uint8_t> rest(data + 1, size - 1);
  if (data[0] & 1) {
    std::string text = vexel::AuxFunc::Unzip(rest, kBound);
    if (text.size() > kBound) std::abort();
  } else {
    std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
    if (vexel::AuxFunc::Unzip(vexel::AuxFunc::Zip(text), kBound) != text) std::abort();
  }
  return 0;
}
