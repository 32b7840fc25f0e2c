/*
 * Takes the chat connection's events (channel messages, joins, leaves, disconnects, private
 * messages, friend status) and passes them to registered listeners, and carries out the commands
 * that arrive inside private messages. A private message is first checked for form, then shown to
 * the private listeners, and then, if it has a command word, checked against sender and argument
 * before it touches friends, squad or clan. Outgoing friend requests are remembered here because a
 * later acceptance is matched against them. A clan acceptance starts a request to the back end,
 * whose answer updates the clan state. The surroundings are reached through optional hooks in env_
 * and links(), so most steps test a hook before calling it.
 */
#include "game/social/chat/ChatBackend.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/Utf.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/app/FriendRecord.h"
#include "game/data/Clans.h"
#include "game/data/GameParamsScript.h"

namespace vexel::chat {

namespace {

constexpr float kRefusalQuietSeconds = 10.0f;
constexpr const char* kSquadAlphabet = "QWERTYUIOPASDFGHJKLZXCVBNM";

// Null and already listed items are ignored, so a listener added twice is called once per event
// and a single removal takes it out.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (item != nullptr && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// The whole text must be one number that fits 64 bits: "-5" gives -5, while "12a", "+5", " 5", an
// empty text or an overflowing one give nullopt. Signs get through, so callers check the range
// themselves.
std::optional<int64_t> Decimal(const std::string& text) {
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

// "a;t": the avatar and title indexes.
bool ValidCurChar(const std::string& text) {
  // Cuts at the first ';', so "3;12" passes as 3 and 12, while "3;12;1" fails because "12;1" is
  // not a whole number.
  const size_t cut = text.find(';');
  if (cut == std::string::npos || text.size() > 24) return false;
  const auto a = Decimal(text.substr(0, cut)), t = Decimal(text.substr(cut + 1));
  return a && t && *a >= 0 && *t >= 0;
}

// Calls a hook that may not be set; a missing one is logged under its name. Null can also come
// from the hook itself, so callers test the result either way.
template <class T>
T* Live(const std::function<T*()>& hook, std::string_view name) {
  if (!hook) {
    engine::Log::MissingHook("ChatManager", name);
    return nullptr;
  }
  return hook();
}

}  // namespace

bool ValidSquadCode(const std::string& code) {
  return code.size() == 7 && std::all_of(code.begin(), code.end(), [](char c) {
           return c != '\0' && std::string_view(kSquadAlphabet).find(c) != std::string_view::npos;
         });
}

// Symbols are stripped before the cut, so they use up none of the allowed length, which is counted
// in UTF-16 units and not in bytes.
std::string StripChatText(const std::string& text, size_t units) {
  return engine::CutToUtf16Length(engine::ui::text::StripSymbolsFully(text), units);
}

void ChatBackend::AddClient(IChatManagerClient* listener) { AddOnce(_listeners, listener); }
void ChatBackend::RemoveClient(IChatManagerClient* listener) { RemoveFrom(_listeners, listener); }
void ChatBackend::AddUserStatusListener(IChatUsersStatusListener* listener) { AddOnce(_userStatusListeners, listener); }
void ChatBackend::RemoveUserStatusListener(IChatUsersStatusListener* listener) {
  RemoveFrom(_userStatusListeners, listener);
}
void ChatBackend::AddPrivateListener(IPrivateMessagesListener* listener) { AddOnce(_privateListeners, listener); }
void ChatBackend::RemovePrivateListener(IPrivateMessagesListener* listener) { RemoveFrom(_privateListeners, listener); }

std::string ChatBackend::OwnId() const { return std::to_string(env_.ownId ? env_.ownId() : 0); }
std::string ChatBackend::Nick() const { return env_.nick ? env_.nick() : std::string(); }

// Past 1024 open requests a new one is not recorded, and an acceptance from that player is then
// refused in ObeyCommand.
void ChatBackend::NoteFriendRequest(const std::string& playerId) {
  if (openFriendRequests_.size() < 1024) openFriendRequests_.insert(playerId);
}

void ChatBackend::SendSystemMessage(const std::string& playerId, const std::string& ns, const std::string& text,
                                    const std::string& data) {
  if (ns == "inviteFriend") NoteFriendRequest(playerId);
  // This order is what ObeyCommand reads back on the other side: 0 the nick, 1 the text, 2 the
  // command word, 3 its argument.
  SendSystemArray(playerId, {Nick(), text, ns, data});
}

// Gives -1 for a channel that holds no slot. Message batches for such a channel are dropped, while
// join and leave events still reach the listeners with -1.
int ChatBackend::SlotOf(const std::string& channel) const {
  for (int i = 0; i < kSlots; ++i)
    if (_channels[i] && *_channels[i] == channel) return i;
  return -1;
}

void ChatBackend::HandleChannelMessages(const std::string& channel, const std::vector<std::string>& senders,
                                        const std::vector<engine::Value>& messages) {
  const int slot = SlotOf(channel);
  if (slot < 0) return;
  const int n = int(std::min(messages.size(), senders.size()));
  // The count is read before the batch is added, so that ids continue from the previous batch.
  // After an own join it stands at -1, so a first batch of three gets ids 0, 1 and 2 and leaves
  // the count at 2.
  const int before = _messagesCount[slot];
  if (numbersMessages()) _messagesCount[slot] += n;
  if (n == 0) return;
  // A batch of history ends near the present: 5 s apart, runs of one sender 3 s.
  double t = double(engine::Time::time()) - 5.0 * n;
  // The loop runs over a copy, as a callback may add or remove listeners, which would invalidate
  // iterators of the member list. A listener removed during the pass is still called until the
  // pass ends.
  const std::vector<IChatManagerClient*> listeners = _listeners;
  for (int i = 0; i < n; ++i) {
    const engine::Value& value = messages[size_t(i)];
    const ChatMessage* text = value.TryGet<engine::StringArray>();
    // A null value is delivered as a null text pointer. A value of another type is skipped, yet it
    // still uses up its id and its time step.
    if (text != nullptr || value.IsNull()) {
      const int id = numbersMessages() ? before + i + 1 : 0;
      for (IChatManagerClient* l : listeners) l->OnTextMessageLogReceivedEvent(slot, senders[size_t(i)], text, int(t), id);
    }
    t += i > 0 && senders[size_t(i)] == senders[size_t(i - 1)] ? 3.0 : 5.0;
  }
}

void ChatBackend::HandleOwnJoin(const std::vector<std::string>& channels) {
  for (const std::string& name : channels) {
    const int slot = SlotOf(name);
    // Joining starts the numbering over; -1 makes the next message number 0.
    if (numbersMessages() && slot >= 0) _messagesCount[slot] = -1;
    const std::vector<IChatManagerClient*> listeners = _listeners;
    for (IChatManagerClient* l : listeners) l->OnChatJoint(slot, OwnId());
  }
}

void ChatBackend::HandleMember(const std::string& channel, const std::string& user, bool joined) {
  const int slot = SlotOf(channel);
  const std::vector<IChatManagerClient*> listeners = _listeners;
  for (IChatManagerClient* l : listeners) {
    if (joined) l->OnChatJoint(slot, user);
    else l->OnChatLeave(slot, user);
  }
}

void ChatBackend::HandleDisconnected() {
  const std::vector<IChatManagerClient*> listeners = _listeners;
  for (IChatManagerClient* l : listeners) l->OnDisconnected();
  const std::vector<IPrivateMessagesListener*> privates = _privateListeners;
  for (IPrivateMessagesListener* l : privates) l->OnDisconnected();
}

void ChatBackend::Refuse(const std::string& sender, const std::string& word, const std::string& why) {
  const float now = engine::Time::unscaledTime();
  // Both parts are cut to 32 bytes, which bounds the keys and the log line, as both texts come
  // from the sender.
  auto key = std::make_pair(sender.substr(0, 32), word.substr(0, 32));
  auto it = lastRefusal_.find(key);
  // A silenced refusal does not renew the time, so a steady stream of the same one is logged about
  // once every ten seconds. Unscaled time keeps this independent of the game's time scale.
  if (it != lastRefusal_.end() && now - it->second < kRefusalQuietSeconds) return;
  // Emptying the whole map keeps it at 257 entries or fewer; the price is that a recent refusal
  // may be logged again early.
  if (lastRefusal_.size() > 256) lastRefusal_.clear();
  lastRefusal_[key] = now;
  engine::Log::Warning("chat: \"" + key.second + "\" from " + key.first + " dropped: " + why);
}

void ChatBackend::HandlePrivateMessage(const std::string& sender, const engine::Value& value) {
  const ChatMessage* message = value.TryGet<engine::StringArray>();
  if (message == nullptr) return Refuse(sender, "private", "not a text array");
  // Messages under the player's own id stop here, so they reach neither the private listeners nor
  // ObeyCommand.
  if (sender == OwnId()) return;
  const std::string word = message->size() >= 3 ? (*message)[2] : std::string();
  // Shown by no receiver: a line that names another author is never taken.
  if (word == "messageLog") return Refuse(sender, word, "not accepted");
  const std::vector<IPrivateMessagesListener*> listeners = _privateListeners;
  for (IPrivateMessagesListener* l : listeners)
    l->OnPrivateMessageRecievedEvent(sender, *message, int(engine::Time::time()));
  // The sender and the command word only: a private text stays out of the log.
  engine::Log::Info("chat: private message from " + sender.substr(0, 32) +
                    (word.empty() ? std::string() : " (" + word.substr(0, 32) + ")"));
  // The size test is ObeyCommand's precondition, as it reads elements 0 to 2 unchecked. The
  // argument in element 3 is optional and becomes an empty string there.
  if (message->size() >= 3) ObeyCommand(sender, *message);
}

void ChatBackend::ObeyCommand(const std::string& sender, const ChatMessage& m) {
  const std::string& word = m[2];
  const std::string arg = m.size() > 3 ? m[3] : std::string();
  const std::string nick = StripChatText(m[0], 32);
  if (word == "inviteFriend") {
    // The id is carried twice, by the connection as sender and in the message as argument; a
    // mismatch drops the invitation.
    if (arg != sender) return Refuse(sender, word, "the id in the message is not the sender");
    if (!ValidCurChar(m[1])) return Refuse(sender, word, "bad curchar");
    if (ChatFriendsTab* tab = Live(links().friendsTab, "friendsTab")) tab->ExternalInvite(sender, m[1], nick);
  } else if (word == "inviteSq") {
    if (arg != sender) return Refuse(sender, word, "the id in the message is not the sender");
    if (!ValidSquadCode(m[1])) return Refuse(sender, word, "bad squad code");
    if (env_.onlineManager && env_.onlineManager() && env_.squadInvite) env_.squadInvite(nick, m[1], sender);
  } else if (word == "acceptFriend") {
    if (openFriendRequests_.count(sender) == 0) return Refuse(sender, word, "no friendship request is open to it");
    if (ChatFriendsTab* tab = Live(links().friendsTab, "friendsTab")) {
      // Erased only once the tab is at hand, so a missing tab leaves the request open. After that,
      // a second acceptance from the same player is refused until a new request is sent.
      openFriendRequests_.erase(sender);
      tab->InternFriendRecord(sender, nick, 1, StripChatText(arg, 32));
      OnFriendCommand(sender, true);
    }
  } else if (word == "deleteFriend") {
    // Only the sender's own record is touched.
    if (ChatFriendsTab* tab = Live(links().friendsTab, "friendsTab")) tab->DeleteFriendRecord(sender);
    OnFriendCommand(sender, false);
  } else if (word == "clanReqAccept") {
    // Parsing and printing again brings the id to plain form: "007" becomes "7", which
    // ClanRequestAccepted can compare with the requested clan's id as text.
    const auto id = Decimal(arg);
    if (!id || *id < 1) return Refuse(sender, word, "bad clan id");
    ClanRequestAccepted(std::to_string(*id));
  } else if (word == "kick" || word == "play mode") {
    ChatMenuShell* shell = Live(links().menuShell, "menuShell");
    const std::vector<std::string> members = SquadMembers();
    const bool member = std::find(members.begin(), members.end(), sender) != members.end();
    // The sender must be both a listed squad member and the shell's squad master. Without a shell
    // the master is unknown, so the command is refused too.
    if (shell == nullptr || !member || shell->squadMasterId() != sender) {
      return Refuse(sender, word, "not from the squad master");
    }
    if (word == "kick") {
      if (shell->isSquad()) shell->LeaveSquad();
      return;
    }
    const auto gameType = Decimal(arg);
    if (!gameType || *gameType < 1 || *gameType > 19) return Refuse(sender, word, "bad game type");
    if (ChatSquadPanel* panel = Live(links().homeSquadPanel, "homeSquadPanel")) panel->SetModeLocal(int(*gameType));
  }
}

void ChatBackend::ClanRequestAccepted(const std::string& clanText) {
  ClanRequestStatus* request = env_.requestedClan ? env_.requestedClan() : nullptr;
  if (request == nullptr) return;
  // A request for another clan stays as it is; otherwise the back end decides.
  if (request->Info && std::to_string(request->Info->id) != clanText) return;
  // Set before the request goes out, so that the answer's handler knows a command caused the
  // check.
  clanCheckFromCommand_ = true;
  SendClanCheck();
}

void ChatBackend::SendClanCheck() {
  if (!env_.request) {
    engine::Log::MissingHook("ChatManager", "request");
    return;
  }
  // The answer may come after this object is gone, so the callback holds a Ref and looks it up
  // again instead of capturing the raw pointer.
  engine::Ref<ChatBackend> self(this);
  env_.request(8331, [self](const std::string& answer) {
    if (ChatBackend* backend = self.get()) backend->HandleClanCheckAnswer(answer);
  });
}

void ChatBackend::HandleClanCheckAnswer(const std::string& answer) {
  // The flag is taken and cleared before any early return, so a failed answer cannot pass it on to
  // a later check.
  const bool fromCommand = clanCheckFromCommand_;
  clanCheckFromCommand_ = false;
  ClanRequestStatus* request = env_.requestedClan ? env_.requestedClan() : nullptr;
  if (request == nullptr) return;
  // The bare answer "1" is no JSON object: it clears the requested clan and leaves the status as
  // it was.
  if (answer == "1") {
    request->Info = nullptr;
    return;
  }
  const std::optional<nlohmann::json> j = engine::ParseJson(answer);
  if (!j || !j->is_object() || !j->contains("clan") || !(*j)["clan"].is_object()) return;
  // The key is looked up only after contains, because reading a missing key from a const JSON
  // object is undefined. The reference keeps the resulting temporary alive to the end of the
  // function.
  const nlohmann::json& typeField = j->contains("type") ? (*j)["type"] : nlohmann::json();
  if (!typeField.is_number_integer()) return;
  const int type = typeField.get<int>();
  std::shared_ptr<data::ClanInfo> clan = data::Clans::parseClan((*j)["clan"]);
  if (!clan) return;
  // Reached only with a parsed clan and an integer type, so a malformed answer changes nothing in
  // the request. Type 1 is the acceptance; with another type the clan stays as the requested one.
  request->Status = type;
  if (type != 1) {
    request->Info = clan;
    return;
  }
  if (env_.setClan) env_.setClan(clan);
  request->Info = nullptr;
  ChatMenuShell* shell = links().menuShell ? links().menuShell() : nullptr;
  if (fromCommand) {
    // The leader's accept: the clan's tag in the nick, and the menus start over.
    std::string tag = clan->shortName;
    // The unsigned char parameter matters, as toupper is undefined for negative char values. A
    // short name "abc" with the nick "Max" gives "[ABC] Max".
    std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (env_.setNetworkNick) env_.setNetworkNick("[" + tag + "] " + Nick());
    if (env_.setOnlineClanId) env_.setOnlineClanId(clan->id);
  }
  if (shell != nullptr) {
    shell->ShowMessage(env_.localize ? env_.localize("ui_yourclanrequestaccepted") : "ui_yourclanrequestaccepted");
    if (fromCommand) {
      shell->ForgetAll();
      shell->CloseAndPopTab();
    }
  }
}

void ChatBackend::HandleStatus(const std::string& user, int status) {
  // Any status other than Online counts as offline in the friend and clan records, while the
  // listeners get the status number itself.
  const bool online = status == int(ChatUserStatus::Online);
  if (std::vector<FriendRecord>* friends = env_.friends ? env_.friends() : nullptr) {
    for (FriendRecord& f : *friends) {
      if (std::to_string(f.id) == user) {
        f.chatOnline = online;
        break;
      }
    }
  }
  if (data::ClanInfo* clan = env_.clan ? env_.clan() : nullptr) {
    for (const auto& member : clan->members)
      if (member && std::to_string(member->id) == user) member->_online = online;
  }
  // The records are updated before the listeners are called, so a listener that reads them sees
  // the new state.
  const std::vector<IChatUsersStatusListener*> listeners = _userStatusListeners;
  for (IChatUsersStatusListener* l : listeners) l->OnUserChangeStatus(user, status);
}

}  // namespace vexel::chat
