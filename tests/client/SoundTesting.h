#pragma once
// The loudest 50 ms (root mean square of both channels, 0 to 1) of a stereo
// recording between two times; 0 for an empty stretch.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/audio/WavDecoder.h"

namespace vexel::testing {

inline float LoudestBetween(const engine::PcmData& pcm, double from, double to) {
  const size_t window = static_cast<size_t>(pcm.sampleRate) / 20;
  const size_t first = static_cast<size_t>(std::max(0.0, from) * pcm.sampleRate);
  const size_t last = std::min(pcm.frames(), static_cast<size_t>(std::max(0.0, to) * pcm.sampleRate));
  float loudest = 0;
  for (size_t at = first; at + window <= last; at += window / 2) {
    double sum = 0;
    for (size_t i = at * 2; i < (at + window) * 2; ++i) sum += double(pcm.samples[i]) * pcm.samples[i];
    loudest = std::max(loudest, static_cast<float>(std::sqrt(sum / double(window * 2)) / 32768));
  }
  return loudest;
}

}  // namespace vexel::testing
