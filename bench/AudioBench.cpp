// One second of sound from 32 playing 3D voices (looping, resampled from
// 22050 Hz at pitches around 1, each with its own left and right gains),
// mixed in device-sized blocks; beside it, copying the same number of stereo
// samples block by block, the floor any mixer stands on.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace {

constexpr int kVoices = 32, kRate = 48000, kBlock = 1024;

engine::MixFrame Voices() {
  auto pcm = std::make_shared<engine::PcmData>();
  pcm->sampleRate = 22050;
  for (int i = 0; i < 22050; ++i) pcm->samples.push_back(static_cast<int16_t>(8000 * std::sin(i * 0.05)));
  engine::MixFrame frame;
  for (int v = 0; v < kVoices; ++v) {
    engine::MixVoice voice;
    voice.id = static_cast<uint64_t>(v + 1);
    voice.pcm = pcm;
    voice.loop = true;
    voice.pitch = 0.9f + 0.2f * v / kVoices;
    voice.left = 0.02f * static_cast<float>(v % 7 + 1);
    voice.right = 0.02f * static_cast<float>(7 - v % 7);
    frame.voices.push_back(voice);
  }
  return frame;
}

void BM_Mix32VoicesOneSecond(benchmark::State& state) {
  engine::AudioMixer mixer(kRate, kVoices);
  mixer.Submit(Voices());
  std::vector<float> out(kBlock * 2);
  for (auto _ : state) {
    for (int done = 0; done < kRate; done += kBlock) mixer.Mix(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Mix32VoicesOneSecond)->Unit(benchmark::kMillisecond);

void BM_Copy32VoicesOneSecond(benchmark::State& state) {
  std::vector<float> in(kVoices * kBlock * 2, 0.25f), out(kBlock * 2);
  for (auto _ : state) {
    for (int done = 0; done < kRate; done += kBlock)
      for (int v = 0; v < kVoices; ++v) {
        std::memcpy(out.data(), in.data() + v * kBlock * 2, kBlock * 2 * sizeof(float));
        benchmark::ClobberMemory();
      }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Copy32VoicesOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
