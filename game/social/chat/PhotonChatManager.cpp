/*
 * Keeps a set of numbered slots, each holding at most one channel name, joined over a single chat
 * client connection. Update drives it: it starts a login that has come due and then lets the
 * client work, whose callbacks are passed on to the Handle methods of the base class. A slot's
 * name is stored even while offline, so joins can be asked for before the login is done.
 * nextLoginAt_ and retryDelay_ pace the logins after a failure, and _destroy stops further ones at
 * shutdown.
 */
#include "game/social/chat/PhotonChatManager.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/social/chat/ChatSettings.h"

namespace vexel::chat {

using sdk::chat::ChatState;

namespace {
constexpr const char* kDebugPrefix = "<color=green>PhotonChat: </color>: ";
float Now() { return engine::Time::time(); }
}  // namespace

PhotonChatManager::~PhotonChatManager() = default;

void PhotonChatManager::Update() {
  if (nextLoginAt_ >= 0 && Now() >= nextLoginAt_) {
    // Cleared before the login: one that cannot start calls OnDisconnected, which sets a new time
    // that a later clear would erase.
    nextLoginAt_ = -1;
    // If onlineManager is unset or false, the due login is dropped, not postponed; the next
    // JoinChannel with a name can then start one.
    if (env_.onlineManager && env_.onlineManager()) LoginToService();
  }
  if (_chatClient) _chatClient->Service();
}

// From here on DisconnectChannel sends no unsubscribe and OnDisconnected schedules no login.
void PhotonChatManager::OnDestroy() { _destroy = true; }

void PhotonChatManager::OnApplicationQuit() {
  engine::Log::Info("Photon::OnApplicationQuit");
  // Set before the disconnect below, so that its callback does not schedule a new login.
  _destroy = true;
  if (_chatClient) {
    _chatClient->Disconnect();
    // Gives the client a last turn to work off the disconnect before it is destroyed.
    _chatClient->Service();
    _chatClient.reset();
  }
}

void PhotonChatManager::LoginToService() {
  // The client is created at the first login and then reused, so the other methods must cope with
  // a null _chatClient until then.
  if (!_chatClient) {
    _chatClient = std::make_unique<sdk::chat::ChatClient>(static_cast<sdk::chat::IChatClientListener&>(*this));
  } else if (_chatClient->State() != ChatState::Disconnected && _chatClient->State() != ChatState::Uninitialized) {
    // A login under way or a standing connection is left alone, which makes repeated calls
    // harmless.
    return;
  }
  const ChatSettings& settings = ChatSettings::Get();
  // The token goes to the configured chat service only, and sealed (the client's login).
  _chatClient->NameServerAddress = settings.address;
  _chatClient->ChatRegion = "EU";
  sdk::chat::AuthenticationValues auth;
  auth.UserId = OwnId();
  auth.AuthType = sdk::chat::CustomAuthenticationType::Custom;
  auth.AddAuthParameter("uid", env_.platformUid ? env_.platformUid() : std::string());
  auth.AddAuthParameter("token", env_.token ? env_.token().value_or("") : std::string());
  const std::string version = env_.gameVersion ? env_.gameVersion() : std::string();
  auth.AddAuthParameter("v", version);
  auth.AddAuthParameter("from", env_.phpServer ? env_.phpServer() : std::string());
  const std::string appId = ObjectsHolderScript::ChatAppId.empty() ? settings.appId : ObjectsHolderScript::ChatAppId;
  if (!_chatClient->Connect(appId, version, auth)) {
    engine::Log::Warning("PhotonChat: the login could not start");
    // Called by hand so that a login that never started gets the same handling and retry delay as
    // a lost connection.
    OnDisconnected();
  }
}

void PhotonChatManager::JoinChannel(int slot, const std::optional<std::string>& channelName) {
  if (!channelName || slot < 0 || slot >= kSlots) return;
  const size_t s = size_t(slot);
  if (_channels[s] && *_channels[s] != *channelName) DisconnectChannel(slot);
  // Stored before the connection check, because OnConnected reads slot 0 from here; the other
  // slots are joined when their owners call again.
  _channels[s] = *channelName;
  if (!_chatClient || _chatClient->State() != ChatState::ConnectedToFrontEnd) {
    // Owners repeat their joins: while a later login is due, they wait for it.
    if (nextLoginAt_ < 0 || Now() >= nextLoginAt_) LoginToService();
    return;
  }
  if (_chatClient->TryGetChannel(*channelName) != nullptr) return;
  if (channelNextJoin[s] > Now()) return;
  // Limits repeated joins: after a subscribe at 100 s, further calls for this slot return early
  // until 110 s. The time belongs to the slot, not to the channel name.
  channelNextJoin[s] = Now() + 10.0f;
  if (_chatClient->CanChatInChannel(*channelName)) return;
  sdk::chat::ChannelCreationOptions options;
  options.MaxSubscribers = slot == 2 ? 5 : slot == 3 ? 10 : 0;
  // GetMembers and the member callbacks depend on this; on other slots the member list stays
  // empty.
  options.PublishSubscribers = slot == 2 || slot == 3;
  _chatClient->Subscribe({*channelName}, 0, 25, options);
}

void PhotonChatManager::DisconnectChannel(int slot) {
  if (slot < 0 || slot >= kSlots || !_channels[size_t(slot)]) return;
  const std::string name = *_channels[size_t(slot)];
  if (!_destroy && !name.empty() && _chatClient) _chatClient->Unsubscribe({name});
  // Emptied even when no unsubscribe goes out, so a slot left while offline is not joined again on
  // connect.
  _channels[size_t(slot)].reset();
}

bool PhotonChatManager::CanChatChannel(const std::string& channelName) {
  if (!_chatClient || channelName.empty()) return false;
  return _chatClient->CanChatInChannel(channelName);
}

bool PhotonChatManager::CanChatChannel(int slot) {
  if (slot < 0 || slot >= kSlots || !_channels[size_t(slot)]) return false;
  return CanChatChannel(*_channels[size_t(slot)]);
}

void PhotonChatManager::SendPrivateMessage(const std::string& playerId, const std::string& text) {
  // Private texts travel as a two-element array, nick first, on the same path as system messages.
  SendSystemArray(playerId, {Nick(), text});
}

void PhotonChatManager::SendSystemArray(const std::string& playerId, const ChatMessage& message) {
  if (_chatClient) _chatClient->SendPrivateMessage(playerId, engine::Value(engine::StringArray(message)), false);
}

void PhotonChatManager::SendTextMessage(int slot, const std::string& text, const std::optional<std::string>& ns,
                                        const std::string& body) {
  if (!_chatClient) return;
  ChatMessage message{Nick(), text};
  // The array length tells the two kinds apart: "hello" without ns gives {nick, hello} and drops
  // the body, while "cmd" with ns "ready" and body "1" gives {nick, cmd, ready, 1}.
  if (ns) {
    message.push_back(*ns);
    message.push_back(body);
  }
  const bool named = slot >= 0 && slot < kSlots && _channels[size_t(slot)];
  // An empty slot names no channel; the library refuses it.
  _chatClient->PublishMessage(named ? *_channels[size_t(slot)] : std::string(), engine::Value(engine::StringArray(message)));
}

std::optional<std::vector<std::string>> PhotonChatManager::GetMembers(int slot,
                                                                      std::optional<std::vector<std::string>> res) {
  // Without a joined channel the caller's own value comes back unchanged, so nullopt stays
  // nullopt.
  if (slot < 0 || slot >= kSlots || !_channels[size_t(slot)] || !_chatClient) return res;
  const sdk::chat::ChatChannel* channel = _chatClient->TryGetChannel(*_channels[size_t(slot)]);
  if (channel == nullptr) return res;
  return MembersOf(*channel, std::move(res));
}

std::vector<std::string> PhotonChatManager::SquadMembers() {
  return GetMembers(2, std::vector<std::string>()).value_or(std::vector<std::string>());
}

void PhotonChatManager::FindFriends(std::set<std::string> ids) {
  // The own id is never watched; a set holding nothing else sends no request.
  ids.erase(OwnId());
  if (ids.empty() || !_chatClient) return;
  _chatClient->AddFriends(std::vector<std::string>(ids.begin(), ids.end()));
}

void PhotonChatManager::RemoveFriends(const std::vector<std::string>& ids) {
  if (_chatClient) _chatClient->RemoveFriends(ids);
}

void PhotonChatManager::ClearChannelMessages(int slot) {
  sdk::chat::ChatChannel* channel = nullptr;
  if (_chatClient && slot >= 0 && slot < kSlots && _channels[size_t(slot)])
    channel = _chatClient->TryGetChannel(*_channels[size_t(slot)]);
  if (channel == nullptr) {
    engine::Log::Info("Channel not founded");
    return;
  }
  // _messagesCount is not touched, so later messages continue the slot's numbering.
  channel->ClearMessages();
}

void PhotonChatManager::Disconnect() {
  // Listeners go first, so they hear nothing of the leaves and the disconnect that follow. The
  // slots are emptied before the client disconnects, while unsubscribes can still be sent.
  _listeners.clear();
  _privateListeners.clear();
  _messagesCount = {};
  for (int slot = 0; slot < kSlots; ++slot) DisconnectChannel(slot);
  if (_chatClient) _chatClient->Disconnect();
}

bool PhotonChatManager::TryGetPrivateChannelData(const std::string& userId, std::optional<PrivateChannelData>& out) {
  out.reset();
  if (!_chatClient || userId.empty()) return false;
  const sdk::chat::ChatChannel* channel = _chatClient->TryGetPrivateChannelByUser(userId);
  if (channel == nullptr) return false;
  out = PrivateDataOf(*channel);
  return true;
}

void PhotonChatManager::DebugReturn(sdk::chat::DebugLevel, const std::string& message) {
  engine::Log::Info(kDebugPrefix + message);
}

void PhotonChatManager::OnChatStateChange(ChatState state) {
  engine::Log::Info(std::string(kDebugPrefix) + sdk::chat::ToString(state));
}

void PhotonChatManager::OnConnected() {
  retryDelay_ = kFirstRetrySeconds;
  nextLoginAt_ = -1;
  // Must come before the join below, or a wait left from the previous connection could hold it
  // back for up to 10 s.
  channelNextJoin = {};
  if (_channels[0]) JoinChannel(0, _channels[0]);
  _chatClient->SetOnlineStatus(int(ChatUserStatus::Online));
}

void PhotonChatManager::OnDisconnected() {
  // Runs before the _destroy check, so the loss is handled during shutdown too.
  HandleDisconnected();
  if (_destroy) return;
  // Not at once: a service that is down is asked again later and later.
  nextLoginAt_ = Now() + retryDelay_;
  engine::Log::Info(engine::Format("PhotonChat: logging in again in {0} s", retryDelay_));
  // Doubled after use, so failures in a row wait 5, 10, 20, 40 and then 60 s, as 80 is capped.
  retryDelay_ = std::min(retryDelay_ * 2.0f, kLastRetrySeconds);
}

void PhotonChatManager::OnGetMessages(const std::string& channelName, const std::vector<std::string>& senders,
                                      const std::vector<engine::Value>& messages) {
  HandleChannelMessages(channelName, senders, messages);
}

void PhotonChatManager::OnPrivateMessage(const std::string& sender, const engine::Value& message, const std::string&) {
  HandlePrivateMessage(sender, message);
}

void PhotonChatManager::OnSubscribed(const std::vector<std::string>& channels, const std::vector<bool>&) {
  HandleOwnJoin(channels);
}

void PhotonChatManager::OnStatusUpdate(const std::string& user, int status, bool, const engine::Value&) {
  engine::Log::Info(engine::Format("Status change for: {0} to: {1}", user, status));
  HandleStatus(user, status);
}

// Arrives for slots 2 and 3, the ones for which JoinChannel asks to publish subscribers.
void PhotonChatManager::OnUserSubscribed(const std::string& channel, const std::string& user) {
  HandleMember(channel, user, true);
}

void PhotonChatManager::OnUserUnsubscribed(const std::string& channel, const std::string& user) {
  HandleMember(channel, user, false);
}

}  // namespace vexel::chat
