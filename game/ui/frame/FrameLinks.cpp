/*
 * Lets the layers below open boxes, loading screens and menus they do not know. Those layers hold
 * tables of functions, and InstallUiFrameLinks fills them with lambdas that look up the dialog or
 * menu when they are called, so installing needs no finished UI. FrameStartupUi gives the back-end
 * client the same kind of access through an interface.
 */
#include "game/ui/frame/FrameLinks.h"

#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Localize.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/ProfileUi.h"
#include "game/data/TaskBox.h"
#include "game/net/online/OnlineManager.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/net/smartfox/SmartfoxPeer.h"
#include "game/platform/PlatformLinks.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/LoginMenu.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/MenuScenes.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIClickSound.h"
#include "game/world/SceneMarkers.h"

namespace vexel {

void FrameStartupUi::BeginLoading(const std::string& state) {
  // The root object takes the call while it exists, and the UI root is addressed directly
  // otherwise. EndLoading makes the same choice at its own time, not the one made here.
  if (Vexel::OH) {
    Vexel::OH->BeginLoading(state);
  } else {
    Plex2UI::BeginLoading(state);
  }
}

void FrameStartupUi::EndLoading() {
  if (Vexel::OH) {
    Vexel::OH->EndLoading();
  } else {
    Plex2UI::EndLoading();
  }
}

// Returns false and leaves onClick unused when the UI has no such menu, so the caller can tell
// that nobody will be able to press retry.
bool FrameStartupUi::OpenConnectionError(std::function<void()> onClick) {
  engine::SceneObject* menu = Plex2UI::FindObject("ConnectionError");
  if (!menu) return false;
  menu->SetActive(true);
  if (auto* button = menu->GetComponentInChildren<engine::ui::Button>(true))
    button->onClick.Set(engine::ui::Callback("ConnectionError.retry", std::move(onClick)));
  return true;
}

void FrameStartupUi::HideConnectionError() {
  if (engine::SceneObject* menu = Plex2UI::FindObject("ConnectionError")) menu->SetActive(false);
}

FrameStartupUi& StartupScreens() {
  // Created on the first call and kept until the process ends, so the reference may be stored.
  static FrameStartupUi screens;
  return screens;
}

namespace {

// The caller polls this dialog instead of passing a handler: it opens it, watches isOpen, then
// reads modalResult and text. The results are 1 for OK, -1 for cancel and 2 while unanswered.
void InstallEmailDialog() {
  EmailDialogLinks& email = EmailDialog();
  email.exists = [] { return Plex2UI::FindModal("dialog_email") != nullptr; };
  email.isOpen = [] {
    ModalChild* d = Plex2UI::FindModal("dialog_email");
    return d != nullptr && d->gameObject().activeSelf();
  };
  email.modalResult = [] {
    ModalChild* d = Plex2UI::FindModal("dialog_email");
    // A missing dialog reads as -1, the same as a cancelled one; `exists` tells the two apart.
    return d != nullptr ? d->modalResult : -1;
  };
  email.setModalResult = [](int result) {
    if (ModalChild* d = Plex2UI::FindModal("dialog_email")) d->modalResult = result;
  };
  // Still readable after OK has hidden the dialog; empty when the dialog or its input is missing.
  email.text = [] {
    ModalChild* d = Plex2UI::FindModal("dialog_email");
    auto* input = d != nullptr ? d->gameObject().GetComponentInChildren<engine::ui::Input>(true) : nullptr;
    return input != nullptr ? input->value() : std::string();
  };
  // Opened afresh: not yet answered.
  email.open = [] {
    if (ModalChild* d = Plex2UI::FindModal("dialog_email")) {
      // Written before the dialog is shown, so the answer of an earlier opening cannot be taken
      // for a new one.
      d->modalResult = 2;
      d->gameObject().SetActive(true);
    }
  };
}

}  // namespace

void InstallUiFrameLinks() {
  InstallEmailDialog();
  engine::ui::Button::clickSound = [](engine::ui::Button& button) { UIClickSound::ClickOf(button); };
  ProfileUi& profile = ProfileUi::hooks();
  profile.messageBox = [](const std::string& text) { Plex2UI::MessageBox(text, nullptr); };
  profile.toggleItemMark = [](InventarType type, int num, bool on) { Plex2UI::ToggleFIMark(type, num, on); };
  profile.toggleMark = [](std::string_view mark, bool on) { HotMarker::ToggleMark(mark, on); };
  profile.beginLightLoading = [] { Plex2UI::BeginLightLoading(); };
  profile.updateProfileCustoms = [] {
    if (HomeMenu::Instance) HomeMenu::Instance->UpdateProfileCustoms();
  };

  ObjectsHolderLinks& root = ObjectsHolderScript::links();
  root.toggleMark = [](std::string_view mark, bool on) { HotMarker::ToggleMark(mark, on); };
  // The root's call without a state text is the default loading text.
  root.beginLoading = [](std::string_view state) {
    Plex2UI::BeginLoading(state.empty() ? std::nullopt : std::optional<std::string_view>(state));
  };
  root.endLoading = [] { Plex2UI::EndLoading(); };
  // The result says whether the menu was found, not whether the player logged in.
  root.showLoginScreen = [] { return Plex2UI::FindAndOpenMenu<LoginMenu>("LogIn") != nullptr; };

  // The task box only ever switches its marks on.
  data::TaskBox::hooks().toggleMark = [](std::string_view mark) { HotMarker::ToggleMark(mark, true); };

  // The invitation's answer is the pressed button: 1 accepts.
  online::OnlineManager::links().pushBox = [](const std::string& text, std::function<void(int)> answer) {
    // The box's handler takes no argument, so the answer is read from the current box; without a
    // current box nothing is reported.
    Plex2UI::PushBox(text, [answer = std::move(answer)] {
      if (answer && vexel::MessageBox::current) answer(vexel::MessageBox::current->modalResult);
    });
  };
  online::OnlineManager::Links& manager = online::OnlineManager::links();
  manager.isSquad = [] { return MainMenu::isSquad(); };
  // No squad code reads as an empty string, so callers need no optional.
  manager.squadCode = [] { return MainMenu::SquadCode.value_or(std::string()); };
  manager.joinSquad = [](const std::string& key) {
    // Without a main menu the request to join is dropped, not kept for later.
    if (MainMenu* menu = MainMenu::meinMenu()) menu->JoinSquad(key, false);
  };
  // The flares of the menu room follow its current camera.
  LensDir::menuRoomCamera = []() -> engine::Transform* {
    MainMenu* menu = MainMenu::meinMenu();
    // Null when there is no main menu or it has no camera at the moment.
    return menu && menu->roomCamera() ? &menu->roomCamera()->transform() : nullptr;
  };
  // The battle's team choice takes the menus' preset for this room and squad once.
  BattleLinks& battle = BattleControllerScript::links();
  battle.presetedTeam = []() -> std::optional<int32_t> {
    int team = -1;
    // The test hands the team back through its argument and fails for another room or squad. A
    // preset of team 1 for room 4qabc gives 1 in that room and nothing in 4qabd.
    if (!MainMenu::ExpectedTeamInRoomAndSquad || !MainMenu::ExpectedTeamInRoomAndSquad->IsPresetedTeamKey(team))
      return std::nullopt;
    return team;
  };
  // Clearing is a call of its own, so the battle decides when the preset is used up.
  battle.resetPresetedTeam = [] {
    if (MainMenu::ExpectedTeamInRoomAndSquad) MainMenu::ExpectedTeamInRoomAndSquad->Reset();
  };
  InstallMenuScenes();
  photon::NetworkingPeer::showMessageBox = [](const std::string& text) { Plex2UI::MessageBox(text, nullptr); };
  SmartfoxPeer::showMessageBox = [](const std::string& text) { Plex2UI::MessageBox(text, nullptr); };

  // The toolkit's own localised labels read the game's tables.
  engine::ui::Localize::provider = [](const std::string& key) { return Localize::T(key); };
}

}  // namespace vexel
