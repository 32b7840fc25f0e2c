#pragma once
// Plain holders: which of several like controls fired (world's IndexItem, one
// class for the client), and an icon with texts.
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "game/world/WeaponModelParts.h"  // IndexItem: one number on a component

namespace vexel {

class TransformIndexItem : public IndexItem {
 public:
  engine::Ref<engine::Transform> TransformPoint;
};

class IconAndText : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::TextureWidget> ico;
  engine::Ref<engine::ui::Label> textLabel;
  engine::Ref<engine::ui::Sprite> checkmark;
  engine::Ref<engine::ui::Label> countVoicesLabel;
};

}  // namespace vexel
