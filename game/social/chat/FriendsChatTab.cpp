/*
 * Keeps a conversation for each friend: rows already made are in Log, lines waiting to be seen are
 * in Cached and count as unread. A received line goes through OnPrivateMessageRecievedEvent to
 * AddMessage, which makes a row at once if that dialog is open and the page shown, and otherwise
 * caches it. OpenDialogWithFriend and OnActivate turn cached lines into rows through FlushShown.
 * Squad invites take the same path but branch off into HandleCommandMessage, and Update removes
 * them when they expire. Listeners are bound to one backend generation and are registered again
 * through ListenToChat.
 */
#include "game/social/chat/FriendsChatTab.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Utf.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Table.h"
#include "engine/ui/Text.h"
#include "game/social/chat/ChatBackend.h"
#include "game/app/FriendRecord.h"
#include "game/net/online/OnlineManager.h"
#include "game/social/chat/ChatItem.h"
#include "game/social/chat/ChatMemberItem.h"
#include "game/social/chat/ChatNew.h"

namespace vexel::chat {

ENGINE_MESSAGES_TABLE(FriendsChatTab, OpenDialogWithFriend, PlayerJoinSquad)

namespace {

constexpr const char* kInvite = "inviteSq";
constexpr int kInviteSeconds = 300;

// A line without ns is plain chat; one with ns is a command, of which only the invite is handled
// here.
bool IsInvite(const ChatLine& m) { return m.ns && *m.ns == kInvite; }



}  // namespace

// Engine time cut to whole seconds, the clock against which invites expire.
int FriendsChatTab::Now() const { return static_cast<int>(engine::Time::time()); }

void FriendsChatTab::DestroyRow(const engine::Ref<ChatItem>& row) {
  if (row) engine::Object::Destroy(&row->gameObject());
}

// Finds only entries with friendType 1. The pointer leads into the list that env.friends returns,
// so use it at once and don't keep it across calls that may change that list.
const FriendRecord* FriendsChatTab::Friend(const std::string& id) const {
  const ChatWindowLinks* l = links();
  const std::vector<FriendRecord>* friends = l && l->env.friends ? l->env.friends() : nullptr;
  if (friends == nullptr) return nullptr;
  for (const FriendRecord& f : *friends)
    if (f.friendType == 1 && std::to_string(f.id) == id) return &f;
  return nullptr;
}

// Rows are keyed by number and conversations by text. Comparing as text means an id that is not a
// number simply finds no row.
ChatMemberItem* FriendsChatTab::MemberRow(const std::string& id) const {
  for (const auto& [key, row] : _chatMembers)
    if (row && std::to_string(key) == id) return row.get();
  return nullptr;
}

bool FriendsChatTab::Initialize() {
  if (!MenuChatTab::Initialize()) return false;
  ListenToChat();
  if (ChatNew* window = chatView()) window->ActivateChat(false);
  const ChatWindowLinks* l = links();
  if (Chat() && l && l->env.friends) {
    if (const std::vector<FriendRecord>* friends = l->env.friends()) {
      const std::vector<FriendRecord> copy = *friends;  // handling may change the list
      for (const FriendRecord& f : copy) {
        std::optional<PrivateChannelData> data;
        if (!Chat()->TryGetPrivateChannelData(std::to_string(f.id), data) || !data) continue;
        // Messages and senders are paired by index, so the shorter list sets the end. Stored lines
        // pass the same checks as live ones and take the present time, so an invite among them has
        // its 300 seconds from now.
        for (size_t i = 0; i < data->messages.size() && i < data->senders.size(); ++i)
          OnPrivateMessageRecievedEvent(data->senders[i], data->messages[i], Now());
      }
    }
  }
  ListenToStatus(true);
  return true;
}

void FriendsChatTab::ListenToStatus(bool on) {
  if (on) {
    if (IChatManager* chat = Fresh(statusListening_)) {
      // The earlier registration goes before the new one is added, so the tab is registered with
      // one backend at a time.
      statusOn_.Remove(this, nullptr);
      statusOn_.Add(chat, this);
    }
  } else if (statusListening_) {
    statusOn_.Remove(this, Chat());
    // Zero also tells ListenToChat that status changes are not wanted, so a new backend does not
    // get the listener back while the tab is inactive.
    statusListening_ = 0;
  }
}

void FriendsChatTab::SendToChat(const std::string& text) {
  if (!_selectedUserId) return;
  const ChatWindowLinks* l = links();
  ChatLine m;
  m.senderId = LocalId();
  m.text = text;
  m.time = Now();
  m.username = l && l->env.nick ? l->env.nick() : std::string();
  AddMessageToChat(m);
  // Sent whether or not the filter let the own row appear.
  if (Chat()) Chat()->SendPrivateMessage(*_selectedUserId, text);
}

// Only records the own invite in the friend's conversation; nothing is sent here. senderId holds
// the friend, as it names the conversation, and nsData holds the local player, which marks the
// invite as own. With local player 5 and friend 7 that is senderId "7" and nsData "5".
void FriendsChatTab::OnSendingSquadInvite(const std::string& friendId, const std::string& squadId) {
  if (Friend(friendId) == nullptr) return;
  const ChatWindowLinks* l = links();
  ChatLine m;
  m.senderId = friendId;
  m.text = squadId;
  m.time = Now();
  m.ns = kInvite;
  m.username = l && l->env.nick ? l->env.nick() : std::string();
  m.nsData = LocalId();
  AddMessage(std::move(m), friendId);
}

// The parts are name, text, and for commands also the command and the inviter's id. Fewer than two
// parts, or a sender who is not a friend, drops the message.
void FriendsChatTab::OnPrivateMessageRecievedEvent(const std::string& sender, const ChatMessage& parts, int time) {
  if (Friend(sender) == nullptr || parts.size() < 2) return;
  ChatLine m;
  m.time = time;
  m.senderId = sender;
  m.text = Received(parts[1]);
  m.username = Received(parts[0]);
  if (parts.size() > 2) {
    m.ns = parts[2];
    if (*m.ns != kInvite) return;  // "messageLog" and any other command
    // With only three parts nsData stays empty, which equals no sender, so such an invite is
    // dropped by the next check.
    if (parts.size() > 3) m.nsData = parts[3];
    // A friend invites only in its own name.
    if (m.nsData != sender) {
      engine::Log::Warning("FriendsChatTab: invite from " + sender + " in another player's name dropped");
      return;
    }
  }
  AddMessage(std::move(m), sender);
}

void FriendsChatTab::AddMessage(ChatLine message, const std::string& senderId) {
  if (Shown() && _selectedUserId == senderId) {
    AddMessageToChat(std::move(message));
    if (ChatNew* window = chatView()) window->ResetScroll();
    return;
  }
  // A newer invite takes the place of the cached one, so the unread counts stay as they are: with
  // a text and an invite cached, another invite still leaves two lines.
  bool replaced = false;
  if (IsInvite(message)) {
    if (auto it = _userMessages.find(senderId); it != _userMessages.end()) {
      auto& cached = it->second.Cached;
      auto old = std::find_if(cached.begin(), cached.end(), [&](const ChatLine& c) {
        return IsInvite(c) && c.senderId == message.senderId;
      });
      if (old != cached.end()) {
        cached.erase(old);
        replaced = true;
      }
    }
  }
  _userMessages[senderId].Cached.push_back(std::move(message));
  if (replaced) return;
  if (ChatMemberItem* row = MemberRow(senderId)) row->set_MessagesCount(row->MessagesCount() + 1);
  set_UnreadedMessagesCount(UnreadedMessagesCount() + 1);
}

void FriendsChatTab::AddMessageToChat(ChatLine message) {
  if (message.ns) {
    // An invite from second 100 is still shown at 400 and dropped from 401 on. Cached invites are
    // tested here too when their dialog is opened.
    if (Now() > message.time + kInviteSeconds) return;
    HandleCommandMessage(std::move(message));
    return;
  }
  if (!_selectedUserId) return;
  ChatNew* window = chatView();
  UserMessages& shown = _userMessages[*_selectedUserId];
  if (window && !window->chatFilter().PreFilter(message, shown.Log)) return;
  const bool mine = message.senderId == LocalId();
  message.text = engine::ui::text::StripSymbols(message.text);
  ChatItem* row = MakeRow(mine ? _myMessageTemplate : _otherMessageTemplate, message);
  if (row == nullptr) return;
  shown.Log.emplace_back(row);
  // Only plain rows count against the limit; the oldest surplus goes.
  auto plain = [](const engine::Ref<ChatItem>& r) { return r && !r->message.ns; };
  // Counted after the new row went in. With a limit of 3 and 4 plain rows the surplus is 1, so the
  // first plain row goes and invites before it are skipped. Below the limit the value is negative
  // and the loop does not run.
  long surplus = std::count_if(shown.Log.begin(), shown.Log.end(), plain) - _messagesLimit;
  for (auto it = shown.Log.begin(); surplus > 0 && it != shown.Log.end();) {
    if (!plain(*it)) {
      ++it;
      continue;
    }
    // The message is read from the row, so this has to come before the row is destroyed and
    // erased.
    shown.sentLog.erase((*it)->message);
    DestroyRow(*it);
    it = shown.Log.erase(it);
    --surplus;
  }
  if (_grid) _grid->set_repositionNow(true);
  if (window) window->ResetScroll();
}

void FriendsChatTab::AddMessageToChat(const std::vector<ChatLine>& messages) {
  for (const ChatLine& m : messages) AddMessageToChat(m);
  if (ChatNew* window = chatView()) window->ResetScroll();
}

void FriendsChatTab::HandleCommandMessage(ChatLine message) {
  if (!IsInvite(message)) return;
  const std::string friendId = message.senderId;
  const std::string local = LocalId();
  // For own invites senderId is the friend, so nsData decides whose invite it is.
  const bool own = message.nsData.value_or(message.senderId) == local;
  ChatItem* row = nullptr;
  if (own) {
    const FriendRecord* shownFriend = _selectedUserId ? Friend(*_selectedUserId) : nullptr;
    message.text = engine::Format(Text("ui_sendinvite"), shownFriend ? shownFriend->name : std::string());
    row = MakeRow(_youInvitedInSquadTemplate, message);
  } else {
    // Taken out before text is overwritten with the sentence to show; the accept handler needs the
    // bare code.
    const std::string code = message.text;
    message.text = engine::Format(Text("ui_getinvite"), message.username);
    engine::Ref<FriendsChatTab> self(this);
    row = MakeRow(_acceptSquadInviteTemplate, message, [self, code, friendId] {
      if (self) self->AcceptInvite(code, friendId);
    });
  }
  if (row == nullptr) return;
  // Has to run before the new row is appended: with no older invite in the log, the search would
  // find the new row and destroy it. It also comes after the check for null, so a failed row
  // leaves the older invite standing.
  RemoveSquadInvite(friendId, own);
  _userMessages[friendId].Log.emplace_back(row);
}

// The code was written by another player, so it is checked before it is used to join, and at most
// 16 characters of a bad one are logged. The invite row goes in either case.
void FriendsChatTab::AcceptInvite(const std::string& code, const std::string& friendId) {
  const ChatWindowLinks* l = links();
  if (!ValidSquadCode(code)) {
    engine::Log::Warning("FriendsChatTab: \"" + code.substr(0, 16) + "\" is not a squad code");
  } else if (l && l->joinSquad) {
    l->joinSquad(code, false);
  }
  RemoveSquadInvite(friendId, false);
  if (ChatNew* window = chatView()) window->ResetScroll();
}

// Own and received invites differ only in nsData. Removing the first match is enough, since
// HandleCommandMessage clears the previous invite of the same direction before it adds one.
void FriendsChatTab::RemoveSquadInvite(const std::string& friendId, bool own) {
  auto it = _userMessages.find(friendId);
  if (it == _userMessages.end()) return;
  const std::string target = own ? LocalId() : friendId;
  auto& log = it->second.Log;
  auto found = std::find_if(log.begin(), log.end(), [&](const engine::Ref<ChatItem>& r) {
    return r && IsInvite(r->message) && r->message.nsData == target;
  });
  if (found == log.end()) return;
  DestroyRow(*found);
  log.erase(found);
}

void FriendsChatTab::OpenDialogWithFriend(const std::string& friendId) {
  // Choosing the open dialog again changes nothing, so its rows and loading sign stay as they are.
  if (_selectedUserId == friendId) return;
  _userMessages[friendId];
  if (_selectedUserId) {
    for (const auto& row : _userMessages[*_selectedUserId].Log)
      if (row) row->gameObject().SetActive(false);
    if (ChatMemberItem* old = MemberRow(*_selectedUserId)) old->set_Selected(false);
  }
  if (ChatNew* window = chatView()) window->SwitchLoadingVisibility(true);
  // Set before FlushShown, which takes its lines from the selected conversation. The rows of the
  // old dialog were hidden above, while the old id was still known.
  _selectedUserId = friendId;
  for (const auto& row : _userMessages[friendId].Log)
    if (row) row->gameObject().SetActive(true);
  FlushShown();
  if (ChatMemberItem* row = MemberRow(friendId)) row->set_Selected(true);
}

// The shown conversation's cached lines become rows and stop counting as unread.
void FriendsChatTab::FlushShown() {
  if (!_selectedUserId) return;
  std::vector<ChatLine> cached;
  cached.swap(_userMessages[*_selectedUserId].Cached);
  AddMessageToChat(cached);
  if (ChatMemberItem* row = MemberRow(*_selectedUserId)) {
    // The row's count is subtracted from the total before it is cleared: with 5 unread in all and
    // 2 in this dialog, 3 remain.
    set_UnreadedMessagesCount(UnreadedMessagesCount() - row->MessagesCount());
    row->set_MessagesCount(0);
  }
  // Starts the 3 seconds after which Update opens the chat even if the channel is still unknown.
  _openDialogTime = engine::Time::time();
}

void FriendsChatTab::ListenToChat() {
  if (!_initialized) return;
  if (IChatManager* chat = Fresh(privateListening_)) chat->AddPrivateListener(this);
  // A value other than zero means that status changes were being listened to, so that listener
  // follows to a new backend as well.
  if (statusListening_) ListenToStatus(true);
}

void FriendsChatTab::Update() {
  const float now = engine::Time::time();
  ChatNew* window = chatView();
  if (_selectedUserId && window) {
    std::optional<PrivateChannelData> data;
    const bool known = Chat() && Chat()->TryGetPrivateChannelData(*_selectedUserId, data);
    // The input opens as soon as the channel is known, or after more than 3 seconds without it, so
    // a friend with no channel yet can still be written to.
    if (known || now - _openDialogTime > 3.0f) {
      if (window->_loadingSprite && window->_loadingSprite->activeSelf()) window->SwitchLoadingVisibility(false);
      window->ActivateChat(true);
    }
    // Expired invites are looked for about once a second, and only in the open conversation; the
    // logs of others are checked once they are selected.
    if (now - _lastInvitesCheckTime > 1.0f) {
      auto& log = _userMessages[*_selectedUserId].Log;
      const int seconds = Now();
      for (auto it = log.begin(); it != log.end();) {
        if (*it && IsInvite((*it)->message) && seconds > (*it)->message.time + kInviteSeconds) {
          DestroyRow(*it);
          it = log.erase(it);
        } else {
          ++it;
        }
      }
      window->ResetScroll();
      _lastInvitesCheckTime = now;
    }
  }
  if (now - _lastFriendsUpdateTime > _friendsUpdateTime) InvalidateMembers();
}

void FriendsChatTab::InvalidateMembers() {
  // Noted before the early return, so that without links Update tries again only after a full
  // interval and not in every frame.
  _lastFriendsUpdateTime = engine::Time::time();
  const ChatWindowLinks* l = links();
  if (l == nullptr || !l->env.friends) return;
  const bool visible = Shown();
  // Rows still in use move into kept, and those left behind in _chatMembers are destroyed at the
  // end. When env.friends returns null, kept stays empty and all rows go.
  std::map<int, engine::Ref<ChatMemberItem>> kept;
  if (const std::vector<FriendRecord>* friends = l->env.friends()) {
    for (const FriendRecord& f : *friends) {
      if (f.friendType != 1 || f.name.empty()) continue;
      ChatMemberItem* row = nullptr;
      if (auto it = _chatMembers.find(f.id); it != _chatMembers.end() && it->second) {
        row = it->second.get();
        row->gameObject().SetActive(visible);
      } else {
        row = MakeMember();
        if (row == nullptr) continue;
        engine::Ref<FriendsChatTab> self(this);
        row->OnClickEvent = [self](const std::string& id) {
          if (self) self->OpenDialogWithFriend(id);
        };
        row->gameObject().SetActive(visible);
      }
      const std::string id = std::to_string(f.id);
      row->Bind(id, f.name, f.curchar, true);
      // The count is taken afresh from the cached lines, so a row made after lines had arrived
      // shows them too.
      if (auto conv = _userMessages.find(id); conv != _userMessages.end())
        row->set_MessagesCount(static_cast<int>(conv->second.Cached.size()));
      kept[f.id] = engine::Ref<ChatMemberItem>(row);
    }
  }
  for (auto& [id, row] : _chatMembers)
    if (row && !kept.count(id)) engine::Object::Destroy(&row->gameObject());
  _chatMembers = std::move(kept);
  RepositionMembers();
}

void FriendsChatTab::OnActivate() {
  InvalidateMembers();
  ChatNew* window = chatView();
  if (window == nullptr) return;
  window->ActivateChat(_selectedUserId.has_value());
  FlushShown();
  ListenToStatus(true);
  // The handle is kept so that a second activation without a deactivation does not add the handler
  // twice.
  if (rebuild_ == 0)
    rebuild_ = online::OnlineManager::OnFriendRebuildEvent.Add([self = engine::Ref<FriendsChatTab>(this)] {
      if (self) self->RepositionMembers();
    });
}

// OnDestroy calls this too, possibly after an earlier deactivation; the zeroed handle keeps the
// handler from being removed twice.
void FriendsChatTab::OnDeactivate() {
  MenuChatTab::OnDeactivate();
  ListenToStatus(false);
  if (rebuild_ != 0) online::OnlineManager::OnFriendRebuildEvent.Remove(rebuild_);
  rebuild_ = 0;
}

void FriendsChatTab::OnUserChangeStatus(const std::string& user, int status) {
  SendLogToUser(user, status);
  RepositionMembers();
}

// Sends the conversation's plain rows to a friend who has just come online, own lines and the
// friend's alike, each with its original sender. Cached lines are not included, as they are not in
// Log yet. A receiving tab drops the "messageLog" command in OnPrivateMessageRecievedEvent.
void FriendsChatTab::SendLogToUser(const std::string& user, int status) {
  if (status != static_cast<int>(ChatUserStatus::Online) || Chat() == nullptr) return;
  auto it = _userMessages.find(user);
  if (it == _userMessages.end()) return;
  // Each plain row goes back once, not again at every online status.
  for (const auto& row : it->second.Log) {
    // insert reports false for a row already sent, which skips it. Invites are skipped before that
    // and so never enter sentLog.
    if (!row || row->message.ns || !it->second.sentLog.insert(row->message).second) continue;
    Chat()->SendSystemMessage(user, "messageLog", row->message.text, row->message.senderId);
  }
}

void FriendsChatTab::PlayerJoinSquad() {
  for (auto& [id, conv] : _userMessages) {
    auto found = std::find_if(conv.Log.begin(), conv.Log.end(),
                              [](const engine::Ref<ChatItem>& r) { return r && IsInvite(r->message); });
    if (found == conv.Log.end()) continue;
    DestroyRow(*found);
    conv.Log.erase(found);
  }
}

// Empties the conversations but keeps their entries and the selected friend, so an open dialog
// goes on with an empty log.
void FriendsChatTab::OnDisconnected() {
  for (auto& [id, conv] : _userMessages) {
    for (const auto& row : conv.Log) DestroyRow(row);
    conv.Log.clear();
    conv.Cached.clear();
    conv.sentLog.clear();
  }
  // The cached lines are gone, so are their counts.
  for (auto& [id, row] : _chatMembers)
    if (row) row->set_MessagesCount(0);
  set_UnreadedMessagesCount(0);
}

void FriendsChatTab::OnDestroy() {
  OnDeactivate();
  if (IChatManager* live = Chat()) {
    // The private listener is removed only if the live backend is the one it was added to.
    if (IsLive(privateListening_)) live->RemovePrivateListener(this);
  }
  // Repeated after OnDeactivate because ListenToStatus does nothing when statusListening_ is
  // already zero.
  statusOn_.Remove(this, Chat());
  privateListening_ = statusListening_ = 0;
}

}  // namespace vexel::chat
