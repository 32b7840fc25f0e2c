// The social quest the assembled client installs reads the phone platform.
#include <gtest/gtest.h>

#include "engine/core/Testing.h"
#include "game/app/Vexel.h"
#include "game/platform/mobile/PlatformMobile.h"
#include "game/progression/missions/MissionsInstall.h"
#include "game/progression/missions/SocialQuestPlatform.h"

namespace vexel {
namespace {

// Records the ids that reach the platform, so the test can tell an opened task from a refused one.
class VisitRecorder : public PlatformMobile {
 public:
  std::vector<int> visits;
  void gotoMission(int id) override { visits.push_back(id); }
};

TEST(PhoneSocialQuest, ReadsTheQuestTasksAndRewardOfThePhonePlatform) {
  engine::testing::World world;
  InstallMissionScreens();
  ISocialQuestPlatform* quest = ISocialQuestPlatform::Get();
  ASSERT_NE(quest, nullptr);
  EXPECT_TRUE(quest->isQuestDone()) << "without a platform nothing is left to collect";
  EXPECT_TRUE(quest->getMissions().empty());

  auto& phone = world.Spawn("platform").AddComponent<VisitRecorder>();
  // Set after the install, and read through the same `quest` pointer: the adapter must look the
  // platform up on each call.
  Vexel::SN = &phone;
  // Gold is given as the text "7" and must come back as the number 7.
  phone.set_socialQuest({"2500", "7", {{3, 2}}});
  const SocialQuest reward = quest->socialQuest();
  EXPECT_EQ(reward.money, "2500");
  EXPECT_EQ(reward.gold, 7);
  EXPECT_EQ(reward.bonus, (std::vector<std::pair<int, int>>{{3, 2}}));
  // The done id "2" is task index 1, so index 0 must stay open.
  phone.OnMissionDone("2");
  EXPECT_TRUE(quest->isMissionDone(1));
  EXPECT_FALSE(quest->isMissionDone(0));
  quest->gotoMission("12");
  quest->gotoMission("12; drop");  // no number: not opened
  EXPECT_EQ(phone.visits, std::vector<int>{12});
  EXPECT_TRUE(quest->getMissions().empty()) << "a phone without a social network has no tasks";
  // Both globals outlive this test, while the phone belongs to the local world.
  Vexel::SN = nullptr;
  ISocialQuestPlatform::current() = nullptr;
}

}  // namespace
}  // namespace vexel
