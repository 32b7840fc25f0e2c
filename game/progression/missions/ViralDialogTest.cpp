/*
 * Checks the dialog against a fake platform and, for the collection, against a local back end. The
 * fixture installs the fake before a test body runs, so a test first edits the fake's public
 * fields and then calls Open. Tests that talk to the back end call StartLocal before that and use
 * Settle to let the answer arrive.
 */
#include "game/progression/missions/ViralDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "game/data/ProfileTesting.h"
#include "servers/backend/BackendTesting.h"

namespace vexel::testing {
namespace {

// The platform's social quest, recorded.
class FakeQuest : public ISocialQuestPlatform {
 public:
  std::vector<SocialQuestMission> tasks{{"t0", "Join", "u0"}, {"t1", "Like", "u1"}, {"t2", "Share", "u2"}, {"t3", "Post", "u3"}};
  std::vector<bool> done{true, true, true, true};
  // The default reward is 2000 money and two of item 3; the end-to-end test counts on both.
  SocialQuest quest{"2000", 0, {{3, 2}}};
  bool taken = false;
  std::vector<std::string> visited;
  std::vector<SocialQuestMission> getMissions() override { return tasks; }
  // An index beyond the list counts as not done, so a case may give fewer marks than the dialog
  // has rows.
  bool isMissionDone(int i) override { return i >= 0 && i < static_cast<int>(done.size()) && done[static_cast<size_t>(i)]; }
  void gotoMission(const std::string& id) override { visited.push_back(id); }
  SocialQuest socialQuest() override { return quest; }
  bool isQuestDone() override { return taken; }
  void QuestDone() override { taken = true; }
};

class Viral : public ProfileFixture {
 protected:
  FakeQuest platform;
  std::unique_ptr<servers::backend::testing::EditedBackend> local;
  Viral() { ISocialQuestPlatform::current() = &platform; }
  // The fake is a member and dies with the fixture, so the global pointer must not outlive it.
  ~Viral() override { ISocialQuestPlatform::current() = nullptr; }
  ViralDialog& Open(int icons = 3) {
    auto& d = ViralDialog::Build(world.Spawn("dialogs"), icons);
    // Activation brings OnEnable and the frame gives Start its turn, which the rows need for their
    // names and click handlers.
    d.gameObject().SetActive(true);
    Frame();
    return d;
  }
  // Returns false when the back end does not start or the login fails; callers must assert on it
  // before they use the session.
  bool StartLocal() {
    local = std::make_unique<servers::backend::testing::EditedBackend>(
        [](nlohmann::json&) {}, ::testing::UnitTest::GetInstance()->current_test_info()->name());
    const auto params = local->started() ? local->Login() : std::nullopt;
    if (!params) return false;
    ss->phpServer = local->backend().server().Url();
    ss->secret_token = (*params)["token"].get<std::string>();
    playerId = 1001;
    // Known starting values: 1000 plus the quest's 2000 gives the 3000 expected later, and item 3
    // goes from 0 to 2.
    gps->playerMoney = 1000;
    gps->inventarItems.assign(4, 0);
    return true;
  }
};

TEST_F(Viral, CollectOnlyWithEveryTaskDoneAndTheRewardNotTaken) {
  const struct {
    size_t tasks;
    std::vector<bool> done;
    bool taken, enabled;
  } kCases[] = {
      {4, {true, true, true, false}, false, false},
      {4, {true, true, true, true}, false, true},
      {4, {true, true, true, true}, true, false},
      {3, {true, true, true}, false, false},  // a platform with three tasks
  };
  for (const auto& c : kCases) {
    platform.tasks.resize(c.tasks);
    platform.done = c.done;
    platform.taken = c.taken;
    ViralDialog& d = Open();
    EXPECT_EQ(d.collect->isEnabled(), c.enabled) << c.tasks << " tasks, taken " << c.taken;
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(d.missions[i]->activeSelf(), i < c.tasks) << "row " << i;
    // Each case builds a dialog of its own, so the last one is switched off before the next opens.
    d.gameObject().SetActive(false);
  }
}

TEST_F(Viral, RowsRewardsAndLiveMarks) {
  platform.done = {true, false, true, false};
  platform.quest.bonus = {{3, 2}, {5, 1}, {7, 4}, {9, 9}};  // one pair more than the icons
  ViralDialog& d = Open(3);
  EXPECT_EQ(d.money1->text(), "2000");
  for (size_t j = 0; j < 3; ++j) EXPECT_TRUE(d.items[j]->activeSelf());
  // The third icon takes the third pair, {7, 4}; the fourth pair has no icon.
  EXPECT_EQ(d.items[2]->name(), "i7");
  EXPECT_FALSE(d.missions[1]->GetComponent<engine::ui::Toggle>()->value());
  platform.done[1] = true;
  Vexel::SendMonoMessage("OnViralMissionDone");
  EXPECT_TRUE(d.missions[1]->GetComponent<engine::ui::Toggle>()->value());
  auto* go = d.missions[2]->GetComponentInChildren<engine::ui::Button>(true);
  engine::ui::Button::current = go;  // as while the toolkit runs its click handlers
  go->onClick.Execute();
  engine::ui::Button::current = nullptr;
  EXPECT_EQ(platform.visited, std::vector<std::string>{"t2"});
}

TEST_F(Viral, CollectEndToEndGrantsTheQuestsReward) {
  ASSERT_TRUE(StartLocal());
  ViralDialog& d = Open();
  ASSERT_TRUE(d.collect->isEnabled());
  d.collect->onClick.Execute();
  // The dialog closes at the click, before Settle lets the answer in.
  EXPECT_FALSE(d.gameObject().activeSelf());
  Settle();
  EXPECT_TRUE(platform.taken);
  EXPECT_EQ(gps->playerMoney, 3000);  // the quest's 2000, as shown
  EXPECT_EQ(gps->inventarItems[3], 2);
  // Refused the second time (a new session): nothing granted, the quest not marked again.
  platform.taken = false;
  // Both the mark and the token are renewed, so a refusal can come only from the back end's own
  // record of the reward.
  const auto params = local->Login();
  ASSERT_TRUE(params);
  ss->secret_token = (*params)["token"].get<std::string>();
  EXPECT_EQ((*params)["r"][5], "3000");
  // Called directly, past the collect button, to put the request itself to the test.
  d.TakeBonus();
  Settle();
  EXPECT_FALSE(platform.taken);
  EXPECT_EQ(gps->playerMoney, 3000);
  EXPECT_EQ(gps->inventarItems[3], 2);
}

}  // namespace
}  // namespace vexel::testing
