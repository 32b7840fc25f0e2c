/*
 * Gives the tutorial a narrow view of a UIHUD, so that the scenario needs neither the HUD's fields
 * nor the touch controller. ForHud wraps a HUD in HudControls, which looks its objects up anew on
 * each call and answers null, false or an empty list when they are absent. Current() reaches a
 * view through a hook that has to be installed through source() beforehand.
 */
#include "game/ui/battle/TutorialHudView.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/BasicSprite.h"
#include "engine/ui/BoxCollider.h"
#include "game/app/TouchController.h"
#include "game/app/TouchStick.h"
#include "game/app/TouchZone.h"
#include "game/ui/battle/HUDBar.h"
#include "game/ui/battle/UIHUD.h"

namespace vexel {

namespace {

// Turns a component reference into its scene object, with null passed through, since the HUD
// stores some controls as components and others as objects.
template <class T>
engine::SceneObject* ObjectOf(const engine::Ref<T>& ref) {
  return ref ? &ref->gameObject() : nullptr;
}

// Two sources feed this view: the HUD for its controls and meter, and TouchController::instance
// for the stick and the look zone. The latter two therefore work without regard to hud_.
class HudControls final : public TutorialHudView {
 public:
  explicit HudControls(UIHUD& hud) : hud_(hud) {}
  engine::SceneObject* control(Control c) override {
    UIHUD* h = hud_.get();
    if (h == nullptr) return nullptr;
    switch (c) {
      case Control::killStreak: return h->killStreakBtn.get();
      case Control::weaponShop: return h->weaponShopBtn.get();
      case Control::fire: return ObjectOf(h->fire);
      case Control::touchChange: return ObjectOf(h->touchChange);
      case Control::miniMap: return h->miniMap.get();
      case Control::buttons: {
        engine::SceneObject* off = h->hudOff.get();
        // The first child stands for the buttons, not hudOff itself, and a hudOff without children
        // gives null instead of an invalid GetChild(0).
        return off != nullptr && off->transform().childCount() > 0 ? &off->transform().GetChild(0)->gameObject() : nullptr;
      }
      case Control::health: {
        // The parent is returned, so hiding this control also takes whatever else sits under the
        // same parent.
        engine::Transform* parent = h->hp ? h->hp->transform().parent() : nullptr;
        return parent != nullptr ? &parent->gameObject() : nullptr;
      }
      case Control::touchDown: return ObjectOf(h->touchDown);
      case Control::touchReload: return h->touchReload.get();
      case Control::zoom: return ObjectOf(h->zoom);
      case Control::jump: return ObjectOf(h->jump);
    }
    return nullptr;
  }
  std::vector<engine::SceneObject*> grenadeButtons() override {
    std::vector<engine::SceneObject*> buttons;
    if (UIHUD* h = hud_.get())
      for (const auto& b : h->GrenadesBtns)
        if (b) buttons.push_back(b.get());
    return buttons;
  }
  engine::SceneObject* shootZone() override { return hud_ ? ObjectOf(hud_->shootZone) : nullptr; }
  void SetShootZoneEnabled(bool enabled) override {
    engine::SceneObject* zone = shootZone();
    // Only the collider is switched: the zone's object stays as active as it was and just stops or
    // starts taking touches.
    if (auto* box = zone != nullptr ? zone->GetComponent<engine::ui::BoxCollider>() : nullptr) box->set_enabled(enabled);
  }
  // Movement stick 0 and look zone 0 of the UI root's touch controller; each is
  // made active when asked for, as the overlay waits on it.
  void SetMoveStickEnabled(bool enabled) override {
    TouchStick* stick = Stick();
    if (auto* box = stick != nullptr ? stick->GetComponent<engine::ui::BoxCollider>() : nullptr) box->set_enabled(enabled);
  }
  bool lookZoneTouched() override {
    TouchController* tc = TouchController::instance.get();
    TouchZone* zone = tc != nullptr ? tc->GetZone(0) : nullptr;
    if (zone == nullptr) return false;
    if (!zone->gameObject().activeSelf()) zone->gameObject().SetActive(true);
    return zone->_isDown || zone->Dragged();
  }
  bool moveStickDown() override {
    TouchStick* stick = Stick();
    if (stick == nullptr) return false;
    if (!stick->gameObject().activeSelf()) stick->gameObject().SetActive(true);
    return stick->_isDown;
  }
  void SetKillStreakMeter(float fill, bool ready) override {
    UIHUD* h = hud_.get();
    if (h == nullptr) return;
    if (h->killStreakFillSprite) h->killStreakFillSprite->set_fillAmount(fill);
    if (h->killStreakReady) h->killStreakReady->SetActive(ready);
  }
  engine::SceneObject* overlayParent() override {
    engine::Transform* parent = hud_ ? hud_->transform().parent() : nullptr;
    return parent != nullptr ? &parent->gameObject() : nullptr;
  }

 private:
  // Looked up on each call instead of stored, so a replaced touch controller is picked up.
  static TouchStick* Stick() {
    TouchController* tc = TouchController::instance.get();
    return tc != nullptr ? tc->GetStick(0) : nullptr;
  }
  engine::Ref<UIHUD> hud_;
};

}  // namespace

std::function<TutorialHudView*()>& TutorialHudView::source() {
  // Built on the first call, so the hook can be installed from static initialisers in any order.
  // It is returned by reference, and callers assign to it directly.
  static std::function<TutorialHudView*()> hook;
  return hook;
}

TutorialHudView* TutorialHudView::Current() {
  // An empty std::function would throw when called, so a hook that was not installed is logged and
  // answered with null.
  if (!source()) {
    engine::Log::MissingHook("TutorialHudView", "source");
    return nullptr;
  }
  return source()();
}

// The caller owns the view. It refers to the HUD without owning it through the returned pointer.
std::unique_ptr<TutorialHudView> TutorialHudView::ForHud(UIHUD& hud) { return std::make_unique<HudControls>(hud); }

}  // namespace vexel
