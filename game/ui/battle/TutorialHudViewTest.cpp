// The built HUD as the tutorial drives it: its controls, the shoot zone, the
// UI root's look zone and movement stick, and the kill-streak meter.
#include "game/ui/battle/TutorialHudView.h"

#include <gtest/gtest.h>

#include "engine/ui/BasicSprite.h"
#include "engine/ui/BoxCollider.h"
#include "game/app/TouchController.h"
#include "game/app/TouchStick.h"
#include "game/app/TouchZone.h"
#include "game/ui/battle/HUDBar.h"
#include "game/ui/battle/HudTesting.h"

namespace vexel {
namespace {

using Control = TutorialHudView::Control;

// The fixture joins the test framework with HudWorld, from which the tests take hud.
class TutorialHud : public ::testing::Test, public testing::HudWorld {
 protected:
  // Base classes are constructed before members, so hud can already be dereferenced in this
  // initialiser.
  std::unique_ptr<TutorialHudView> view = TutorialHudView::ForHud(*hud);
};

TEST_F(TutorialHud, NamesTheHudsControls) {
  EXPECT_EQ(view->control(Control::fire), &hud->fire->gameObject());
  EXPECT_EQ(view->control(Control::zoom), &hud->zoom->gameObject());
  EXPECT_EQ(view->control(Control::killStreak), hud->killStreakBtn.get());
  EXPECT_EQ(view->control(Control::weaponShop), hud->weaponShopBtn.get());
  EXPECT_EQ(view->control(Control::health), &hud->hp->transform().parent()->gameObject());
  // An assertion that stops the test, since the next line takes child 0 and would have nothing to
  // compare with.
  ASSERT_TRUE(hud->hudOff && hud->hudOff->transform().childCount() > 0);
  EXPECT_EQ(view->control(Control::buttons), &hud->hudOff->transform().GetChild(0)->gameObject());
  EXPECT_EQ(view->overlayParent(), &hud->transform().parent()->gameObject());
  EXPECT_EQ(view->shootZone(), &hud->shootZone->gameObject());
  const std::vector<engine::SceneObject*> grenades = view->grenadeButtons();
  ASSERT_FALSE(grenades.empty()) << "the grenade buttons, which the tutorial hides";
  // The view skips empty slots, so equal sizes also show that no grenade slot is empty, and make
  // the comparison by index below valid.
  ASSERT_EQ(grenades.size(), hud->GrenadesBtns.size());
  for (size_t i = 0; i < grenades.size(); ++i) EXPECT_EQ(grenades[i], hud->GrenadesBtns[i].get());
}

TEST_F(TutorialHud, FillsTheKillStreakMeterAndSwitchesTheShootZone) {
  ASSERT_TRUE(hud->killStreakFillSprite && hud->killStreakReady);
  view->SetKillStreakMeter(0.5f, false);
  EXPECT_FLOAT_EQ(hud->killStreakFillSprite->fillAmount(), 0.5f);
  EXPECT_FALSE(hud->killStreakReady->activeSelf());
  // A full meter and the ready mark are separate arguments; the view does not derive one from the
  // other.
  view->SetKillStreakMeter(1, true);
  EXPECT_TRUE(hud->killStreakReady->activeSelf());

  // The collider is optional here: a shoot zone without one skips these checks instead of failing.
  if (auto* box = hud->shootZone->gameObject().GetComponent<engine::ui::BoxCollider>()) {
    view->SetShootZoneEnabled(false);
    EXPECT_FALSE(box->enabled());
    view->SetShootZoneEnabled(true);
    EXPECT_TRUE(box->enabled());
  }
}

TEST_F(TutorialHud, ReadsTheRootsLookZoneAndMovementStick) {
  TouchController* tc = TouchController::instance.get();
  ASSERT_NE(tc, nullptr);
  TouchZone* zone = tc->GetZone(0);
  TouchStick* stick = tc->GetStick(0);
  ASSERT_TRUE(zone && stick);
  // Switched off first, to show that asking about the zone is what makes it active, even though
  // the answer to that same call is false.
  zone->gameObject().SetActive(false);
  EXPECT_FALSE(view->lookZoneTouched());
  EXPECT_TRUE(zone->gameObject().activeSelf());  // made active to be touched
  // The flag is set by hand in place of a real touch, so no input events are needed.
  zone->_isDown = true;
  EXPECT_TRUE(view->lookZoneTouched());
  // Checked while the zone is pressed and the stick is not, so a mix-up of the two would show.
  EXPECT_FALSE(view->moveStickDown());
  stick->_isDown = true;
  EXPECT_TRUE(view->moveStickDown());
}

}  // namespace
}  // namespace vexel
