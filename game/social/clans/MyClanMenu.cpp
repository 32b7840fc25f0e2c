/*
 * Drives the player's own clan screen on top of ClanMenu. OnEnable takes the clan from the game
 * parameters and starts loading; Invalidate and ClanWarTick then set which buttons the player's
 * role allows. Leaving runs from onLeaveClick through a confirmation and a server request to
 * onLeaveAns. A clan war runs from onOpenWar, which checks the squad before anything is sent,
 * through the online manager's search to the "play" command for the squad. Answers may arrive
 * after the screen is gone, so the callbacks hold a Ref to it.
 */
#include "game/social/clans/MyClanMenu.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/TaskBox.h"
#include "game/net/online/OnlineManager.h"
#include "game/ui/frame/HeadPanel.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/play/PlayChat.h"
#include "game/ui/play/PlaylistModePlay.h"
#include "game/ui/play/SquadPanel.h"

namespace vexel {

namespace {

// A squad command on the squad's channel; the squad panel checks its sender.
void SendSquad(const std::string& word, const std::string& argument) {
  // The word goes out both as the message text and as the command. With no current chat the
  // command is dropped and the caller is not told.
  if (PlayChat* chat = PlayChat::Current()) chat->SendTextMessage(PlayChat::kSquadSlot, word, word, argument);
}

}  // namespace

void MyClanMenu::OnEnable() {
  ClanMenu::OnEnable();
  const GameParamsScript* gps = Vexel::GPS.get();
  // Without a clan the screen keeps its former _info and nothing is loaded.
  if (gps == nullptr || !gps->clan()) return;
  _info = gps->clan();
  const bool leader = _info->myRole() > data::ClanRole::officer || _info->isOwnedByCurrentPlayer();
  if (settingsButton) settingsButton->SetActive(leader);
  if (upgradeButton) upgradeButton->SetActive(leader);
  LoadAndShow();
}

void MyClanMenu::onLeaveClick() {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || !gps->clan()) return;
  const data::ClanInfo& clan = *gps->clan();
  bool admin = false;
  for (const auto& m : clan.members) admin = admin || (m && m->role == data::ClanRole::admin);
  // An owner of a clan of three needs an admin among the members to get past this; an owner who is
  // the only member may leave at once.
  if (clan.myRole() == data::ClanRole::owner && clan.members.size() > 1 && !admin) {
    Plex2UI::MessageBox(Localize::T("ui_noadmintoleaveclan"), nullptr);
    return;
  }
  engine::Ref<MyClanMenu> self(this);
  // The id is copied because the confirmation is answered later, when the clan object may have
  // been replaced.
  const int clanId = clan.id;
  Plex2UI::ConfirmationDialog(Localize::T("ui_confirmleaveclan"), [self, clanId] {
    MyClanMenu* screen = self.get();
    ServerScript* ss = Vexel::SS.get();
    // The dialog's callback is not proof of consent: only modalResult 1 sends the request.
    if (screen == nullptr || ss == nullptr || MessageBox::current == nullptr ||
        MessageBox::current->modalResult != 1) return;
    ss->Request(836, {{"cid", std::to_string(clanId)}}, ServerCallback([self](const std::string& answer) {
                  if (MyClanMenu* s = self.get()) s->onLeaveAns(answer);
                }),
                false);
  });
}

void MyClanMenu::OnFindClanClick() {
  if (Plex2Menu* menu = Plex2Menu::instance()) menu->OpenTab("findclan_menu", true);
}

void MyClanMenu::onLeaveAns(const std::string& answer) {
  // Any answer drops the clan here: the next profile load brings back a membership the back end kept.
  if (answer != "1") {
    // Read before set_clan(nullptr) below, after which the id could no longer be logged. The
    // answer is cut to 64 characters to keep the log line short.
    const int clanId = Vexel::GPS && Vexel::GPS->clan() ? Vexel::GPS->clan()->id : 0;
    engine::Log::Warning("clans: leaving clan " + std::to_string(clanId) + " got the answer \"" + answer.substr(0, 64) +
                         "\"; the clan is dropped until the next load");
  }
  if (GameParamsScript* gps = Vexel::GPS.get()) gps->set_clan(nullptr);
  data::TaskBox::removeStory(101);
  if (Plex2Menu* menu = Plex2Menu::instance(); menu != nullptr && menu->head) menu->head->CloseAndPop(nullptr);
}

}  // namespace vexel

namespace vexel {

void MyClanMenu::Invalidate() {
  ClanMenu::Invalidate();
  // With no clan the buttons keep the state they had.
  if (!_info) return;
  const data::ClanRole role = _info->myRole();
  const bool owner = _info->isOwnedByCurrentPlayer();
  if (settingsButton) settingsButton->SetActive(role > data::ClanRole::officer || owner);
  // True for roles up to old, unless the player owns the clan; it hides both the upgrade button
  // and the request page.
  const bool plain = role <= data::ClanRole::old && !owner;
  const GameParamsScript* gps = Vexel::GPS.get();
  const size_t upgrades = gps != nullptr ? gps->clanConfig.clanUpgrades.size() : 0;
  // The level serves as an index into the upgrades: with 4 of them, level 3 still shows the button
  // and level 4 hides it. Without game parameters the count is 0 and the button is hidden.
  if (upgradeButton) upgradeButton->SetActive(!plain && _info->level >= 0 && static_cast<size_t>(_info->level) < upgrades);
  // The join-request page is for those who decide on requests of a closed clan.
  if (tabs.size() > 2 && requestsFilter) requestsFilter->SetActive(!plain && _info->clanType == 0);
}

void MyClanMenu::ClanWarTick() {
  ClanMenu::ClanWarTick();
  // Exactly one of the button and the blocking label is on; a screen without a clan shows the
  // label.
  const bool member = _info && _info->myRole() > data::ClanRole::def;
  if (clanWarBtn) clanWarBtn->SetActive(member);
  if (blockClanWarLabel) blockClanWarLabel->SetActive(!member);
}

void MyClanMenu::onOpenWar() {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || !gps->clan()) return;
  // Game types lie one above the clan-war modes, so mode 0 asks for the limits of type 1. The same
  // number goes to the squad and to the search.
  const GameType type = static_cast<GameType>(static_cast<int>(IsClanWar().mode) + 1);
  const std::optional<int> min = gps->clanWarConfig.FindMinimalPlayersCount(type);
  if (!min) {
    engine::Log::Error("clans: there is no minimal players count for the clan-war type " +
                       std::to_string(static_cast<int>(type)) + "; the war is not started");
    return;
  }
  const auto refuse = [](const std::string& text) { Plex2UI::MessageBox(text, nullptr); };
  const std::string tooFew = Localize::Format("uI_startclanerror", *min);
  // A player without a squad, or one who is not its master, gets the same text as a squad that is
  // too small.
  if (!MainMenu::isSquad() || !MainMenu::isSquadMaster()) return refuse(tooFew);
  const std::vector<SquadPanel::UserStatistic> members = SquadPanel::SquadMembers();
  const int n = static_cast<int>(members.size());
  // With a minimum of 3 and a team size of 5, a squad of 2 is refused here and one of 6 by the
  // next check.
  if (n < *min) return refuse(tooFew);
  const int max = PlaylistModePlay::GetMaxPlayersInTeamByGameType(type);
  if (n > max) return refuse(Localize::Format("uI_cwerrormaxsquadplayers", max));
  const int clanId = gps->clan()->id;
  // A member whose clan is not known is refused like one from another clan.
  for (const SquadPanel::UserStatistic& m : members)
    if (!m.clan || m.clan->id != clanId) return refuse(tooFew);
  // Looked up before the first squad command, so the squad does not hear of a search that cannot
  // start.
  online::OnlineManager* manager = online::OnlineManager::Instance.get();
  if (manager == nullptr) {
    engine::Log::Warning("clans: no online manager to search for a clan war");
    return;
  }
  SendSquad("fakePlay", std::to_string(static_cast<int>(type)));
  manager->OnCancel.push_back([] { SendSquad("reset", "1"); });
  engine::Ref<MyClanMenu> self(this);
  manager->QuickPlaySquad(
      static_cast<int32_t>(type),
      [self](const std::string& answer) {
        // The squad waits for the room even when the screen is gone.
        if (MyClanMenu* screen = self.get()) screen->cbDone(answer);
        else SendSquad("play", answer);
      },
      {}, n, -1);
}

void MyClanMenu::cbDone(const std::string& answer) { SendSquad("play", answer); }

}  // namespace vexel
