/*
 * Writes HUD numbers into labels; the timer and the battle royale counters skip the write when the
 * value equals the stored one. The timer picks one of its two labels by game mode, and its label
 * reads and writes go through label(), which checks that choice first, so a change of mode is
 * noticed on the next use.
 */
#include "game/ui/battle/HUDValue.h"

#include "engine/base/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"

namespace vexel {

void HUDValue::set_value(const std::optional<std::string>& value) {
  // An empty string is still a value and blanks the label, as HUDTeams does in warmup.
  if (value && lable) lable->set_text(*value);
}

void HUDTimer::set_timer(int32_t seconds) {
  if (seconds == _timer) return;
  _timer = seconds < 0 ? 0 : seconds;
  // 125 seconds give 125 / 60 = 2 and 125 % 60 = 5, shown as 02:05.
  if (engine::ui::Label* l = label())
    l->set_text(engine::Format("{0:00}:{1:00}", _timer / 60, _timer % 60));
}

void HUDTimer::Initialize() {
  const BattleControllerScript* bcs = Vexel::BCS.get();
  // Without a battle the choice already made stands.
  if (_init && (bcs == nullptr || static_cast<int32_t>(bcs->gameMode_) == _gameMode)) return;
  _init = true;
  if (bcs != nullptr) _gameMode = static_cast<int32_t>(bcs->gameMode_);
  const bool teams = _gameMode == static_cast<int32_t>(GameMode::teams);
  engine::ui::Label* used = teams ? labelCenter.get() : labelLeft.get();
  engine::ui::Label* other = teams ? labelLeft.get() : labelCenter.get();
  _label = used;
  auto parentOf = [](engine::ui::Label* l) -> engine::SceneObject* {
    if (l == nullptr) return nullptr;
    engine::Transform* p = l->transform().parent();
    return p ? &p->gameObject() : nullptr;
  };
  // The parents are switched, so the labels need different ones: with a shared parent the second
  // call would hide both.
  if (engine::SceneObject* p = parentOf(used)) p->SetActive(true);
  if (engine::SceneObject* p = parentOf(other)) p->SetActive(false);
}

engine::ui::Label* HUDTimer::label() {
  Initialize();
  return _label;
}

engine::Color HUDTimer::color() {
  engine::ui::Label* l = label();
  return l ? l->color() : engine::Color::white;
}

void HUDTimer::set_color(const engine::Color& c) {
  if (engine::ui::Label* l = label()) l->set_color(c);
}

void HUDBattleRoyale::set_playersLabelValue(int32_t v) {
  // The stored value starts at -999, so a first count of 0 is written too.
  if (v == players) return;
  players = v;
  if (playersLabel) playersLabel->set_text(std::to_string(v));
}

void HUDBattleRoyale::set_killsLabelValue(int32_t v) {
  if (v == kills) return;
  kills = v;
  if (killsLabel) killsLabel->set_text(std::to_string(v));
}

}  // namespace vexel
