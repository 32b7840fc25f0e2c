// The title popup (owned titles only, its closing rules), the level tooltip
// and the identity panel, pressed and clicked through the UI camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Tooltip.h"
#include "engine/ui/UITesting.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ProfileItemDescObj.h"
#include "game/social/friends/ProfileMenu.h"
#include "game/social/ratings/ProfileWidgets.h"
#include "game/social/ratings/UITituls.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {
namespace {

// Gives each test its own UI world, a small text table and a holder with the inventory and game
// parameters. Localize and Plex2UI::instance are static and outlive the fixture, so TearDown
// resets them to keep one test from leaking into the next.
class Widgets : public ::testing::Test {
 protected:
  engine::ui::testing::UIWorld ui;
  InventoryScript* is = nullptr;
  GameParamsScript* gps = nullptr;

  void SetUp() override {
    Localize::Reset();
    // Only the texts these tests expect are loaded. The {0} of title 24 is where the level goes.
    LocalizeUtils::load("key;text\nprofileItem[3];sniper\nprofileItem[5];free one\nprofileItem[24];rookie {0}\nxp_next;to go\n");
    engine::SceneObject& holder = ui.world.Spawn("holder");
    is = &holder.AddComponent<InventoryScript>();
    gps = &holder.AddComponent<GameParamsScript>();
    // The index counts from 0, so the player is level 7 and title 24 is expected to read "rookie
    // 7".
    gps->playerLevelIndex = 6;
    is->DefaultTitulId = 24;
    Plex2UI::instance = engine::Ref<Plex2UI>(&ui.rootObject().AddComponent<Plex2UI>());
  }
  void TearDown() override {
    Plex2UI::instance = {};
    Localize::Reset();
  }
};

// Opens the popup three times over one catalogue and closes it a different way each time: by a
// mouse click outside, by choosing a row, and by a touch outside.
TEST_F(Widgets, TheTitlePopupListsUsableTitlesAndClosesOnARowOrOutside) {
  // Slots 0 to 24, just enough for the default title; those left null must be skipped by the
  // popup.
  is->avatars.assign(25, nullptr);
  const auto titul = [&](size_t i, bool owned, bool free, bool hide) {
    auto t = std::make_shared<TitulObj>();
    t->index = static_cast<int>(i);
    t->set_hasItem(owned);
    t->free = free;
    t->hide = hide;
    is->avatars[i] = t;
  };
  auto avatar = std::make_shared<AvatarObj>();
  // The avatar is owned, so only its type can keep it out of the list.
  avatar->set_hasItem(true);
  is->avatars[1] = avatar;      // an avatar, not a title
  titul(3, true, false, true);  // hidden but owned
  // Neither owned, free nor the default, so this is the one title that must be missing.
  titul(4, false, false, false);
  titul(5, false, true, false);
  titul(24, false, false, false);  // the default title
  engine::SceneObject& profileTab = engine::ui::Tools::AddChild(ui.rootObject(), "MY_INFORMATION_ZR");
  auto& profile = profileTab.AddComponent<ProfileMenu>();
  profile.titulLabel = &engine::ui::Tools::AddWidget<engine::ui::Label>(profileTab, "titul", 1);
  // The target for both presses outside the popup.
  ui.Box(ui.rootObject(), "elsewhere", 400, 250, 60, 40);
  UITituls& popup = UITituls::Fill(ui.rootObject());

  popup.gameObject().SetActive(true);
  // The popup needs a step after it is switched on before its rows can be read.
  ui.world.Step();
  std::vector<std::string> rows;
  std::vector<int> ids;
  for (engine::Transform* t : popup.grid->transform().children()) {
    const TitulItem* item = t->gameObject().GetComponent<TitulItem>();
    rows.push_back(item->titulLabel->text());
    ids.push_back(item->index);
  }
  // Owned 3 is listed although hidden, 5 because it is free, and 24 because it is the default, in
  // catalogue order.
  EXPECT_EQ(ids, (std::vector<int>{3, 5, 24}));
  EXPECT_EQ(rows, (std::vector<std::string>{"sniper", "free one", "rookie 7"}));

  // A left-button press outside waits for its click; the click closes.
  ASSERT_TRUE(ui.PressObject("elsewhere"));
  // Still open while the button is held; only the release below completes the click.
  EXPECT_TRUE(popup.gameObject().activeSelf());
  engine::ui::testing::Release(ui.world);
  EXPECT_FALSE(popup.gameObject().activeSelf());
  // A closed popup must also stop listening for presses elsewhere.
  EXPECT_FALSE(popup.listening());

  // A row hands its title to the own profile and closes the popup; it is no click outside.
  popup.gameObject().SetActive(true);
  ui.world.Step();
  engine::Transform* second = popup.grid->transform().children()[1];
  // ClickObject finds its target by name, so the second row, title 5, gets one of its own.
  second->gameObject().set_name("row5");
  ASSERT_TRUE(ui.ClickObject("row5"));
  EXPECT_EQ(profile.newTitul, 5);
  EXPECT_EQ(profile.titulLabel->text(), "free one") << "the profile shows the chosen title";
  EXPECT_FALSE(popup.gameObject().activeSelf());

  // A finger closes it on touch-down.
  popup.gameObject().SetActive(true);
  ui.world.Step();
  ui.input().BeginTouch(0, *engine::ui::testing::ScreenPointOf(*engine::ui::testing::FindByName(ui.rootObject(), "elsewhere")));
  ui.world.Step();
  // Checked before EndTouch, which proves that the touch-down alone closed it.
  EXPECT_FALSE(popup.gameObject().activeSelf());
  ui.input().EndTouch(0);
  ui.world.Step();
}

// Calls the tooltip handler directly, then lets a world step start the identity panel.
TEST_F(Widgets, TheLevelTooltipAndTheIdentityPanel) {
  engine::SceneObject& tip = ui.world.Spawn("tooltip");
  auto& tooltip = tip.AddComponent<engine::ui::Tooltip>();
  tooltip.text = &engine::ui::Tools::AddWidget<engine::ui::Label>(tip, "text", 90);
  engine::SceneObject& badge = engine::ui::Tools::AddChild(ui.rootObject(), "rank");
  auto& rank = badge.AddComponent<Rank>();
  rank.label = &engine::ui::Tools::AddWidget<engine::ui::Label>(badge, "level", 20);
  // Differs on purpose from the level set below, which would be 5, so the test shows that the
  // first line comes from the label.
  rank.label->set_text("7");
  gps->playerLevelIndex = 4;
  gps->playerExp = 1234;
  // The expected number comes from the same helpers the badge uses, so the test checks how the
  // text is put together and not the experience curve.
  const int span = ObjectsHolderScript::GetExpToLevelUp(4, 1234);
  const int gained = ObjectsHolderScript::GetExpFromLevelUp(4, 1234);
  rank.OnTooltip(true);
  EXPECT_TRUE(engine::ui::Tooltip::isVisible());
  EXPECT_EQ(tooltip.text->text(), "7\n  (" + std::to_string(span - gained) + " to go)");
  rank.OnTooltip(false);
  EXPECT_FALSE(engine::ui::Tooltip::isVisible());

  gps->playerId = 255;
  engine::SceneObject& panel = engine::ui::Tools::AddChild(ui.rootObject(), "identity");
  auto& info = panel.AddComponent<ProfileInfo>();
  info.uid = &engine::ui::Tools::AddWidget<engine::ui::Label>(panel, "uid", 20);
  info.name = &engine::ui::Tools::AddWidget<engine::ui::Label>(panel, "name", 20);
  // Text set beforehand shows whether Start overwrites the name when it has nothing to put there.
  info.name->set_text("kept");
  ui.world.Step();
  EXPECT_EQ(info.uid->text(), "ID: FF");
  EXPECT_EQ(info.name->text(), "kept");  // no platform player here
}

}  // namespace
}  // namespace vexel
