// The frame reader over any byte stream: frames come out or are dropped,
// nothing crashes, and every decoded body encodes back to a body that decodes
// to the same object.
#include <cstdlib>

#include "engine/base/Log.h"
#include "sdk/smartfox/Wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  sdk::smartfox::FrameReader reader;
  reader.Append(std::span(data, size));
  while (auto frame = reader.Next()) {
    auto again = sdk::smartfox::EncodeFrame(*frame);
    if (!again) std::abort();
    sdk::smartfox::FrameReader check;
    check.Append(*again);
    auto back = check.Next();
    if (!back || back->code != frame->code || !(back->body == frame->body)) std::abort();
  }
  return 0;
}
