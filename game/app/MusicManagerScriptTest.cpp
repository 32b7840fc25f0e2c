#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/PcmStream.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/Testing.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/app/MusicManagerScript.h"
#include "game/app/Vexel.h"

namespace vexel {
namespace {

class Music : public ::testing::Test {
 protected:
  Music() {
    for (int i = 0; i < 2; ++i) {
      tracks.push_back(std::make_shared<engine::AudioClip>("track" + std::to_string(i), 60));
      engine::World::Get().RegisterResource("track" + std::to_string(i), tracks.back());
    }
    auto& o = world.Spawn("music");
    o.SetActive(false);
    o.AddComponent<engine::AudioSource>().playOnAwake = false;
    mm = &o.AddComponent<MusicManagerScript>();
    mm->musicClips = {{"Assets/Music/track0.wav", "a"}, {"Assets/Music/track1.wav", "b"}, {"", ""}};
    o.SetActive(true);
    world.Step();
  }
  float volume() const { return mm->_aus->volume; }

  engine::testing::World world;
  std::vector<std::shared_ptr<engine::AudioClip>> tracks;
  MusicManagerScript* mm = nullptr;
};

TEST_F(Music, FadesTheOldTrackOutAndTheNewOneIn) {
  EXPECT_EQ(Vexel::MM.get(), mm);
  mm->gameObject().SendMessage("ChangeMusic", engine::Value(0));  // as the battle asks
  EXPECT_EQ(mm->musicToChange, 0);
  world.StepSeconds(2.2);
  EXPECT_EQ(mm->_aus->clip, tracks[0]);
  EXPECT_TRUE(mm->_aus->isPlaying());
  EXPECT_TRUE(mm->_aus->loop);
  world.StepSeconds(1.0);  // fading in from the change time: 1.2 s of 2
  EXPECT_NEAR(volume(), 0.3f, 0.02f);
  world.StepSeconds(1.5);
  EXPECT_FLOAT_EQ(volume(), 0.5f);

  mm->ChangeMusic(1);
  const float due = mm->timeToChange;
  world.StepSeconds(1.0);
  EXPECT_NEAR(volume(), 0.25f, 0.03f);  // fading out
  EXPECT_EQ(mm->_aus->clip, tracks[0]);
  mm->ChangeMusic(1);  // the same request again changes nothing, even mid-fade
  EXPECT_EQ(mm->timeToChange, due);
  world.StepSeconds(1.2);
  EXPECT_EQ(mm->_aus->clip, tracks[1]);
  world.StepSeconds(3.5);
  mm->musicVolume = 0.8f;  // the options slider, once the fade-in is over
  world.Step();
  EXPECT_FLOAT_EQ(volume(), 0.8f);
}

TEST_F(Music, MuteHoldsTheMurmurAndDelaysTheChange) {
  mm->Mute(true);
  EXPECT_FLOAT_EQ(volume(), 0.05f);
  mm->ChangeMusic(0);
  world.StepSeconds(3);
  EXPECT_FLOAT_EQ(volume(), 0.05f);
  EXPECT_FALSE(mm->_aus->isPlaying());
  mm->Mute(false);
  world.Step();
  EXPECT_TRUE(mm->_aus->isPlaying());
  EXPECT_EQ(mm->_aus->clip, tracks[0]);
}

TEST_F(Music, AMissingTrackStopsTheMusic) {
  mm->ChangeMusic(0);
  world.StepSeconds(2.5);
  ASSERT_TRUE(mm->_aus->isPlaying());
  for (int missing : {2, 7, -3}) {
    mm->ChangeMusic(missing);
    EXPECT_FALSE(mm->_aus->isPlaying()) << missing;
    EXPECT_EQ(mm->_aus->clip, nullptr);
    world.StepSeconds(3);
    EXPECT_FALSE(mm->changed);
  }
  mm->ChangeMusic(1);
  world.StepSeconds(2.5);
  EXPECT_EQ(mm->_aus->clip, tracks[1]);
}

TEST_F(Music, AStreamedTrackIsAskedForItsDataUntilLoaded) {
  tracks[1]->preloadAudioData = false;
  tracks[1]->loadType = engine::AudioClipLoadType::Streaming;
  tracks[1]->loadInBackground = true;
  mm->ChangeMusic(1);
  world.StepFrames(10);
  EXPECT_EQ(tracks[1]->loadRequests(), 10);
  EXPECT_FALSE(mm->_aus->isPlaying());
  tracks[1]->MarkLoaded();
  world.StepSeconds(2.1);
  EXPECT_EQ(tracks[1]->loadRequests(), 10);
  EXPECT_EQ(mm->_aus->clip, tracks[1]);
}

// The menu asks for its track before the sound pack has arrived: the track
// starts once the pack brings it, not never.
TEST_F(Music, ATrackAskedForBeforeItsPackArrivesStartsOnceItHas) {
  mm->musicClips.push_back({"Assets/Music/late.wav", "c"});
  mm->ChangeMusic(3);
  world.StepSeconds(3);
  EXPECT_FALSE(mm->_aus->isPlaying());
  auto late = std::make_shared<engine::AudioClip>("late", 60);
  engine::World::Get().RegisterResource("late", late);
  world.Step();
  EXPECT_EQ(mm->_aus->clip, late);
  EXPECT_TRUE(mm->_aus->isPlaying());
  EXPECT_TRUE(mm->changed);
}

// A streamed sine track of a given amplitude, ten seconds long.
std::shared_ptr<engine::AudioClip> StreamedSine(const std::string& name, double amplitude) {
  engine::PcmData pcm{1, 22050, {}};
  for (int i = 0; i < 10 * pcm.sampleRate; ++i)
    pcm.samples.push_back(static_cast<int16_t>(amplitude * 32767 * std::sin(2 * 3.14159265 * 441 * i / 22050.0)));
  auto file = std::make_shared<const std::vector<uint8_t>>(engine::EncodeWav(pcm));
  auto source = engine::SoundStreamSource::Of([file] { return std::make_unique<engine::BytesSoundReader>(file); });
  return std::make_shared<engine::AudioClip>(name, source);
}

// Root mean square of both channels over 50 ms around `at` seconds.
double LevelAt(const engine::PcmData& pcm, double at) {
  const auto half = static_cast<size_t>(pcm.sampleRate / 40);
  const auto centre = static_cast<size_t>(at * pcm.sampleRate);
  double sum = 0;
  for (size_t i = (centre - half) * 2; i < (centre + half) * 2; ++i) sum += double(pcm.samples[i]) * pcm.samples[i];
  return std::sqrt(sum / double(half * 4)) / 32768;
}

// Heard, a change fades the old streamed track out over `halfChangingTime`,
// then starts the new one and fades it in: the level at each moment is the
// old track's alone, then the new one's alone, at the Part's volume curve.
TEST_F(Music, AChangeIsHeardFadingTheOldTrackOutThenTheNewOneIn) {
  const double loud = 0.6, soft = 0.3;  // the tracks' amplitudes
  engine::World::Get().RegisterResource("sine0", StreamedSine("sine0", loud));
  engine::World::Get().RegisterResource("sine1", StreamedSine("sine1", soft));
  mm->musicClips = {{"Assets/Music/sine0.wav", "s0"}, {"Assets/Music/sine1.wav", "s1"}};
  mm->ChangeMusic(0);
  world.StepSeconds(4.5);
  ASSERT_TRUE(mm->_aus->isPlaying());
  const auto path = std::filesystem::temp_directory_path() / "vexel-music-fade-test.wav";
  ASSERT_TRUE(engine::AudioOutput::Open(path.string()));
  mm->ChangeMusic(1);
  world.StepSeconds(5.5);
  engine::AudioOutput::Close();
  std::ifstream in(path, std::ios::binary);
  const auto heard = engine::DecodeWav(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}));
  std::filesystem::remove(path);
  ASSERT_TRUE(heard);
  const double v = mm->musicVolume, half = mm->halfChangingTime, sine = 1 / std::sqrt(2.0);
  // Seconds since the change: the fade-out, then the new track's fade-in from its start.
  auto expected = [&](double t) {
    if (t < half) return loud * sine * v * (half - t) / half;
    return soft * sine * std::min(v, v * (t - half) / half);
  };
  for (double t : {0.3, 1.0, 1.7, 2.3, 3.0, 3.6, 5.0})
    EXPECT_NEAR(LevelAt(*heard, t), expected(t), 0.006 + 0.05 * expected(t)) << t << " s after the change";
}

}  // namespace
}  // namespace vexel
