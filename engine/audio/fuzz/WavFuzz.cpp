// libFuzzer target for the WAVE decoder and the streamed reading of the same
// file (built by scripts/fuzz): the input is a sound file as a pack from a
// server would carry it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/PcmStream.h"
#include "engine/audio/WavDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::WavLimits limits;
  limits.maxDataBytes = 1 << 20;
  auto pcm = engine::DecodeWav({data, size}, nullptr, limits);
  if (pcm) (void)engine::DecodeWav(engine::EncodeWav(*pcm));
  auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
  auto source = engine::SoundStreamSource::Of([bytes] { return std::make_unique<engine::BytesSoundReader>(bytes); });
  if (source) {
    engine::PcmStream stream(source, true, 8192);
    for (int i = 0; i < 4; ++i) {
      stream.Fill();
      stream.Release(stream.written());
    }
  }
  return 0;
}
