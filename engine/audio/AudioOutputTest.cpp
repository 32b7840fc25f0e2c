/*
 * Exercises the output end to end, from a source in a test world to the sink. One test records a
 * finite tone to a WAV file, decodes it and checks its length, its loudness and the silence after
 * the tone; the other runs the dummy driver and then an Open that must fail. The output is shared
 * by the process, so each test closes its own.
 */
#include "engine/audio/AudioOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Testing.h"

namespace engine {
namespace {

// A step of 0.1 radians per sample at 22050 Hz is about 351 Hz, with peaks near 8000. Tone(0.25f)
// holds 5512 samples, the half sample being dropped.
std::shared_ptr<AudioClip> Tone(float seconds) {
  auto pcm = std::make_shared<PcmData>();
  pcm->sampleRate = 22050;
  for (int i = 0; i < static_cast<int>(seconds * pcm->sampleRate); ++i)
    pcm->samples.push_back(static_cast<int16_t>(8000 * std::sin(i * 0.1)));
  return std::make_shared<AudioClip>("tone", pcm);
}

// Game frames of the current world go to the file as they pass.
TEST(AudioOutput, RecordsTheWorldsFramesToAWaveFile) {
  const auto path = std::filesystem::temp_directory_path() / "vexel-audio-output-test.wav";
  testing::World world;
  world.Spawn("ear").AddComponent<AudioListener>();
  auto& source = world.Spawn("tone").AddComponent<AudioSource>();
  source.clip = Tone(0.25f);
  ASSERT_TRUE(AudioOutput::Open(path.string()));
  EXPECT_EQ(AudioOutput::active()->sink(), AudioOutput::Sink::File);
  source.Play();
  world.StepSeconds(0.5f);
  // Closing before reading flushes the file and writes the final sizes.
  AudioOutput::Close();
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto pcm = DecodeWav(bytes);
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->channels, 2);
  EXPECT_NEAR(pcm->seconds(), 0.5f, 0.05f);
  auto loud = [&](size_t from, size_t to) {
    int peak = 0;
    // Frames become interleaved stereo samples, so the indices double.
    for (size_t i = from * 2; i < to * 2 && i < pcm->samples.size(); ++i) peak = std::max(peak, std::abs(int(pcm->samples[i])));
    return peak;
  };
  EXPECT_GT(loud(0, 48000 / 5), 4000) << "the tone in its first 0.2 s";
  // Frame 14400 is 0.3 s, which leaves 0.05 s after the tone's end at 0.25 s.
  EXPECT_EQ(loud(48000 * 3 / 10, pcm->frames()), 0) << "silence once it ended";
  std::filesystem::remove(path);
}

// Headless the device is SDL's dummy driver, mixing on SDL's thread while the
// main thread hands frames over.
TEST(AudioOutput, PlaysThroughSdlsDummyDriverHeadless) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::World world;
  world.Spawn("ear").AddComponent<AudioListener>();
  auto& source = world.Spawn("tone").AddComponent<AudioSource>();
  source.clip = Tone(1);
  source.loop = true;
  source.Play();
  ASSERT_TRUE(AudioOutput::Open());
  EXPECT_EQ(AudioOutput::active()->sink(), AudioOutput::Sink::Dummy);
  world.StepSeconds(0.3f);
  AudioOutput::Close();
  EXPECT_EQ(AudioOutput::active(), nullptr);
  EXPECT_FALSE(AudioOutput::Open("/nonexistent-folder/x.wav"));
}

}  // namespace
}  // namespace engine
