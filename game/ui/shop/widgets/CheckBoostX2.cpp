/*
 * Switches between an active and an inactive object by whether the weapon-experience boost is on,
 * and counts down to its end. The two have separate sources: Update polls weaponExpX2 for the
 * state, while the countdown works from _expire, which ReadEnd copies on enable and on
 * ItemsCubesUpdate. The countdown repeats each second from OnEnable until OnDisable.
 */
#include "game/ui/shop/widgets/CheckBoostX2.h"

#include "engine/core/MessagesTable.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(CheckBoostX2, UpdateMinutes, ItemsCubesUpdate)

CheckBoostX2& CheckBoostX2::Build(engine::SceneObject& parent) {
  engine::SceneObject& o = engine::ui::Tools::AddChild(parent, "boostX2");
  auto& b = o.AddComponent<CheckBoostX2>();
  b._activeObj = &engine::ui::Tools::AddChild(o, "active");
  b._notActiveObj = &engine::ui::Tools::AddChild(o, "inactive");
  b._timerLabel = &market::PlaceLabel(*b._activeObj, "timer", 0, 0);
  b._notActiveLabel = &market::PlaceLabel(*b._notActiveObj, "off", 0, 0);
  return b;
}

void CheckBoostX2::ReadEnd() {
  const GameParamsScript* gps = Vexel::GPS.get();
  // Without game parameters the end is 0, which UpdateMinutes treats as past.
  _expire = gps != nullptr ? gps->SpecItem(kBoostItem) : 0;
}

void CheckBoostX2::OnEnable() {
  ReadEnd();
  const GameParamsScript* gps = Vexel::GPS.get();
  _active = gps != nullptr && gps->weaponExpX2();
  if (_timerLabel && _timerLabel->transform().parent())
    _timerLabel->transform().parent()->gameObject().SetActive(_active);
  if (_notActiveLabel) _notActiveLabel->gameObject().SetActive(!_active);
  // The flag keeps a repeated enable from starting a second timer; OnDisable cancels the timer and
  // clears the flag together.
  if (_timerLabel && !timerRunning_) {
    timerRunning_ = true;
    UpdateMinutes();
    InvokeRepeating("UpdateMinutes", 1.0f, 1.0f);
  }
  if (_activeObj) _activeObj->SetActive(_active);
  if (_notActiveObj) _notActiveObj->SetActive(!_active);
}

void CheckBoostX2::OnDisable() {
  CancelInvoke("UpdateMinutes");
  timerRunning_ = false;
}

void CheckBoostX2::Update() {
  const GameParamsScript* gps = Vexel::GPS.get();
  const bool now = gps != nullptr && gps->weaponExpX2();
  // The objects are touched just when the state flips, not on each frame.
  if (now == _active) return;
  _active = now;
  if (_activeObj) _activeObj->SetActive(_active);
  if (_notActiveObj) _notActiveObj->SetActive(!_active);
}

void CheckBoostX2::ItemsCubesUpdate() { ReadEnd(); }

// At zero or below the label keeps its last text.
void CheckBoostX2::UpdateMinutes() {
  const ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr || !_timerLabel) return;
  const std::int64_t left = _expire - ss->localServerTime().time_since_epoch().count();
  if (left <= 0) return;
  // Under a day the parts are hours, minutes and seconds: 5025 gives 1, 23 and 45. Over a day they
  // are days, hours and minutes: 90000 gives 1, 1 and 0.
  if (left < 86400)
    _timerLabel->set_text(Localize::Format("ui_timer", left / 3600, left % 3600 / 60, left % 60));
  else if (left > 86400)
    _timerLabel->set_text(Localize::Format("ui_timerformatdays", left / 86400, left % 86400 / 3600, left % 3600 / 60));
}

}  // namespace vexel
