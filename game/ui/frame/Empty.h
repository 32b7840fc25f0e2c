#pragma once
// The controller of the scene "Empty": the full-screen error screen (update
// required, server error, maintenance). Escape restarts the game.
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/app/BlockingScreens.h"

namespace vexel {

class Empty : public EmptyScreenView {
 public:
  engine::Ref<engine::ui::Label> infoLabel;
  engine::Ref<engine::ui::Button> updateButton;
  engine::Ref<engine::ui::Button> restartButton;
  engine::Ref<engine::SceneObject> SocialButtons;

  void SetInfoText(const std::string& text) override;
  void ShowUpdateButton() override;
  void ShowRestartButton() override;
  void ShowSocialButtons() override;

  void Start() override;
  void Update() override;
  void onUpdateClick();
  void onRestartClick();
  void onImhere(const std::string& text);

 private:
  engine::ui::Label* Info();
};

}  // namespace vexel
