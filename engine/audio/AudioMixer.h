#pragma once
// Mixes the voices the main thread hands over into interleaved stereo floats.
// The main thread submits a whole frame of voices at a time; the mixing side
// (SDL's audio thread, or the main thread when recording to a file) takes the
// newest one under a short lock and keeps each voice's place by its id.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/PcmStream.h"
#include "engine/audio/WavDecoder.h"

namespace engine {

struct MixVoice {
  uint64_t id = 0;
  uint32_t start = 0;  // a new value plays the voice again from its beginning
  std::shared_ptr<const PcmData> pcm;
  std::shared_ptr<PcmStream> stream;  // in place of `pcm` for a streamed clip; it loops as it was opened
  float left = 1, right = 1;  // gains of the two channels
  float pitch = 1;
  int priority = 128;  // 0 matters most, 256 least
  bool loop = false;
  bool paused = false;
};

struct MixFrame {
  std::vector<MixVoice> voices;
  float volume = 1;     // the listener's
  bool paused = false;  // the listener's: silence, and every voice keeps its place
};

class AudioMixer {
 public:
  explicit AudioMixer(int sampleRate = 48000, int maxVoices = 32);
  int sampleRate() const { return sampleRate_; }

  // Main thread.
  void Submit(MixFrame frame);
  // Mixing side: overwrites `frames` stereo frames of `out`.
  void Mix(float* out, size_t frames);
  // Voices heard in the last Mix (the rest of those playing were over the limit).
  int voicesMixed() const { return voicesMixed_.load(std::memory_order_relaxed); }

 private:
  struct Playing {
    uint64_t id = 0;
    uint32_t start = 0;
    double position = 0;  // in the clip's frames
    float left = 0, right = 0;  // the gains reached, ramped towards the voice's own
    bool ended = false;
  };
  void TakeSubmitted();
  void MixOne(const MixVoice& voice, Playing& state, float* out, size_t frames, bool heard) const;
  void MixStream(const MixVoice& voice, Playing& state, float* out, size_t frames, bool heard) const;

  const int sampleRate_;
  const int maxVoices_;
  std::mutex handoff_;
  std::unique_ptr<MixFrame> pending_, retired_;
  // Mixing side only.
  std::unique_ptr<MixFrame> current_;
  std::vector<Playing> playing_, previous_;  // by the voices' order, which is by id
  std::vector<size_t> order_;
  std::atomic<int> voicesMixed_{0};
};

}  // namespace engine
