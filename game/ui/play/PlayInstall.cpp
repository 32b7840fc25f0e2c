/*
 * Connects the play screens to code that knows them only through function slots: the main menu's
 * hooks, the online manager's links, the peer's join callback and the UI builder registry. Nothing
 * is built at install time. Each lambda looks up its panel, popup or lobby when it is called, so
 * installing can come before the home screen exists. Entries that need a working squad panel go
 * through HomePanel(), which makes one if necessary; several others ask SquadPanel::Home() and
 * fall back to a default when it gives null.
 */
#include "game/ui/play/PlayInstall.h"

#include <charconv>

#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/online/OnlineManager.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "game/ui/play/AccountDialogs.h"
#include "game/ui/play/CompetitiveLobby.h"
#include "game/ui/play/FriendsLobbyMenu.h"
#include "game/ui/play/OnlineMenu.h"
#include "game/ui/play/PopupOnline.h"
#include "game/ui/play/RegionSelection.h"
#include "game/ui/play/SquadPanel.h"

namespace vexel {
namespace {

// The home screen's panel, made on its object the first time it is asked for.
SquadPanel* HomePanel() {
  HomeMenu* home = HomeMenu::Instance.get();
  if (home == nullptr || !home->squadPanel) return nullptr;
  // A panel made by an earlier call is reused, so the object does not get a second one.
  if (SquadPanel* panel = home->squadPanel->GetComponent<SquadPanel>()) return panel;
  return &SquadPanel::Build(*home->squadPanel);
}

// A frame later: a join the manager runs itself is then not restarted from inside its own routine.
engine::Routine JoinNextFrame(engine::Ref<online::OnlineManager> manager, std::string room) {
  // The routine holds its own copy of the room name, because the caller's string may be gone by
  // the next frame. The manager may be gone as well, so the reference is tested again after the
  // wait.
  co_await engine::NextFrame();
  if (manager) manager->joinRoom(room);
}

}  // namespace

// The lambdas capture nothing, so no pointer to a screen can go stale inside them.
void InstallPlayLinks() {
  MenuHooks& menu = MenuHooks::hooks();
  menu.squadPanelActive = [] {
    SquadPanel* panel = SquadPanel::Home();
    return panel != nullptr && panel->gameObject().activeInHierarchy() && panel->enabled();
  };
  // The hook carries the mode as an int and the cast does not check it, so callers must pass a
  // GameType value.
  menu.squadSetModeGlobal = [](int type) {
    if (SquadPanel* panel = HomePanel()) panel->SetModeGlobal(static_cast<GameType>(type));
  };
  menu.squadMainUpdate = [] {
    if (SquadPanel* panel = HomePanel()) panel->MainUpdate();
  };
  menu.squadMemberIds = [] {
    SquadPanel* panel = HomePanel();
    return panel ? panel->SquadMemberIds() : std::vector<std::string>{};
  };
  // Reads the static member list, so it needs no panel.
  menu.squadMemberPlayerIds = [] {
    std::vector<int> ids;
    for (const auto& m : SquadPanel::SquadMembers()) ids.push_back(m.playerId);
    return ids;
  };
  // A missing panel counts as not ready, whereas setting the flag below creates the panel.
  menu.squadReady = [] {
    SquadPanel* panel = SquadPanel::Home();
    return panel != nullptr && panel->ready();
  };
  menu.setSquadReady = [](bool ready) {
    if (SquadPanel* panel = HomePanel()) panel->set_ready(ready);
  };
  menu.squadCheckCanReady = [] {
    SquadPanel* panel = HomePanel();
    return panel != nullptr && panel->CheckCanReady();
  };
  menu.squadOnLocalPlayerJoin = [] {
    if (SquadPanel* panel = HomePanel()) panel->OnLocalPlayerJoinSquad();
  };
  // With no panel there is nothing to take down, so none is built for a leave.
  menu.squadOnLocalPlayerLeave = [] {
    if (SquadPanel* panel = SquadPanel::Home()) panel->OnLocalPlayerLeaveSquad();
  };
  menu.squadGameType = [] {
    SquadPanel* panel = SquadPanel::Home();
    // teams stands in when there is no panel to ask.
    return static_cast<int>(panel ? panel->gameType() : GameType::teams);
  };

  auto& links = online::OnlineManager::links();
  links.squadLevelIndexes = [] {
    std::vector<int32_t> levels;
    // These are the raw indexes starting at 0; the mode cards add 1 before comparing them with a
    // required level.
    for (const auto& m : SquadPanel::SquadMembers()) levels.push_back(m.playerLevelIndex);
    return levels;
  };
  links.showMatchmakePopup = [] {
    if (PopupOnline* popup = PopupOnline::OfManager()) popup->MatchmakePopup();
  };
  links.startCompetitiveLobby = [](const std::string& answer) {
    if (CompetitiveLobby* lobby = CompetitiveLobby::OfManager()) lobby->Initialization(answer);
  };
  links.competitiveLobbyFull = [] {
    online::OnlineManager* manager = online::OnlineManager::Instance.get();
    // GetComponent just looks, so asking whether the lobby is full cannot add a lobby; without one
    // the answer is false.
    const CompetitiveLobby* lobby = manager ? manager->gameObject().GetComponent<CompetitiveLobby>() : nullptr;
    return lobby != nullptr && lobby->IsLobbyFull();
  };
  links.showPasswordDialog = [](const online::RoomsInfo& room) { PasswordDialog::Show(room); };
  // The password dialog's join, once the peer has taken the password: the manager joins the room.
  photon::NetworkingPeer::joinRoomByName = [](const std::string& room) {
    online::OnlineManager* manager = online::OnlineManager::Instance.get();
    // With no manager there is nothing to run the delayed routine, so the network joins at once.
    if (manager == nullptr) {
      DizuvoNetwork::JoinRoom(room);
      return;
    }
    manager->StartRoutine(JoinNextFrame(engine::Ref<online::OnlineManager>(manager), room));
  };

  // Pairs each screen name with the function that fills its object; the builders are passed here,
  // not called. OnlineMenu supplies two screens, the second under a literal name.
  UIRootBuilder::Register(OnlineMenu::kName, OnlineMenu::Build);
  UIRootBuilder::Register("dialog_infoCompetitive", OnlineMenu::BuildCompetitiveInfo);
  UIRootBuilder::Register(FriendsLobbyMenu::kName, FriendsLobbyMenu::Build);
  UIRootBuilder::Register(NewServerDialog::kName, NewServerDialog::Build);
  UIRootBuilder::Register(NameDialog::kName, NameDialog::Build);
  UIRootBuilder::Register(PasswordDialog::kName, PasswordDialog::Build);
  UIRootBuilder::Register(PromocodeDialog::kName, PromocodeDialog::Build);
  UIRootBuilder::Register(RateappDialog::kName, RateappDialog::Build);
  UIRootBuilder::Register(SelectServerDialog::kName, SelectServerDialog::Build);
}

}  // namespace vexel
