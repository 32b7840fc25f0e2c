/*
 * Runs the chat over a SmartFox connection and presents rooms as public channels, senders of
 * private messages as private channels, and buddies as friend statuses. Connect builds a new
 * SmartFox object and registers the handlers; Service must then be called regularly, because it
 * pumps the events and watches for silence. A successful connection leads to the login, and only
 * the login tells the listener it is connected. Incoming events update PublicChannels or
 * PrivateChannels first and then reach the listener. Requests such as Subscribe return at once,
 * and their outcome arrives later as an event.
 */
#include "game/social/chat/ChatClient.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/http/Http.h"
#include "game/app/ObjectsHolderScript.h"

namespace vexel::chat {

using engine::Hashtable;
using engine::Value;
using sdk::smartfox::Event;
namespace SFSBuddyEvent = sdk::smartfox::SFSBuddyEvent;
namespace SFSEvent = sdk::smartfox::SFSEvent;
using sdk::smartfox::Transport;

namespace {

constexpr float kLagMonitorSeconds = 5.0f;

// The command word of a private message (its third element), for the log.
std::string CommandWord(const Value& message) {
  // Arrays shorter than three elements carry no command and give an empty word. The cut to 32
  // bytes bounds what a sender can put into the log.
  const auto* parts = message.TryGet<engine::StringArray>();
  return parts != nullptr && parts->size() >= 3 ? (*parts)[2].substr(0, 32) : std::string();
}

// A text array goes as its first element with the whole array as "s0"; a text as it is.
std::pair<std::string, Hashtable> OutgoingForm(const Value& message) {
  // SmartFox messages carry one string plus a data object, so {"a","b","c"} travels as the text
  // "a" with all three under "s0". MessageOf rebuilds the array from "s0" on arrival, so both must
  // keep the same key. A value that is neither array nor text goes out as an empty string.
  if (const auto* parts = message.TryGet<engine::StringArray>()) {
    return {parts->empty() ? std::string() : parts->front(), Hashtable{{"s0", *parts}}};
  }
  return {message.AsString() ? *message.AsString() : std::string(), Hashtable{}};
}

}  // namespace

ChatClient::Target ChatClient::TargetOf(const std::string& address, int port) {
  const size_t mark = address.find("://");
  if (mark == std::string::npos || mark == 0) return Target{address, port, Transport::Socket};
  std::string scheme = address.substr(0, mark);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  std::string rest = address.substr(mark + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
  std::string host;
  // A bracketed IPv6 host contains colons itself, so it is cut at the closing bracket: "[::1]:90"
  // gives "::1". Cutting at the first colon would leave just "[".
  if (!rest.empty() && rest.front() == '[') {
    host = rest.substr(1, rest.find(']') == std::string::npos ? std::string::npos : rest.find(']') - 1);
  } else {
    host = rest.substr(0, rest.find(':'));
  }
  if (scheme == "ws") return Target{host, 8080, Transport::WebSocket};
  if (scheme == "wss") return Target{host, 8443, Transport::SecureWebSocket};
  return Target{host, port, Transport::Socket};
}

Value ChatClient::MessageOf(const std::string& text, const Hashtable& data) {
  if (const auto* parts = data.Get(Value("s0")).TryGet<engine::StringArray>()) return Value(*parts);
  return Value(text);
}

// Each entry is an array of at least four elements: the user id at 0, the data table at 2 and the
// message id at 3; element 1 is not read. An entry whose table has no "s0" array is still kept,
// with a null message, so [7, x, {}, 41] yields user 7, null, id 41.
std::vector<ChatClient::HistoryEntry> ChatClient::ReadHistory(const Hashtable& params) {
  std::vector<HistoryEntry> out;
  const auto* list = params.Get(Value("o")).TryGet<engine::ValueArray>();
  if (list == nullptr) {
    engine::Log::Error("ChatClient: \"plog\" without its entries dropped");
    return out;
  }
  size_t dropped = 0;
  for (const Value& v : *list) {
    const auto* entry = v.TryGet<engine::ValueArray>();
    // The checks are chained: a wrong type or a short entry leaves user null, which leaves id
    // null, so the single test of id below covers every malformed case. Entries beyond
    // kMaxHistoryEntries are counted as dropped too.
    const int32_t* user = entry != nullptr && entry->size() >= 4 ? (*entry)[0].TryGet<int32_t>() : nullptr;
    const int32_t* id = user != nullptr ? (*entry)[3].TryGet<int32_t>() : nullptr;
    if (id == nullptr || out.size() >= kMaxHistoryEntries) {
      ++dropped;
      continue;
    }
    HistoryEntry h{*user, Value(), *id};
    if (const auto* data = (*entry)[2].TryGet<Hashtable>()) {
      if (const auto* parts = data->Get(Value("s0")).TryGet<engine::StringArray>()) h.message = Value(*parts);
    }
    out.push_back(std::move(h));
  }
  if (dropped > 0) engine::Log::Error(engine::Format("ChatClient: {0} malformed history entries dropped", dropped));
  return out;
}

ChatClient::ChatClient(IChatClientListener& listener, const ChatEnvironment& env) : listener_(listener), env_(env) {}

ChatClient::~ChatClient() = default;

// The steady clock is used because only differences matter here; a change of the system time
// cannot fake or hide a silence.
int64_t ChatClient::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// May be called again to reconnect. The previous SmartFox object moves to retired_ instead of
// being destroyed here, because the call may come from one of its own event handlers; the next
// Service releases it. Channel stores start empty, so rooms must be subscribed to again.
void ChatClient::Connect(const SFSChatConnectionParams& info) {
  const Target target = TargetOf(info.Address, info.Port);
  sdk::smartfox::ConfigData config;
  config.host = target.host;
  config.port = target.port;
  // The game version is appended to the zone name, so zone "Chat" with version "1.2" connects to
  // "Chat1.2". OnConnection reads the zone back from the config for the login, which keeps the two
  // equal.
  config.zone = info.Zone + (env_.gameVersion ? env_.gameVersion() : std::string());
  // The library's trace shows every request: only with the debug setting.
  if (sfs_) retired_ = std::move(sfs_);
  sfs_ = std::make_unique<sdk::smartfox::SmartFox>(info.Debug, target.transport);
  // Each ping answer restarts the silence timer that Service checks and allows a later silence to
  // be reported again.
  sfs_->AddEventListener(SFSEvent::PING_PONG, [this](const Event&) {
    _lastPing = NowMs();
    silenceReported_ = false;
  });
  engine::Log::Info("Connect chat sfs");
  sfs_->Connect(config);
  State = ChatState::Uninitialized;
  Register();
  PublicChannels.clear();
  PrivateChannels.clear();
  privateUse_.clear();
}

void ChatClient::Register() {
  auto& s = *sfs_;
  s.AddEventListener(SFSEvent::LOGIN, [this](const Event&) { OnLogin(); });
  s.AddEventListener(SFSEvent::LOGIN_ERROR, [this](const Event& e) { OnLoginError(e); });
  s.AddEventListener(SFSEvent::CONNECTION, [this](const Event& e) { OnConnection(e); });
  s.AddEventListener(SFSEvent::CONNECTION_LOST, [this](const Event&) { OnConnectionLost(); });
  s.AddEventListener(SFSEvent::ADMIN_MESSAGE, [](const Event&) {});
  s.AddEventListener(SFSEvent::PUBLIC_MESSAGE, [this](const Event& e) { OnPublicMessage(e); });
  s.AddEventListener(SFSEvent::PRIVATE_MESSAGE, [this](const Event& e) {
    // Private and buddy messages differ only in where the sender's name comes from; both end in
    // OnIncomingPrivate and share one channel per sender. An event without a sender is dropped.
    if (e.user != nullptr) OnIncomingPrivate(e.user->name, MessageOf(e.params.Get(Value("message")).GetOr(std::string()), e.object));
  });
  s.AddEventListener(SFSEvent::EXTENSION_RESPONSE, [this](const Event& e) { OnExtension(e); });
  s.AddEventListener(SFSEvent::ROOM_JOIN, [this](const Event& e) { OnRoomJoin(e); });
  s.AddEventListener(SFSEvent::USER_ENTER_ROOM, [this](const Event& e) { OnMember(e, true); });
  s.AddEventListener(SFSEvent::USER_EXIT_ROOM, [this](const Event& e) { OnMember(e, false); });
  s.AddEventListener(SFSBuddyEvent::BUDDY_LIST_INIT, [this](const Event&) {
    for (const sdk::smartfox::Buddy& b : sfs_->BuddyList()) ReportBuddy(b);
    // Ends the wait begun by AddFriends, which ignores calls while this flag is set.
    _isFetchingFriendList = false;
  });
  s.AddEventListener(SFSBuddyEvent::BUDDY_ADD, [this](const Event& e) { OnBuddyState(e); });
  s.AddEventListener(SFSBuddyEvent::BUDDY_ERROR, [](const Event& e) {
    const std::string message = e.params.Get(Value("errorMessage")).GetOr(std::string());
    engine::Log::Error(message.empty() ? std::string("OnBuddyError, no error message") : "OnBuddyError:" + message);
  });
  s.AddEventListener(SFSBuddyEvent::BUDDY_ONLINE_STATE_UPDATE, [this](const Event& e) { OnBuddyState(e); });
  s.AddEventListener(SFSBuddyEvent::BUDDY_VARIABLES_UPDATE, [](const Event&) { engine::Log::Info("buddy vars changed"); });
  s.AddEventListener(SFSBuddyEvent::BUDDY_BLOCK, [](const Event&) {});
  s.AddEventListener(SFSBuddyEvent::BUDDY_REMOVE, [](const Event&) { engine::Log::Info("Remove buddy"); });
  s.AddEventListener(SFSBuddyEvent::BUDDY_MESSAGE, [this](const Event& e) {
    if (e.buddy != nullptr) OnIncomingPrivate(e.buddy->name, MessageOf(e.params.Get(Value("message")).GetOr(std::string()), e.object));
  });
}

void ChatClient::OnConnection(const Event& e) {
  if (!e.params.Get(Value("success")).GetOr(false)) {
    // The backend's loop tries again; a failed attempt is not a lost connection.
    State = ChatState::Disconnected;
    return;
  }
  // The state changes before the login is sent, so the silence check in Service also covers the
  // wait for the login answer. The timer starts here because no ping has been received yet.
  State = ChatState::ConnectedToFrontEnd;
  _lastPing = NowMs();
  silenceReported_ = false;
  const std::string id = std::to_string(env_.ownId ? env_.ownId() : 0);
  auto text = [](const std::function<std::string()>& f) { return f ? f() : std::string(); };
  // Every value is URL-escaped, since a raw "&" or "=" inside one would split the query into wrong
  // fields. A callback that is not set contributes an empty value, and a missing ownId gives id 0.
  // The id doubles as the login name, so it is also the name under which other players see this
  // user.
  const std::string get = "id=" + engine::Http::EscapeURL(id) + "&uid=" + engine::Http::EscapeURL(text(env_.platformUid)) +
                          "&token=" + engine::Http::EscapeURL(env_.token ? env_.token().value_or("") : std::string()) +
                          "&v=" + engine::Http::EscapeURL(text(env_.gameVersion)) +
                          "&from=" + engine::Http::EscapeURL(text(env_.phpServer));
  sfs_->Login(id, "", sfs_->Config().zone, Hashtable{{"t", uint8_t(0)}, {"get", get}});
}

void ChatClient::OnLogin() {
  // The lag monitor produces the PING_PONG events that keep _lastPing fresh. Without it a healthy
  // but quiet connection would be closed by Service after ServerInactiveTimeout.
  sfs_->EnableLagMonitor(true, kLagMonitorSeconds);
  _lastPing = NowMs();
  State = ChatState::ConnectedToFrontEnd;
  listener_.OnConnected();
}

void ChatClient::OnLoginError(const Event& e) {
  const std::string message = e.params.Get(Value("errorMessage")).GetOr(std::string());
  engine::Log::Info(message.empty() ? std::string("Login error") : "Login error: " + message);
  // A refused login is reported to the listener as a disconnection, unlike a failed connection
  // attempt, which only changes State.
  State = ChatState::Disconnected;
  listener_.OnDisconnected();
}

void ChatClient::OnConnectionLost() {
  engine::Log::Info("Chat connection lost");
  State = ChatState::Disconnected;
  listener_.OnDisconnected();
}

void ChatClient::Service() {
  // Must happen outside ProcessEvents: at this point no handler of the replaced object is running
  // through this call, so it can be destroyed.
  retired_.reset();
  if (!sfs_) return;
  // ServerInactiveTimeout is in seconds and the clock in milliseconds: a timeout of 20 allows
  // 20000 ms without a ping answer.
  if (State == ChatState::ConnectedToFrontEnd && NowMs() - _lastPing > int64_t(ServerInactiveTimeout) * 1000 &&
      !silenceReported_) {
    // Once per silence; closing it lets the backend's loop connect again.
    silenceReported_ = true;
    engine::Log::Error("connection lost but not known?");
    sfs_->Disconnect();
  }
  sfs_->ProcessEvents();
}

bool ChatClient::Usable() const { return sfs_ != nullptr && sfs_->IsConnected(); }

bool ChatClient::CanChat() const { return State == ChatState::ConnectedToFrontEnd && Usable(); }

// True only once OnRoomJoin has stored the channel, so not yet when Subscribe returns.
bool ChatClient::CanChatInChannel(const std::string& channel) const {
  return CanChat() && PublicChannels.contains(channel);
}

// Asks the server to join the non-game room of this name or to create it with these settings. The
// result says nothing about success: it is true even without a connection. The join is confirmed
// by OnRoomJoin, which calls OnSubscribed.
bool ChatClient::Subscribe(const std::string& channel) {
  if (!Usable()) return true;
  sdk::smartfox::RoomSettings settings;
  settings.name = channel;
  settings.groupId = CHAT_ROOMS_GROUP_NAME;
  settings.isGame = false;
  settings.maxUsers = 32;
  settings.maxSpectators = 0;
  settings.maxVariables = 32;
  settings.extension = {"sfspun", "my.test.MyChat"};
  const sdk::smartfox::MatchExpression where{{"isGame", "==", Value(false)}, {"name", "==", Value(channel)}};
  sfs_->SendExtension("joc", sdk::smartfox::SmartFox::QuickJoinOrCreateParams(where, {CHAT_ROOMS_GROUP_NAME}, settings, nullptr));
  return true;
}

bool ChatClient::Subscribe(const std::vector<std::string>& channels) {
  if (channels.empty()) return true;
  // One room is joined per call: {"a","b"} requests "a".
  return Subscribe(channels.front());
}

bool ChatClient::Subscribe(const std::vector<std::string>& channels, const std::vector<int>&) {
  return Subscribe(channels);
}

bool ChatClient::Subscribe(const std::string& channel, const sdk::chat::ChannelCreationOptions&) {
  return Subscribe(channel);
}

// Leaves the first named room. The channel and its messages are dropped and the listener told at
// once, without waiting for the server; messages still arriving for that room are then discarded
// by DeliverOne.
bool ChatClient::Unsubscribe(const std::vector<std::string>& channels) {
  if (channels.empty()) return false;
  if (!Usable()) {
    engine::Log::Error(engine::Format("Can't unsubscribe. sfs {0} is null or not connected", sfs_ ? "connection" : "null"));
    return false;
  }
  const std::string& name = channels.front();
  sdk::smartfox::RoomPtr room = sfs_->GetRoomByName(name);
  if (room == nullptr) {
    engine::Log::Error("Room " + name + " does not exist");
    return false;
  }
  sfs_->LeaveRoom(room);
  PublicChannels.erase(name);
  listener_.OnUnsubscribed({name});
  return true;
}

// Requires a room that is already joined. Nothing is added to the channel here; the store is
// filled by DeliverOne from incoming events.
bool ChatClient::PublishMessage(const std::string& channel, const Value& message) {
  if (message.IsNull() || channel.empty()) {
    Warn("PublishMessage parameters must be non-null and not empty.");
    return false;
  }
  if (!Usable()) return false;
  sdk::smartfox::RoomPtr room = sfs_->GetRoomByName(channel);
  if (room == nullptr || !room->isJoined) return false;
  auto [text, data] = OutgoingForm(message);
  sfs_->SendPublicMessage(text, data, room);
  return true;
}

// The additional arguments are ignored; the message goes out exactly as in the two-argument form.
bool ChatClient::PublishMessage(const std::string& channel, const Value& message, const std::string&, const Value&,
                                const std::string&) {
  return PublishMessage(channel, message);
}

bool ChatClient::SendPrivateMessage(const std::string& target, const Value& message, bool) {
  return SendPrivateMessage(target, message);
}

bool ChatClient::SendPrivateMessageUnreliable(const std::string& target, const Value& message, bool) {
  return SendPrivateMessage(target, message);
}

// True does not mean delivered: it is also returned when there is no connection or the target is
// empty, in which case nothing is sent.
bool ChatClient::SendPrivateMessage(const std::string& target, const Value& message) {
  if (!Usable() || target.empty()) return true;
  auto [text, data] = OutgoingForm(message);
  // SmartFox addresses private messages by user id, and an id is found here only for someone in a
  // room this client has joined. The first match ends the search, so a target sharing several
  // rooms gets the message once.
  for (const sdk::smartfox::RoomPtr& room : sfs_->RoomList()) {
    if (!room->isJoined) continue;
    for (const sdk::smartfox::UserPtr& u : room->users) {
      if (u != nullptr && u->name == target) {
        sfs_->SendPrivateMessage(text, u->id, data);
        return true;
      }
    }
  }
  // A target found in no joined room is addressed by name through the "priv" extension request.
  // "d" is added only for array messages; a plain text goes as "l" and "m" alone.
  Hashtable params{{"l", target}, {"m", text}};
  if (!data.empty()) params.Set(Value("d"), Value(data));
  sfs_->SendExtension("priv", params);
  return true;
}

void ChatClient::OnIncomingPrivate(const std::string& sender, const Value& message) {
  // The sender and the command word only: a private text stays out of the log.
  engine::Log::Info(engine::Format("user {0}, cmd {1}", sender.substr(0, 32), CommandWord(message)));
  auto it = PrivateChannels.find(sender);
  if (it == PrivateChannels.end()) {
    if (PrivateChannels.size() >= kMaxPrivateChannels) {
      // The table is full, so the channel with the lowest use number goes, along with its
      // messages: with a=4, b=9 and c=6, a is removed. Both maps must lose the entry together, or
      // a stale number would later be picked and free no room.
      auto oldest = std::min_element(privateUse_.begin(), privateUse_.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
      if (oldest != privateUse_.end()) {
        PrivateChannels.erase(oldest->first);
        privateUse_.erase(oldest);
      }
    }
    it = PrivateChannels.emplace(sender, ChatChannel(sender)).first;
    it->second.IsPrivate = true;
    it->second.MessageLimit = MessageLimit;
  }
  // The counter rises with each incoming private message, so a higher number means more recent
  // use. This also creates the entry for a new channel and keeps privateUse_ matched to
  // PrivateChannels.
  privateUse_[sender] = ++useCounter_;
  // Private messages have no numbering here; -1 marks that.
  it->second.Add(sender, message, -1);
  listener_.OnPrivateMessage(sender, message, sender);
}

void ChatClient::OnRoomJoin(const Event& e) {
  if (e.room == nullptr) return;
  const std::string& name = e.room->name;
  engine::StringArray users;
  for (const sdk::smartfox::UserPtr& u : e.room->users)
    if (u != nullptr) users.push_back(u->name);
  const Hashtable props{{ChatChannel::kPublishSubscribers, true},
                        {ChatChannel::kMaxSubscribers, e.room->maxUsers},
                        {ChatChannel::kUserList, users}};
  auto it = PublicChannels.find(name);
  if (it != PublicChannels.end()) {
    // On a rejoin the old members and properties are discarded, as people may have left meanwhile,
    // while the messages stay.
    it->second.ClearProperties();
  } else {
    // A room over the limit is not stored and OnSubscribed is not called for it, so its later
    // messages are dropped as belonging to an unknown channel.
    if (PublicChannels.size() >= kMaxPublicChannels) {
      engine::Log::Error("ChatClient: too many joined channels; " + name.substr(0, 64) + " is not kept");
      return;
    }
    it = PublicChannels.emplace(name, ChatChannel(name)).first;
    it->second.MessageLimit = MessageLimit;
  }
  ChatChannel& channel = it->second;
  // Has to precede the member step below, which depends on the PublishSubscribers value read here.
  channel.ReadProperties(props);
  // This kMaxSubscribers is a cap on the stored members; ChatChannel::kMaxSubscribers, used above,
  // is a property key.
  if (users.size() > kMaxSubscribers) users.resize(kMaxSubscribers);
  if (channel.PublishSubscribers) channel.AddSubscribers(users);
  listener_.OnSubscribed({name}, {true});
}

// Keeps the member set current for non-game rooms. The warnings only concern the store: the
// listener is told in each of these cases, even if the channel is unknown or the member was not
// kept.
void ChatClient::OnMember(const Event& e, bool entered) {
  if (e.room == nullptr || e.user == nullptr || e.room->isGame) return;
  const std::string& name = e.room->name;
  const std::string& user = e.user->name;
  const char* kind = entered ? "UserSubscribed" : "UserUnsubscribed";
  auto it = PublicChannels.find(name);
  if (it == PublicChannels.end()) {
    Warn(engine::Format("Channel \"{0}\" not found for incoming {2} (\"{1}\") event.", name, user, kind));
  } else {
    ChatChannel& channel = it->second;
    if (!channel.PublishSubscribers) {
      Warn(engine::Format("Channel \"{0}\" for incoming {2} (\"{1}\") event does not have PublishSubscribers enabled.",
                          name, user, kind));
    }
    if (entered && !channel.Subscribers.contains(user) && channel.Subscribers.size() >= kMaxSubscribers) {
      engine::Log::Error("ChatClient: channel " + name.substr(0, 64) + " has too many members; one is not kept");
    } else if (entered) {
      if (channel.Subscribers.insert(user).second) {
        // Exceeding the room's own limit only warns, and the member remains stored. With
        // MaxSubscribers 32 the 33rd member triggers it; 0 means no limit.
        if (channel.MaxSubscribers > 0 && int(channel.Subscribers.size()) > channel.MaxSubscribers) {
          Warn(engine::Format("Channel \"{0}\"'s MaxSubscribers exceeded. count={1} > MaxSubscribers={2}.", name,
                              channel.Subscribers.size(), channel.MaxSubscribers));
        }
      } else {
        Warn(engine::Format("Channel \"{0}\" already contains newly subscribed user \"{1}\".", name, user));
      }
    } else if (channel.Subscribers.erase(user) == 0) {
      Warn(engine::Format("Channel \"{0}\" does not contain unsubscribed user \"{1}\".", name, user));
    }
  }
  if (entered) listener_.OnUserSubscribed(name, user);
  else listener_.OnUserUnsubscribed(name, user);
}

// Common end of live and history messages. History brings its own id, while a live message gets
// the next number after the last stored one: after history id 41, a live message becomes 42. The
// message is stored before the listener is called, so a listener that reads the channel finds it
// there.
void ChatClient::DeliverOne(const std::string& room, const std::string& sender, const Value& message,
                            std::optional<int> id) {
  auto it = PublicChannels.find(room);
  if (it == PublicChannels.end()) {
    Warn("Channel " + room + " for incoming message event not found.");
    return;
  }
  ChatChannel& channel = it->second;
  channel.Add(std::vector<std::string>{sender}, std::vector<Value>{message}, id.value_or(channel.LastMsgId + 1));
  listener_.OnGetMessages(room, {sender}, {message});
}

void ChatClient::OnPublicMessage(const Event& e) {
  if (e.room == nullptr || e.user == nullptr) return;
  DeliverOne(e.room->name, e.user->name, MessageOf(e.params.Get(Value("message")).GetOr(std::string()), e.object),
             std::nullopt);
}

// Only the "plog" response from rooms outside the "games" group is handled, and it holds a room's
// message history. The room must already be stored by OnRoomJoin, otherwise DeliverOne drops each
// entry.
void ChatClient::OnExtension(const Event& e) {
  if (e.room == nullptr || e.room->groupId == "games") return;
  if (e.params.Get(Value("cmd")).GetOr(std::string()) != "plog") return;
  const sdk::smartfox::RoomPtr room = e.room;
  for (const HistoryEntry& h : ReadHistory(e.object)) {
    const sdk::smartfox::UserPtr user = room->GetUserById(h.userId);
    DeliverOne(room->name, user != nullptr ? user->name : std::string("???"), h.message, h.id);
  }
}

void ChatClient::ReportBuddy(const sdk::smartfox::Buddy& buddy) {
  // Statuses use the numbers of Photon chat, where 2 is online and 0 offline. The false and the
  // null value say that no status message comes with it.
  listener_.OnStatusUpdate(buddy.name, buddy.isOnline ? 2 : 0, false, Value());
}

void ChatClient::OnBuddyState(const Event& e) {
  if (e.buddy == nullptr) {
    engine::Log::Info("Invalid user status update");
    return;
  }
  engine::Log::Info(engine::Format("user {0} change online status to {1}", e.buddy->name, e.buddy->isOnline));
  ReportBuddy(*e.buddy);
}

// The result is false on every path, so it cannot tell a caller whether anything was sent. Calls
// made while the list is being fetched are ignored, and their names are not queued.
bool ChatClient::AddFriends(const std::vector<std::string>& users) {
  if (_isFetchingFriendList) return false;
  if (!sfs_) {
    engine::Log::Error("Can't add friend. sfs is null");
    return false;
  }
  if (!sfs_->IsConnected()) {
    engine::Log::Error("Can't add friend. sfs is not connected");
    return false;
  }
  // Once the buddy list is loaded, names are added one by one and known ones skipped. Before that,
  // the whole set goes in a single "buds" request, and BUDDY_LIST_INIT later reports the statuses.
  if (sfs_->BuddyListInited()) {
    for (const std::string& name : users)
      if (!sfs_->ContainsBuddy(name)) sfs_->AddBuddy(name);
    return false;
  }
  _isFetchingFriendList = true;
  sfs_->SendExtension("buds", Hashtable{{"buds", engine::StringArray(users.begin(), users.end())}});
  return false;
}

bool ChatClient::RemoveFriends(const std::vector<std::string>& users) {
  if (!Usable()) return false;
  for (const std::string& name : users)
    if (sfs_->ContainsBuddy(name)) sfs_->RemoveBuddy(name);
  return false;
}

// Repeats the statuses already known locally; no request goes to the server.
void ChatClient::OnFriendsUpdate() {
  if (!sfs_) return;
  for (const sdk::smartfox::Buddy& b : sfs_->BuddyList()) ReportBuddy(b);
}

// Returns null when there is no such channel. The pointer leads into the client's own table, so it
// must not be kept: Unsubscribe, the eviction of private channels or Connect can remove the
// channel.
ChatChannel* ChatClient::TryGetChannel(const std::string& name, bool isPrivate) {
  auto& table = isPrivate ? PrivateChannels : PublicChannels;
  auto it = table.find(name);
  return it != table.end() ? &it->second : nullptr;
}

// Public channels are searched first, so a room hides a private channel of the same name.
ChatChannel* ChatClient::TryGetChannel(const std::string& name) {
  if (ChatChannel* c = TryGetChannel(name, false)) return c;
  return TryGetChannel(name, true);
}

ChatChannel* ChatClient::TryGetPrivateChannelByUser(const std::string& user) {
  if (user.empty()) return nullptr;
  return TryGetChannel(user, true);
}

}  // namespace vexel::chat
