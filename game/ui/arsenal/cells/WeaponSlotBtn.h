#pragma once
// A button showing a weapon's inventory icon, and the link from a toggle or
// button to the object it stands for.
#include "engine/core/Behaviour.h"
#include "engine/ui/TextureWidget.h"

namespace vexel {

class WeaponSlotBtn : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::TextureWidget> tx;

  int weaponId() const { return _weaponId; }
  // -1 clears the icon; before the UI textures are there the old one stays.
  void set_weaponId(int id);

 private:
  int _weaponId = -1;
};

class XrefItem : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> index;
};

}  // namespace vexel
