#pragma once
// The full-screen loading screen of the UI root: a progress bar while asset
// packs or a map download, an animated strip otherwise, the loading text and
// a random advice.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"

namespace vexel {

class LoadingMenu : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Sprite> loadingProgress;  // filled
  engine::Ref<engine::ui::TextureWidget> loadingAnim;
  engine::Ref<engine::ui::Label> advice;
  engine::Ref<engine::ui::Label> loadingLabel;
  engine::Ref<engine::SceneObject> keymap;   // scene data only
  engine::Ref<engine::SceneObject> warning;  // scene data only

  void Awake() override;
  void Start() override;
  void Update() override;
  // Clears the downloaded packs and restarts the game.
  void onRestartClick();
};

}  // namespace vexel
