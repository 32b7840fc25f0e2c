#pragma once
// The collection badge of a weapon skin, and the row of pictures of the other
// pieces of an armour set.
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/DressDescObj.h"

namespace vexel {

class CollectionButtonIcon : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::TextureWidget> collectionIco;
  // Shows the badge of the skin's collection, or hides it (also for a number
  // outside the registry).
  void DetectCollectionIco(int skinId);
};

class InfoArmor : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> rareLabel, armor;
  std::array<engine::Ref<engine::ui::TextureWidget>, 3> iconsset;
  engine::Ref<engine::ui::Label> setArmor;

  void SetIcons(SetKind kind, int number);
};

}  // namespace vexel
