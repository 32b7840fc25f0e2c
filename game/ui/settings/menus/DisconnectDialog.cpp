/*
 * Shows one dialog in two modes, told apart by cantReconnect. The static calls look the dialog up
 * with Find and open it in their mode; Open and OpenForReconnect set the flag together with the
 * matching text. The button reads the flag to decide whether it also leaves the battle.
 */
#include "game/ui/settings/menus/DisconnectDialog.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/settings/menus/SettingsUi.h"

namespace vexel {

DisconnectDialog& DisconnectDialog::Build(engine::SceneObject& dialog) {
  settingsui::Inactive hidden(dialog);
  auto& d = dialog.AddComponent<DisconnectDialog>();
  DisconnectDialog* self = &d;
  d.infoLabel = &settingsui::AddLabel(dialog, "info", 0, 40);
  d.okButton = &settingsui::AddButton(dialog, "okButton", 0, -80, self, "onDisconnectButtonClick",
                                      [self] { self->onDisconnectButtonClick(); });
  return d;
}

// Returns null, after a log entry, when there is no UI root or no object with this component is
// found; callers test for that and show nothing.
DisconnectDialog* DisconnectDialog::Find() {
  if (!Plex2UI::instance) {
    engine::Log::Warning("DisconnectDialog: no UI root to show the dialog in");
    return nullptr;
  }
  if (engine::SceneObject* o = Plex2UI::FindObject(kName))
    if (auto* d = o->GetComponent<DisconnectDialog>()) return d;
  engine::Log::Error("DisconnectDialog: the UI root has no \"dialog_disconnect\"");
  return nullptr;
}

void DisconnectDialog::ShowScore(const EndGameStats&, const std::string&) {
  if (DisconnectDialog* d = Find()) d->Open();
}

void DisconnectDialog::ShowReconnect() {
  if (DisconnectDialog* d = Find()) d->OpenForReconnect();
}

void DisconnectDialog::Open() {
  cantReconnect = true;
  if (infoLabel) infoLabel->set_text(Localize::T("ui_endbattledisconnectlabel"));
  gameObject().SetActive(true);
}

void DisconnectDialog::OpenForReconnect() {
  cantReconnect = false;
  if (infoLabel) infoLabel->set_text(Localize::T("ui_endbattlereconnectlabel"));
  gameObject().SetActive(true);
}

// Only the mode set by Open calls ExitGame. The dialog hides in both modes, and also when there is
// no battle to leave.
void DisconnectDialog::onDisconnectButtonClick() {
  if (cantReconnect) {
    if (BattleControllerScript* battle = Vexel::BCS.get()) {
      battle->ExitGame();
    } else {
      engine::Log::Warning("DisconnectDialog: no battle to leave; the dialog only closes");
    }
  }
  gameObject().SetActive(false);
}

}  // namespace vexel
