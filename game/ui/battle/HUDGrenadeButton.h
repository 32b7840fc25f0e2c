#pragma once
// A touch button of one grenade the own player carries: the `order`-th grenade
// of its quick inventory with the copies left. It is dimmed while the grenade
// may not be thrown yet, invisible and untouchable while there is none, and a
// press throws it as that slot's key does.
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/app/TouchZone.h"

namespace vexel {

class PlayerScript;

class HUDGrenadeButton : public TouchZone {
 public:
  int order = 0;  // which grenade of the set, counted from the first slot
  engine::Ref<engine::ui::Sprite> icon;
  engine::Ref<engine::ui::Label> count;

  // The quick-inventory slot of the shown grenade; -1 for none.
  int slot() const { return _slot; }
  int copies() const { return _copies; }
  // A press now throws the grenade.
  bool usable() const { return _usable; }

  void Update() override;
  void StateUpdate() override;

 private:
  void Refresh(PlayerScript* ps);
  int _slot = -1;
  int _copies = 0;
  bool _usable = false;
};

}  // namespace vexel
