/*
 * Fills the full-screen error view and carries out its buttons. Other code writes the text and
 * reveals the buttons one by one; the handlers then open the app's page, restart the game or go on
 * to the main menu. Widgets and services are tested before use, so an absent one just skips its
 * step.
 */
#include "game/ui/frame/Empty.h"

#include "engine/core/Scene.h"
#include "engine/http/Http.h"
#include "engine/input/KeyCode.h"
#include "game/app/IPlatform.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/app/VexelInput.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"

namespace vexel {

engine::ui::Label* Empty::Info() {
  // Looked up on demand, so a text set before Start still reaches the label.
  if (!infoLabel) infoLabel = gameObject().GetComponentInChildren<engine::ui::Label>(true);
  return infoLabel.get();
}

void Empty::SetInfoText(const std::string& text) {
  if (engine::ui::Label* label = Info()) label->set_text(text);
}

void Empty::ShowUpdateButton() {
  if (updateButton) updateButton->gameObject().SetActive(true);
}

void Empty::ShowRestartButton() {
  if (restartButton) restartButton->gameObject().SetActive(true);
}

void Empty::ShowSocialButtons() {
  if (SocialButtons) SocialButtons->SetActive(true);
}

void Empty::Start() {
  DizuvoNetwork::set_isMessageQueueRunning(true);
  DizuvoNetwork::Disconnect();
  Info();
}

void Empty::Update() {
  if (VexelInput::GetKeyDown(static_cast<int>(engine::KeyCode::Escape)) && Vexel::GPS) Vexel::GPS->Restart();
}

void Empty::onUpdateClick() {
  if (Vexel::SN) Vexel::SN->ShowAppHomepage();
}

void Empty::onRestartClick() {
  // The error flags and the start-up state are cleared before Restart, which comes last; Escape
  // restarts without this clearing.
  if (BlockingScreens* screens = BlockingScreens::current()) screens->isError = false;
  if (Vexel::OH) Vexel::OH->isError = false;
  if (Vexel::SS) Vexel::SS->AllowPingDomains();
  if (Vexel::SN) Vexel::SN->ReconfigureServer();
  if (Vexel::GPS) {
    Vexel::GPS->ResetInit();
    Vexel::GPS->Restart();
  }
}

void Empty::onImhere(const std::string&) {
  const auto& request = ServerScript::currentWWW;
  // Only a request that carries an error restarts the game; no request at all goes on to the main
  // menu.
  if (request && !request->error().empty()) {
    if (Vexel::GPS) Vexel::GPS->Restart();
    return;
  }
  if (Vexel::SS) Vexel::SS->ImHere();
  engine::SceneManager::LoadScene("MainMenu");
}

}  // namespace vexel
