#pragma once
// Plain holders: which of several like controls fired, and an icon with texts.
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"

namespace vexel {

class IndexItem : public engine::Behaviour {
 public:
  int index = 0;
};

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
