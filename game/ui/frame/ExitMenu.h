#pragma once
// The exit confirmation: "dialog_exit" in the main menu, "EXIT_MENU" in the
// battle menu. Its warning about leaving a competitive match shows only while
// such a match runs.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace vexel {

class ExitMenu : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> _competitiveAdvice;

  // The look of the scene that holds the dialog: its warning, its buttons and where they stand.
  struct Faces {
    std::function<engine::SceneObject&(engine::SceneObject& dialog)> advice;
    std::function<void(engine::SceneObject& dialog, std::string name, float x, float y, std::function<void()> onClick)>
        button;
    struct Place {
      std::string name;
      float x, y;
      void (ExitMenu::*onClick)();
    };
    std::vector<Place> buttons;
  };
  // The dialog's one builder, for both scenes: the component, its warning, then its buttons.
  static ExitMenu& Build(engine::SceneObject& dialog, const Faces& faces);

  void OnEnable() override;
  void OnExitButton();
  void OnAppExitButton();
  void OnCancelButton();
};

}  // namespace vexel
