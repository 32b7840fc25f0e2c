/*
 * Turns player records into rows and ticked rows into squad invitations. Enabling the object,
 * switching a tab, a finished clan refresh and a friend-list message all end in Invalidate, which
 * redraws the rows from the cached list of the current tab. Clicks on rows change the toggles, and
 * the invite button counts them against the squad limit before OnOnvite sends. Most outside calls
 * go through Links, so other functions can be put in their place. Fill has to come first, because
 * Invalidate returns at once without a grid and a row template.
 */
#include "game/social/friends/InviteOnlineDialog.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tools.h"
#include "game/app/AuxFunc.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/Clans.h"
#include "game/data/GameParamsScript.h"
#include "game/net/online/OnlineManager.h"
#include "game/social/chat/ChatManager.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/play/NetworkTargets.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(InviteOnlineDialog, onInviteButtonClick, OnUpdatedFriendList)

using engine::ui::Tools;

// The globals are looked up when a function is called, not here, so a dialog built before they
// exist still finds them later. Where one is checked and missing, the result is an empty list,
// zero or no action.
InviteOnlineDialog::Links InviteOnlineDialog::Links::Default() {
  Links l;
  l.friends = [] {
    if (!Vexel::OH) return std::vector<FriendRecord>{};
    Vexel::OH->UpdateFriendList();
    return Vexel::OH->filteredFriends();
  };
  l.clanMates = [] {
    // Records are copied and null members skipped, so the dialog's list does not depend on the
    // clan object that a later refresh replaces.
    std::vector<FriendRecord> out;
    if (Vexel::GPS && Vexel::GPS->clan())
      for (const auto& m : Vexel::GPS->clan()->members)
        if (m) out.push_back(*m);
    return out;
  };
  // Calls loaded only when a clan was parsed and stored; on any early return the dialog keeps what
  // it already shows.
  l.refreshClan = [](std::function<void()> loaded) {
    data::Clans::Refresh(
        [loaded](const std::string& answer) {
          // With exceptions turned off, a failed parse gives a discarded value, which is not an
          // object and so ends at the next check.
          const auto j = nlohmann::json::parse(answer, nullptr, false);
          if (!j.is_object() || !j.contains("info") || !Vexel::GPS) return;
          auto clan = data::Clans::parseClan(j["info"]);
          if (!clan) return;
          clan->members = data::Clans::parseMembers(j.value("members", nlohmann::json::array()));
          // The clan is stored before loaded runs, because the dialog's callback reads the members
          // back through clanMates, which looks at this same clan.
          Vexel::GPS->set_clan(clan);
          online::OnlineManager::FindFriends();
          loaded();
        },
        false);
  };
  l.squadChannel = [] {
    chat::IChatManager* c = chat::ChatManager::ChatInstance();
    // No chat and no member list both become an empty list, which Invalidate takes as nobody being
    // in the squad.
    return c ? c->GetMembers(2, std::nullopt).value_or(std::vector<std::string>{}) : std::vector<std::string>{};
  };
  l.squadLimit = [] { return Vexel::GPS ? Vexel::GPS->getGameTypeConfig(GameType::teams).maxPlayrsSquad : 0; };
  l.squadCode = [] { return MainMenu::SquadCode; };
  l.joinSquad = [](const std::string& code, bool master) {
    if (MainMenu* menu = MainMenu::meinMenu()) menu->JoinSquad(code, master);
  };
  l.inviteUser = [](const std::string& id, const std::string& code) {
    if (MainMenu* menu = MainMenu::meinMenu()) menu->InviteUserToSquad(id, code);
  };
  l.messageBox = [](const std::string& text) { Plex2UI::MessageBox(text, nullptr); };
  l.ownId = [] { return Vexel::SS ? Vexel::SS->serverId() : 0; };
  l.random = [] { return engine::Random::Range(0, 2147483647); };
  return l;
}

InviteOnlineDialog& InviteOnlineDialog::Fill(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<InviteOnlineDialog>();
  engine::SceneObject& scroll = Tools::AddChild(dialog, "scroll");
  scroll.AddComponent<engine::ui::Panel>().set_depth(61);
  d.container = &scroll.AddComponent<engine::ui::ScrollView>();
  d.container->movement = engine::ui::ScrollView::Movement::Vertical;
  auto& g = Tools::AddChild(scroll, "grid").AddComponent<engine::ui::Grid>();
  g.arrangement = engine::ui::Grid::Arrangement::Vertical;
  g.sorting = engine::ui::Sorting::Vertical;
  g.cellHeight = 44;
  // Builds one row. The box is 40 high in a grid cell of 44, which leaves 4 between neighbouring
  // rows.
  d.itemTemplate = std::make_shared<engine::Template>("invitee", [](engine::SceneObject& root) {
    auto& box = Tools::AddWidget<engine::ui::Widget>(root, "box", 62);
    box.SetDimensions(400, 40);
    Tools::AddWidgetCollider(root);
    auto& item = root.AddComponent<InviteItem>();
    item.title = &Tools::AddWidget<engine::ui::Label>(root, "title", 63);
    // The row's click flips the toggle (onItemClick); the toggle itself takes no clicks.
    item.toggle = &Tools::AddChild(root, "check").AddComponent<engine::ui::Toggle>();
    item.button = &root.AddComponent<engine::ui::Button>();
    engine::SceneObject& mark = Tools::AddChild(root, "invited");
    mark.SetActive(false);
    item.mode = &mark;
  });
  // The order of the names matters: a tab's position in tabs becomes _currentTab, and the rest of
  // the code takes 1 to mean the clan.
  for (const char* name : {"friendsTab", "clanTab"}) {
    auto& box = Tools::AddWidget<engine::ui::Widget>(dialog, name, 61);
    box.SetDimensions(150, 40);
    Tools::AddWidgetCollider(box.gameObject());
    auto& t = box.gameObject().AddComponent<engine::ui::Toggle>();
    t.group = 83;
    // tabs is empty only on the first pass, so friendsTab starts active, in line with the initial
    // _currentTab of 0.
    t.startsActive = d.tabs.empty();
    t.onChange.Add(engine::ui::Callback(&d, "onFilterClick", [&d] { d.onFilterClick(engine::ui::Toggle::current); }));
    d.tabs.emplace_back(&box.gameObject());
  }
  d._createSquadOrInviteLabel = &Tools::AddWidget<engine::ui::Label>(dialog, "caption", 61);
  auto& invite = Tools::AddWidget<engine::ui::Widget>(dialog, "invite", 61);
  invite.SetDimensions(150, 50);
  Tools::AddWidgetCollider(invite.gameObject());
  invite.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
      engine::ui::Callback(&d, "onInviteButtonClick", [&d] { d.onInviteButtonClick(); }));
  auto& code = Tools::AddWidget<engine::ui::Widget>(dialog, "squadId", 61);
  code.SetDimensions(150, 50);
  code.transform().set_localPosition(engine::Vector3(-170.0f, 0, 0));
  Tools::AddWidgetCollider(code.gameObject());
  code.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
      engine::ui::Callback(&d, "onSquaIDClick", [&d] { d.onSquaIDClick(); }));
  return d;
}

// Searches on first use and keeps the result; it searches again only while the kept reference is
// empty. Without a container it returns null.
engine::ui::Grid* InviteOnlineDialog::grid() {
  if (!_grid && container)
    _grid = engine::Ref<engine::ui::Grid>(container->gameObject().GetComponentInChildren<engine::ui::Grid>(true));
  return _grid.get();
}

void InviteOnlineDialog::Open(int) { gameObject().SetActive(true); }

void InviteOnlineDialog::Start() { play::ListenToNetwork(gameObject()); }

void InviteOnlineDialog::OnDestroy() { play::StopListeningToNetwork(gameObject()); }

void InviteOnlineDialog::OnUpdatedFriendList() {
  // Reads the holder directly, because the default links.friends would first call UpdateFriendList
  // again while an update is being handled. Without a holder the old list stays and is redrawn.
  if (Vexel::OH) _listItemsFriends = Vexel::OH->filteredFriends();
  Invalidate();
}

void InviteOnlineDialog::onSquaIDClick() {
  Plex2UI::FindAndOpenDialog("dialog_squad_idZR");
  gameObject().SetActive(false);
}

// Draws at once from the cached lists, then again when the clan refresh reports back. The current
// tab and the ticks are not reset here, so they carry over from the last time the dialog was open.
void InviteOnlineDialog::OnEnable() {
  if (links.friends) _listItemsFriends = links.friends();
  RefreshClan();
  Invalidate();
  if (_createSquadOrInviteLabel)
    _createSquadOrInviteLabel->set_text(Localize::T(links.squadCode && links.squadCode() ? "ui_invite" : "ui_competwithsquad"));
}

void InviteOnlineDialog::RefreshClan() {
  if (!links.refreshClan) return;
  // The answer may come after the dialog is gone, so the callback holds a Ref and checks it
  // instead of capturing this.
  links.refreshClan([self = engine::Ref<InviteOnlineDialog>(this)] {
    InviteOnlineDialog* d = self.get();
    if (d == nullptr) return;
    // On the friends tab the clan list is left alone; onFilterClick takes it when the player
    // switches over.
    if (d->_currentTab == 1 && d->links.clanMates) d->_listItemsClanmates = d->links.clanMates();
    d->Invalidate();
  });
}

void InviteOnlineDialog::onFilterClick(engine::ui::Toggle* toggled) {
  // A toggle that was just switched off also reports a change; only the one now on selects a tab.
  if (toggled == nullptr || !toggled->value()) return;
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i].get() == &toggled->gameObject()) _currentTab = static_cast<int>(i);
  // A lone tab is taken as the clan tab: the loop gives it index 0, and this turns it into 1.
  if (tabs.size() == 1) _currentTab = 1;
  if (_currentTab == 1) {
    // The members already known are shown straight away, and the refresh redraws them once newer
    // data is in.
    _listItemsClanmates = links.clanMates ? links.clanMates() : std::vector<FriendRecord>{};
    RefreshClan();
  } else if (links.friends) {
    _listItemsFriends = links.friends();
  }
  Invalidate();
}

// Rebuilds the visible rows without touching their toggles, so ticks survive a redraw and a change
// of tab.
void InviteOnlineDialog::Invalidate() {
  engine::ui::Grid* g = grid();
  if (g == nullptr || !itemTemplate) return;
  // Every pooled row is hidden first, and the loop below shows again those still listed; otherwise
  // players of the other tab would stay visible.
  for (auto& [id, row] : _objectsPool)
    if (row) row->gameObject().SetActive(false);
  std::vector<FriendRecord> list = _currentTab == 1 ? _listItemsClanmates : _listItemsFriends;
  // Online players come first, and within each group names run in descending order, so "zoe"
  // stands above "anna". The sort works on a copy, leaving the cached list in its own order.
  std::stable_sort(list.begin(), list.end(), [](const FriendRecord& a, const FriendRecord& b) {
    if (a.online() != b.online()) return a.online();
    if (!a.name.empty() && !b.name.empty()) return a.name > b.name;
    return false;
  });
  // Member ids are text and are compared with the row's id as text. Fewer than two members do not
  // count as a squad: {"100", "2"} hides row 2, while {"2"} alone hides nobody.
  const std::vector<std::string> channel = links.squadChannel ? links.squadChannel() : std::vector<std::string>{};
  const int own = links.ownId ? links.ownId() : 0;
  int shown = 0;
  // The cap counts records looked at, not rows shown: if 20 of the first 300 are filtered out, 280
  // rows appear.
  for (size_t i = 0; i < std::min(list.size(), kMaxRows); ++i) {
    const FriendRecord& f = list[i];
    // Outside the clan tab only records with friendType 1 are listed; clan members are taken
    // whatever their type. The player's own record is left out on both tabs.
    if ((_currentTab != 1 && f.friendType != 1) || f.id == own) continue;
    InviteItem* row = nullptr;
    if (auto it = _objectsPool.find(f.id); it != _objectsPool.end() && it->second) {
      row = it->second.get();
    } else {
      engine::SceneObject* o =
          engine::Instantiate(*itemTemplate, engine::Vector3::zero, engine::Quaternion::identity, &g->transform());
      row = o ? o->GetComponent<InviteItem>() : nullptr;
      if (row == nullptr) continue;
      _objectsPool[f.id] = engine::Ref<InviteItem>(row);
      // The click handler is added only when the row is created. Adding it on reuse would make one
      // click flip the toggle several times.
      if (row->button)
        row->button->onClick.Add(engine::ui::Callback(this, "onItemClick", [self = engine::Ref<InviteOnlineDialog>(this),
                                                                            r = engine::Ref<InviteItem>(row)] {
          if (self && r) self->onItemClick(*r);
        }));
    }
    row->gameObject().SetActive(true);
    // The height only carries the order: records 0 and 2 get 0 and -2, and the grid, which sorts
    // vertically, does the spacing.
    row->transform().set_localPosition(engine::Vector3(0, -static_cast<float>(i), 0));
    ++shown;
    if (row->title) {
      // The number is given before the squad check, so hiding a squad member leaves a gap and the
      // list may start at 2.
      row->title->set_text(std::to_string(shown) + ". " + engine::ui::text::StripSymbolsFully(f.name));
      // Online and not playing gives (0, 1, 0), green; everyone else gets (1, 1, 1), white.
      const float x = f.online() && !f.play ? 0.0f : 1.0f;
      row->title->set_color(engine::Color(x, 1, x, 1));
    }
    row->id = f.id;
    row->uid = f.uid;
    if (row->mode) row->mode->SetActive(false);
    // Already in the squad.
    if (channel.size() >= 2)
      for (const std::string& member : channel)
        if (member == std::to_string(f.id)) row->gameObject().SetActive(false);
  }
  // Layout is requested once, after the last row has its final position and visibility.
  g->set_repositionNow(true);
  if (container) container->ResetPosition();
}

void InviteOnlineDialog::onItemClick(InviteItem& row) {
  if (row.mode) row.mode->SetActive(true);
  if (!row.toggle) return;
  row.toggle->set_value(!row.toggle->value());
  // Any earlier entry is removed before the row is added, so a row is held once and a fresh tick
  // makes it the newest.
  std::erase_if(_selectedItems, [&row](const engine::Ref<InviteItem>& r) { return r.get() == &row; });
  if (row.toggle->value()) _selectedItems.emplace_back(&row);
  // The list runs from oldest to newest tick. Ticking rows 1 to 5 makes five entries, so row 1 is
  // unticked and dropped, leaving 2, 3, 4 and 5.
  while (_selectedItems.size() > kMaxSelected) {
    if (InviteItem* oldest = _selectedItems.front().get())
      if (oldest->toggle) oldest->toggle->set_value(false);
    _selectedItems.erase(_selectedItems.begin());
  }
}

std::vector<std::string> InviteOnlineDialog::GetSelectedItemsIds() const {
  std::vector<std::string> ids;
  // Reads the toggles of the whole pool, hidden rows included, so ticks made on the other tab
  // count too. The map gives the ids in ascending order.
  for (const auto& [id, row] : _objectsPool)
    if (row && row->toggle && row->toggle->value()) ids.push_back(std::to_string(row->id));
  // The player takes a place in the squad as well, so four ticked rows make five ids to hold
  // against the limit.
  ids.push_back(std::to_string(links.ownId ? links.ownId() : 0));
  return ids;
}

void InviteOnlineDialog::onInviteButtonClick() {
  const std::vector<std::string> ids = GetSelectedItemsIds();
  if (ids.empty()) return;
  int limit = links.squadLimit ? links.squadLimit() : 0;
  // A missing or non-positive limit becomes 5, just enough for four ticked players and the
  // inviter.
  if (limit < 1) limit = 5;
  // With a limit of 4 and four ticked rows there are five ids, so the message appears, nothing is
  // sent and the dialog stays open.
  if (limit < static_cast<int>(ids.size())) {
    if (links.messageBox) links.messageBox(Localize::Format("ui_getinviteerrorcount", limit));
    return;
  }
  OnOnvite();
  if (ModalChild* modal = GetComponent<ModalChild>()) modal->CloseOk();
  else gameObject().SetActive(false);
}

// Joins before returning the code, so invitations sent with it follow the join. The test's number
// 678 gives "QQQQWQE".
std::string InviteOnlineDialog::NewSquad(const Links& links) {
  std::string code = AuxFunc::GetLatin1Code(links.random ? links.random() : 0, 7);
  if (links.joinSquad) links.joinSquad(code, true);
  return code;
}

// Makes no limit check of its own; that is done in onInviteButtonClick. With nobody ticked and no
// squad yet, a squad is still made and no invitation goes out.
void InviteOnlineDialog::OnOnvite() {
  const std::vector<std::string> ids = GetSelectedItemsIds();
  if (ids.empty()) return;
  std::optional<std::string> code = links.squadCode ? links.squadCode() : std::nullopt;
  if (!code) code = NewSquad(links);
  const std::string own = std::to_string(links.ownId ? links.ownId() : 0);
  for (const std::string& id : ids)
    if (id != own && links.inviteUser) links.inviteUser(id, *code);
}

}  // namespace vexel
