// The small widgets of the menu's screens in the assembled client: the home's
// battle-pass button with the next card and the way to it, and the arsenal's
// weapon-set selector, whose toggle selects a set on the back end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/ui/frame/UIBPButton.h"
#include "game/ui/shop/widgets/SetItem.h"
#include "servers/backend/ProfileStore.h"
#include "tests/client/MenuTesting.h"

namespace vexel {
namespace {

class ShopSmallWidgets : public testing::MenuClient {
 protected:
  nlohmann::json StoredProfile() {
    servers::backend::ProfileStore store;
    if (!store.Open((dir / "players.sqlite").string())) return nlohmann::json();
    const auto player = store.FindById(Vexel::GPS->playerId);
    return player ? nlohmann::json::parse(player->profile, nullptr, false) : nlohmann::json();
  }
};

TEST_F(ShopSmallWidgets, TheBattlePassButtonShowsTheNextCardAndHowFarThePlayerIsOnTheWay) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  engine::SceneObject* button = InUi("home/battlepass");
  ASSERT_TRUE(button && button->activeInHierarchy()) << "a battle-pass season runs";
  auto* bp = button->GetComponent<UIBPButton>();
  ASSERT_TRUE(bp && bp->lvlLabel && bp->fillSprite);
  const SeasonConfigObj* season = Vexel::GPS->CurrentSeason();
  ASSERT_TRUE(season && season->cards.size() >= 3);
  const int from = season->cards[1].experience, to = season->cards[2].experience;
  ASSERT_LT(from, to);
  // The experience a battle brought: the button shows it the next time the home is shown.
  const struct {
    int exp;
    const char* card;
    float fill;
  } cases[] = {{from + (to - from) / 2, "2", static_cast<float>((to - from) / 2) / static_cast<float>(to - from)},
               {from, "2", 0.0f},
               {to - 1, "2", static_cast<float>(to - 1 - from) / static_cast<float>(to - from)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exp);
    Vexel::GPS->battlepassExp = c.exp;
    ASSERT_TRUE(Tap(InUi("btn_OPTIONS_ZR")));
    ASSERT_TRUE(RunUntil([] { return Shown("OPTIONS_ZR"); }, 5));
    ASSERT_TRUE(Tap(InUi("HomeButton")));
    ASSERT_TRUE(RunUntil([] { return Shown("home/battlepass"); }, 5));
    EXPECT_EQ(bp->lvlLabel->text(), c.card);
    EXPECT_NEAR(bp->fillSprite->fillAmount(), c.fill, 0.001f);
  }
  EXPECT_FLOAT_EQ(UIBPButton::Progress(150, 100, 200), 0.5f);
  EXPECT_FLOAT_EQ(UIBPButton::Progress(900, 500, 500), 1.0f) << "past the last card the bar stays full";
}

TEST_F(ShopSmallWidgets, TheArsenalsSetTogglesShowEachSetAndSelectTheTappedOneOnTheBackEnd) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("btn_ARSENAL_ZR")));
  ASSERT_TRUE(RunUntil([] { return Shown("ARSENAL_ZR"); }, 10));
  ASSERT_EQ(Vexel::GPS->SelectedInventorySetIndex, 0);
  Wait(0.2);
  for (int i = 0; i < 3; ++i) {
    engine::SceneObject* o = InUi("ARSENAL_ZR/set" + std::to_string(i));
    ASSERT_TRUE(o && o->activeInHierarchy()) << i;
    auto* item = o->GetComponent<SetItem>();
    ASSERT_TRUE(item && item->setLabel);
    EXPECT_EQ(item->index, i);
    EXPECT_EQ(item->setLabel->text(), Localize::Format("ui_set", i + 1));
    EXPECT_EQ(o->GetComponent<engine::ui::Toggle>()->value(), i == 0) << "the selected set's toggle is on";
  }
  // Once the pictures are there, each set shows its slots 0 and 6: set B given a
  // weapon and gold (the pack has pictures of money, not of weapons) draws them
  // when the screen is shown again.
  ASSERT_TRUE(RunUntil([] { return Vexel::RM->minASS2; }, 30));
  const FastInventar weapon(InventarType::weapons, 3), gold(InventarType::coin, 0);
  const auto picture = [](FastInventar fi) { return Vexel::RM->getTextureByFI(static_cast<int>(fi.Type), fi.Num, 0); };
  ASSERT_TRUE(picture(gold));
  Vexel::GPS->SetRealInventory(1, 0, weapon);
  Vexel::GPS->SetRealInventory(1, 6, gold);
  ASSERT_TRUE(Tap(InUi("HomeButton")));
  ASSERT_TRUE(RunUntil([] { return Shown("home"); }, 5));
  ASSERT_TRUE(Tap(InUi("btn_ARSENAL_ZR")));
  ASSERT_TRUE(RunUntil([] { return Shown("ARSENAL_ZR"); }, 10));
  auto* setB = InUi("ARSENAL_ZR/set1")->GetComponent<SetItem>();
  ASSERT_TRUE(setB && setB->tx.size() == 2 && setB->rareSprite.size() == 2);
  EXPECT_EQ(setB->tx[0]->mainTexture(), picture(weapon));
  EXPECT_EQ(setB->tx[1]->mainTexture(), picture(gold)) << "the second picture is slot 6";
  for (size_t i = 0; i < 2; ++i) {
    auto* bar = setB->rareSprite[i]->GetComponentInChildren<engine::ui::Sprite>(true);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->color(), Vexel::IS->getRareColorByFI(i == 0 ? weapon : gold, true)) << i;
  }

  ASSERT_TRUE(Tap(InUi("ARSENAL_ZR/set2")));
  EXPECT_EQ(Vexel::GPS->SelectedInventorySetIndex, 2);
  EXPECT_TRUE(RunUntil([&] { return StoredProfile().value("set", -1) == 2; }, 10)) << "the back end keeps set C";
  EXPECT_FALSE(InUi("ARSENAL_ZR/set0")->GetComponent<engine::ui::Toggle>()->value()) << "one set at a time";
  // The selected set tapped again asks nothing.
  ASSERT_TRUE(Tap(InUi("ARSENAL_ZR/set2")));
  EXPECT_EQ(Vexel::GPS->SelectedInventorySetIndex, 2);
}

}  // namespace
}  // namespace vexel
