// A new player's first start, played as a player would: the tutorial's battle
// on its map, with the scenario's targets and zones, played by taps, holds and
// drags on the UI camera through every step to its end, which leaves for the
// main menu with the player's own loadout kept.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Tools.h"
#include "engine/ui/UITesting.h"
#include "game/app/PlayerConfig.h"
#include "game/app/TouchController.h"
#include "game/app/TouchStick.h"
#include "game/app/TouchZone.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/combat/WeaponScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/player/PlayerScript.h"
#include "game/progression/tutorial/TutorialActors.h"
#include "game/progression/tutorial/TutorialController.h"
#include "game/ui/battle/BattleShop.h"
#include "game/ui/battle/ShopProducts.h"
#include "game/ui/battle/TutorialHudView.h"
#include "game/ui/battle/UIHUD.h"
#include "game/ui/frame/Plex2UI.h"
#include "tests/client/MenuTesting.h"

namespace vexel {
namespace {

class TutorialPlay : public testing::MenuClient {
 protected:
  // A press and release at the middle of a control, whatever covers it (the
  // overlay's dark screen lets touches through to the controls beneath).
  bool PressOn(engine::SceneObject& control) {
    const std::optional<engine::Vector2> at = engine::ui::testing::ScreenPointOf(control);
    if (!at) return false;
    ClickAt(*at);
    return true;
  }
  // The object a finger hint points at: the nearest pressable object above it.
  static engine::SceneObject* Pointed(const TutorialController& c) {
    if (!c._finger || !c._finger->activeSelf()) return nullptr;
    for (engine::Transform* t = c._finger->transform().parent(); t; t = t->parent())
      if (engine::ui::testing::ScreenPointOf(t->gameObject())) return &t->gameObject();
    return nullptr;
  }
  // The control a wrapper holds.
  static engine::SceneObject* Held(const engine::Ref<engine::SceneObject>& wrap) {
    return wrap && wrap->transform().childCount() > 0 ? &wrap->transform().GetChild(0)->gameObject() : nullptr;
  }
  static PlayerScript* Me() { return Vexel::BCS ? Vexel::BCS->ps.get() : nullptr; }
  // The turn (yaw, pitch) still needed to look at a point.
  static engine::Vector2 Off(const PlayerScript& me, engine::Vector3 point) {
    PlayerScript& p = const_cast<PlayerScript&>(me);
    const engine::Vector3 eye = p.AimAtPoint(p.transform().position(), {p.rotationYmouseX, p.rotationXmouseY}, 0);
    const engine::Vector3 d = point - eye;
    const float yaw = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
    const float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::Mathf::Rad2Deg;
    return {engine::Mathf::DeltaAngle(p.rotationYmouseX, yaw), pitch - p.rotationXmouseY};
  }
  // Drags on the look zone until the player looks at the point, as a player aims.
  bool AimAt(engine::Vector3 point) {
    TouchController* touch = Plex2UI::instance ? Plex2UI::instance->tc.get() : nullptr;
    TouchZone* look = touch ? touch->GetZone(0) : nullptr;
    const auto from = look ? engine::ui::testing::ScreenPointOf(look->gameObject()) : std::nullopt;
    if (!from || !Me()) return false;
    auto& input = engine::Input::System();
    engine::Vector2 perPixel(0.1f, 0.1f);  // degrees a pixel of drag turns, measured as the drags go
    for (int i = 0; i < 30; ++i) {
      const engine::Vector2 off = Off(*Me(), point);
      if (std::fabs(off.x) < 1.0f && std::fabs(off.y) < 1.5f) return true;
      const engine::Vector2 before(Me()->rotationYmouseX, Me()->rotationXmouseY);
      const engine::Vector2 px(std::clamp(off.x / perPixel.x, -150.0f, 150.0f),
                               std::clamp(off.y / perPixel.y, -150.0f, 150.0f));
      input.SetMousePosition(*from);
      input.PressMouseButton(0);
      Wait(0.05);
      for (int k = 1; k <= 4; ++k) {
        input.SetMousePosition(*from + px * (static_cast<float>(k) / 4.0f));
        Wait(0.03);
      }
      input.ReleaseMouseButton(0);
      Wait(0.1);
      const engine::Vector2 turned(engine::Mathf::DeltaAngle(before.x, Me()->rotationYmouseX),
                                   Me()->rotationXmouseY - before.y);
      if (std::fabs(px.x) > 5 && std::fabs(turned.x) > 0.1f) perPixel.x = turned.x / px.x;
      if (std::fabs(px.y) > 5 && std::fabs(turned.y) > 0.1f) perPixel.y = turned.y / px.y;
    }
    const engine::Vector2 off = Off(*Me(), point);
    std::printf("test: the aim stays %.1f, %.1f degrees off\n", off.x, off.y);
    return false;
  }
  // Fires by holding a control (a fire button, the shoot zone) in bursts of a few shots,
  // aiming again between them as the recoil lifts the sight, until the target is down.
  // Counted in shots, not time: a loaded machine's long frames fire longer bursts that
  // the recoil throws wide, and the kill-streak weapon's ammunition does not last them.
  bool ShootDown(engine::SceneObject* control, const engine::Ref<TutorialPawn>& target, double seconds = 60) {
    const auto at = control ? engine::ui::testing::ScreenPointOf(*control) : std::nullopt;
    if (!at || !target) return false;
    auto& input = engine::Input::System();
    const auto ammo = [] {
      const WeaponScript* w = Me() ? Me()->currentWeapon() : nullptr;
      return w ? w->bullets + w->clips : 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!target->dead && std::chrono::steady_clock::now() < deadline) {
      if (!AimAt(Middle(target))) return false;
      const int before = ammo();
      input.SetMousePosition(*at);
      input.PressMouseButton(0);
      RunUntil([&] { return target->dead || before - ammo() >= 3; }, 0.4);
      input.ReleaseMouseButton(0);
      Wait(0.1);
    }
    if (!target->dead && Me() && Me()->currentWeapon())
      std::printf("test: the target stands; weapon %d has %d bullets in reserve, %d in its clip\n",
                  Me()->currentWeapon_, Me()->currentWeapon()->bullets, Me()->currentWeapon()->clips);
    return target->dead;
  }
  // Each reached threshold moves the tutorial to the next, so the button answers once the far targets
  // have brought the kills to the last threshold; pressed before, it does nothing.
  void PlayTheKillStreakStep(TutorialController& c, UIHUD& battleHud, const PlayerScript& me) {
    const std::vector<int> thresholds = PlayerConfig::playerConfig().killStreak;
    ASSERT_FALSE(thresholds.empty());
    engine::SceneObject& streakButton = battleHud.killStreakFillSprite->gameObject();
    ASSERT_TRUE(PressOn(streakButton));
    EXPECT_NE(me.currentWeapon_, 17) << "below the next threshold";
    for (size_t i = 1; i < c.targetsZoom.size(); ++i)
      ASSERT_TRUE(ShootDown(Held(c.fire), c.targetsZoom[i])) << "far target " << i;
    EXPECT_EQ(c._kills, thresholds.back());
    EXPECT_TRUE(c.killStrike->activeSelf());
    ASSERT_TRUE(PressOn(streakButton)) << "the kill-streak button";
    ASSERT_TRUE(RunUntil([&] { return me.currentWeapon_ == 17; }, 3)) << "GetKillStreakWeapon";
    EXPECT_FALSE(c.killStrike->activeSelf());
    EXPECT_TRUE(c.kiilObjs[2]->activeSelf()) << "the far targets' round counts";
    for (const auto& far : c.targetsZoom) EXPECT_FALSE(far->dead) << "stood up again for the last round";
  }
  // The kill-streak weapon brings the far targets down once more; the last one ends the tutorial.
  void PlayTheLastRound(TutorialController& c, UITutorial& ui, const PlayerScript& me) {
    ASSERT_TRUE(RunUntil([&] { return c.fire->activeSelf(); }, 2)) << "ShowAll brings the fire button back";
    for (size_t i = 0; i < c.targetsZoom.size() && !c._completed; ++i)
      ASSERT_TRUE(ShootDown(Held(c.fire), c.targetsZoom[i]))
          << "far target " << i << " with weapon " << me.currentWeapon_;
    ASSERT_TRUE(RunUntil([&] { return c._completed; }, 2)) << "onCompleted";
    EXPECT_EQ(engine::Prefs::GetInt("tutorial", -2), 99);
    EXPECT_EQ(ui._str, "ui_tutorial9");
    ASSERT_TRUE(ui.black);
    EXPECT_TRUE(ui.black->gameObject().activeSelf()) << "the closing fade";
  }
  // A finger laid off the ring's middle: the ring jumps under it while held, stays
  // in sight and springs back to its home once the finger lifts.
  void ExpectTheStickSpringsBackHome(TouchStick& stick) {
    ASSERT_TRUE(stick.baseSprite);
    engine::Transform& ring = stick.baseSprite->transform();
    engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(stick.gameObject().layer());
    const std::optional<engine::Vector2> centre = engine::ui::testing::ScreenPointOf(stick.gameObject());
    ASSERT_TRUE(camera && centre);
    const auto onScreen = [&] {
      const engine::Vector3 p = camera->WorldToScreenPoint(ring.position());
      return engine::Vector2(p.x, p.y);
    };
    const engine::Vector2 home = onScreen();
    const engine::Vector2 finger = *centre + engine::Vector2(40, 30);
    auto& input = engine::Input::System();
    input.SetMousePosition(finger);
    input.PressMouseButton(0);
    Wait(0.1);
    EXPECT_TRUE(ring.gameObject().activeInHierarchy());
    if (stick.isDynamic) {
      EXPECT_LT((onScreen() - finger).magnitude(), 2.0f) << "the ring under the finger";
    }
    input.ReleaseMouseButton(0);
    Wait(0.1);
    EXPECT_TRUE(ring.gameObject().activeInHierarchy()) << "the ring stays in sight";
    EXPECT_LT((onScreen() - home).magnitude(), 0.5f) << "the ring back home";
    EXPECT_EQ(stick.GetVec().magnitude(), 0.0f);
  }
  // A target's middle, where a shot brings it down.
  static engine::Vector3 Middle(const engine::Ref<TutorialPawn>& target) {
    return target->transform().position() + engine::Vector3(0, 0.9f, 0);
  }
};

TEST_F(TutorialPlay, TheFirstStartPlaysTheTutorialToItsEnd) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(Vexel::GPS);
  const auto ownSets = Vexel::GPS->FastInventarABC;
  const int ownSet = Vexel::GPS->SelectedInventorySetIndex;
  const bool began = RunUntil(
      [] {
        const TutorialController* c = TutorialController::instance.get();
        return c && c->tutorialUI && Vexel::BCS && Vexel::BCS->hasBegun();
      },
      90);  // a loaded machine's start of the battle can take a minute
  ASSERT_TRUE(began);
  TutorialController& c = *TutorialController::instance;
  // The map's scenario: the near target of two rounds, the far targets, the rounds' counters.
  EXPECT_EQ(c.targets.size(), 1u);
  EXPECT_EQ(c.targetsZoom.size(), 8u);
  EXPECT_EQ(c.kiilObjs.size(), 3u);
  EXPECT_NE(engine::SceneObject::Find("tutorial_door"), nullptr);
  EXPECT_EQ(engine::Prefs::GetInt("tutorial", -2), 0);

  UITutorial& ui = *c.tutorialUI;
  ASSERT_TRUE(ui.startImage && ui.startImage->activeInHierarchy());
  ASSERT_TRUE(PressOn(*ui.startImage));
  EXPECT_FALSE(ui.startImage->activeSelf());
  EXPECT_EQ(ui._str, "ui_tutorial1");

  TouchController* touch = Plex2UI::instance ? Plex2UI::instance->tc.get() : nullptr;
  ASSERT_NE(touch, nullptr);
  ASSERT_NE(touch->GetZone(0), nullptr);
  ASSERT_TRUE(PressOn(touch->GetZone(0)->gameObject()));
  ASSERT_TRUE(RunUntil([&] { return ui._nnevent == 1; }, 5)) << "the look zone's touch";
  EXPECT_EQ(ui._str, "ui_tutorial2");

  // One press on the stick, as a finger takes it: its touch brings the HUD back and hides the dark
  // screen it came through, and the same finger, still down, moves on and walks to the targets.
  TouchStick* walkStick = touch->GetStick(0);
  ASSERT_NE(walkStick, nullptr);
  const PlayerScript* me = Vexel::BCS ? Vexel::BCS->ps.get() : nullptr;
  ASSERT_NE(me, nullptr);
  const bool facingThem = me->transform().position().z < 32;
  const std::optional<engine::Vector2> stick = engine::ui::testing::ScreenPointOf(walkStick->gameObject());
  ASSERT_TRUE(stick);
  auto& input = engine::Input::System();
  input.SetMousePosition(*stick);
  input.PressMouseButton(0);
  ASSERT_TRUE(RunUntil([&] { return ui._nnevent == 2; }, 5)) << "the movement stick's touch";
  ASSERT_TRUE(c.minMap);
  EXPECT_TRUE(c.minMap->activeSelf()) << "the minimap, ammunition, buttons and health come back";
  EXPECT_FALSE(ui.black->gameObject().activeSelf());
  EXPECT_FALSE(c.fire && c.fire->activeSelf()) << "the fire button waits for the walk to the targets";
  Wait(0.1);
  EXPECT_TRUE(walkStick->Pressed()) << "the stick keeps the finger the dark screen passed on";
  for (int k = 1; k <= 6; ++k) {
    input.SetMousePosition(*stick + engine::Vector2(0, (facingThem ? 10.0f : -10.0f) * static_cast<float>(k)));
    Wait(0.03);
  }
  EXPECT_GT(std::fabs(walkStick->GetVec().y), 0.5f) << "the knob follows the finger";
  const bool reached = RunUntil([] { return engine::Prefs::GetInt("tutorial", -2) == 1; }, 20);
  input.ReleaseMouseButton(0);
  Wait(0.1);
  ASSERT_TRUE(reached) << "the fire step, from z " << me->transform().position().z;
  EXPECT_TRUE(c.fire->activeSelf());
  EXPECT_EQ(ui._str, "ui_tutorial3");
  EXPECT_TRUE(c.kiilObjs[0]->activeSelf()) << "the first round counts";
  EXPECT_EQ(me->currentWeapon_, c.weaponNumStart) << "the tutorial's start weapon";
  ExpectTheStickSpringsBackHome(*walkStick);

  // The near target, shot with the fire button, brings the shop's button.
  const engine::Ref<TutorialPawn> near = c.targets[0];
  ASSERT_TRUE(ShootDown(Held(c.fire), near)) << "the near target with the fire button";
  ASSERT_TRUE(RunUntil([&] { return ui._str == "ui_tutorial4"; }, 2)) << "ShowWeaponShop";
  ASSERT_TRUE(c.weaponShopBtn->activeSelf());
  ASSERT_TRUE(Tap(Held(c.weaponShopBtn))) << "the shop's button";

  // The shop offers its one weapon, the finger on it, to a new player below the weapon's level in the
  // catalogue: the tap takes it into the open slot and moves the finger to the close button, and
  // closing the shop hands the weapon out.
  ASSERT_TRUE(RunUntil([&] { return Pointed(c) != nullptr && Pointed(c) != Held(c.weaponShopBtn); }, 3));
  engine::SceneObject* product = Pointed(c);
  ShopItem* cell = product->GetComponent<ShopItem>();
  ASSERT_NE(cell, nullptr) << "the finger points at the shop's weapon";
  EXPECT_EQ(cell->itemId, c.weaponNumShop);
  EXPECT_LT(Vexel::GPS->playerLevel(), Vexel::IS->Weapon(c.weaponNumShop)->needLevel()) << "a new player's level";
  EXPECT_FALSE(cell->Locked());
  ASSERT_TRUE(Tap(product)) << "the shop's weapon";
  UIHUD* battleHud = Plex2UI::instance ? dynamic_cast<UIHUD*>(Plex2UI::instance->hud.get()) : nullptr;
  ASSERT_TRUE(battleHud && battleHud->BattleShop && battleHud->BattleShop->_closeButton);
  EXPECT_TRUE(cell->Setted()) << "the weapon is taken into the loadout";
  ASSERT_TRUE(c._finger && c._finger->activeSelf());
  EXPECT_TRUE(c._finger->transform().IsChildOf(battleHud->BattleShop->_closeButton->transform()))
      << "the finger on the close button";
  ASSERT_TRUE(Tap(&battleHud->BattleShop->_closeButton->gameObject())) << "the shop's close button";
  ASSERT_TRUE(RunUntil([&] { return ui.fireZonImage->activeInHierarchy(); }, 3)) << "ShowPreviewFireZone";
  EXPECT_EQ(me->currentWeapon_, 4) << "the shop's weapon in hand";

  // The shoot-zone picture stands the near target up again for the second round and points at the shoot zone.
  ASSERT_TRUE(Tap(ui.fireZonImage.get()));
  EXPECT_EQ(ui._str, "ui_tutorial5");
  EXPECT_FALSE(near->dead);
  EXPECT_TRUE(c.kiilObjs[1]->activeSelf());
  TutorialHudView* hud = TutorialHudView::Current();
  ASSERT_TRUE(hud && hud->shootZone());
  ASSERT_TRUE(c._finger && c._finger->activeSelf());
  EXPECT_EQ(c._finger->transform().parent(), &hud->shootZone()->transform()) << "the hold finger on the shoot zone";
  EXPECT_FALSE(c.fire->activeSelf()) << "the shoot zone fires now";

  // Held, the shoot zone fires: the near target's second round opens the door and brings the sight.
  ASSERT_TRUE(ShootDown(hud->shootZone(), near)) << "the near target with the shoot zone";
  ASSERT_TRUE(RunUntil([&] { return ui._str == "ui_tutorial6"; }, 2)) << "ShowZoom";
  ASSERT_TRUE(c.zoom->activeSelf());
  for (const auto& far : c.targetsZoom) EXPECT_TRUE(far->gameObject().activeSelf()) << "the far targets stand";
  EXPECT_EQ(Pointed(c), Held(c.zoom)) << "the finger on the sight";
  Wait(1.2);  // the door rises

  // The sight brings the fire button back; the first far target is the third kill, the kill-streak threshold.
  ASSERT_TRUE(Tap(Held(c.zoom))) << "the sight";
  ASSERT_TRUE(RunUntil([&] { return c.fire->activeSelf(); }, 2)) << "ZoomActive";
  ASSERT_TRUE(ShootDown(Held(c.fire), c.targetsZoom[0])) << "the first far target through the sight";
  ASSERT_TRUE(RunUntil([&] { return ui._str == "ui_tutorial7"; }, 2)) << "GetKillStreakBonus";
  ASSERT_TRUE(c.killStrike->activeSelf());
  EXPECT_TRUE(battleHud->killStreakReady->activeSelf());

  PlayTheKillStreakStep(c, *battleHud, *me);
  PlayTheLastRound(c, ui, *me);

  // The closing fade ends the match as a win and the battle leaves for the main menu.
  ASSERT_TRUE(InMenu()) << "the main menu after the tutorial";
  EXPECT_EQ(engine::Prefs::GetInt("tutorial", -2), 99) << "the next start opens the main menu";
  ASSERT_TRUE(Vexel::GPS);
  EXPECT_EQ(Vexel::GPS->SelectedInventorySetIndex, ownSet);
  for (size_t set = 0; set < ownSets.size(); ++set)
    for (size_t slot = 0; slot < ownSets[set].size(); ++slot)
      EXPECT_EQ(Vexel::GPS->FastInventarABC[set][slot], ownSets[set][slot])
          << "the player's own loadout, set " << set << " slot " << slot;
}

}  // namespace
}  // namespace vexel
