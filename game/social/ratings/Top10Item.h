#pragma once
// One row of a player top list: place, name, value, avatar, title and place
// mark; its tooltip shows the row's kills.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Label;
class Sprite;
}  // namespace engine::ui

namespace vexel {

class Top10Item : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> title, nnplayers, titulLabel, killsLabel, placeLabel;
  engine::Ref<engine::ui::Sprite> ava, mode, bg, rangIcon;
  int serverId = 0, exp = 0, kills = 0;

  void OnTooltip(bool show);

 private:
  ENGINE_MESSAGES(Top10Item)
};

}  // namespace vexel
