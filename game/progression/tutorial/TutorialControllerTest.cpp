/*
 * Plays the tutorial without a real battle or HUD: fakes record what the controller asks of them
 * and hand it the player's touches. The fixture installs the fakes, opens a preference file of its
 * own and fills the inventory before it adds the controller. Two world steps later both controller
 * and overlay have started. The tests then call steps directly, or set fake input and step the
 * world, and judge by controls, text, preference and analytics. Fakes, preferences and event log
 * are reached through static state, so the fixture sets them up anew for each test.
 */
#include "game/progression/tutorial/TutorialController.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/Label.h"
#include "engine/ui/Root.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/TutorialBattleView.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/progression/tutorial/TutorialActors.h"
#include "game/progression/tutorial/TutorialInstall.h"
#include "game/ui/battle/BattleUiHooks.h"
#include "game/ui/battle/HUDTouch.h"
#include "game/ui/battle/TutorialHudView.h"
#include "sdk/analytics/Analytics.h"

namespace vexel {
namespace {

using Control = TutorialHudView::Control;

// Stands in for the battle: thresholds can be changed in mid-test and are read at the next kill,
// while wins, given and autoFire record the calls made to it.
struct FakeBattle : TutorialBattleView {
  std::vector<int> thresholds{3};
  bool autoFire = true;
  int wins = 0;
  std::vector<std::pair<int, int>> given;  // weapon, bullets
  void EndGameWin() override { ++wins; }
  std::vector<int> killStreak() const override { return thresholds; }
  void DisableAutoFire() override { autoFire = false; }
  void GiveWeapon(int weaponId, int bullets) override { given.emplace_back(weaponId, bullets); }
  // Null at first, so the first controller to start takes the place; the getter then makes later
  // ones leave it.
  engine::SceneObject* object = nullptr;
  engine::SceneObject* tutorialObject() const override { return object; }
  void SetTutorialObject(engine::SceneObject& o) override { object = &o; }
};

// A HUD of plain objects under "HUD", the overlay's parent "UIRoot" above it.
struct FakeHud : TutorialHudView {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* hud = nullptr;
  std::map<Control, engine::SceneObject*> controls;
  engine::SceneObject* zone = nullptr;
  // The two enabled flags start true, so a test sees the controller switch them off. look and
  // stick are the player's input, read by the overlay's Update() on the next world step.
  bool zoneEnabled = true, stickEnabled = true, look = false, stick = false;
  std::vector<std::pair<float, bool>> meter;

  explicit FakeHud(engine::testing::World& world) {
    root = &world.Spawn("UIRoot");
    // The overlay's Start() searches for a Root to stretch the dark screen to; without one the
    // screen is not anchored.
    root->AddComponent<engine::ui::Root>();
    hud = &engine::SceneObject::Create("HUD", &root->transform());
    for (Control c : {Control::killStreak, Control::weaponShop, Control::fire, Control::touchChange, Control::miniMap,
                      Control::buttons, Control::health, Control::touchDown, Control::touchReload, Control::zoom,
                      Control::jump})
      controls[c] = &engine::SceneObject::Create("control" + std::to_string(static_cast<int>(c)), &hud->transform());
    zone = &engine::SceneObject::Create("shootZone", &hud->transform());
  }
  engine::SceneObject* control(Control c) override { return controls[c]; }
  std::vector<engine::SceneObject*> grenadeButtons() override { return {}; }
  engine::SceneObject* shootZone() override { return zone; }
  void SetShootZoneEnabled(bool enabled) override { zoneEnabled = enabled; }
  void SetMoveStickEnabled(bool enabled) override { stickEnabled = enabled; }
  bool lookZoneTouched() override { return look; }
  bool moveStickDown() override { return stick; }
  void SetKillStreakMeter(float fill, bool ready) override { meter.emplace_back(fill, ready); }
  engine::SceneObject* overlayParent() override { return root; }
  // Whether the control shows: its wrapper and it are active.
  bool Shown(Control c) { return controls[c]->activeInHierarchy(); }
};

class Tutorial : public ::testing::Test {
 protected:
  engine::testing::World world;
  // The process id in the name keeps test processes running side by side out of each other's file.
  std::filesystem::path prefs =
      std::filesystem::temp_directory_path() / ("vexel-tutorial-prefs-" + std::to_string(::getpid()) + ".sqlite");
  FakeBattle battle;
  FakeHud hud{world};
  GameParamsScript* gps = nullptr;
  InventoryScript* is = nullptr;
  TutorialController* c = nullptr;

  Tutorial() {
    engine::Prefs::Open(prefs.string());
    // Empties what an earlier test may have left, so the expected values and event lists start
    // from nothing.
    engine::Prefs::DeleteAll();
    sdk::Analytics::Clear();
    // Both fakes must be in place before the controller's Start(), which wraps the HUD's controls
    // and offers its object to the battle.
    TutorialBattleView::SetForTests(&battle);
    TutorialHudView::source() = [this] { return &hud; };
    auto& data = world.Spawn("Data");
    is = &data.AddComponent<InventoryScript>();
    gps = &data.AddComponent<GameParamsScript>();
    gps->Init();
    is->weaponParams.clear();
    // Eighteen weapons, so index 17 exists; each maxAmount is ten times the id, which makes the
    // bullets given for weapon 17 come to 170.
    for (int i = 0; i <= 17; ++i) {
      auto w = std::make_shared<WeaponParamsObj>();
      w->id = i;
      w->maxAmount = 10 * i;
      is->weaponParams.push_back(std::move(w));
    }
    // An empty slot 5 would end GetKillStreakBonus() before the meter and the button.
    gps->SetRealInventory(5, FastInventar(InventarType::weapons, 17));
    auto& o = world.Spawn("Tutorial");
    for (int i = 0; i < 3; ++i) c_kill.push_back(&engine::SceneObject::Create("kill" + std::to_string(i), &o.transform()));
    c = &o.AddComponent<TutorialController>();
    for (auto* k : c_kill) c->kiilObjs.emplace_back(k);
    world.Step();  // the controller starts and makes the overlay
    world.Step();  // which starts
  }
  ~Tutorial() override {
    // The fakes are members and die after this body, so the static links to them are taken back
    // first.
    TutorialBattleView::SetForTests(nullptr);
    TutorialHudView::source() = nullptr;
    engine::Prefs::Close();
    std::error_code ignored;
    std::filesystem::remove(prefs, ignored);
  }

  std::vector<engine::SceneObject*> c_kill;
  // The controller never writes -2, so a missing preference can't pass for one of its states.
  int Pref() { return engine::Prefs::GetInt("tutorial", -2); }
  // The analytics steps reported so far, and the engine events' "t".
  std::vector<std::string> Steps() {
    std::vector<std::string> out;
    for (const auto& e : sdk::Analytics::events())
      if (e.name == "tutorial" && e.values.contains("step_name")) out.push_back(*e.values.at("step_name").AsString());
    return out;
  }
  // Both kinds of event are named "tutorial"; step_name marks a named step and t a number from
  // SendStat().
  std::vector<int64_t> Stats() {
    std::vector<int64_t> out;
    for (const auto& e : sdk::Analytics::events())
      if (e.name == "tutorial" && e.values.contains("t")) out.push_back(*e.values.at("t").AsInteger());
    return out;
  }
  std::string Text() { return c->tutorialUI->label->text(); }
  // The finger's parent control.
  engine::SceneObject* FingerOn() {
    // The parent is the control and not its wrapper, because SetFinger() goes down to a wrapper's
    // first child.
    return c->_finger && c->_finger->activeSelf() ? &c->_finger->transform().parent()->gameObject() : nullptr;
  }
};

TEST_F(Tutorial, StepsShowTheirControlsFingerTextAndAnalyticsInOrder) {
  EXPECT_EQ(Pref(), 0);
  for (auto [control, object] : hud.controls) EXPECT_FALSE(hud.Shown(control)) << object->name();
  EXPECT_FALSE(hud.zoneEnabled);
  EXPECT_FALSE(hud.stickEnabled);
  ASSERT_TRUE(c->tutorialUI);
  EXPECT_EQ(&c->tutorialUI->transform().parent()->gameObject(), hud.root);

  engine::ui::EventListener::Get(*c->tutorialUI->startImage).OnPress(false);  // whatever the press state
  EXPECT_TRUE(c->tutorialUI->handR->activeSelf());
  EXPECT_FALSE(c->tutorialUI->startImage->activeSelf());
  EXPECT_EQ(Text(), "ui_tutorial1");
  hud.look = true;
  world.Step();
  EXPECT_TRUE(hud.stickEnabled);
  EXPECT_EQ(Text(), "ui_tutorial2");
  hud.stick = true;
  world.Step();
  for (Control shown : {Control::miniMap, Control::buttons, Control::health}) EXPECT_TRUE(hud.Shown(shown));
  EXPECT_FALSE(c->tutorialUI->black->gameObject().activeSelf());

  c->ShowFire();
  EXPECT_EQ(Pref(), 1);
  for (Control shown : {Control::fire, Control::touchReload, Control::touchChange}) EXPECT_TRUE(hud.Shown(shown));
  EXPECT_EQ(FingerOn(), hud.controls[Control::fire]);
  EXPECT_EQ(Text(), "ui_tutorial3");
  c->ShowWeaponShop();
  EXPECT_TRUE(hud.Shown(Control::weaponShop));
  EXPECT_EQ(FingerOn(), hud.controls[Control::weaponShop]);
  EXPECT_EQ(c->_finger->transform().localScale().x, -1.0f);
  c->ShowPreviewFireZone();
  EXPECT_FALSE(hud.Shown(Control::weaponShop));
  EXPECT_TRUE(c->tutorialUI->fireZonImage->activeSelf());
  EXPECT_FALSE(hud.Shown(Control::miniMap));
  // The click runs through the overlay's listener to OnFireZone() and from there to
  // ShowFireZone().
  engine::ui::EventListener::Get(*c->tutorialUI->fireZonImage).OnClick();
  EXPECT_FALSE(hud.Shown(Control::fire));
  EXPECT_TRUE(hud.zoneEnabled);
  EXPECT_EQ(FingerOn(), hud.zone);
  EXPECT_EQ(Text(), "ui_tutorial5");
  EXPECT_TRUE(c_kill[1]->activeSelf());
  EXPECT_FALSE(c_kill[0]->activeSelf());
  EXPECT_TRUE(hud.Shown(Control::miniMap));

  c->ShowZoom();
  EXPECT_TRUE(hud.Shown(Control::zoom));
  EXPECT_FALSE(battle.autoFire);
  EXPECT_EQ(Text(), "ui_tutorial6");
  c->ZoomActive();
  EXPECT_EQ(FingerOn(), nullptr);
  EXPECT_TRUE(hud.Shown(Control::fire));

  for (int i = 0; i < 3; ++i) c->GetKillStreakBonus();
  EXPECT_EQ(hud.meter, (std::vector<std::pair<float, bool>>{{1.0f / 3, false}, {2.0f / 3, false}, {1.0f, true}}));
  EXPECT_TRUE(hud.Shown(Control::killStreak));
  EXPECT_EQ(FingerOn(), hud.controls[Control::killStreak]);
  EXPECT_EQ(Text(), "ui_tutorial7");
  // The list {3} has no second entry, so the index stays at 0 and the weapon can be fetched with
  // three kills.
  EXPECT_EQ(c->_killStreakCount, 0);
  c->GetKillStreakWeapon();
  EXPECT_EQ(battle.given, (std::vector<std::pair<int, int>>{{17, 170}}));
  EXPECT_FALSE(hud.Shown(Control::killStreak));
  EXPECT_TRUE(c_kill[2]->activeSelf());

  c->onCompleted();
  EXPECT_EQ(Pref(), 99);
  EXPECT_EQ(Text(), "ui_tutorial9");
  // The black screen fades in at 0.3 a second, the match is won a second later.
  world.StepFrames(32, 0.1f);
  // 32 frames add 0.03 each, about 0.96.
  EXPECT_LT(c->tutorialUI->black->alpha(), 1.0f);
  // Three more frames pass 1, where the alpha is capped. The one-second wait has begun but not
  // ended, so there is no win yet.
  world.StepFrames(3, 0.1f);
  EXPECT_EQ(c->tutorialUI->black->alpha(), 1.0f);
  EXPECT_EQ(battle.wins, 0);
  world.StepFrames(12, 0.1f);
  EXPECT_EQ(battle.wins, 1);
  EXPECT_EQ(Text(), "");

  // The shoot-zone step sends no analytics step, hence no entry between the shop and the zoom.
  EXPECT_EQ(Steps(), (std::vector<std::string>{"02_tach_to_start", "03_aiming", "04_moveing", "05_show_fire",
                                               "06_show_weapon_shop", "07_show_zoom", "08_show_kill_streak",
                                               "09_completed"}));
  engine::Object::Destroy(&c->gameObject());
  world.Step();
  EXPECT_EQ(Stats(), (std::vector<int64_t>{1, 2, 99}));  // a completed tutorial reports no -1
}

TEST_F(Tutorial, TheDarkScreenReachesPastTheScreensEdgesAndLetsTouchesThrough) {
  world.Step();
  const engine::ui::Corners screen = hud.root->GetComponent<engine::ui::Root>()->localCorners();
  engine::ui::Widget& black = *c->tutorialUI->black;
  const engine::ui::Corners dark = black.worldCorners();
  // Ten UI units past the bottom-left and the top-right corners (sizes are whole units).
  for (auto [i, out] : {std::pair{0, -10.0f}, std::pair{2, 10.0f}}) {
    const engine::Vector3 corner = hud.root->transform().InverseTransformPoint(dark[i]);
    EXPECT_NEAR(corner.x, screen[i].x + out, 0.5f) << i;
    EXPECT_NEAR(corner.y, screen[i].y + out, 0.5f) << i;
  }
  const HUDTouch* touch = black.GetComponent<HUDTouch>();
  ASSERT_NE(touch, nullptr);
  EXPECT_TRUE(touch->nonExclusiveTouches);
}

TEST_F(Tutorial, ShowAllIsGatedByTheFireButtonAndItsStep) {
  c->ShowAll(1);
  EXPECT_EQ(c->_step, 0);  // the fire button is still hidden
  // Called twice to show that the fire button enters showObjs once; it also opens the gate at step
  // 0.
  c->ShowFire();
  c->ShowFire();
  EXPECT_EQ(c->showObjs.size(), 1u);
  c->ShowAll(1);
  EXPECT_EQ(c->_step, 1);
  EXPECT_TRUE(hud.Shown(Control::fire));  // shown with the kept objects
  EXPECT_EQ(FingerOn(), nullptr);
  EXPECT_EQ(Text(), "");
  // 0 is below step 1, so the call is refused; the 2 after it passes and makes the step 2.
  c->ShowAll(0);
  EXPECT_EQ(c->_step, 1);
  c->ShowAll(2);
  c->ShowAll(0);  // at step 2 any call advances
  EXPECT_EQ(c->_step, 3);
  // The exception holds at step 2 alone: at 3 a lower number is refused again.
  c->ShowAll(1);
  EXPECT_EQ(c->_step, 3);
}

TEST_F(Tutorial, KillStreakThresholds) {
  struct Case {
    std::vector<int> thresholds;
    int kills;
    bool weaponAfter;  // the button then gives weapon 17
    int index;
  };
  // With {3, 5} the third kill moves the index to 1, so the weapon then needs five kills. With {3}
  // the index can't move, and four kills are enough. {-2, 3} stays at its first entry and never
  // gets to the 3.
  const Case cases[] = {
      {{3, 5}, 3, false, 1},  // the index moves on; the button waits for five
      {{3, 5}, 5, true, 1},
      {{3}, 4, true, 0},
      {{}, 4, false, 0},      // none: the step is skipped
      {{0}, 4, false, 0},
      {{-2, 3}, 4, false, 0},
  };
  for (const Case& k : cases) {
    // One controller serves all the cases, so its counters and the list of given weapons go back
    // to the start.
    c->_kills = 0;
    c->_killStreakCount = 0;
    battle.given.clear();
    battle.thresholds = k.thresholds;
    for (int i = 0; i < k.kills; ++i) c->GetKillStreakBonus();
    c->GetKillStreakWeapon();
    EXPECT_EQ(!battle.given.empty(), k.weaponAfter) << k.kills;
    EXPECT_EQ(c->_killStreakCount, k.index) << k.kills;
  }
  // An empty kill-streak slot only counts the kill.
  hud.meter.clear();
  // A threshold of 1 is valid, so nothing but the empty slot can keep the meter from being set.
  battle.thresholds = {1};
  gps->SetRealInventory(5, FastInventar::NONE);
  c->GetKillStreakBonus();
  EXPECT_TRUE(hud.meter.empty());
}

TEST_F(Tutorial, EveryFingerKeepsTheFirstOnesScaleMirroredOrNot) {
  // A scaled target shows that the finger's local scale doesn't depend on its parent.
  hud.controls[Control::fire]->transform().set_localScale({2, 2, 2});
  const struct {
    Control target;
    bool mirrored;
    float x;
  } cases[] = {{Control::fire, true, -1}, {Control::zoom, false, 1}, {Control::jump, true, -1}};
  for (const auto& k : cases) {
    // Zoom gets the holding finger and the others the tapping one, so the kept scale is seen to
    // pass between both kinds.
    c->SetFinger(hud.controls[k.target], k.target != Control::zoom, k.mirrored);
    EXPECT_EQ(c->_finger->transform().localScale(), engine::Vector3(k.x, 1, 1));
  }
  engine::SceneObject* last = c->_finger.get();
  c->SetFinger(nullptr, true, false);
  EXPECT_FALSE(last->activeSelf());
}

TEST_F(Tutorial, TheBattleShopAndTheAimReachTheRunningScenario) {
  InstallTutorialLinks();
  // Set after InstallTutorialLinks(), so the fake is the HUD in use whatever that call put there.
  TutorialHudView::source() = [this] { return &hud; };
  const BattleUiHooks& shop = BattleUiHooks::links();
  c->weaponNumShop = 7;
  EXPECT_EQ(shop.tutorialWeaponNumShop(), 7);
  shop.tutorialSetFinger(*hud.controls[Control::fire]);
  EXPECT_EQ(FingerOn(), hud.controls[Control::fire]);
  shop.tutorialShowPreviewFireZone();
  EXPECT_TRUE(c->tutorialUI->fireZonImage->activeSelf());
  EXPECT_TRUE(c->tutorialUI->black->gameObject().activeSelf());
  // The own character's aim reaches the zoom step: the finger goes, the fire button shows.
  ASSERT_TRUE(BattleControllerScript::links().tutorialZoomActive);
  BattleControllerScript::links().tutorialZoomActive();
  EXPECT_EQ(FingerOn(), nullptr);
  EXPECT_TRUE(hud.Shown(Control::fire));
  engine::Object::Destroy(&c->gameObject());
  world.Step();
  EXPECT_EQ(shop.tutorialWeaponNumShop(), -1) << "no scenario, no shop weapon";
  // These link tables are static; emptied, they carry nothing of this test into the next.
  BattleUiHooks::links() = {};
  BattleControllerScript::links() = {};
}

// The battle's tutorial object is the first controller's; the built-in one the battle
// makes hears whether it is a mission's tutorial.
TEST_F(Tutorial, TheFirstControllerIsTheBattlesTutorialAndTheBuiltInOneHearsItsStart) {
  EXPECT_EQ(battle.object, &c->gameObject());
  EXPECT_FALSE(c->missionTutor.has_value()) << "the map's own controller had no start message";
  InstallTutorialLinks();
  TutorialHudView::source() = [this] { return &hud; };
  const std::shared_ptr<engine::Template> prefab = engine::Templates::Find(BattleControllerScript::kTutorialTemplate);
  ASSERT_TRUE(prefab);
  for (const auto& [message, mission] :
       {std::pair{"StartMissionTutor", true}, std::pair{"StartCreatingTutor", false}}) {
    engine::SceneObject* made = engine::Instantiate(*prefab);
    ASSERT_NE(made, nullptr);
    auto* second = made->GetComponent<TutorialController>();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(made->SendMessage(message));
    // missionTutor is an optional, so a message that did nothing would leave it empty and fail
    // even the false case.
    EXPECT_EQ(second->missionTutor, std::optional<bool>(mission)) << message;
    // The step runs the second controller's Start(), the point at which it could have replaced the
    // battle's object.
    world.Step();
    EXPECT_EQ(battle.object, &c->gameObject()) << "a later controller keeps the battle's object";
    engine::Object::Destroy(made);
    world.Step();
  }
  BattleUiHooks::links() = {};
  BattleControllerScript::links() = {};
}

TEST_F(Tutorial, LeavingEarlyReportsMinusOneAndKeepsThePreference) {
  EXPECT_EQ(TutorialCalls::Current(), c);
  c->ShowFire();
  engine::Object::Destroy(&c->gameObject());
  world.Step();
  // 1 comes from ShowFire() and -1 from OnDestroy(), since onCompleted() never ran.
  EXPECT_EQ(Stats(), (std::vector<int64_t>{1, -1}));
  EXPECT_EQ(Pref(), 1);
  EXPECT_FALSE(TutorialController::instance);
  EXPECT_EQ(TutorialCalls::Current(), nullptr);
}

}  // namespace
}  // namespace vexel
