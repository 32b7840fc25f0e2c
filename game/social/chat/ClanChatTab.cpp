/*
 * Runs the clan page of the chat window: stored history, live channel lines, sending and the
 * member list. History and new lines both go into _chatRows, and InvalidateMessages rebuilds the
 * visible rows from there, so nothing should add message widgets directly. Lines that arrive while
 * the page is hidden wait in _cachedMessages until OnActivate. The member list comes through a
 * chain of answers, from RefreshClan to onClanLoaded to onProfiles to InvalidateMembers. Callbacks
 * hold a Ref to the page and check it, because the page may be gone when an answer arrives.
 */
#include "game/social/chat/ClanChatTab.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Table.h"
#include "engine/ui/Text.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/data/Clans.h"
#include "game/net/online/OnlineManager.h"
#include "game/social/chat/ChatItem.h"
#include "game/social/chat/ChatMemberItem.h"
#include "game/social/chat/ChatNew.h"

namespace vexel::chat {


namespace {

// Null covers every case of having no clan: no links, no clan function, or a function that returns
// null. The pointer is fetched anew at each use because onClanLoaded replaces the record.
data::ClanInfo* ClanOf(const ChatWindowLinks* l) { return l && l->env.clan ? l->env.clan() : nullptr; }

}  // namespace

int ClanChatTab::Now() const { return static_cast<int>(engine::Time::time()); }

// Having no clan is not a failure. The page then starts without channel or history, and OnActivate
// catches up once a clan is there.
bool ClanChatTab::Initialize() {
  if (!MenuChatTab::Initialize()) return false;
  if (data::ClanInfo* clan = ClanOf(links())) {
    _clainId = clan->id;
    if (IChatManager* chat = Fresh(registered_)) chat->AddClient(this);
    if (IChatManager* chat = Chat()) chat->JoinChannel(_clanChatId, clan->ChatKey());
    historyMade_ = true;
    StartHistory();
  }
  return true;
}

void ClanChatTab::StartHistory() {
  if (!clanLinks.recv) {
    engine::Log::MissingHook("ClanChatTab", "recv");
    return;
  }
  // Each request gets a new number, and an answer counts only if its number is still the latest.
  // If request 4 starts while 3 is pending, the answer to 3 is dropped and leaves the running flag
  // to 4.
  const uint64_t pass = ++historyPass_;
  // Set before the call because recv may answer before it returns, as the default link does
  // without a back-end client. Set afterwards, the flag would stay on with no request pending.
  historyRunning_ = true;
  historyStarted_ = engine::Time::time();
  if (ChatNew* window = chatView()) window->SwitchLoadingVisibility(true);
  clanLinks.recv(_clainId, _chatRows.mid(),
                 [self = engine::Ref<ClanChatTab>(this), pass](std::optional<std::string> answer) {
                   ClanChatTab* page = self.get();
                   if (page == nullptr || pass != page->historyPass_) return;
                   page->historyRunning_ = false;
                   if (answer && page->_chatRows.ReadResponce(*answer)) {
                     // Stored only after ReadResponce has accepted the answer, so mid() already
                     // includes the new rows.
                     if (page->clanLinks.setTop) page->clanLinks.setTop(page->_chatRows.mid());
                     page->InvalidateMessages();
                   }
                   if (ChatNew* window = page->chatView()) window->SwitchLoadingVisibility(false);
                 });
}

// Brings the widgets in line with _chatRows, matching them by row key. Known keys keep their
// widget and are bound again, new keys get one, and widgets whose key has gone are destroyed. A
// live line replaced by its stored copy has a new key, so its widget is made anew.
void ClanChatTab::InvalidateMessages() {
  if (!_chatRows.held()) return;
  ChatNew* window = chatView();
  std::map<uint64_t, engine::Ref<ChatItem>> kept;
  const std::string own = LocalId();
  for (const ClanChatRow& row : _chatRows.rows()) {
    ChatLine m;
    // Stored rows are masked as live ones are (masking an own, already masked line changes nothing).
    m.text = Received(row.text);
    if (window) m.text = std::string(window->chatFilter().textFilter(m.text));
    m.username = Received(row.nick);
    m.senderId = row.player.empty() ? std::string("0") : row.player;
    m.time = row.sendtime.value_or(0);
    ChatItem* item = nullptr;
    if (auto it = _messagesLog.find(row.key); it != _messagesLog.end() && it->second) {
      item = it->second.get();
      item->Bind(m, {});
    } else {
      item = MakeRow(m.senderId == own ? _myMessageTemplate : _otherMessageTemplate, m);
    }
    // A row whose widget could not be made is left out, so the next call tries it again.
    if (item != nullptr) kept[row.key] = engine::Ref<ChatItem>(item);
  }
  // If rows 5 and 6 remain of 4, 5 and 6, only the widget of row 4 is destroyed here.
  for (auto& [key, item] : _messagesLog)
    if (item && !kept.count(key)) engine::Object::Destroy(&item->gameObject());
  _messagesLog = std::move(kept);
  if (_grid) _grid->set_repositionNow(true);
  if (window) window->ResetScroll();
}

void ClanChatTab::AddMessageToChat(const ChatLine& message) {
  ClanChatRow row;
  row.text = message.text;
  row.player = message.senderId;
  row.nick = message.username;
  row.sendtime = Now();
  _chatRows.Append(std::move(row));
  InvalidateMessages();
}

// A line passes the slot, sender, age and membership checks before its text is used. The message
// needs at least two parts, the second being the text; more than two mean a command, which is not
// shown.
void ClanChatTab::OnTextMessageLogReceivedEvent(int slot, const std::string& sender, const ChatMessage* message,
                                                int time, int) {
  if (slot != _clanChatId || message == nullptr || message->size() < 2) return;
  if (sender == LocalId()) return;  // added when sent
  // With the clock at 100, a line stamped 94 is dropped and one stamped 95 is kept.
  if (time < Now() - 5) return;     // older lines come with the history
  ChatNew* window = chatView();
  if (window == nullptr) return;
  // Only the clan's members speak on its channel (anyone may subscribe to a
  // channel name), and where the channel lists its members, only they.
  const data::ClanInfo* clan = ClanOf(links());
  const data::ClanMember* member = nullptr;
  if (clan != nullptr)
    for (const auto& m : clan->members)
      if (m && std::to_string(m->id) == sender) member = m.get();
  // When the service gives no member list, or an empty one, the clan record alone decides.
  const auto listed = Chat() ? Chat()->GetMembers(_clanChatId, std::nullopt) : std::nullopt;
  if (member == nullptr ||
      (listed && !listed->empty() && std::find(listed->begin(), listed->end(), sender) == listed->end())) {
    engine::Log::Warning("ClanChatTab: line from " + sender + ", who is not in the clan channel, dropped");
    return;
  }
  ChatLine line;
  line.text = Received((*message)[1]);
  // The clan's own record of the sender names the line, not the sender's words.
  line.username = Received(member->name);
  line.senderId = sender;
  line.time = time;
  if (!window->chatFilter().PreFilter(line, _messagesLog)) return;
  if (message->size() > 2) return;  // a command
  if (gameObject().activeInHierarchy()) {
    AddMessageToChat(line);
  } else {
    // Kept out of _chatRows until the page is opened; the unread count grows by one with each
    // cached line.
    _cachedMessages.push_back(std::move(line));
    set_UnreadedMessagesCount(UnreadedMessagesCount() + 1);
  }
}

// Sends the text twice, to the back end for the history and over the channel for members who are
// online, then shows it locally. A line refused by PreFilter goes nowhere.
void ClanChatTab::SendToChat(const std::string& text) {
  if (text.empty()) return;
  ChatNew* window = chatView();
  if (window == nullptr) return;
  const ChatWindowLinks* l = links();
  ChatLine m;
  m.text = text;
  m.senderId = LocalId();
  m.username = l && l->env.nick ? l->env.nick() : std::string();
  m.time = Now();
  if (!window->chatFilter().PreFilter(m, _messagesLog)) return;
  if (clanLinks.send) clanLinks.send(_clainId, text);
  else engine::Log::MissingHook("ClanChatTab", "send");
  if (Chat()) Chat()->SendTextMessage(_clanChatId, text, std::nullopt, "");
  // Shown at once, since the receiving side ignores lines with the player's own id.
  AddMessageToChat(m);
}

// Widgets and rows have to go together. Clear() also resets held(), after which InvalidateMessages
// returns early and would not remove leftover widgets.
void ClanChatTab::ClearShown() {
  for (auto& [key, item] : _messagesLog)
    if (item) engine::Object::Destroy(&item->gameObject());
  _messagesLog.clear();
  _chatRows.Clear();
}

void ClanChatTab::JoinClanChannel() {
  if (const data::ClanInfo* clan = ClanOf(links()); clan && Chat()) {
    if (IChatManager* chat = Fresh(registered_)) chat->AddClient(this);
    Chat()->JoinChannel(_clanChatId, clan->ChatKey());
  }
}

// Clearing resets mid() to 0, so the history is requested from the beginning and can fill in lines
// missed while offline.
void ClanChatTab::OnDisconnected() {
  ClearShown();
  if (ClanOf(links()) != nullptr) {
    StartHistory();
    JoinClanChannel();
  }
}

void ClanChatTab::OnActivate() {
  MenuChatTab::OnActivate();
  ChatNew* window = chatView();
  if (window == nullptr) return;
  const data::ClanInfo* clan = ClanOf(links());
  window->ActivateChat(clan != nullptr);
  if (clan != nullptr) {
    if (_clainId != clan->id) {
      _clainId = clan->id;
      // Also resets the newest id. The old clan's value would otherwise make ReadResponce skip the
      // new clan's lower ids.
      ClearShown();
      JoinClanChannel();
      // Applies when Initialize found no clan and so made no request.
      if (!historyMade_) {
        historyMade_ = true;
        StartHistory();
      }
    }
    // A request that has run too long is replaced by a new one, whose higher pass number shuts out
    // a late answer to the first.
    if (historyRunning_ && engine::Time::time() > historyStarted_ + kHistoryWatchDog) StartHistory();
    std::vector<ChatLine> cached;
    // Swapping empties the member list first, so the loop walks a local copy that nothing else can
    // append to.
    cached.swap(_cachedMessages);
    for (const ChatLine& line : cached) AddMessageToChat(line);
  } else {
    ClearShown();
    if (Chat()) Chat()->DisconnectChannel(_clanChatId);
  }
  set_UnreadedMessagesCount(0);
  RefreshClan();
  ListenToStatus(true);
  // Zero means not subscribed. The test keeps a repeated activation from adding a second handler,
  // and OnDeactivate resets it.
  if (rebuild_ == 0)
    rebuild_ = online::OnlineManager::OnFriendRebuildEvent.Add([self = engine::Ref<ClanChatTab>(this)] {
      if (self) self->RepositionMembers();
    });
}

void ClanChatTab::OnDeactivate() {
  MenuChatTab::OnDeactivate();
  ListenToStatus(false);
  if (rebuild_ != 0) online::OnlineManager::OnFriendRebuildEvent.Remove(rebuild_);
  rebuild_ = 0;
}

void ClanChatTab::ListenToStatus(bool on) {
  if (on) {
    if (IChatManager* chat = Fresh(statusListening_)) {
      statusOn_.Remove(this, nullptr);
      statusOn_.Add(chat, this);
    }
  } else if (statusListening_) {
    statusOn_.Remove(this, Chat());
    statusListening_ = 0;
  }
}

void ClanChatTab::OnUserChangeStatus(const std::string&, int) { RepositionMembers(); }

// Does nothing before initialisation or without a clan. Status listening is renewed only where it
// was already on, so a hidden page does not start it.
void ClanChatTab::ListenToChat() {
  if (!_initialized || ClanOf(links()) == nullptr) return;
  if (IChatManager* chat = Fresh(registered_)) chat->AddClient(this);
  if (statusListening_) ListenToStatus(true);
}

void ClanChatTab::Update() {
  const data::ClanInfo* clan = ClanOf(links());
  IChatManager* chat = Chat();
  if (clan == nullptr || chat == nullptr) return;
  // Checked on every update, so a lost channel is joined again without any action by the player.
  if (!chat->CanChatChannel(clan->ChatKey())) chat->JoinChannel(_clanChatId, clan->ChatKey());
  if (engine::Time::time() - _lastMembersUpdateTime > _membersUpdateTime) {
    RefreshClan();
    _lastMembersUpdateTime = engine::Time::time();
  }
}

// OnDeactivate comes first to release the status and friend-rebuild subscriptions. The client is
// removed only if the service it registered with is still live.
void ClanChatTab::OnDestroy() {
  OnDeactivate();
  if (IChatManager* chat = Chat(); chat && IsLive(registered_)) {
    chat->RemoveClient(this);
    chat->DisconnectChannel(_clanChatId);
  }
  registered_ = 0;
  ++historyPass_;  // the history stops
  historyRunning_ = false;
}

void ClanChatTab::RefreshClan() {
  if (!clanLinks.refreshClan) {
    engine::Log::MissingHook("ClanChatTab", "refreshClan");
    return;
  }
  clanLinks.refreshClan([self = engine::Ref<ClanChatTab>(this)](const std::string& answer) {
    if (self) self->onClanLoaded(answer);
  });
}

void ClanChatTab::onClanLoaded(const std::string& answer) {
  const nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
  if (!j.is_object() || !j.contains("info")) return;
  const ChatWindowLinks* l = links();
  std::shared_ptr<data::ClanInfo> clan = data::Clans::parseClan(j["info"]);
  if (!clan || l == nullptr || !l->env.setClan) return;
  clan->members = data::Clans::parseMembers(j.value("members", nlohmann::json::array()));
  std::vector<int> ids;
  for (const auto& m : clan->members)
    if (m) ids.push_back(m->id);
  // The new record must be in place before profiles are requested, because onProfiles finds the
  // clan through the links and writes into its members.
  l->env.setClan(clan);
  if (clanLinks.profiles && !ids.empty())
    clanLinks.profiles(ObjectsHolderScript::IntArrayToString(ids),
                       [self = engine::Ref<ClanChatTab>(this)](const std::string& a) {
                         if (self) self->onProfiles(a);
                       });
}

void ClanChatTab::onProfiles(const std::string& answer) {
  if (answer.empty()) return;
  const nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
  data::ClanInfo* clan = ClanOf(links());
  if (!j.is_object() || !j.contains("p") || !j["p"].is_array() || clan == nullptr) return;
  for (const auto& p : j["p"]) {
    if (!p.is_object() || !p.contains("id")) continue;
    const auto& idv = p["id"];
    // Ids may come as text or as a number; both are compared as text. Any other type gives an
    // empty id, which matches no member.
    const std::string id = idv.is_string() ? idv.get<std::string>() : idv.is_number_integer() ? std::to_string(idv.get<int64_t>()) : "";
    for (auto& m : clan->members) {
      if (!m || std::to_string(m->id) != id) continue;
      // Fields that are absent or of another type leave the member's present value alone.
      if (p.contains("curchar") && p["curchar"].is_string()) m->curchar = p["curchar"].get<std::string>();
      if (p.contains("level") && p["level"].is_number_integer()) m->level = p["level"].get<int>();
    }
  }
  InvalidateMembers();
}

// Reuses member rows by player id and leaves out the player's own entry. Rows get the page's
// current visibility, so an answer arriving while the page is hidden does not make them appear.
void ClanChatTab::InvalidateMembers() {
  const data::ClanInfo* clan = ClanOf(links());
  if (clan == nullptr) return;
  const bool visible = Shown();
  const std::string own = LocalId();
  std::map<int, engine::Ref<ChatMemberItem>> kept;
  for (const auto& m : clan->members) {
    if (!m || std::to_string(m->id) == own) continue;
    ChatMemberItem* row = nullptr;
    if (auto it = _chatMembers.find(m->id); it != _chatMembers.end() && it->second) row = it->second.get();
    else row = MakeMember();
    if (row == nullptr) continue;
    row->Bind(std::to_string(m->id), m->name, m->curchar, true);
    row->gameObject().SetActive(visible);
    kept[m->id] = engine::Ref<ChatMemberItem>(row);
  }
  // Members who have left the clan are not in kept, so their rows are destroyed before the map is
  // replaced.
  for (auto& [id, row] : _chatMembers)
    if (row && !kept.count(id)) engine::Object::Destroy(&row->gameObject());
  _chatMembers = std::move(kept);
  RepositionMembers();
}

}  // namespace vexel::chat
