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

// The file's samples; nullopt with the reason in `why` for anything else. A
// data chunk cut short plays what it has.
std::optional<PcmData> DecodeWav(std::span<const uint8_t> bytes, std::string* why = nullptr,
                                 const WavLimits& limits = {});

// A 16-bit PCM file of those samples (the tools' and `--sound-to`'s form).
std::vector<uint8_t> EncodeWav(const PcmData& pcm);

}  // namespace engine
