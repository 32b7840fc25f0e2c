#pragma once
// Small widgets of the profile screens and the main menu: the level badge
// with its tooltip and the identity panel.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Label;
class Sprite;
class TextureWidget;
}  // namespace engine::ui

namespace vexel {

// The level badge; its tooltip tells the experience still needed for the next level.
class Rank : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> label, progressLabel;
  engine::Ref<engine::ui::TextureWidget> tx;
  engine::Ref<engine::ui::Sprite> progress;

  void OnTooltip(bool show);

 private:
  ENGINE_MESSAGES(Rank)
};

// The player's id, platform name and picture.
class ProfileInfo : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::TextureWidget> tx;
  engine::Ref<engine::ui::Label> name, uid;

  void Start() override;
};

}  // namespace vexel
