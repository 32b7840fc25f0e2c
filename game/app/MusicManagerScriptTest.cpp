#include "game/app/MusicManagerScript.h"

#include <gtest/gtest.h>

#include "engine/core/Testing.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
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

}  // namespace
}  // namespace vexel
