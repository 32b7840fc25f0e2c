#pragma once
// RIFF/WAVE decoding of outside input (pack entries a server sends): PCM of 8
// or 16 bits, one or two channels, any rate within bounds, into 16-bit samples.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct PcmData {
  int channels = 1;
  int sampleRate = 44100;
  std::vector<int16_t> samples;  // interleaved
  size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  float seconds() const { return sampleRate > 0 ? static_cast<float>(frames()) / sampleRate : 0; }
};

struct WavLimits {
  size_t maxDataBytes = 64u << 20;
  int minRate = 1000, maxRate = 192000;
};

// What a file's header says: its format and where its sample data lies.
struct WavFormat {
  int channels = 1;
  int sampleRate = 44100;
  int bits = 16;
  size_t dataOffset = 0;   // from the file's first byte
  uint64_t dataBytes = 0;  // as the data chunk states it
  size_t frameBytes() const { return static_cast<size_t>(bits / 8 * channels); }
  uint64_t frames() const { return frameBytes() ? dataBytes / frameBytes() : 0; }
};

// The header of a file from its first bytes, which must reach the data chunk's
// header; nullopt with the reason in `why` for anything but PCM the decoder plays.
std::optional<WavFormat> ReadWavHeader(std::span<const uint8_t> head, std::string* why = nullptr,
                                       const WavLimits& limits = {});

// 8-bit (unsigned) or 16-bit little-endian samples into 16-bit ones.
void ConvertPcm(const uint8_t* from, size_t samples, int bits, int16_t* to);

// The file's samples; nullopt with the reason in `why` for anything else. A
// data chunk cut short plays what it has.
std::optional<PcmData> DecodeWav(std::span<const uint8_t> bytes, std::string* why = nullptr,
                                 const WavLimits& limits = {});

// A 16-bit PCM file of those samples (the tools' and `--sound-to`'s form).
std::vector<uint8_t> EncodeWav(const PcmData& pcm);

}  // namespace engine
