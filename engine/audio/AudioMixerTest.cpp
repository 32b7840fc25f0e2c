/*
 * Feeds the mixer frames made by hand or taken from a scene's Hearing and checks the samples it
 * writes. Steady clips show gain, and clips whose samples count upwards show the place being read.
 * Submit and Mix run on the same thread here, so each submitted frame is the one the next Mix
 * plays. A voice keeps its place by id and start, which lets a test change one field of a frame,
 * submit it again and see what carried over.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Hearing.h"
#include "engine/core/Testing.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Shared by the mixer and the clips by default, so at pitch 1 one output frame uses one clip
// frame.
constexpr int kRate = 48000;

// The level must stay below 1, since 32768 does not fit in int16_t. 0.5 is stored as 16384 and
// mixes back to exactly 0.5.
std::shared_ptr<const PcmData> Level(float level, size_t frames, int rate = kRate) {
  auto pcm = std::make_shared<PcmData>();
  pcm->sampleRate = rate;
  pcm->samples.assign(frames, static_cast<int16_t>(std::lround(level * 32768)));
  return pcm;
}

// Samples 1, 2, … 100 (over 32768), so a place in the clip reads back.
std::shared_ptr<const PcmData> Ramp(size_t frames = 100) {
  auto pcm = std::make_shared<PcmData>();
  pcm->sampleRate = kRate;
  for (size_t i = 0; i < frames; ++i) pcm->samples.push_back(static_cast<int16_t>(i + 1));
  return pcm;
}

// start stays 0, so submitting the same id again continues the voice instead of restarting it.
MixVoice Voice(uint64_t id, std::shared_ptr<const PcmData> pcm, int priority = 128) {
  MixVoice v;
  v.id = id;
  v.pcm = std::move(pcm);
  v.priority = priority;
  return v;
}

// The result is interleaved: out[2 * i] is the left sample of frame i and out[2 * i + 1] the
// right.
std::vector<float> Mix(AudioMixer& mixer, size_t frames) {
  std::vector<float> out(frames * 2);
  mixer.Mix(out.data(), frames);
  return out;
}

TEST(AudioMixer, TwoVoicesSumAndOverTheLimitTheLeastImportantGoesUnheard) {
  AudioMixer mixer(kRate, 2);
  MixFrame frame;
  frame.voices = {Voice(1, Level(0.25f, 1000), 0), Voice(2, Level(0.125f, 1000), 128)};
  mixer.Submit(frame);
  // Index 10 is the left sample of frame 5: 0.25 + 0.125.
  EXPECT_NEAR(Mix(mixer, 64)[10], 0.375f, 1e-4f);

  // The loudest voice has the lowest priority (256): it is the one dropped.
  frame.voices.push_back(Voice(3, Level(0.5f, 1000), 256));
  mixer.Submit(frame);
  auto out = Mix(mixer, 64);
  EXPECT_NEAR(out[10], 0.375f, 1e-4f);
  EXPECT_EQ(mixer.voicesMixed(), 2);
  // Between equals the one heard louder stays.
  frame.voices[0].priority = 256;
  frame.voices[0].left = frame.voices[0].right = 0.9f;
  mixer.Submit(frame);
  // Voices 2 and 3 remain: 0.125 + 0.5. Voice 1 now ties with voice 3 at 256, and the tie is
  // settled by gain, 0.9 against 1, without looking at the samples.
  EXPECT_NEAR(Mix(mixer, 64)[10], 0.625f, 1e-4f);
}

TEST(AudioMixer, ALoopWrapsWithoutAGapAcrossBlocks) {
  AudioMixer mixer(kRate);
  MixFrame frame;
  frame.voices = {Voice(1, Ramp())};
  frame.voices[0].loop = true;
  mixer.Submit(frame);
  std::vector<float> heard;
  for (int block = 0; block < 5; ++block) {  // blocks of 70 frames, so the wraps fall inside them
    const std::vector<float> out = Mix(mixer, 70);
    for (size_t i = 0; i < 70; ++i) heard.push_back(out[2 * i]);
  }
  // The 350 frames wrap at 100, 200 and 300, and each wrap must go from sample 100 straight to
  // sample 1.
  for (size_t i = 0; i < heard.size(); ++i) ASSERT_FLOAT_EQ(heard[i] * 32768, float(i % 100 + 1)) << i;

  frame.voices[0].loop = false;
  mixer.Submit(frame);
  // 350 frames into a loop of 100 is place 50, so 50 frames are left: index 49 holds the last
  // sample and index 50 is silent.
  auto out = Mix(mixer, 200);  // at frame 50 of the clip; a clip that does not loop ends
  EXPECT_FLOAT_EQ(out[2 * 49] * 32768, 100);
  EXPECT_EQ(out[2 * 50], 0);
  EXPECT_EQ(out[2 * 199], 0);
}

TEST(AudioMixer, ResamplesByRateAndPitch) {
  struct Case {
    int rate;
    float pitch;
    size_t heardFrames;  // of a clip of 100 frames
  } cases[] = {{kRate, 1, 100}, {kRate / 2, 1, 200}, {kRate * 2, 1, 50}, {kRate, 2, 50}, {kRate / 2, 0.5f, 400}};
  for (const Case& c : cases) {
    AudioMixer mixer(kRate);
    MixFrame frame;
    frame.voices = {Voice(1, Level(0.5f, 100, c.rate))};
    frame.voices[0].pitch = c.pitch;
    mixer.Submit(frame);
    auto out = Mix(mixer, 1000);
    // The level is never 0 within the clip, so the first zero marks its end. Steps that fall after
    // the last clip frame repeat it rather than fade, which keeps the count exact.
    size_t heard = 0;
    while (heard < 1000 && out[2 * heard] != 0) ++heard;
    EXPECT_EQ(heard, c.heardFrames) << c.rate << " Hz at pitch " << c.pitch;
  }
}

// Between its samples a resampled clip reads the straight line through them, in each channel, across blocks.
TEST(AudioMixer, AResampledClipReadsBetweenItsSamples) {
  for (const bool stereo : {false, true}) {
    auto pcm = std::make_shared<PcmData>();
    pcm->sampleRate = kRate * 3 / 4;  // three frames of the clip to four of the mix
    pcm->channels = stereo ? 2 : 1;
    for (int i = 0; i < 100; ++i) {
      pcm->samples.push_back(static_cast<int16_t>(i + 1));
      // The right channel has another sign and slope, so swapped or blended channels would show.
      if (stereo) pcm->samples.push_back(static_cast<int16_t>(-2 * (i + 1)));
    }
    AudioMixer mixer(kRate);
    MixFrame frame;
    frame.voices = {Voice(1, pcm)};
    mixer.Submit(frame);
    std::vector<float> heard;
    // A block of 45 moves the place by 33.75, so the later blocks start between two samples and
    // the fraction has to survive the change of block.
    for (int block = 0; block < 3; ++block) {
      const std::vector<float> out = Mix(mixer, 45);
      heard.insert(heard.end(), out.begin(), out.end());
    }
    // Stops at i = 130, place 97.5, where both neighbouring samples still exist.
    for (size_t i = 0; i * 3 < 98 * 4; ++i) {
      const float place = 1 + 0.75f * static_cast<float>(i);
      ASSERT_NEAR(heard[2 * i] * 32768, place, 1e-3f) << (stereo ? "stereo" : "mono") << " frame " << i;
      ASSERT_NEAR(heard[2 * i + 1] * 32768, stereo ? -2 * place : place, 2e-3f) << "frame " << i;
    }
  }
}

TEST(AudioMixer, APausedListenerIsSilentAndHoldsEveryVoice) {
  AudioMixer mixer(kRate);
  MixFrame frame;
  frame.voices = {Voice(1, Ramp())};
  mixer.Submit(frame);
  // Plays samples 1 to 10, so the voice is held at the one that reads 11.
  Mix(mixer, 10);
  frame.paused = true;
  mixer.Submit(frame);
  for (float s : Mix(mixer, 256)) ASSERT_EQ(s, 0);
  frame.paused = false;
  // The listener's volume is applied at once, unlike a voice's gains, so the very next frame
  // already shows it.
  frame.volume = 0.5f;
  mixer.Submit(frame);
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0] * 32768, 11 * 0.5f) << "goes on where it was, at the listener's volume";
  // The id is unchanged; the new start value alone sends the voice back to sample 1.
  frame.voices[0].start = 1;  // played again
  mixer.Submit(frame);
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0] * 32768, 1 * 0.5f);
}

// A scene: the listener at the origin looking along +z, a 3D source of a
// steady level 0.5, heard through the mixer.
struct HeardScene : ::testing::Test {
  testing::World world;
  AudioListener& ear = world.Spawn("ear").AddComponent<AudioListener>();
  AudioSource& source = Make();
  AudioMixer mixer{kRate};
  AudioSource& Make() {
    auto& s = world.Spawn("gun").AddComponent<AudioSource>();
    // One second of sound, looped by the source, so it does not run out however many blocks a test
    // mixes.
    s.clip = std::make_shared<AudioClip>("hum", Level(0.5f, kRate));
    s.spatialBlend = 1;
    s.minDistance = 2;
    s.maxDistance = 20;
    s.loop = true;
    s.Play();
    return s;
  }
  // Left and right after a block, so the gains have settled.
  std::pair<float, float> At(Vector3 where) {
    source.transform().set_position(where);
    mixer.Submit(world.world().GetSystem<Hearing>().Heard());
    Mix(mixer, 64);
    auto out = Mix(mixer, 64);
    return {out[0], out[1]};
  }
};

// The source stays straight ahead, so both channels carry 0.5 times the share. With distances 2
// and 20, linear at 6.5 is 1 - 4.5/18 = 0.75.
TEST_F(HeardScene, AClipAtADistanceIsAttenuatedByItsRollOffCurve) {
  struct Case {
    AudioRolloffMode mode;
    float distance, share;
  } cases[] = {
      {AudioRolloffMode::Logarithmic, 0, 1},    {AudioRolloffMode::Logarithmic, 2, 1},
      {AudioRolloffMode::Logarithmic, 4, 0.5f}, {AudioRolloffMode::Logarithmic, 8, 0.25f},
      {AudioRolloffMode::Logarithmic, 20, 0.1f}, {AudioRolloffMode::Logarithmic, 40, 0.1f},
      {AudioRolloffMode::Linear, 1, 1},         {AudioRolloffMode::Linear, 6.5f, 0.75f},
      {AudioRolloffMode::Linear, 11, 0.5f},     {AudioRolloffMode::Linear, 20, 0},
      {AudioRolloffMode::Linear, 30, 0},
  };
  for (const Case& c : cases) {
    source.rolloffMode = c.mode;
    auto [left, right] = At({0, 0, c.distance});
    EXPECT_NEAR(left, 0.5f * c.share, 1e-4f) << int(c.mode) << " at " << c.distance;
    EXPECT_NEAR(right, left, 1e-6f) << "straight ahead is in the middle";
  }
  source.spatialBlend = 0;
  EXPECT_NEAR(At({0, 0, 30}).first, 0.5f, 1e-4f) << "a 2D source is not rolled off";
}

TEST_F(HeardScene, ASourceOnTheListenersRightIsLouderOnTheRight) {
  auto [left, right] = At({5, 0, 0});
  EXPECT_GT(right, left * 4);
  // The roll-off is 2/5 = 0.4, and the right channel gets all of it, 0.2.
  EXPECT_NEAR(right, 0.5f * 0.4f, 1e-4f) << "rolled off at 5 m";
  // Only the ear turns. The same source position must change sides, so the pan follows the
  // listener's own axes.
  ear.transform().set_eulerAngles({0, 180, 0});  // turned round, the source is on the left
  std::tie(left, right) = At({5, 0, 0});
  EXPECT_GT(left, right * 4);
  source.spatialBlend = 0;
  std::tie(left, right) = At({5, 0, 0});
  EXPECT_FLOAT_EQ(left, right) << "a 2D source sits in the middle";
}

TEST_F(HeardScene, MutedPausedAndOneShotVoices) {
  source.mute = true;
  // At the ear's own position there is neither roll-off nor pan, so the clip's level of 0.5 comes
  // through whole when it is heard.
  EXPECT_EQ(At({0, 0, 0}).first, 0);
  source.mute = false;
  source.PlayOneShot(std::make_shared<AudioClip>("shot", Level(0.25f, kRate)), 0.5f);
  // The one-shot's own volume scales it: 0.25 * 0.5 = 0.125 on top of 0.5.
  EXPECT_NEAR(At({0, 0, 0}).first, 0.5f + 0.125f, 1e-4f) << "the one-shot plays over the clip";
  source.Pause();
  EXPECT_EQ(At({0, 0, 0}).first, 0) << "a paused source holds its clip and its one-shots";
  source.UnPause();
  // The source plays again by now, so the silence can only come from the listener.
  AudioListener::set_pause(true);
  EXPECT_EQ(At({0, 0, 0}).first, 0);
}

TEST_F(HeardScene, APausedSourceGoesOnFromItsPlace) {
  source.clip = std::make_shared<AudioClip>("ramp", Ramp());
  // As a 2D source it keeps its full gain, so each output value names a place in the ramp.
  source.spatialBlend = 0;
  source.Play();
  auto& hearing = world.world().GetSystem<Hearing>();
  mixer.Submit(hearing.Heard());
  // Uses up samples 1 to 10; after the pause the next one must be 11.
  Mix(mixer, 10);
  source.Pause();
  mixer.Submit(hearing.Heard());
  // The mixer is asked for 20 frames while the voice is paused, and these must not move its place.
  EXPECT_EQ(Mix(mixer, 20)[0], 0);
  source.UnPause();
  mixer.Submit(hearing.Heard());
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0] * 32768, 11);
  source.Play();
  mixer.Submit(hearing.Heard());
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0] * 32768, 1) << "played again from the start";
}

TEST_F(HeardScene, AClipPlayedAtAPointIsHeardThereUntilItEnds) {
  // Silences the fixture's own source, leaving the blast as the one voice.
  source.Stop();
  AudioSource::PlayClipAtPoint(std::make_shared<AudioClip>("blast", Level(0.5f, kRate / 2)), {-20, 0, 0}, 0.5f);
  auto& hearing = world.world().GetSystem<Hearing>();
  mixer.Submit(hearing.Heard());
  Mix(mixer, 64);
  auto out = Mix(mixer, 64);
  // Level 0.5 times volume 0.5, rolled off to 1/20 at 20 m: 0.0125.
  EXPECT_NEAR(out[0], 0.5f * 0.5f / 20, 1e-4f) << "on the left, 3D, logarithmic from 1 m";
  EXPECT_NEAR(out[1], 0, 1e-6f);
  // The clip lasts 0.5 s. The mixer has played only 128 frames of it, so it is the world's time
  // that removes the object.
  world.StepSeconds(0.6f);
  EXPECT_TRUE(hearing.Heard().voices.empty()) << "its object is gone once the clip ended";
}

}  // namespace
}  // namespace engine
