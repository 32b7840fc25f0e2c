#pragma once
// The squad-code dialog ("dialog_squad_idZR"): joins a squad by its seven
// letters. Typing is cleaned as it goes (upper case, seven characters at most,
// no blanks, no symbols); OK keeps only the code's letters.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Button;
class Input;
}  // namespace engine::ui

namespace vexel {

class SquadIDDialog : public engine::Behaviour {
 public:
  static constexpr size_t kCodeLength = 7;

  engine::Ref<engine::ui::Input> input;
  engine::Ref<engine::ui::Button> button;
  // MainMenu.JoinSquad (code, master) and Plex2UI.MessageBox; tests record them.
  std::function<void(const std::string&, bool)> joinSquad;
  std::function<void(const std::string&)> messageBox;

  // The dialog's widgets under `dialog`.
  static SquadIDDialog& Fill(engine::SceneObject& dialog);
  // The typed text as the input shows it.
  static std::string CleanTyped(const std::string& typed);
  // The code OK joins: the code alphabet's letters of the upper-cased text, when exactly seven.
  static std::optional<std::string> CodeOf(const std::string& typed);

  void Awake() override;
  void OnEnable() override;
  void OnSquadIdChange();
  void onClickOk();

 private:
  ENGINE_MESSAGES(SquadIDDialog)
};

}  // namespace vexel
