/*
 * Turns touches on the weapon button into switching, choosing or dropping a weapon, in one of two
 * ways set by fastWeaponChange. In fast mode a press starts a timer that Update shows as a fill:
 * letting go early switches to the next weapon by the wheel, holding until it is full drops the
 * held one. Otherwise a press opens the choise panel, and the end of the drag picks a slot by what
 * lies under the finger or by the drag's direction. DropWeapon serves both ways and resets the
 * widgets of both.
 */
#include "game/ui/battle/HUDModeTouch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/EventCamera.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/player/PlayerScript.h"
#include "game/ui/battle/BattleUiHooks.h"

namespace vexel {
namespace {

bool FastMode() { return Vexel::OH && Vexel::OH->fastWeaponChange; }

void SetActive(engine::SceneObject* o, bool on) {
  if (o != nullptr) o->SetActive(on);
}

}  // namespace

void HUDModeTouch::Awake() {
  _spriteList.clear();
  // Keeps an empty entry for a missing slot or sprite, so that index i means the same slot in set,
  // _spriteList and the player's inventory.
  for (const auto& slot : set) _spriteList.emplace_back(slot ? slot->GetComponent<engine::ui::Sprite>() : nullptr);
}

// Fetched again whenever the kept Ref is empty, for instance after the character was destroyed.
PlayerScript* HUDModeTouch::Player() {
  if (!_ps && Vexel::BCS) _ps = Vexel::BCS->ps;
  return _ps.get();
}

engine::ui::Sprite* HUDModeTouch::SelfSprite() {
  if (!_selfSprite) _selfSprite = gameObject().GetComponent<engine::ui::Sprite>();
  return _selfSprite.get();
}

void HUDModeTouch::StartDrop() {
  if (_dropFillSprite) {
    _dropFillSprite->gameObject().SetActive(true);
    _dropFillSprite->set_fillAmount(0);
  }
  _dropStartTime = engine::Time::time();
}

void HUDModeTouch::OnPress(bool isPressed) {
  if (FastMode()) {
    if (isPressed) {
      StartDrop();
      _dropStarted = true;
      return;
    }
    // DropWeapon clears _dropStarted, so a release after a finished drop does not also switch
    // weapons.
    const bool stillRunning = _dropStarted;
    StartDrop();
    if (stillRunning)
      if (PlayerScript* ps = Player()) ps->ChoseFastInventarWheel(1);
    _dropStarted = false;
    if (_dropFillSprite) _dropFillSprite->gameObject().SetActive(false);
    return;
  }
  // The button's own sprite and the choise panel take turns: one is hidden while the other shows.
  if (engine::ui::Sprite* self = SelfSprite()) self->set_enabled(!isPressed);
  SetActive(choise.get(), isPressed);
}

void HUDModeTouch::OnDragStart() {
  if (FastMode()) return;
  SetActive(choise.get(), true);
  LoadGunsSprite();
}

void HUDModeTouch::OnDragEnd() {
  if (FastMode()) {
    if (PlayerScript* ps = Player()) ps->ChoseFastInventarWheel(1);
    return;
  }
  if (!choise || !choise->activeSelf()) return;
  choise->SetActive(false);
  const engine::ui::MouseOrTouch* touch = engine::ui::EventCamera::currentTouch();
  const engine::SceneObject* under = touch ? touch->current.get() : nullptr;
  // -2 means no slot was hit; -1 is kept for the drop gesture.
  int num = -2;
  for (size_t i = 0; i < set.size(); ++i)
    if (under != nullptr && set[i].get() == under) num = static_cast<int>(i);
  if (num == -2) {
    const engine::Vector2 drag = touch ? touch->totalDelta : engine::Vector2();
    // The longer axis decides: a drag of (10, 40) drops the weapon, (10, -40) picks slot 2, (30,
    // 5) slot 1 and (-30, 5) slot 0. A tie counts as horizontal.
    if (std::abs(drag.y) > std::abs(drag.x)) {
      if (drag.y > 0) {
        DropWeapon();
        num = -1;
      } else {
        num = 2;
      }
    } else {
      num = drag.x > 0 ? 1 : 0;
    }
  }
  PlayerScript* ps = Player();
  if (ps != nullptr && num != ps->_chosenFastInventar) ps->ChoseFastInventar(num);
}

void HUDModeTouch::LoadGunsSprite() {
  PlayerScript* ps = Player();
  if (!Vexel::BCS || ps == nullptr) return;
  const FastInventory& slots = ps->fastInventar();
  for (size_t i = 0; i < _spriteList.size() && i < slots.size(); ++i) {
    engine::ui::Sprite* sprite = _spriteList[i].get();
    if (sprite == nullptr) continue;
    if (slots[i].Type != InventarType::weapons) {
      sprite->set_enabled(false);
      continue;
    }
    const WeaponParamsObj* params = Vexel::IS ? Vexel::IS->Weapon(slots[i].Num) : nullptr;
    // Without a usable icon the sprite is left as it was.
    if (params == nullptr || params->hudicon.empty() || !sprite->atlas() || !sprite->atlas()->GetSprite(params->hudicon))
      continue;
    sprite->set_enabled(true);
    sprite->set_spriteName(params->hudicon);
  }
}

void HUDModeTouch::DropWeapon() {
  PlayerScript* ps = Player();
  // A weapon that can't be dropped leaves everything unchanged, the running timer included.
  if (ps == nullptr || !Vexel::IS || !Vexel::IS->DroppableWeapon(ps->heldWeaponId())) return;
  auto& drop = BattleUiHooks::links().dropWeaponAndClearSlot;
  if (BattleUiHooks::Has(drop, "dropWeaponAndClearSlot")) drop(*ps, -1, true);
  if (_dropFillSprite) _dropFillSprite->gameObject().SetActive(false);
  SetActive(choise.get(), false);
  if (engine::ui::Sprite* self = SelfSprite()) self->set_enabled(true);
  // Stops Update from dropping again on the next frame.
  _dropStarted = false;
}

void HUDModeTouch::Update() {
  if (!_dropStarted) return;
  // With a wait of 2 s, 0.5 s of holding fills a quarter.
  const float fill = std::clamp((engine::Time::time() - _dropStartTime) / _waitForDropTime, 0.0f, 1.0f);
  if (_dropFillSprite) _dropFillSprite->set_fillAmount(fill);
  if (fill >= 1.0f) DropWeapon();
}

}  // namespace vexel
