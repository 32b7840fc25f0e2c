#pragma once
// Small counters of the HUD: a value shown as text, a team's score with its
// fill, the minutes-and-seconds timer, and the base of the mode stat panels.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/BasicSprite.h"
#include "engine/ui/Label.h"

namespace vexel {

class HUDValue : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> lable;
  engine::Ref<engine::ui::BasicSprite> sprite;  // not used here
  // Every write is a new value and redraws; no value leaves the label as it was.
  void set_value(const std::optional<std::string>& value);
};

class HUDTeamScore : public HUDValue {
 public:
  engine::Ref<engine::ui::BasicSprite> fillSprite;
};

class HUDTimer : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> labelCenter, labelLeft;

  int32_t timer() const { return _timer; }
  // Negative seconds show as 00:00; minutes are not capped.
  void set_timer(int32_t seconds);
  engine::ui::Label* label();
  engine::Color color();
  void set_color(const engine::Color& c);

 private:
  void Initialize();
  int32_t _timer = 0;
  engine::ui::Label* _label = nullptr;
  bool _init = false;
  int32_t _gameMode = 1;
};

// The counters of one mode's panel, written by the mode controllers.
class HUDStatus : public engine::Behaviour {
 public:
  std::vector<engine::Ref<HUDValue>> values;
};

// Marks the mission's stat panel.
class HUDMission : public engine::Behaviour {};

// A plain class of the HUD's without fields; nothing uses it.
class HUDPointers {};

// Survival's panel: its five values (the supply car's with a filled sprite),
// the wave banners and the death screen's survival part.
class HUDSurvival : public HUDStatus {
 public:
  engine::Ref<engine::SceneObject> deadTabSurvival, endWaveScreen, newWaveScreen;
  engine::Ref<engine::ui::Label> waveLabel;
};

class HUDBattleRoyale : public HUDStatus {
 public:
  engine::Ref<HUDTimer> zoneInfo;
  engine::Ref<engine::ui::Label> playersLabel, killsLabel;
  void set_playersLabelValue(int32_t v);
  void set_killsLabelValue(int32_t v);

 private:
  int32_t players = -999, kills = -999;
};

}  // namespace vexel
