/*
 * Checks roll-off, listener volume, pause and the separation of worlds by reading the voices
 * Hearing would hand to the mixer, so no sound is mixed. AudioScene supplies an ear and a 3D
 * source that is already playing; At moves that source and returns its loudness. The last test
 * follows a source through repeated activation of its object.
 */
#include "engine/audio/AudioListener.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Hearing.h"
#include "engine/core/Testing.h"

namespace engine {
namespace {

// What the listener hears of the source now, as the mixer is handed it: 0
// when it is silent, muted or paused.
float HeardVolume(const AudioSource& source) {
  const MixFrame frame = World::Get().GetSystem<Hearing>().Heard();
  // The source sits on the x axis, to one side of the ear, so the louder of its two gains is the
  // one that shows the roll-off.
  for (const MixVoice& v : frame.voices)
    if (v.id == source.voiceId()) return frame.paused || v.paused ? 0 : std::max(v.left, v.right) * frame.volume;
  return 0;
}

struct AudioScene : ::testing::Test {
  // Declared first: the ear and the source are spawned from it while the fixture is being built.
  testing::World world;
  AudioListener& ear = world.Spawn("ear").AddComponent<AudioListener>();
  AudioSource& source = Make();
  AudioSource& Make() {
    auto& s = world.Spawn("gun").AddComponent<AudioSource>();
    // Made by length alone, which is enough where only gains and time are read. Two seconds
    // outlast the one second of play in the pause test.
    s.clip = std::make_shared<AudioClip>("shot", 2.0f);
    s.spatialBlend = 1;
    s.minDistance = 2;
    s.maxDistance = 20;
    s.Play();
    return s;
  }
  float At(float distance) {
    source.transform().set_position({distance, 0, 0});
    return HeardVolume(source);
  }
};

// With distances 2 and 20, logarithmic at 8 is 2/8 = 0.25 and at 40 stays at 2/20 = 0.1; linear at
// 11 is 1 - 9/18 = 0.5.
TEST_F(AudioScene, RollOffCurvesByDistance) {
  struct Case {
    AudioRolloffMode mode;
    float distance, heard;
  } cases[] = {
      {AudioRolloffMode::Logarithmic, 1, 1},    {AudioRolloffMode::Logarithmic, 8, 0.25f},
      {AudioRolloffMode::Logarithmic, 40, 0.1f},  // held at the max distance
      {AudioRolloffMode::Linear, 2, 1},         {AudioRolloffMode::Linear, 11, 0.5f},
      {AudioRolloffMode::Linear, 25, 0},        {AudioRolloffMode::Custom, 10, 0.5f},
      {AudioRolloffMode::Custom, 30, 0},
  };
  // The curve runs over distance / 20: 10 reads it at 0.5, and 30 reads it past its end, where it
  // stays at 0.
  source.customRolloff = AnimationCurve::Linear(0, 1, 1, 0);
  for (const Case& c : cases) {
    source.rolloffMode = c.mode;
    EXPECT_NEAR(At(c.distance), c.heard, 1e-4f) << int(c.mode) << " at " << c.distance;
  }
  source.spatialBlend = 0;
  EXPECT_FLOAT_EQ(At(100), 1) << "a 2D source ignores distance";
  source.spatialBlend = 0.5f;
  source.rolloffMode = AudioRolloffMode::Linear;
  // Linear roll-off is 0 at 25, and half a blend brings it back to 0.5.
  EXPECT_FLOAT_EQ(At(25), 0.5f);
  source.volume = 0.5f;
  AudioListener::set_volume(0.5f);
  // Nothing is rolled off at distance 0, so only the two volumes count: 0.5 * 0.5.
  EXPECT_FLOAT_EQ(At(0), 0.25f);
  AudioListener::set_volume(1);
  source.mute = true;
  EXPECT_EQ(At(0), 0);
}

TEST_F(AudioScene, ApplicationPauseHoldsEverySource) {
  // Moves the clip off its start, so a pause that rewound it would show.
  world.StepSeconds(0.5);
  float t = source.time();
  world.world().SendApplicationPause(true);
  world.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(source.time(), t);
  EXPECT_EQ(HeardVolume(source), 0);
  world.world().SendApplicationPause(false);
  world.StepSeconds(0.5);
  EXPECT_NEAR(source.time(), t + 0.5f, 1e-3f);
  EXPECT_GT(HeardVolume(source), 0);

  // The source goes on playing; only the ear is gone, which current() skips once disabled.
  ear.set_enabled(false);
  EXPECT_EQ(AudioListener::current(), nullptr);
  EXPECT_EQ(HeardVolume(source), 0) << "no ear hears no 3D sound";
}

// Two clients in one process each have their own world: the ear, the volume
// and the pause of one are not the other's.
TEST(AudioListener, EachWorldHearsWithItsOwnEarVolumeAndPause) {
  testing::World first;
  auto& firstEar = first.Spawn("ear").AddComponent<AudioListener>();
  AudioListener::set_volume(0.5f);
  first.world().SendApplicationPause(true);
  {
    // Building a test world makes it the current one, so the static calls below now answer for it.
    testing::World second;
    EXPECT_EQ(AudioListener::current(), nullptr) << "the other world's ear";
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    EXPECT_FALSE(AudioListener::pause());
    auto& secondEar = second.Spawn("ear").AddComponent<AudioListener>();
    EXPECT_EQ(AudioListener::current(), &secondEar);
    first.world().MakeCurrent();
    EXPECT_EQ(AudioListener::current(), &firstEar);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
    EXPECT_TRUE(AudioListener::pause());
    second.world().MakeCurrent();
  }
  // The second world was current when it was destroyed, so the first has to be chosen again before
  // current() is asked.
  first.world().MakeCurrent();
  EXPECT_EQ(AudioListener::current(), &firstEar);
}

// A pooled sound is switched off and on again: each activation plays it anew.
TEST(AudioSource, PlayOnAwakePlaysOnEveryActivation) {
  testing::World world;
  auto& object = world.Spawn("hit");
  // Switched off before the source is added, so the first activation in the loop is the first
  // play.
  object.SetActive(false);
  auto& source = object.AddComponent<AudioSource>();
  source.clip = std::make_shared<AudioClip>("hit", 0.1f);
  for (int activation = 1; activation <= 3; ++activation) {
    object.SetActive(true);
    EXPECT_TRUE(source.isPlaying()) << activation;
    EXPECT_EQ(source.playCount(), activation);
    // Longer than the 0.1 s clip, so it ends by itself before the object is switched off.
    world.StepSeconds(0.2);
    EXPECT_FALSE(source.isPlaying());
    object.SetActive(false);
  }
  source.playOnAwake = false;
  object.SetActive(true);
  EXPECT_EQ(source.playCount(), 3);
}

}  // namespace
}  // namespace engine
