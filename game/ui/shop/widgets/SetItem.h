#pragma once
// One toggle of the player's weapon-set selector: the set's main weapon and
// its sixth slot as pictures in their rarity colours; turning it on selects
// the set on the back end.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Toggle.h"

namespace vexel {

class SetItem : public engine::Behaviour {
 public:
  int index = 0;  // the weapon set, from 0
  // Picture 0 shows the set's slot 0, the others its slot 6.
  std::vector<engine::Ref<engine::ui::TextureWidget>> tx;
  // One object per picture; the sprites under it take the item's rarity colour.
  std::vector<engine::Ref<engine::SceneObject>> rareSprite;
  engine::Ref<engine::ui::Label> setLabel;

  // A toggle "set<index>" of radio group `group` under `parent`.
  static SetItem& Build(engine::SceneObject& parent, int index, int group, float x, float y);

  void Awake() override;
  void Start() override;
  void OnEnable() override { ItemsUpdate(); }
  void ItemsUpdate();
  void onChange();

 private:
  engine::Routine RedrawOnceLoaded();
  engine::Ref<engine::ui::Toggle> _tg;
};

}  // namespace vexel
