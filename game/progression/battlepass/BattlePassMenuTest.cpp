/*
 * Drives the battle-pass screen, its dialogs and its preview rooms through simulated frames,
 * clicks and drags, and checks the widgets, the profile fields and the hooks that result. PassMenu
 * sets up a five-level season and replaces the shop hooks with recorders; tests then set
 * experience and pass state, open the screen and read it back through short helpers. Tests that
 * collect rewards start the local back end first, while the others write the profile fields
 * directly. Links, preferences, localisation and the menu's Instance are shared state, so they are
 * reset between cases or tests. Table-driven cases that build a new menu destroy the previous one
 * and run a frame before going on.
 */
#include "game/progression/battlepass/BattlePassMenu.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/UITesting.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/data/ItemDescObj.h"
#include "game/data/ProfileItemDescObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponSkins.h"
#include "game/progression/battlepass/BattlepassDialog.h"
#include "game/progression/battlepass/BattlepassInstall.h"
#include "game/progression/testing/ProgressionTesting.h"
#include "game/progression/battlepass/BattlepassLvlUpDialog.h"
#include "game/ui/frame/MessageBox.h"
#include "game/app/AssetHolders.h"
#include "game/world/WeaponModelParts.h"
#include "engine/render/Renderer.h"
#include "game/ui/arsenal/hub/RenderTextureRoom.h"
#include "game/ui/shop/cases/CaseMenu.h"
#include "game/ui/arsenal/dressing/DressScript.h"
#include "engine/anim/Animator.h"
#include "game/app/PackPrefabEngine.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/LODGroup.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/combat/ItemPropsScript.h"
#include "game/combat/ShaderColorChanger.h"
#include "game/combat/WSkinMeshResources.h"
#include "game/combat/WeaponParts.h"
#include "game/combat/WeaponScript.h"
#include "game/data/DressDescObj.h"
#include "game/ui/arsenal/dressing/DressItemsScript.h"
#include "engine/ui/Tools.h"
#include "game/ui/frame/ModalChild.h"
#include "engine/ui/EventCamera.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "game/ui/shop/widgets/ShopLinks.h"
#include "servers/backend/BackendServer.h"
#include "servers/backend/BackendTesting.h"

namespace vexel::testing {
namespace {

using engine::ui::testing::Click;
using engine::ui::testing::FindByName;

// The defaults describe a single plain item numbered 0, so money and coin rewards pass 0
// explicitly only to reach the count.
ItemStruct Reward(InventarType type, int number = 0, int count = 1, bool stattrak = false) {
  ItemStruct s;
  s.typeItem = type;
  s.indexItem = number;
  s.count = count;
  s.IsStattrack = stattrak;
  return s;
}

// The season the local back end ships, by hand: experience and both rewards per level.
SeasonConfigObj ShippedSeason() {
  SeasonConfigObj season;
  const struct {
    int exp;
    ItemStruct free, vip;
    bool highlight;
  } kLevels[] = {
      {0, Reward(InventarType::money, 0, 500), Reward(InventarType::coin, 0, 20), false},
      {100, Reward(InventarType::none), Reward(InventarType::items, 12), false},
      {250, Reward(InventarType::items, 4, 2), Reward(InventarType::weaponSkin, 40, 1, true), false},
      {450, Reward(InventarType::money, 0, 1000), Reward(InventarType::skin, 7), true},
      {700, Reward(InventarType::none), Reward(InventarType::coin, 0, 50), false},
  };
  // The steps between levels are 100, 150, 200 and 250 experience. The unequal spans let the level
  // bar test tell the span of one level from another.
  for (const auto& l : kLevels) {
    BPCardParamsObj card;
    card.experience = l.exp;
    card.item = l.free;
    card.itemVIP = l.vip;
    card.Highlight = l.highlight;
    season.cards.push_back(card);
  }
  season.OnRecordLoaded();
  return season;
}

// A season of `n` levels 100 apart, featured where `featured` says.
SeasonConfigObj LongSeason(int n, std::vector<int> featured = {}) {
  // Amounts grow with the index, so level 3 gives 13 money and 4 coins and no two levels carry
  // equal rewards. An index in `featured` that is n or more matches no level and is ignored.
  SeasonConfigObj season;
  for (int i = 0; i < n; ++i) {
    BPCardParamsObj card;
    card.experience = i * 100;
    card.item = Reward(InventarType::money, 0, 10 + i);
    card.itemVIP = Reward(InventarType::coin, 0, 1 + i);
    card.Highlight = std::find(featured.begin(), featured.end(), i) != featured.end();
    season.cards.push_back(card);
  }
  return season;
}

// The profile on the local back end as player 1001, with the menu scene's UI
// root, the battle-pass screen in its shell and the pass dialogs.
class PassMenu : public LocalScreensFixture {
 protected:
  // Not owned: the scene holds the object. It is null until Open, and it dangles after a test
  // destroys the menu, until the next Open assigns it.
  BattlePassMenu* menu = nullptr;
  int shopOpened = 0;
  std::vector<std::string> bought;

  PassMenu() : LocalScreensFixture(InstallBattlepassScreens) {
    // The link tables are shared by the whole process, so they are emptied before use here and
    // again in the destructor. Clearing BattlePassLinks also drops any hooks installed before this
    // point, which is why the test of the installed hooks calls InstallBattlepassScreens itself.
    Shop::links() = {};
    Shop::links().showGold = [this] { ++shopOpened; };
    Shop::links().buyPack = [this](const PackInfo& p) { bought.push_back(std::to_string(p.id)); };
    BattlePassLinks::links() = {};
    ObjectsHolderScript::links() = {};
    if (!Vexel::OH) world.Spawn("ObjectsHolder").AddComponent<ObjectsHolderScript>();
    gps->seasonItems = {ShippedSeason()};
    // The season ends ten days from now, so it is still running for the length of a test and
    // leaves room for a pass that ends one day earlier.
    gps->nextBP = static_cast<double>(std::time(nullptr)) + 10 * 86400.0;
    gps->daysBP = 30;
    gps->currentSeasonIndex = 0;
    // The stored index equals the current season's index 0, so the new-season message stays away.
    // The info dialog still opens for a player without the pass, and OpenClosed exists to close
    // it.
    engine::Prefs::SetInt("lastBPSeasonIndex", 0);  // no new-season notice unless a test asks
    // Called last, after the season list and the index are in place, since the card data is worked
    // out from them.
    gps->RefreshBattlepassCards();
  }
  ~PassMenu() override {
    Shop::links() = {};
    BattlePassLinks::links() = {};
    BattlePassMenu::Instance = nullptr;
  }

  // Starts the back end with the player's pass experience, and the pass when `pass`.
  bool StartPass(int exp, bool pass) {
    // The pass ends one day before the season does. The same moment goes to the back end here and
    // to the local profile in SetPass, so both sides agree on whether the pass is held.
    const double end = gps->nextBP - 86400.0;
    const bool started = StartLocal([exp, pass, end](nlohmann::json& f) {
                           // The back end's first season started a moment ago: the player's experience counts in it.
                           f["firstSeason"] = static_cast<long long>(std::time(nullptr)) - 10;
                           f["profile"]["bpSeason"] = 0;
                           f["profile"]["battlePassExp"] = exp;
                           if (pass)
                             f["profile"]["specItems"] =
                                 nlohmann::json::array({"0", std::to_string(static_cast<long long>(end))});
                         }).has_value();
    if (!started) return false;
    // The local profile is set by hand to what the back end was given, and the cards are refreshed
    // only after both the pass and the experience are in.
    SetPass(pass);
    gps->battlepassExp = exp;
    gps->RefreshBattlepassCards();
    return true;
  }
  void SetPass(bool pass) {
    // Slot 1 holds the end time of the pass, and 0 there means no pass. The list is only ever
    // grown, so longer lists keep their other entries.
    if (gps->inventarSpecItems.size() < 2) gps->inventarSpecItems.resize(2, 0);
    gps->inventarSpecItems[1] = pass ? static_cast<int>(gps->nextBP - 86400.0) : 0;
  }

  // Builds the screen in the shell and opens it until its strip is filled.
  void Open() {
    // Build returns an inactive object, and activating it is what starts the fill. The wait is
    // bounded and its outcome is not checked here: a strip that stays empty shows up later, when
    // Card throws from at().
    menu = &BattlePassMenu::Build(Plex2Menu::instance()->gameObject());
    menu->gameObject().SetActive(true);
    RunUntil([&] { return !menu->_battlepassCards.empty(); }, 50);
    Frame();
  }
  // Opens the screen with the dialogs its notice opened closed.
  void OpenClosed() {
    Open();
    Plex2UI::CloseAllDialogs();
    Frame();
  }
  // at() throws for a level the strip has no card for, so a wrong index ends the test with an
  // exception rather than undefined behaviour.
  BattlePassCard& Card(int level) { return *menu->_battlepassCards.at(static_cast<size_t>(level)); }
  // A null reference counts as not active. activeInHierarchy also covers the parents, so a marker
  // that is on inside a hidden card reads as hidden.
  static bool Active(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }
  bool Pulses(int level, bool vip) {
    // Both halves must be on, the enabled tween and the visible label; a highlight with only one
    // of them does not count as pulsing.
    const BPCardStruct& cs = vip ? Card(level).vipCard : Card(level).freeCard;
    return cs.collectableHighlight->enabled() && Active(cs.collectableHighlightLabel);
  }
  // One letter per level: c collected, p pulsing (collectable), l pass locked, - none of these.
  std::string States(bool vip) {
    std::string out;
    for (size_t i = 0; i < menu->_battlepassCards.size(); ++i) {
      const BPCardStruct& cs = vip ? Card(static_cast<int>(i)).vipCard : Card(static_cast<int>(i)).freeCard;
      // The order matters when several markers are on: locked hides collected, and collected hides
      // pulsing. For 450 experience and nothing collected the free track reads "c-p--": level 0 is
      // held, level 1 has no reward, level 2 is next, level 3 waits its turn and level 4 is not
      // reached.
      out += Active(cs.locker) ? 'l' : Active(cs.collectedMark) ? 'c' : Pulses(static_cast<int>(i), vip) ? 'p' : '-';
    }
    return out;
  }
  bool ClickReward(int level, bool vip) {
    // Each reward has a child named "click", so the search is narrowed to one track of one card
    // first. The result is false when either the track or the click fails.
    engine::SceneObject* track = FindByName(Card(level).gameObject(), vip ? "vip" : "free");
    return track != nullptr && Click(world, *track, "click");
  }
};

TEST_F(PassMenu, CollectsFreeAndPassRewardsLevelByLevel) {
  // Reached levels 0–3 of 5 (exp 450); level 0 sits at experience 0, held from the start, and a
  // level without a reward on a track shows as collected once the mark passes it.
  const struct {
    // The money column follows from the free track. Level 2 gives items and level 3 gives 1000
    // money, while the 500 of level 0 counts as already held and is not paid, so both cases end at
    // 1000.
    bool pass;
    const char* freeBefore;
    const char* vipBefore;
    std::vector<std::pair<int, bool>> clicks;  // level, pass track
    const char* freeAfter;
    const char* vipAfter;
    int money;  // the back end's grant
  } kCases[] = {
      {false, "c-p--", "lllll", {{2, true}, {2, false}, {3, false}}, "cccc-", "lllll", 1000},
      {true, "c-p--", "cp---", {{1, true}, {2, true}, {2, false}, {3, true}, {3, false}}, "cccc-", "cccc-", 1000},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pass ? "with the pass" : "without the pass");
    // Each case starts the back end anew with its own pass state, and the money is zeroed so that
    // the final amount is the grant alone.
    ASSERT_TRUE(StartPass(450, c.pass));
    gps->playerMoney = 0;
    OpenClosed();
    EXPECT_EQ(States(false), c.freeBefore);
    EXPECT_EQ(States(true), c.vipBefore);
    // Each click is settled and drawn before the next, because the collected mark moves forward
    // level by level and a later reward becomes collectable only after the earlier one.
    for (auto [level, vip] : c.clicks) {
      ASSERT_TRUE(ClickReward(level, vip)) << level;
      Settle();
      Frame();
    }
    EXPECT_EQ(States(false), c.freeAfter);
    EXPECT_EQ(States(true), c.vipAfter);
    // The marks store the experience of the last collected level, not its index: collecting up to
    // level 3 leaves 450. Without the pass the second mark stays 0.
    EXPECT_EQ(gps->bonusCollected, 450);
    EXPECT_EQ(gps->bonusCollectedVip, c.pass ? 450 : 0);
    EXPECT_EQ(static_cast<int>(gps->playerMoney), c.money);
    // Without the pass a pass reward's click only shows the buy hint; a free click hides it.
    EXPECT_FALSE(Active(menu->needShardPassObjs[0]));
    // The profile outlives the menu, so both marks go back to 0 along with the destroyed screen.
    // Otherwise the second case would start with levels 0 to 3 already collected.
    menu->gameObject().SetActive(false);
    engine::Object::Destroy(&menu->gameObject());
    Frame();
    gps->bonusCollected = gps->bonusCollectedVip = 0;
  }
}

TEST_F(PassMenu, PassRewardWithoutThePassShowsTheBuyHint) {
  ASSERT_TRUE(StartPass(450, false));
  OpenClosed();
  // Level 1 has a reward on the pass track only. The same level thus serves both halves of the
  // test: the pass click shows the hint, and the free click has nothing to collect.
  ASSERT_TRUE(ClickReward(1, true));
  EXPECT_TRUE(Active(menu->needShardPassObjs[0]));
  // Gives a collect request, had one been sent by mistake, the time to change the mark before it
  // is checked.
  Settle();
  EXPECT_EQ(gps->bonusCollectedVip, 0);
  ASSERT_TRUE(ClickReward(1, false));  // a free reward with nothing to collect still hides the hint
  EXPECT_FALSE(Active(menu->needShardPassObjs[0]));
}

TEST_F(PassMenu, ButtonsOpenTheDialogsAndTheTasksTab) {
  // The back end is not started here; no pass is set, so the buy button is on show.
  OpenClosed();
  const struct {
    const char* button;
    const char* opens;
  } kCases[] = {{"buyPass", BattlepassDialog::kName}, {"upgradePass", BattlepassLvlUpDialog::kName}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(Click(world, menu->gameObject(), c.button));
    Frame();
    EXPECT_TRUE(Plex2UI::FindObject(c.opens)->activeSelf());
    // Closing everything between cases keeps a dialog left open by one button from passing the
    // check of the next.
    Plex2UI::CloseAllDialogs();
    Frame();
  }
  ASSERT_TRUE(Click(world, menu->gameObject(), "tasks"));
  Frame();
  EXPECT_TRUE(Plex2UI::FindObject("Tasks_menuZR")->activeSelf());
}

TEST_F(PassMenu, LevelBarAndButtons) {
  // At 300 experience the levels at 0, 100 and 250 are reached, hence "3". The next level is at
  // 450, a span of 200 with 50 done, which gives "50/200" and a fill of 0.25. At exactly 100 the
  // second level counts as reached and its span of 150 starts from 0.
  const struct {
    int exp;
    bool pass;
    const char* level;
    float fill;
    bool expShown, upgradeShown, buyShown;
    const char* expText;
  } kCases[] = {
      {300, false, "3", 0.25f, true, true, true, "50/200"},
      {100, true, "2", 0.0f, true, true, false, "0/150"},
      {700, false, "5", 1.0f, false, false, true, ""},  // every level reached: a full bar, no text, no purchase
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.exp);
    gps->battlepassExp = c.exp;
    SetPass(c.pass);
    // The experience is written straight to its field, so the cards and the next level are worked
    // out again before the screen opens and reads them.
    gps->RefreshBattlepassCards();
    gps->GetNextBattlepassCard(true);
    OpenClosed();
    EXPECT_EQ(menu->_currentLvlLabel->text(), c.level);
    EXPECT_FLOAT_EQ(menu->fillSprite->fillAmount(), c.fill);
    EXPECT_EQ(Active(menu->_expLabel->gameObject()), c.expShown);
    // A hidden label may keep whatever text it had, so the text is compared only while it is
    // shown.
    if (c.expShown) {
      EXPECT_EQ(menu->_expLabel->text(), c.expText);
    }
    // The two buttons depend on different things. The upgrade button goes once the last level is
    // reached, and the buy button goes once the pass is held, as the second and third cases show.
    EXPECT_EQ(Active(menu->_upgradePassButton), c.upgradeShown);
    EXPECT_EQ(Active(menu->_buyPassButton), c.buyShown);
    engine::Object::Destroy(&menu->gameObject());
    Frame();
  }
}

TEST_F(PassMenu, StripFillFaults) {
  // The fill waits for the icon tables; a redraw meanwhile starts no second fill.
  ResourceCatalogue* catalogue = Vexel::RM->catalogue;
  Vexel::RM->catalogue = nullptr;
  gps->battlepassExp = 450;
  gps->RefreshBattlepassCards();
  gps->GetNextBattlepassCard(true);
  menu = &BattlePassMenu::Build(Plex2Menu::instance()->gameObject());
  menu->gameObject().SetActive(true);
  for (int i = 0; i < 3; ++i) {
    Frame();
    // The message asks the open screen for a redraw. Sent while the fill waits, it must neither
    // start another fill nor end the waiting one, so the card list is still empty after three
    // rounds.
    Vexel::SendMonoMessage("ItemsCubesUpdate");
  }
  EXPECT_TRUE(menu->filling());
  EXPECT_TRUE(menu->_battlepassCards.empty());
  // Closed and opened again while it waits: the fill goes on, once.
  menu->gameObject().SetActive(false);
  Frame();
  menu->gameObject().SetActive(true);
  Frame();
  EXPECT_TRUE(menu->filling());
  Vexel::RM->catalogue = catalogue;
  // A second fill running alongside the first would leave ten cards. Both the menu's list and the
  // grid's children are counted, since cards could be doubled in one and not in the other.
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(menu->_battlepassCards.size(), 5u);
  EXPECT_EQ(menu->grid->transform().childCount(), 5);
  // Once filled, the next collectable reward is selected: free level 2 (exp 250, nothing collected).
  auto* selected = dynamic_cast<BPCardContentTemplate*>(menu->_selectedCardContent.get());
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->fic, gps->seasonItems[0].cards[2].item.fi());

  // A collectable index past the strip (a level the strip has no card for yet) selects nothing.
  BPCardParamsObj extra;
  extra.experience = 800;
  extra.item = Reward(InventarType::money, 0, 5);
  gps->seasonItems[0].cards.push_back(extra);
  gps->battlepassExp = 800;
  gps->bonusCollected = 700;
  gps->RefreshBattlepassCards();
  gps->GetNextBattlepassCard(true);
  ASSERT_EQ(gps->GetNextCollectableBattlepassCard(), 5);
  // Cleared by hand first, so that a null afterwards proves the redraw selected nothing rather
  // than kept the earlier choice.
  menu->_selectedCardContent = nullptr;
  Vexel::SendMonoMessage("ItemsCubesUpdate");
  Frame();
  EXPECT_EQ(menu->_selectedCardContent, nullptr);

  // Experience below the first level's: a level span of 0 shows a full bar.
  gps->battlepassExp = -1;
  gps->GetNextBattlepassCard(true);
  Vexel::SendMonoMessage("ItemsCubesUpdate");
  Frame();
  EXPECT_FLOAT_EQ(menu->fillSprite->fillAmount(), 1.0f);
  EXPECT_EQ(menu->_currentLvlLabel->text(), "0");
}

TEST_F(PassMenu, NewSeasonNotice) {
  // Holding the pass or having a room pending suppresses both dialogs. Otherwise the stored index
  // decides: equal to the current season's 0 goes straight to the info dialog, and anything else
  // shows the message first.
  const struct {
    bool pass, roomPending;
    int stored;
    bool message, info;
  } kCases[] = {
      {false, false, -1, true, false},  // never shown: the message, then the info dialog once closed
      {false, false, 3, true, false},   // another season
      {false, false, 0, false, true},   // this season again: straight to the info dialog
      {true, false, -1, false, false},
      {false, true, -1, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.pass << c.roomPending << c.stored);
    SetPass(c.pass);
    engine::Prefs::SetInt("lastBPSeasonIndex", c.stored);
    // An empty map entry is enough to mark a room as pending; it is taken away again at the end of
    // the case.
    if (c.roomPending) Vexel::OH->tempMap = TempMap{};
    // Open is used rather than OpenClosed, because the dialogs opened by the notice are the very
    // thing being checked.
    Open();
    auto* box = Plex2UI::FindObject("dialog_message");
    // The message box may not exist yet when no message was due, so a null pointer counts as not
    // shown.
    EXPECT_EQ(box != nullptr && box->activeSelf(), c.message);
    EXPECT_EQ(Plex2UI::FindObject(BattlepassInfoDialog::kName)->activeSelf(), c.info);
    if (c.message) {
      // Showing the message stores the current season's index. The default of -1 differs from it,
      // so a missing entry cannot pass for a stored 0.
      EXPECT_EQ(engine::Prefs::GetInt("lastBPSeasonIndex", -1), 0);
      EXPECT_TRUE(Click(world, frame->gameObject(), "dialog_message_ok"));
      Frame();
      EXPECT_TRUE(Plex2UI::FindObject(BattlepassInfoDialog::kName)->activeSelf());
    }
    Plex2UI::CloseAllDialogs();
    Vexel::OH->tempMap.reset();
    engine::Object::Destroy(&menu->gameObject());
    // The static pointer would otherwise still refer to the destroyed menu when the next case
    // opens its own.
    BattlePassMenu::Instance = nullptr;
    Frame();
  }
}

TEST_F(PassMenu, ScrollsToTheEndsOrCentresTheCard) {
  // Twelve cells of 150 make 1800, twice the width of the clip, so there are cards at both ends
  // that cannot be centred without showing empty space.
  gps->seasonItems = {LongSeason(12)};
  gps->RefreshBattlepassCards();
  OpenClosed();
  engine::ui::Panel& panel = *menu->scrollPanel;
  // The z component of a clip region is its width, so this is the distance from the clip's middle
  // to either edge.
  const float half = panel.finalClipRegion().z / 2;
  // The panel moves against its content: to bring the point x to the middle of the clip, the panel
  // goes to -x. With content from -450 to 1350 and a half width of 450, for example, the left
  // target is 0 and the right one -900.
  const float left = -(menu->scroll->bounds().min().x + half), right = -(menu->scroll->bounds().max().x - half);
  const struct {
    int index;
    const char* where;
  } kCases[] = {{-3, "left"}, {0, "left"}, {4, "left"}, {5, "centre"}, {7, "centre"}, {8, "right"}, {40, "right"}};
  // Indices outside the strip, such as -3 and 40, go to the nearer end. They never reach Card,
  // which is only asked for the centred cases.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.index);
    menu->MoveTo(c.index);
    // The target is read straight after MoveTo with no frame in between, so the check concerns
    // where the spring is sent and not how far it has come.
    auto* spring = panel.gameObject().GetComponent<engine::ui::SpringPanel>();
    ASSERT_NE(spring, nullptr);
    const std::string where = c.where;
    if (where == "left") {
      EXPECT_FLOAT_EQ(spring->target.x, left);
    }
    if (where == "right") {
      EXPECT_FLOAT_EQ(spring->target.x, right);
    }
    if (where == "centre") {
      // The card's position is taken in the panel's own space, so it does not depend on where
      // earlier cases left the strip.
      const engine::Vector3 at = panel.transform().InverseTransformPoint(Card(c.index).transform().position());
      EXPECT_FLOAT_EQ(spring->target.x, -at.x);
    }
  }
  // Nothing collectable: the strip's start.
  menu->MoveTo();
  EXPECT_FLOAT_EQ(panel.gameObject().GetComponent<engine::ui::SpringPanel>()->target.x, left);
}

TEST_F(PassMenu, FeaturedLevelBesideTheStrip) {
  // 150-wide cells, a 900-wide clip from the strip's start: cards 0–6 lie inside.
  const struct {
    std::vector<int> featured;
    bool preview;
    int level;
  } kCases[] = {{{}, false, -1}, {{2}, false, -1}, {{2, 9, 11}, true, 9}, {{8, 10}, true, 8}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.featured.size());
    gps->seasonItems = {LongSeason(12, c.featured)};
    gps->RefreshBattlepassCards();
    OpenClosed();
    // Which level comes next depends on the scroll position, so the check waits until the strip
    // has stopped moving.
    for (int i = 0; i < 60; ++i) Frame();  // the spring settles at the start
    EXPECT_EQ(menu->_nextHighlightedCardPreview->gameObject().activeSelf(), c.preview);
    EXPECT_EQ(menu->_scrollEndGO->activeSelf(), !c.preview);
    if (c.preview) {
      EXPECT_EQ(menu->_nextHighlightedCardPreview->Level(), c.level);
    }
    engine::Object::Destroy(&menu->gameObject());
    BattlePassMenu::Instance = nullptr;
    Frame();
  }
}

// Follows a purchase from the info dialog to the shop hook. The buy button closes the info dialog
// and opens the pass dialog, which has picked one pack with the pass alone and one with the pass
// and experience; buying the latter hands its id to the recorder set in the fixture.
TEST_F(PassMenu, PassDialogs) {
  PackBox::packs = std::vector<PackBox::Pack>{};
  const auto pack = [](int id, std::vector<FastInventar> items, int order) {
    auto p = std::make_shared<PackInfo>();
    p->id = id;
    p->type = 3;
    p->items = std::move(items);
    // The counts run parallel to the items, so each item gets a count of one.
    p->cnt.assign(p->items.size(), 1);
    p->order = order;
    return p;
  };
  const FastInventar pass(InventarType::spec, 1), cube(InventarType::items, 4);
  PackBox::packs->push_back(pack(70, {pass}, 1));
  PackBox::packs->push_back(pack(71, {pass, FastInventar(InventarType::experience, 0)}, 2));
  // Has the same type as the other two packs, so only its contents can keep it off the price
  // labels.
  PackBox::packs->push_back(pack(72, {cube}, 3));  // not the pass
  // Prices can be asked for by pack or by id. Both hooks answer "$" and the id, so the text of a
  // price label tells which pack the dialog chose.
  Shop::links().moneyNameForPack = [](const PackInfo& p) { return std::optional<std::string>("$" + std::to_string(p.id)); };
  PackBox::moneyNameForPack = [](int id) { return std::optional<std::string>("$" + std::to_string(id)); };

  auto* info = Plex2UI::FindAndOpenDialog<BattlepassInfoDialog>(BattlepassInfoDialog::kName);
  ASSERT_NE(info, nullptr);
  Frame();
  ASSERT_TRUE(Click(world, info->gameObject(), "buy"));
  Frame();
  auto* buy = Plex2UI::FindDialog<BattlepassDialog>(BattlepassDialog::kName);
  ASSERT_TRUE(buy->gameObject().activeSelf());
  EXPECT_FALSE(info->gameObject().activeSelf());
  EXPECT_EQ(buy->_defaultPackPriceLabel->text(), "$70");
  EXPECT_EQ(buy->_packWithLvlsPriceLabel->text(), "$71");
  ASSERT_TRUE(Click(world, buy->gameObject(), "buyLvls"));
  Frame();
  EXPECT_EQ(bought, std::vector<std::string>{"71"});
  EXPECT_FALSE(buy->gameObject().activeSelf());
  EXPECT_TRUE(Sent("battle_pass"));
  // The packs and the price hook are static and would otherwise reach the tests that follow.
  PackBox::packs.reset();
  PackBox::moneyNameForPack = nullptr;
}


// Names "<list><n>" for every list entry the contents read.
void NameLists() {
  const auto names = [](const char* prefix) {
    std::vector<std::string> v;
    for (int i = 0; i < 300; ++i) v.push_back(prefix + std::to_string(i));
    return std::optional<std::vector<std::string>>(v);
  };
  Localize::gameItemsNames = names("item");
  Localize::weaponNames = names("weapon");
  Localize::weaponSkinNames = names("skin");
  Localize::clothesName = names("clothes");
  Localize::skinName = names("char");
  Localize::profileItem = names("profile");
  // The first line names the columns and each later line holds a key and its text. The {0} is
  // replaced by the number of days, so three days read "3 days", while a single day has an entry
  // of its own.
  LocalizeUtils::load(std::string_view(
      "key;text\nis_one_day;One day\nis_days_left;{0} days\nui_inventorypersslot;Character\nzr_titletitle;Title\n"
      "zr_gold;Gold\nzr_silver;Silver\nui_packpromobreloque;Charm\n"));
}

// Gives the position of the first entry that is a T or derived from it, or -1 when there is none.
// Null entries are passed over, because dynamic_cast of a null pointer gives null. T is named by
// the caller and List is deduced.
template <class T, class List>
int FirstOf(const List& list) {
  for (size_t i = 0; i < list.size(); ++i)
    if (dynamic_cast<const T*>(list[i].get()) != nullptr) return static_cast<int>(i);
  return -1;
}

// The picture kind a reward card shows: the one picture, avatar or title holder that is active.
ProductPreviewType Shown(const BPCardStruct& cs, std::vector<TexturesByBPCardType> textures = {}) {
  if (textures.empty()) textures = cs.texturesByType;
  ProductPreviewType shown = ProductPreviewType::none;
  int count = 0;
  // The parent looked at here is the holder made by Pictures. Its own flag is read, not the state
  // of the hierarchy, so the answer holds even inside an inactive card.
  for (const auto& t : textures)
    if (t.Texture->transform().parent()->gameObject().activeSelf()) shown = t.Type, ++count;
  if (cs.avatarSprite && cs.avatarSprite->transform().parent()->gameObject().activeSelf()) shown = ProductPreviewType::avatar, ++count;
  if (cs.titulLabel && cs.titulLabel->transform().parent()->gameObject().activeSelf()) shown = ProductPreviewType::titul, ++count;
  // Two visible pictures are reported as none, just like no picture at all, so a content that
  // forgets to hide the previous kind fails the comparison.
  return count == 1 ? shown : ProductPreviewType::none;
}

// Catalogue numbers of each kind the contents tell apart.
struct Kinds {
  int grenade, expCard, plainItem, avatar, titul, weaponSkin, gloves, glovesClothes, weapon;
  explicit Kinds(InventoryScript& is) {
    grenade = FirstOf<GrenadeItemDesc>(is.itemDesc);
    expCard = FirstOf<ExpCardObj>(is.itemDesc);
    // Must be set before the loop, whose condition stops at the first match by testing for a value
    // below zero.
    plainItem = -1;
    for (size_t i = 0; i < is.itemDesc.size() && plainItem < 0; ++i)
      if (dynamic_cast<const GrenadeItemDesc*>(is.itemDesc[i].get()) == nullptr &&
          dynamic_cast<const ExpCardObj*>(is.itemDesc[i].get()) == nullptr)
        plainItem = static_cast<int>(i);
    avatar = FirstOf<AvatarObj>(is.avatars);
    titul = FirstOf<TitulObj>(is.avatars);
    gloves = FirstOf<GlovesSkinDescObj>(WeaponSkins::allWeaponSkins());
    const auto* g = gloves >= 0 ? dynamic_cast<const GlovesSkinDescObj*>(WeaponSkins::Get(gloves)) : nullptr;
    glovesClothes = g != nullptr && g->GlovesDescObj != nullptr ? g->GlovesDescObj->id : 0;
    weaponSkin = weapon = -1;
    // Wants a skin that has a weapon, is its own base skin and is not the stattrak copy, because
    // the tests ask for that copy through the reward's flag. The weapon number comes from the same
    // skin, so the two belong together.
    for (const auto& skin : WeaponSkins::allWeaponSkins())
      if (skin && skin->weaponParams != nullptr && WeaponSkins::GetBaseSkinid(skin->id) == skin->id &&
          !WeaponSkins::IsStattrackSkin(skin->id)) {
        weaponSkin = skin->id;
        weapon = skin->weaponParams->id;
        break;
      }
  }
};

TEST_F(PassMenu, RewardContentsByKind) {
  NameLists();
  const Kinds k(*is);
  // Fails early when the catalogue lacks a kind, before a -1 could be used as an item number in
  // the cases below.
  ASSERT_GE(std::min({k.grenade, k.expCard, k.plainItem, k.avatar, k.titul, k.weaponSkin, k.gloves}), 0);
  // The card is made directly from the menu's template and the screen is never opened, so nothing
  // but the contents under test writes to it.
  engine::SceneObject* card = engine::Instantiate(*BattlePassMenu::Build(frame->gameObject()).cardTemplate,
                                                  engine::Vector3::zero, engine::Quaternion::identity,
                                                  &frame->gameObject().transform());
  // A reference into the card's component: the labels read below are the ones each content writes
  // to, and all cases share them.
  const BPCardStruct& cs = card->GetComponent<BattlePassCard>()->freeCard;
  using P = ProductPreviewType;
  const std::string q = "\"";
  // Gloves come as a weapon skin reward but show the gloves picture and the name of the clothing
  // item they belong to. An item number missing from the catalogue still gets the case picture and
  // its count, "x2".
  const struct {
    const char* what;
    ItemStruct reward;
    std::string desc;
    P shown;
    bool stattrak;
  } kCases[] = {
      {"grenade", Reward(InventarType::items, k.grenade), "item" + std::to_string(k.grenade), P::grenades, false},
      {"experience cards", Reward(InventarType::items, k.expCard, 3), "x3", P::expCards, false},
      {"case", Reward(InventarType::items, k.plainItem), "item" + std::to_string(k.plainItem), P::cases, false},
      {"unknown item", Reward(InventarType::items, 9999, 2), "x2", P::cases, false},
      {"silver", Reward(InventarType::money, 0, 500), "x500", P::money, false},
      {"gold", Reward(InventarType::coin, 0, 1), "x1", P::money, false},
      {"one day", Reward(InventarType::spec, 1, 1), "One day", P::expCards, false},
      {"days", Reward(InventarType::spec, 1, 3), "3 days", P::expCards, false},
      {"character", Reward(InventarType::skin, 2), "Character\n" + q + "char2" + q, P::character, false},
      {"StatTrak skin", Reward(InventarType::weaponSkin, k.weaponSkin, 1, true),
       "weapon" + std::to_string(k.weapon) + "\n" + q + "skin" + std::to_string(k.weaponSkin) + q, P::weaponSkin, true},
      {"plain skin", Reward(InventarType::weaponSkin, k.weaponSkin),
       "weapon" + std::to_string(k.weapon) + "\n" + q + "skin" + std::to_string(k.weaponSkin) + q, P::weaponSkin, false},
      {"gloves", Reward(InventarType::weaponSkin, k.gloves), "clothes" + std::to_string(k.glovesClothes), P::gloves, false},
      {"avatar", Reward(InventarType::avatar, k.avatar), "profile" + std::to_string(k.avatar), P::avatar, false},
      {"title", Reward(InventarType::avatar, k.titul), "Title", P::titul, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The cases share one card, so the badge is hidden first; a badge left over from the stattrak
    // case cannot satisfy or spoil a later one.
    cs.stattrackLabel->gameObject().SetActive(false);
    auto content = BPCardContentTemplate::Create(c.reward.fi(), cs, nullptr);
    ASSERT_NE(content, nullptr);
    content->ShowContent();
    EXPECT_EQ(cs.descriptionLabel->text(), c.desc);
    EXPECT_EQ(Shown(cs), c.shown);
    EXPECT_EQ(cs.stattrackLabel->gameObject().activeSelf(), c.stattrak);
  }
  // An avatar entry that is neither a picture nor a title gets no content.
  EXPECT_EQ(BPCardContentTemplate::Create(Reward(InventarType::avatar, 9999).fi(), cs, nullptr), nullptr);
  Localize::Reset();
}

// The shared preview rooms: one node and camera point per room.
struct Rooms {
  engine::SceneObject* nodes[5] = {};
  engine::SceneObject* points[5] = {};
  engine::Camera* camera = nullptr;
  explicit Rooms(engine::testing::World& world) {
    for (int r = 0; r < 5; ++r) {
      nodes[r] = &world.Spawn("room" + std::to_string(r));
      // Rooms lie 100 apart along x, so comparing the camera's position with a point also tells
      // which room it looks into.
      nodes[r]->transform().set_position(engine::Vector3(100.0f * r, 0, 0));
      points[r] = &world.Spawn("point" + std::to_string(r));
      points[r]->transform().set_position(engine::Vector3(100.0f * r, 1, -3));
    }
    camera = &world.Spawn("previewCamera").AddComponent<engine::Camera>();
    BattlePassLinks::links().previewCamera = [this] { return camera; };
    BattlePassLinks::links().previewRoom = [this](CameraPreviewType room) {
      const int r = static_cast<int>(room);
      return r >= 0 && r < 5 ? BattlePassRoom{&points[r]->transform(), &nodes[r]->transform()} : BattlePassRoom{};
    };
  }
};

// Selects one reward after another on the same menu and checks what the large preview does with
// each: the room chosen, the camera, the text and the models created. Later steps build on earlier
// ones, such as the plain skin's model from the table being the first child of the weapon room, so
// their order matters.
TEST_F(PassMenu, RewardPreview) {
  NameLists();
  const Kinds k(*is);
  Rooms rooms(world);
  std::vector<FastInventar> cases;
  BattlePassLinks::links().openCase = [&](FastInventar fi) { cases.push_back(fi); };
  // The weapon's display model: a rig with one skin part, a place for attachments and
  // its kill counter hidden; a grenade's and the gloves' display models; the "Assets3" pack is there.
  ResourceManager& rm = *Vexel::RM;
  const auto editorMesh = std::make_shared<engine::Mesh>("editor");
  const auto weaponModel = std::make_shared<engine::Template>("weapon", [editorMesh](engine::SceneObject& o) {
    auto& rig = o.AddComponent<WeaponCameraFollow>();
    engine::SceneObject& part = engine::ui::Tools::AddChild(o, "part");
    part.AddComponent<engine::MeshFilter>().sharedMesh = editorMesh;
    part.AddComponent<engine::MeshRenderer>();
    rig.Skin.emplace_back(&part);
    rig.AdditionalMeshPosition = &engine::ui::Tools::AddChild(o, "attachments");
    // Hidden in the template, so finding it active later shows that the skin's attachment switched
    // it on.
    rig.AdditionalMeshPosition->SetActive(false);
    engine::SceneObject& counter = engine::ui::Tools::AddChild(o, "counter");
    counter.AddComponent<IndexItem>().index = 48;
    counter.SetActive(false);
  });
  // Wraps a display model in the template that refers to it. The inner lambda captures both by
  // value, so the display model lives as long as the wrapper, and `add` puts on the component that
  // fits the kind.
  const auto shopModel = [](const char* name, std::function<void(engine::SceneObject&, std::shared_ptr<engine::Template>)> add,
                            std::shared_ptr<engine::Template> shop) {
    return std::make_shared<engine::Template>(name, [add, shop](engine::SceneObject& o) { add(o, shop); });
  };
  // The resource tables are filled by number in advance: the weapon by its own number, the grenade
  // by its item number and the gloves by their clothing item.
  rm.charWeaponsGO.Preset(k.weapon, shopModel("weaponGO", [](engine::SceneObject& o, auto shop) {
    o.AddComponent<WeaponScript>().shopGoPrefab = shop;
  }, weaponModel));
  rm.gameItemsGO.Preset(k.grenade, shopModel("grenadeGO", [](engine::SceneObject& o, auto shop) {
    o.AddComponent<ItemPropsScript>().shopGoPrefab = shop;
  }, std::make_shared<engine::Template>("grenade", [](engine::SceneObject&) {})));
  rm.playerDress.Preset(k.glovesClothes, shopModel("glovesGO", [](engine::SceneObject& o, auto shop) {
    o.AddComponent<DressItemsScript>().shopGoPrefab = shop;
  }, std::make_shared<engine::Template>("gloves", [](engine::SceneObject& o) {
    engine::ui::Tools::AddChild(o, "mesh").AddComponent<engine::SkinnedMeshRenderer>();
  })));
  // The skin brings display meshes, an attachment and its material; the gloves' owning skin a colour effect.
  auto meshes = std::make_shared<WSkinMeshResources>();
  meshes->ShopMeshes = {std::make_shared<engine::Mesh>("shop0")};
  meshes->OptionalAttachmentPrefab = std::make_shared<engine::Template>("attachment", nullptr);
  rm.weaponsMeshRes.Preset(k.weaponSkin, meshes);
  const auto skinMaterial = std::make_shared<engine::Material>("skin");
  rm.weaponSkins.Preset(k.weaponSkin, skinMaterial);
  WSkinDescObj glovesOwner;
  glovesOwner.ShaderColorMode = SpecialColorMode::transfusion;
  DressDescObj& glovesDress = *is->dressItems.at(static_cast<size_t>(k.glovesClothes));
  // The catalogue entry borrows a pointer to a local object, so the previous value is kept here
  // and put back at the end of the test.
  WSkinDescObj* const glovesOwnerBefore = std::exchange(glovesDress.SkinDescObj, &glovesOwner);
  engine::SceneObject& pack3 = world.Spawn("Assets3");
  // The component is added while the object is off, so it becomes active only with the call that
  // switches the object on.
  pack3.SetActive(false);
  pack3.AddComponent<AssetsScript3>();
  pack3.SetActive(true);
  // What the weapon, item and charm rooms held before is gone; the character room keeps its own.
  engine::ui::Tools::AddChild(*rooms.nodes[3], "stale");
  engine::ui::Tools::AddChild(*rooms.nodes[0], "kept");
  OpenClosed();
  EXPECT_EQ(engine::ui::testing::FindByName(*rooms.nodes[3], "stale"), nullptr);
  EXPECT_NE(engine::ui::testing::FindByName(*rooms.nodes[0], "kept"), nullptr);
  // The contents need a card to belong to; the preview card beside the strip serves, and the
  // checks read the menu's large preview instead.
  const BPCardStruct& cs = menu->_nextHighlightedCardPreview->_freeCard;
  const auto select = [&](ItemStruct reward) {
    auto content = BPCardContentTemplate::Create(reward.fi(), cs, nullptr);
    menu->OnCardClick(content);
    return content;
  };
  using R = CameraPreviewType;
  // Money and cases are flat pictures, so they expect no room and the camera off. The character
  // starts at a yaw of 180 and the other kinds at 0. A null text means the description is not
  // compared.
  const struct {
    const char* what;
    ItemStruct reward;
    R room;
    float yaw;
    const char* desc;
  } kCases[] = {
      {"silver", Reward(InventarType::money, 0, 500), R::none, 0, "Silver\nx500"},
      {"gold", Reward(InventarType::coin, 0, 7), R::none, 0, "Gold\nx7"},
      {"character", Reward(InventarType::skin, 2), R::character, 180, "Character\n\"char2\""},
      {"grenade", Reward(InventarType::items, k.grenade, 2), R::item, 0, nullptr},
      {"skin", Reward(InventarType::weaponSkin, k.weaponSkin), R::weaponSkin, 0, nullptr},
      {"gloves", Reward(InventarType::weaponSkin, k.gloves), R::gloves, 0, nullptr},
      {"case", Reward(InventarType::items, k.plainItem), R::none, 0, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    select(c.reward);
    EXPECT_EQ(menu->_cameraPreviewType, c.room);
    EXPECT_FLOAT_EQ(menu->_productPreviewRotation, c.yaw);
    const bool is3d = c.room != R::none;
    EXPECT_EQ(rooms.camera->gameObject().activeSelf(), is3d);
    EXPECT_EQ(menu->_cameraRenderTexture->transform().parent()->gameObject().activeSelf(), is3d);
    if (c.desc != nullptr) {
      EXPECT_EQ(menu->_previewItemDescriptionLabel->text(), c.desc);
    }
  }
  // The render texture is made once, 1000 × 1000 with a depth buffer, and shown.
  ASSERT_NE(rooms.camera->targetTexture, nullptr);
  EXPECT_EQ(rooms.camera->targetTexture->width(), 1000);
  EXPECT_EQ(menu->_cameraRenderTexture->mainTexture(), rooms.camera->targetTexture);

  // The StatTrak copy shows the badge and the model's counter; each model is made once, then toggled.
  const auto stattrak = Reward(InventarType::weaponSkin, k.weaponSkin, 1, true);
  engine::Transform& weaponRoom = rooms.nodes[1]->transform();
  select(stattrak);
  EXPECT_TRUE(menu->_stattrackLabel->gameObject().activeSelf());
  ASSERT_EQ(weaponRoom.childCount(), 2);  // the plain skin's model and the StatTrak one
  // Children are in order of creation: the table selected the plain skin first, and the stattrak
  // copy was added just now.
  engine::SceneObject& plain = weaponRoom.children()[0]->gameObject();
  engine::SceneObject& counted = weaponRoom.children()[1]->gameObject();
  EXPECT_FALSE(plain.activeSelf());
  EXPECT_TRUE(counted.activeSelf());
  EXPECT_TRUE(engine::ui::testing::FindByName(counted, "counter")->activeSelf());
  EXPECT_FALSE(engine::ui::testing::FindByName(plain, "counter")->activeSelf());
  EXPECT_EQ(rooms.camera->transform().position(), rooms.points[1]->transform().position());
  // Going back to the plain skin must find its earlier model again: the count stays 2 and only the
  // active flags change places.
  select(Reward(InventarType::weaponSkin, k.weaponSkin));
  EXPECT_FALSE(menu->_stattrackLabel->gameObject().activeSelf());
  EXPECT_EQ(weaponRoom.childCount(), 2);
  EXPECT_TRUE(plain.activeSelf());
  EXPECT_FALSE(counted.activeSelf());

  // The plain skin's copy wears it: its display mesh and material, and its attachment, made once;
  // the StatTrak skin (no meshes of its own) keeps the model's.
  engine::SceneObject* part = engine::ui::testing::FindByName(plain, "part");
  EXPECT_EQ(part->GetComponent<engine::MeshFilter>()->sharedMesh->name(), "shop0");
  EXPECT_EQ(part->GetComponent<engine::Renderer>()->sharedMaterial(), skinMaterial);
  EXPECT_EQ(engine::ui::testing::FindByName(counted, "part")->GetComponent<engine::MeshFilter>()->sharedMesh, editorMesh);
  engine::SceneObject* place = engine::ui::testing::FindByName(plain, "attachments");
  EXPECT_TRUE(place->activeSelf());
  // Selecting the same skin again would add a second attachment if the model were dressed on every
  // click.
  select(Reward(InventarType::weaponSkin, k.weaponSkin));
  EXPECT_EQ(place->transform().childCount(), 1);

  // The gloves' model carries the colour effect of the skin that owns them.
  select(Reward(InventarType::weaponSkin, k.gloves));
  ASSERT_EQ(rooms.nodes[4]->transform().childCount(), 1);
  // The argument true includes inactive objects, so the effect is found wherever it sits in the
  // model and whether or not that part is shown.
  EXPECT_NE(rooms.nodes[4]->transform().GetChild(0)->gameObject().GetComponentInChildren<TransfusionColor>(true),
            nullptr);
  glovesDress.SkinDescObj = glovesOwnerBefore;

  // The case button opens the last case seen; other rewards leave it.
  select(Reward(InventarType::money, 0, 5));
  menu->OnShowCase();
  ASSERT_EQ(cases.size(), 1u);
  EXPECT_EQ(cases[0], FastInventar(InventarType::items, k.plainItem));

  // A drag to the right lowers the target yaw; the room turns toward it.
  select(Reward(InventarType::skin, 2));
  ASSERT_TRUE(engine::ui::testing::Drag(world, menu->gameObject(), "drag", engine::Vector2(60, 0)));
  EXPECT_LT(menu->_productPreviewRotation, 180.0f);
  const float target = menu->_productPreviewRotation;
  for (int i = 0; i < 120; ++i) Frame();
  // Euler angles are reported from 0 up to 360 while the target may drop below zero, so a target
  // of -20 is compared as 340. The turn is gradual, hence the 120 frames and the tolerance of one
  // degree.
  EXPECT_NEAR(rooms.nodes[0]->transform().localRotation().eulerAngles().y, target < 0 ? target + 360 : target, 1.0f);
  Localize::Reset();
}

TEST_F(PassMenu, TheCharacterPreviewDressesOneMenuModel) {
  // The layer is given its name here so that the model's layer can be compared with 31 below.
  engine::LayerMask::SetLayerName(31, "MenuRoom");
  Rooms rooms(world);
  // The player model: its dresser, the hand bone and two levels of detail.
  auto& holder = world.Spawn("Assets5").AddComponent<AssetBundle5>();
  auto menuController = std::make_shared<ControllerAsset>();
  menuController->controller = std::make_shared<engine::AnimatorController>();
  holder.rta = menuController;
  // Two levels of detail with one renderer each are the least that can show the first being kept
  // and the second removed.
  holder.playerModel = std::make_shared<engine::Template>("Player", [](engine::SceneObject& o) {
    o.AddComponent<engine::Animator>();
    o.AddComponent<DressScript>();
    engine::ui::Tools::AddChild(engine::ui::Tools::AddChild(o, "arm"), "WeaponObjHand");
    std::vector<engine::LOD> levels(2);
    for (int i = 0; i < 2; ++i)
      levels[static_cast<size_t>(i)].renderers.emplace_back(
          &engine::ui::Tools::AddChild(o, "lod" + std::to_string(i)).AddComponent<engine::SkinnedMeshRenderer>());
    o.AddComponent<engine::LODGroup>().SetLODs(std::move(levels));
  });
  OpenClosed();
  // The second skin must dress the model made for the first. The frame after each call lets
  // objects marked for destruction disappear before they are looked for.
  for (int skin : {2, 3}) {
    menu->LoadCharacterPreview(skin);
    Frame();
  }
  engine::Transform& room = rooms.nodes[0]->transform();
  ASSERT_EQ(room.childCount(), 1) << "the model is made once";
  engine::SceneObject& model = room.GetChild(0)->gameObject();
  // The first field is the skin number, 3 from the second call, which shows that the existing
  // model was dressed again.
  EXPECT_EQ(model.GetComponent<DressScript>()->cachedStr(), "3;0;-1;-1;-1;-1;-1;-1;-1;-1");
  EXPECT_EQ(model.GetComponent<engine::LODGroup>(), nullptr);
  EXPECT_NE(engine::ui::testing::FindByName(model, "lod0"), nullptr);
  EXPECT_EQ(engine::ui::testing::FindByName(model, "lod1"), nullptr) << "only the first level stays";
  EXPECT_EQ(model.layer(), 31);
  EXPECT_EQ(rooms.camera->transform().position(), rooms.points[0]->transform().position());
}

// The installed hooks reach the scene's preview rooms and the case screen.
TEST_F(PassMenu, PreviewRoomsAndTheCaseScreenThroughTheInstalledHooks) {
  // The fixture's constructor emptied the links, so the hooks are installed again here.
  InstallBattlepassScreens();
  const BattlePassLinks& links = BattlePassLinks::links();
  EXPECT_EQ(links.previewCamera(), nullptr);
  EXPECT_EQ(links.previewRoom(CameraPreviewType::gloves).node, nullptr) << "no rooms in the scene";
  // The menu scene's rooms: one spot per kind, each with its own node, and the camera off until a 3D preview.
  RenderTextureRoom& rooms = RenderTextureRoom::Build(world.Spawn("MenuRoom"));
  ASSERT_NE(links.previewCamera(), nullptr);
  EXPECT_EQ(links.previewCamera(), rooms._camera.get());
  EXPECT_FALSE(rooms._camera->gameObject().activeSelf());
  // A set keeps one entry per address, so its size of five at the end proves that no two kinds
  // share a node.
  std::set<engine::Transform*> nodes;
  for (int r = 0; r < 5; ++r) {
    const BattlePassRoom room = links.previewRoom(static_cast<CameraPreviewType>(r));
    ASSERT_NE(room.node, nullptr) << r;
    ASSERT_NE(room.cameraPoint, nullptr) << r;
    EXPECT_EQ(room.cameraPoint->parent(), room.node) << r;
    nodes.insert(room.node);
  }
  EXPECT_EQ(nodes.size(), 5u);

  const FastInventar item(InventarType::items, 3);
  links.openCase(item);  // no case screen: logged, nothing opened
  // Built into the object the shell already has under this name. The same hook that had no screen
  // to open a moment ago now fills it with the item and shows it.
  CaseMenu& screen = CaseMenu::Build(*Plex2UI::FindObject(CaseMenu::kName));
  links.openCase(item);
  EXPECT_EQ(screen.fi, item);
  EXPECT_TRUE(screen.gameObject().activeSelf());
}

}  // namespace
}  // namespace vexel::testing
