// A purchase in a social network's page: the assembled client's browser
// platform, whose order box the local network answers with the paid order. A
// tap on a shop cell's buy button ends with the goods in the player's profile
// on the local back end, once however often the page reports the order.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "apps/vexel/BrowserRun.h"
#include "apps/vexel/StartupChain.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "game/platform/web/PlatformWeb.h"
#include "game/progression/missions/ViralDialog.h"
#include "sdk/social/PageBridge.h"
#include "servers/backend/BackendServer.h"
#include "servers/backend/ProfileStore.h"
#include "servers/backend/WebLogin.h"
#include "tests/client/MenuTesting.h"

namespace vexel {
namespace {

using nlohmann::json;
using sdk::social::PageBridge;

class BrowserPurchase : public testing::MenuClient {
 protected:
  std::vector<std::string> orders;  // what the page reported as paid

  ~BrowserPurchase() override { PageBridge::Reset(); }

  // The player's profile as the local back end keeps it.
  json StoredProfile() {
    servers::backend::ProfileStore store;
    if (!store.Open((dir / "players.sqlite").string())) return json();
    const auto player = store.FindById(Vexel::GPS->playerId);
    return player ? json::parse(player->profile, nullptr, false) : json();
  }
  // The network's page: the launch variables naming the back end the client
  // plays on, the user, and a paid order for each pack its order box shows.
  PlatformWeb* OpenInTheNetworksPage() {
    const int64_t player = Vexel::GPS->playerId;
    // The network's proof of its user, with the local application's key, as the page hands it over.
    std::string error;
    const auto keys = servers::backend::ReadWebLoginKeys(servers::backend::LocalWebLoginKeys(), error);
    const std::string proof =
        keys && keys->contains("vk") ? servers::backend::WebLoginProof("vk", "100", "", keys->at("vk")) : "";
    json vars = {{"sn", "vk"}, {"server", Vexel::SS->phpServer}, {"viewer_id", "100"}, {"auth_key", proof}};
    if (!Vexel::SS->assetPaths.empty()) vars["assets"] = Vexel::SS->assetPaths[0];
    PageBridge::Reset();
    PageBridge::SetPage([this, vars, player](const PageBridge::Call& call) {
      if (call.function == "SendSettingsToPlayer") PageBridge::SendToGame("PageVars", vars.dump());
      if (call.function == "GetUserInfo") PageBridge::SendToGame("OnUserInfo", R"({"sex": 2})");
      const auto order = app::LocalPackOrder(call, player, servers::backend::BackendConfig().storeKey,
                                             static_cast<int>(orders.size()) + 1);
      if (!order) return;
      orders.push_back(*order);
      PageBridge::SendToGame("OnOrderSuccess2", *order);
    });
    auto& web = engine::SceneObject::Create("PlatformWeb").AddComponent<PlatformWeb>();
    web.settings.backendHosts = "http://127.0.0.1";
    web.Init(nullptr, "");
    return RunUntil([&] { return web.initialized; }, 10) ? &web : nullptr;
  }
};

TEST_F(BrowserPurchase, ABundleBoughtInTheNetworksOrderBoxReachesTheProfileOnTheBackEnd) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  PlatformWeb* web = OpenInTheNetworksPage();
  ASSERT_NE(web, nullptr);
  ASSERT_EQ(Vexel::SN.get(), web);
  const json before = StoredProfile();
  ASSERT_TRUE(before.is_object());
  const int money = Vexel::GPS->playerMoney;

  ASSERT_TRUE(Tap(InUi("btn_Shop_menu_ZR2")) && RunUntil([] { return Shown("Shop_menu_ZR2"); }, 10));
  ASSERT_TRUE(Tap(InUi("toggleBundles")) && RunUntil([] { return Shown("Bundles"); }, 10));
  Wait(0.5);
  ASSERT_TRUE(Tap(InUi("bundle61/btnBuy")));
  ASSERT_EQ(orders.size(), 1u) << "the buy button opens the network's order box";
  // Bundle 61 holds 5000 money, skin 3, weapon skin 19 and an avatar.
  ASSERT_TRUE(RunUntil([&] { return Vexel::GPS->playerMoney == money + 5000; }, 15));
  const json after = StoredProfile();
  ASSERT_TRUE(after.is_object());
  EXPECT_EQ(after.value("money", int64_t{0}), before.value("money", int64_t{0}) + 5000);
  EXPECT_EQ(after["receipts"]["vk-order-1"].value("granted", false), true);

  // The page reports the same order again: nothing more is granted.
  PageBridge::SendToGame("OnOrderSuccess2", orders[0]);
  Wait(1);
  EXPECT_EQ(StoredProfile().value("money", int64_t{0}), after.value("money", int64_t{0}));
  EXPECT_EQ(Vexel::GPS->playerMoney, money + 5000);
  engine::Object::Destroy(&web->gameObject());
}

// The social quest of the network's page, whose tasks the page reports done.
class SocialQuestPage : public BrowserPurchase {
 protected:
  static bool Marked(const ViralDialog& d, size_t task) {
    const auto* toggle = d.missions.at(task) ? d.missions[task]->GetComponent<engine::ui::Toggle>() : nullptr;
    return toggle != nullptr && toggle->value();
  }
  // The done tasks' bits the back end keeps for the page's player.
  int64_t StoredMissions() {
    const json p = StoredProfile();
    return p.is_object() ? p.value("socialMissions", int64_t{0}) : -1;
  }
  bool OpenQuest() {
    if (!Shown("PLAY_MENU_ZR") && !(Tap(InUi("play")) && RunUntil([] { return Shown("PLAY_MENU_ZR"); }, 5)))
      return false;
    return Tap(InUi("PLAY_MENU_ZR/viral_quest")) && RunUntil([] { return Shown("dialog_viral"); }, 5);
  }
};

// The play menu's button opens the quest's dialog with the tasks the page reported done; a task done
// while it is open is marked at once; with all four done the collect button takes the reward from the
// back end, once, and the next opening offers it no more.
TEST_F(SocialQuestPage, TheQuestOpensFromThePlayMenuAndItsRewardIsCollectedOnce) {
  ASSERT_TRUE(StartUp());
  PlatformWeb* web = OpenInTheNetworksPage();  // the page's platform is up before the menu, as in a browser run
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  for (const char* task : {"1", "2", "3"}) PageBridge::SendToGame("OnMissionDone", task);
  ASSERT_TRUE(RunUntil([&] { return web->isMissionDone(2); }, 5));
  const json before = StoredProfile();

  ASSERT_TRUE(OpenQuest());
  ViralDialog* dialog = InUi("dialog_viral")->GetComponent<ViralDialog>();
  ASSERT_NE(dialog, nullptr);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Marked(*dialog, i)) << "task " << i;
  EXPECT_FALSE(Marked(*dialog, 3));
  EXPECT_FALSE(dialog->collect->isEnabled()) << "three of four tasks";
  PageBridge::SendToGame("OnMissionDone", "4");
  EXPECT_TRUE(RunUntil([&] { return Marked(*dialog, 3); }, 5)) << "marked while open";
  PressKey(engine::KeyCode::Escape);
  ASSERT_TRUE(RunUntil([] { return !Shown("dialog_viral"); }, 5));

  ASSERT_TRUE(OpenQuest());
  ASSERT_TRUE(dialog->collect->isEnabled()) << "all four done, the reward not taken";
  ASSERT_TRUE(Tap(InUi("dialog_viral/collect")));
  EXPECT_TRUE(RunUntil([] { return !Shown("dialog_viral"); }, 5)) << "collecting closes the dialog";
  ASSERT_TRUE(RunUntil([&] { return web->isQuestDone(); }, 15)) << "the back end's \"ok\"";
  const json after = StoredProfile();
  EXPECT_EQ(after.value("questTaken", int64_t{0}), 1);
  EXPECT_EQ(after.value("money", int64_t{0}), before.value("money", int64_t{0}) + 2000) << "the quest's money";

  ASSERT_TRUE(OpenQuest());
  EXPECT_FALSE(dialog->collect->isEnabled()) << "taken";
  engine::Object::Destroy(&web->gameObject());
}

// The quest's state and reward come with the network user's login: the dialog shows the reward the
// back end gave and marks the tasks the back end stored as done, on a page platform that knew none.
TEST_F(SocialQuestPage, TheQuestShowsTheRewardAndTheDoneTasksTheLoginGave) {
  webLogins = true;
  ASSERT_TRUE(StartUp());
  PlatformWeb* web = OpenInTheNetworksPage();
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(app::LoadProfile(world, 30).ok) << "the network user's login";
  ASSERT_EQ(web->socialQuest().money, "2000");
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  for (const char* task : {"1", "3"}) PageBridge::SendToGame("OnMissionDone", task);
  ASSERT_TRUE(RunUntil([this] { return StoredMissions() == 5; }, 10)) << "the back end stores tasks 1 and 3";
  engine::Object::Destroy(&web->gameObject());
  Wait(0.2);

  // The page is opened again: its platform starts with no task done, and the login tells it which are.
  web = OpenInTheNetworksPage();
  ASSERT_NE(web, nullptr);
  ASSERT_FALSE(web->isMissionDone(0));
  ASSERT_TRUE(app::LoadProfile(world, 30).ok);
  ASSERT_TRUE(InMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(OpenQuest());
  ViralDialog* dialog = InUi("dialog_viral")->GetComponent<ViralDialog>();
  ASSERT_NE(dialog, nullptr);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Marked(*dialog, i), i == 0 || i == 2) << "task " << i;
  ASSERT_NE(dialog->money1.get(), nullptr);
  EXPECT_EQ(dialog->money1->text(), "2000");
  ASSERT_FALSE(dialog->items.empty());
  engine::SceneObject* icon = dialog->items[0].get();
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->activeSelf());
  EXPECT_EQ(icon->name(), "i3") << "the reward's item";
  const auto* count = icon->GetComponentInChildren<engine::ui::Label>(true);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->text(), "2");
  EXPECT_FALSE(dialog->collect->isEnabled()) << "two of four tasks";
  engine::Object::Destroy(&web->gameObject());
}

}  // namespace
}  // namespace vexel
