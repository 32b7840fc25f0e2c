#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/MessagesTable.h"
#include "game/data/MissionBox.h"
#include "game/data/ProfileTesting.h"
#include "game/progression/missions/EndMissionDialog.h"
#include "game/progression/missions/MissionLinks.h"
#include "game/progression/missions/UnlockMissionDialog.h"
#include "game/ui/arsenal/cells/ItemDescIcon.h"
#include "game/progression/testing/ProgressionTesting.h"

namespace vexel::testing {
namespace {

// Counts the broadcast "UnlockEvent".
class UnlockListener : public engine::Behaviour {
 public:
  int events = 0;
  void UnlockEvent() { ++events; }
  ENGINE_MESSAGES_INLINE(UnlockListener, UnlockEvent)
};

// The profile as player 1001 of the local back end, with the back end's
// missions ("mss" of the login) in the mission list.
class MissionDialogs : public LocalBackendFixture {
 protected:
  int bankOpened = 0;
  MissionDialogs() {
    Missions::links() = {};
    Missions::links().showBank = [this] { ++bankOpened; };
  }
  ~MissionDialogs() override { Missions::links() = {}; }

  bool StartWithMoney(int money) {
    const auto params = StartLocal([money](nlohmann::json& f) { f["profile"]["money"] = money; });
    if (!params) return false;
    gps->playerMoney = money;
    gps->inventarWeaponsExpireTime.assign(20, 0);
    gps->inventarItems.assign(10, 0);
    data::MissionBox::parse((*params)["mss"]);
    data::MissionBox::updateMissions();
    return true;
  }
  // The money the back end holds, from a fresh login (which issues a new token).
  std::string StoredMoney() {
    const auto params = local->Login();
    if (!params) return "no login";
    ss->secret_token = (*params)["token"].get<std::string>();
    return (*params)["r"][5].get<std::string>();
  }
};

TEST_F(MissionDialogs, UnlockEndToEnd) {
  ASSERT_TRUE(StartWithMoney(1500));
  auto& listener = world.Spawn("listener").AddComponent<UnlockListener>();
  auto& dialog = UnlockMissionDialog::Build(world.Spawn("dialogs"));
  ASSERT_FALSE(data::MissionBox::isEnabled(3));

  const struct {
    const char* code;
    int money;          // before the click
    int moneyAfter;
    bool request, unlocked;
  } kCases[] = {
      {"m3", 999, 999, false, false},    // short: the bank page, nothing sent
      {"m1", 1500, 1500, true, false},   // playable already: refused
      {"m3", 1000, 0, true, true},       // exactly the price
  };
  for (const auto& c : kCases) {
    gps->playerMoney = c.money;
    const int bank = bankOpened, events = listener.events;
    dialog.itemCode = c.code;
    dialog.gameObject().SetActive(true);
    Frame();
    EXPECT_EQ(dialog.price->text(), "1000");
    dialog.onUnlock();
    Settle();
    EXPECT_EQ(bankOpened, bank + (c.request ? 0 : 1)) << c.code;
    EXPECT_EQ(gps->playerMoney, c.moneyAfter) << c.code;
    EXPECT_EQ(listener.events, events + (c.unlocked ? 1 : 0)) << c.code;
    dialog.gameObject().SetActive(false);
    Frame();
  }
  data::MissionBox::updateMissions();
  EXPECT_TRUE(data::MissionBox::isEnabled(3));
  EXPECT_EQ(StoredMoney(), "500");  // 1500 less the one unlock
}

// The rewards show and are granted as the dialog opens, before the report; a
// report that gets no answer takes nothing back and leaves the balance as it was.
TEST_F(MissionDialogs, GrantsAsItOpensAndKeepsTheGrantWhenTheReportFails) {
  ASSERT_TRUE(StartWithMoney(1000));
  const std::string backend = ss->phpServer;
  EndGameStats won;
  won.playerExp = 80;
  won.win = 1;
  const auto open = [&](EndMissionDialog& dialog) {
    gps->inventarWeaponsExpireTime.assign(20, 0);
    dialog.Open(1, won);
    // Shown at once: a tenth of the scored mission's money, its weapon's icon, the weapon owned.
    EXPECT_EQ(dialog.money1->text(), "250");
    ASSERT_EQ(dialog.container->transform().childCount(), 1);
    const auto* icon = dialog.container->transform().GetChild(0)->gameObject().GetComponent<ItemDescIcon>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->fi(), FastInventar(InventarType::weapons, 5));
    EXPECT_EQ(gps->inventarWeaponsExpireTime[5], 1);
  };

  auto& dialog = EndMissionDialog::Build(world.Spawn("dialogs"));
  open(dialog);
  Settle();
  EXPECT_EQ(gps->inventarWeaponsExpireTime[5], 1);
  EXPECT_EQ(gps->playerMoney, 1250) << "the back end's balance";
  EXPECT_EQ(StoredMoney(), "1250");
  EXPECT_GT(data::MissionBox::FindMissionById(1).score, 0);
  // Shown again without a new mission's end: no second report, nothing granted twice.
  dialog.gameObject().SetActive(false);
  Frame();
  gps->inventarWeaponsExpireTime.assign(20, 0);
  dialog.gameObject().SetActive(true);
  Settle();
  EXPECT_EQ(gps->inventarWeaponsExpireTime[5], 0);
  EXPECT_EQ(StoredMoney(), "1250");
  dialog.gameObject().SetActive(false);
  Frame();

  // The back end out of reach: the report fails (and the client goes back to its start, which
  // takes the dialog away); what the dialog granted stays, the balance is the one before.
  ss->phpServer = "http://127.0.0.1:1/";
  gps->inventarWeaponsExpireTime.assign(20, 0);
  dialog.Open(1, won);
  EXPECT_EQ(gps->inventarWeaponsExpireTime[5], 1) << "granted as it opens";
  Settle();
  EXPECT_EQ(gps->inventarWeaponsExpireTime[5], 1) << "the grant stays";
  EXPECT_EQ(gps->playerMoney, 1250);
  ss->phpServer = backend;
  EXPECT_EQ(StoredMoney(), "1250") << "nothing reported";
}

}  // namespace
}  // namespace vexel::testing
