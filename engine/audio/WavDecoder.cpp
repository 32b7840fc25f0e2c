#include "engine/audio/WavDecoder.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

std::optional<PcmData> Fail(std::string* why, const char* reason) {
  if (why) *why = reason;
  return std::nullopt;
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

std::optional<PcmData> DecodeWav(std::span<const uint8_t> b, std::string* why, const WavLimits& limits) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return Fail(why, "no RIFF/WAVE header");
  int format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  const uint8_t* data = nullptr;
  size_t dataBytes = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = Le32(b.data() + at + 4);
    const size_t body = at + 8;
    const size_t inFile = std::min<size_t>(size, b.size() - body);
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
      if (inFile < 16) return Fail(why, "format chunk too short");
      format = Le16(b.data() + body);
      channels = Le16(b.data() + body + 2);
      rate = Le32(b.data() + body + 4);
      bits = Le16(b.data() + body + 14);
    } else if (std::memcmp(b.data() + at, "data", 4) == 0 && !data) {
      data = b.data() + body;
      dataBytes = inFile;
    }
    const uint64_t next = static_cast<uint64_t>(body) + size + (size & 1u);
    if (next > b.size()) break;
    at = static_cast<size_t>(next);
  }
  if (format == 0) return Fail(why, "no format chunk");
  if (format != 1) return Fail(why, "not PCM");
  if (channels != 1 && channels != 2) return Fail(why, "not mono or stereo");
  if (bits != 8 && bits != 16) return Fail(why, "not 8 or 16 bits");
  if (rate < static_cast<uint32_t>(limits.minRate) || rate > static_cast<uint32_t>(limits.maxRate))
    return Fail(why, "sample rate out of range");
  if (!data) return Fail(why, "no data chunk");
  if (dataBytes > limits.maxDataBytes) return Fail(why, "data too large");

  PcmData pcm;
  pcm.channels = channels;
  pcm.sampleRate = static_cast<int>(rate);
  const size_t width = static_cast<size_t>(bits / 8);
  const size_t frameBytes = width * static_cast<size_t>(channels);
  const size_t count = dataBytes / frameBytes * static_cast<size_t>(channels);
  pcm.samples.resize(count);
  for (size_t i = 0; i < count; ++i)
    pcm.samples[i] = width == 1 ? static_cast<int16_t>((data[i] - 128) * 256)  // 8-bit is unsigned
                                : static_cast<int16_t>(Le16(data + 2 * i));
  return pcm;
}

std::vector<uint8_t> EncodeWav(const PcmData& pcm) {
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  Put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(pcm.channels));
  Put32(out, static_cast<uint32_t>(pcm.sampleRate));
  Put32(out, static_cast<uint32_t>(pcm.sampleRate * pcm.channels * 2));
  Put16(out, static_cast<uint16_t>(pcm.channels * 2));
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataBytes);
  for (int16_t s : pcm.samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace engine
