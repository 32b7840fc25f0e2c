#include "game/platform/SocialNetBase.h"

#include <gtest/gtest.h>

#include "game/data/PackBox.h"
#include "game/platform/mobile/PlatformTesting.h"

namespace vexel {
namespace {

// A platform with a money of its own.
struct MoneyPlatform : PlatformMobile {
  bool icon = false;
  bool hasMoneyIcon() const override { return icon; }
  std::string moneyName() const override { return "RUB"; }
  std::vector<std::string> missionsDone;
  void OnMissionDone(const std::string& data) override { missionsDone.push_back(data); }
};

// The base's own behaviour, with a mission list of its own.
struct Adapter : MobileBase {
  using MobileBase::MobileBase;
  std::vector<SnMissionDesc> getMissions() override { return SocialNetBase::getMissions(); }
  void Linked() { _missionNames[1].url = "https://group.example/m2"; }
};

class SocialRecords : public testing::PhoneFixture {};

TEST_F(SocialRecords, PriceTextsAndMissions) {
  auto& platform = world.Spawn("p").AddComponent<MoneyPlatform>();
  gps->exchangeSpec[0][0] = 10;
  gps->exchangeSpec[1][0] = 2.5f;
  Adapter adapter(&platform);
  EXPECT_EQ(adapter.moneyNameFor(0), "10 RUB");
  EXPECT_EQ(adapter.moneyNameFor(1), "2.5 RUB");
  platform.icon = true;
  EXPECT_EQ(adapter.moneyNameFor(0), "10");
  EXPECT_EQ(adapter.moneyNameFor(99), "0");  // out of the table
  PackInfo pack;
  pack.price = 149;
  EXPECT_EQ(adapter.moneyNameForPack(pack), "149");

  std::vector<std::pair<std::string, std::string>> page;
  SocialNetBase::pageCall() = [&](const std::string& f, const std::string& a) { page.emplace_back(f, a); };
  adapter.Linked();
  ASSERT_EQ(adapter.getMissions().size(), 4u);
  EXPECT_EQ(adapter.getMissions()[0].id, 1);
  adapter.gotoMission(2);
  adapter.gotoMission(7);
  EXPECT_EQ(platform.missionsDone, std::vector<std::string>{"2"});
  EXPECT_EQ(page, (std::vector<std::pair<std::string, std::string>>{{"OpenUrl", "https://group.example/m2"}}));
  adapter.gotoUserByUID("");
  EXPECT_EQ(page.size(), 1u);
  SocialNetBase::pageCall() = nullptr;
  // A phone's own adapter has no missions.
  MobileBase phone(&platform);
  phone.gotoMission(2);
  EXPECT_EQ(platform.missionsDone.size(), 1u);
}

TEST(FriendRecordTest, OnlineIsEitherServiceAndWritesOnlyTheGamesOwn) {
  FriendRecord f;
  f.chatOnline = true;
  EXPECT_TRUE(f.online());
  f.set_online(false);
  EXPECT_TRUE(f.online());
  f.chatOnline = false;
  EXPECT_FALSE(f.online());
  f.set_online(true);
  EXPECT_TRUE(f._online && f.online());
}

}  // namespace
}  // namespace vexel
