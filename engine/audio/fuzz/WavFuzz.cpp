// libFuzzer target for the WAVE decoder (built by scripts/fuzz): the input is a
// sound file as a pack from a server would carry it.
#include <cstddef>
#include <cstdint>

#include "engine/audio/WavDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::WavLimits limits;
  limits.maxDataBytes = 1 << 20;
  auto pcm = engine::DecodeWav({data, size}, nullptr, limits);
  if (pcm) (void)engine::DecodeWav(engine::EncodeWav(*pcm));
  return 0;
}
