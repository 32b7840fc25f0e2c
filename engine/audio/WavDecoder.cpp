/*
 * Turns WAVE bytes into 16-bit samples and back. ReadWavHeader walks the chunks and yields the
 * format and the place of the data; DecodeWav calls it first, cuts the stated size down to the
 * bytes present, checks the limit and lets ConvertPcm fill the samples. EncodeWav writes the fixed
 * 44-byte header followed by the samples. A refusal is an empty optional, with its reason stored
 * if the caller passed a string.
 */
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

std::optional<WavFormat> ReadWavHeader(std::span<const uint8_t> b, std::string* why, const WavLimits& limits) {
  auto fail = [why](const char* reason) -> std::optional<WavFormat> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return fail("no RIFF/WAVE header");
  int format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  bool data = false;
  WavFormat out;
  // Each chunk starts with a 4-byte name and a 4-byte size, so the condition keeps both reads
  // inside the buffer.
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = Le32(b.data() + at + 4);
    const size_t body = at + 8;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
      // The fields read below reach 16 bytes into the body, so both the stated size and the bytes
      // left must cover them.
      if (std::min<size_t>(size, b.size() - body) < 16) return fail("format chunk too short");
      format = Le16(b.data() + body);
      channels = Le16(b.data() + body + 2);
      rate = Le32(b.data() + body + 4);
      bits = Le16(b.data() + body + 14);
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      data = true;
      out.dataOffset = body;
      // Kept as stated, even beyond the buffer, so that a head without its samples can be read;
      // DecodeWav does the clamping.
      out.dataBytes = size;
      break;
    }
    // Chunks are padded to even length: a body at 20 of size 5 puts the next chunk at 26. The sum
    // is 64-bit so that a huge size cannot wrap.
    const uint64_t next = static_cast<uint64_t>(body) + size + (size & 1u);
    if (next > b.size()) break;
    at = static_cast<size_t>(next);
  }
  // Still 0 also when the data chunk comes before the format chunk, since the walk stops at the
  // data.
  if (format == 0) return fail("no format chunk");
  if (format != 1) return fail("not PCM");
  if (channels != 1 && channels != 2) return fail("not mono or stereo");
  if (bits != 8 && bits != 16) return fail("not 8 or 16 bits");
  // Compared unsigned, before the cast to int below.
  if (rate < static_cast<uint32_t>(limits.minRate) || rate > static_cast<uint32_t>(limits.maxRate))
    return fail("sample rate out of range");
  if (!data) return fail("no data chunk");
  out.channels = channels;
  out.sampleRate = static_cast<int>(rate);
  out.bits = bits;
  return out;
}

// Eight-bit values are centred on 128: 0 gives -32768, 128 gives 0 and 255 gives 32512.
void ConvertPcm(const uint8_t* from, size_t samples, int bits, int16_t* to) {
  for (size_t i = 0; i < samples; ++i)
    to[i] = bits == 8 ? static_cast<int16_t>((from[i] - 128) * 256) : static_cast<int16_t>(Le16(from + 2 * i));
}

std::optional<PcmData> DecodeWav(std::span<const uint8_t> b, std::string* why, const WavLimits& limits) {
  std::optional<WavFormat> format = ReadWavHeader(b, why, limits);
  if (!format) return std::nullopt;
  // A data chunk cut short plays what it has.
  const size_t dataBytes = static_cast<size_t>(std::min<uint64_t>(format->dataBytes, b.size() - format->dataOffset));
  if (dataBytes > limits.maxDataBytes) return Fail(why, "data too large");
  PcmData pcm;
  pcm.channels = format->channels;
  pcm.sampleRate = format->sampleRate;
  // Dividing first drops a partial frame: 5 bytes of 16-bit stereo make 5 / 4 = 1 frame, so 2
  // samples.
  const size_t count = dataBytes / format->frameBytes() * static_cast<size_t>(format->channels);
  pcm.samples.resize(count);
  ConvertPcm(b.data() + format->dataOffset, count, format->bits, pcm.samples.data());
  return pcm;
}

std::vector<uint8_t> EncodeWav(const PcmData& pcm) {
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8-byte head: 44 - 8 = 36, plus the data.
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
