#pragma once
// The exit confirmation: "dialog_exit" in the main menu, "EXIT_MENU" in the
// battle menu. Its warning about leaving a competitive match shows only while
// such a match runs.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace vexel {

class ExitMenu : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> _competitiveAdvice;

  void OnEnable() override;
  void OnExitButton();
  void OnAppExitButton();
  void OnCancelButton();
};

}  // namespace vexel
