#pragma once
// "dialog_disconnect": shown in battle when the realtime connection is lost,
// either to wait for the reconnection (its button only hides it) or, once the
// battle is over, to tell the player and take them back to the main menu.
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace vexel {

struct EndGameStats;

class DisconnectDialog : public engine::Behaviour {
 public:
  static constexpr std::string_view kName = "dialog_disconnect";

  engine::Ref<engine::ui::Button> okButton;
  engine::Ref<engine::ui::Label> infoLabel;
  bool cantReconnect = false;

  static DisconnectDialog& Build(engine::SceneObject& dialog);
  // The dialog of the current UI root, built there when the root has none
  // (the battle's root); null without a root.
  static DisconnectDialog* Find();
  // The statistics are not shown.
  static void ShowScore(const EndGameStats& stats, const std::string& caption);
  static void ShowReconnect();

  void Open();
  void OpenForReconnect();
  void onDisconnectButtonClick();
};

}  // namespace vexel
