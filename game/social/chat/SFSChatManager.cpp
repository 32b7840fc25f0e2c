#include "game/social/chat/SFSChatManager.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "game/app/ObjectsHolderScript.h"

ENGINE_MESSAGES_TABLE(vexel::chat::SFSChatManager, FrindProfilesUpdate)

namespace vexel::chat {

namespace {
float Now() { return engine::Time::time(); }
bool ValidSlot(int slot) { return slot >= 0 && slot < ChatBackend::kSlots; }
// A listener as the log names it: its object's name.
std::string TextOf(IChatManagerClient* listener) {
  const auto* object = dynamic_cast<const engine::Object*>(listener);
  return object ? object->name() : std::string("listener");
}
}  // namespace

void SFSChatManager::AddToChatObject() { AddChatComponent<SFSChatManager>(); }

SFSChatManager::~SFSChatManager() = default;

void SFSChatManager::Update() {
  StepHeldSends();
  if (!_chatClient || _chatClient->connection() == nullptr) return;
  const bool offline = env_.offlineMode && env_.offlineMode();
  const bool inRoom = env_.inRealtimeRoom && env_.inRealtimeRoom();
  if (_autoPUNReconnect && _nextReconnectTime < Now() && !offline && !inRoom &&
      !_chatClient->connection()->IsConnected()) {
    LoginToService();
    _nextReconnectTime = Now() + kReconnectSeconds;
    return;
  }
  _chatClient->Service();
}

// Each channel's held sends go in order; one channel waiting holds back no other.
void SFSChatManager::StepHeldSends() {
  std::set<std::string> waiting;  // channels whose earlier send waits this frame
  for (auto it = _pending.begin(); it != _pending.end();) {
    const std::string channel = it->channel;
    const bool held = std::find_if(_channels.begin(), _channels.end(), [&](const std::optional<std::string>& c) {
                        return c && *c == channel;
                      }) != _channels.end();
    if (!held || Now() - it->since > kHeldSendSeconds) {
      engine::Log::Warning("chat: a message held for channel " + channel +
                           (held ? " waited too long and is dropped" : " is dropped: no slot holds the channel"));
      it = _pending.erase(it);
      continue;
    }
    if (waiting.contains(channel)) {
      ++it;
      continue;
    }
    if (usable_.contains(channel)) {
      if (_chatClient) _chatClient->PublishMessage(channel, engine::Value(engine::StringArray(it->message)));
      it = _pending.erase(it);
      continue;
    }
    if (_chatClient && _chatClient->CanChatInChannel(channel)) usable_.insert(channel);
    waiting.insert(channel);
    ++it;
  }
  // A channel with nothing held starts from a fresh check next time.
  std::erase_if(usable_, [&](const std::string& c) {
    return std::none_of(_pending.begin(), _pending.end(), [&](const HeldSend& h) { return h.channel == c; });
  });
}

void SFSChatManager::OnApplicationQuit() {
  engine::Log::Info("Smartfox::OnApplicationQuit");
  _chatClient.reset();
}

void SFSChatManager::LoginToService() {
  if (!_chatClient) {
    _chatClient = std::make_unique<ChatClient>(static_cast<IChatClientListener&>(*this), env_);
  } else if (_chatClient->State != ChatState::Disconnected) {
    return;
  }
  const SFSChatConnectionParams* info = env_.chatConnection ? env_.chatConnection() : nullptr;
  if (info == nullptr) {
    engine::Log::Warning("chat: no app root to name the chat server; the defaults are used");
    static const SFSChatConnectionParams kDefault;
    info = &kDefault;
  }
  _chatClient->Connect(*info);
}

void SFSChatManager::JoinChannel(int slot, const std::optional<std::string>& channelName) {
  if (!channelName || channelName->empty() || !ValidSlot(slot)) return;
  const size_t s = size_t(slot);
  if (_channels[s] && !_channels[s]->empty() && *_channels[s] != *channelName) DisconnectChannel(slot);
  _channels[s] = *channelName;
  if (!_chatClient || _chatClient->State != ChatState::ConnectedToFrontEnd) {
    LoginToService();
    return;
  }
  if (_chatClient->PublicChannels.contains(*channelName)) return;
  if (channelNextJoin[s] > Now()) return;
  channelNextJoin[s] = Now() + kJoinThrottleSeconds;
  if (_chatClient->CanChatInChannel(*channelName)) return;
  _chatClient->Subscribe(*channelName);
  engine::Log::Info("Join channel " + *channelName);
}

void SFSChatManager::DisconnectChannel(int slot) {
  if (!ValidSlot(slot) || !_channels[size_t(slot)]) return;
  if (_chatClient) _chatClient->Unsubscribe({*_channels[size_t(slot)]});
  _channels[size_t(slot)].reset();
}

bool SFSChatManager::CanChatChannel(const std::string& channelName) {
  return _chatClient != nullptr && _chatClient->CanChatInChannel(channelName);
}

bool SFSChatManager::CanChatChannel(int slot) {
  if (!ValidSlot(slot) || !_channels[size_t(slot)]) return false;
  return CanChatChannel(*_channels[size_t(slot)]);
}

void SFSChatManager::SendPrivateMessage(const std::string& playerId, const std::string& text) {
  SendSystemArray(playerId, {Nick(), text});
}

void SFSChatManager::SendSystemArray(const std::string& playerId, const ChatMessage& message) {
  if (_chatClient) _chatClient->SendPrivateMessage(playerId, engine::Value(engine::StringArray(message)));
}

void SFSChatManager::SendTextMessage(int slot, const std::string& text, const std::optional<std::string>& ns,
                                     const std::string& body) {
  if (!ValidSlot(slot) || !_channels[size_t(slot)]) return;
  const std::string channel = *_channels[size_t(slot)];
  ChatMessage message{Nick(), text};
  if (ns) {
    message.push_back(*ns);
    message.push_back(body);
  }
  const bool waiting = std::any_of(_pending.begin(), _pending.end(), [&](const HeldSend& h) { return h.channel == channel; });
  // A usable channel takes the message at once, unless earlier ones still wait for it.
  if (!waiting && CanChatChannel(channel)) {
    _chatClient->PublishMessage(channel, engine::Value(engine::StringArray(message)));
    return;
  }
  _pending.push_back(HeldSend{channel, std::move(message), Now()});
}

std::optional<std::vector<std::string>> SFSChatManager::GetMembers(int slot, std::optional<std::vector<std::string>> res) {
  if (!ValidSlot(slot) || !_channels[size_t(slot)] || !_chatClient) return res;
  const ChatChannel* channel = _chatClient->TryGetChannel(*_channels[size_t(slot)], false);
  if (channel == nullptr) return res;
  return MembersOf(*channel, std::move(res));
}

std::vector<std::string> SFSChatManager::SquadMembers() {
  return GetMembers(2, std::vector<std::string>()).value_or(std::vector<std::string>());
}

void SFSChatManager::FindFriends(std::set<std::string> ids) {
  if (!_chatClient || _chatClient->connection() == nullptr || ids.empty()) return;
  ids.erase(OwnId());
  _chatClient->AddFriends(std::vector<std::string>(ids.begin(), ids.end()));
}

void SFSChatManager::RemoveFriends(const std::vector<std::string>& ids) {
  if (_chatClient) _chatClient->RemoveFriends(ids);
}

void SFSChatManager::OnFriendCommand(const std::string& sender, bool added) {
  if (!_chatClient) return;
  if (added) _chatClient->AddFriends({sender});
  else _chatClient->RemoveFriends({sender});
}

void SFSChatManager::FrindProfilesUpdate() {
  if (_chatClient) _chatClient->OnFriendsUpdate();
}

void SFSChatManager::ClearChannelMessages(int slot) {
  ChatChannel* channel = nullptr;
  if (_chatClient && ValidSlot(slot) && _channels[size_t(slot)]) channel = _chatClient->TryGetChannel(*_channels[size_t(slot)]);
  if (channel == nullptr) {
    engine::Log::Info("Channel not founded");
    return;
  }
  channel->ClearMessages();
}

void SFSChatManager::Disconnect() {
  _listeners.clear();
  for (int slot = 0; slot < kSlots; ++slot) DisconnectChannel(slot);
  if (_chatClient && _chatClient->connection() != nullptr) _chatClient->connection()->Disconnect();
}

bool SFSChatManager::TryGetPrivateChannelData(const std::string& userId, std::optional<PrivateChannelData>& out) {
  out.reset();
  if (!_chatClient) return false;
  const ChatChannel* channel = _chatClient->TryGetPrivateChannelByUser(userId);
  if (channel == nullptr) return false;
  out = PrivateDataOf(*channel);
  return true;
}

void SFSChatManager::DebugReturn(int, const std::string& message) {
  engine::Log::Info("<color=orange>Smartfox: </color>: " + message);
}

void SFSChatManager::AddClient(IChatManagerClient* listener) {
  if (listener && std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end()) {
    engine::Log::Info("Client " + TextOf(listener) + " is already listener");
    return;
  }
  ChatBackend::AddClient(listener);
}

void SFSChatManager::RemoveClient(IChatManagerClient* listener) {
  if (std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end()) {
    engine::Log::Info("Client " + TextOf(listener) + " is not listener");
    return;
  }
  ChatBackend::RemoveClient(listener);
}

void SFSChatManager::OnChatStateChange(ChatState state) { engine::Log::Info(engine::Format("chat state {0}", int(state))); }

void SFSChatManager::OnConnected() {
  if (_channels[0]) JoinChannel(0, _channels[0]);
}

void SFSChatManager::OnDisconnected() { HandleDisconnected(); }

void SFSChatManager::OnGetMessages(const std::string& channelName, const std::vector<std::string>& senders,
                                   const std::vector<engine::Value>& messages) {
  HandleChannelMessages(channelName, senders, messages);
}

void SFSChatManager::OnPrivateMessage(const std::string& sender, const engine::Value& message, const std::string&) {
  HandlePrivateMessage(sender, message);
}

void SFSChatManager::OnSubscribed(const std::vector<std::string>& channels, const std::vector<bool>&) {
  HandleOwnJoin(channels);
}

void SFSChatManager::OnStatusUpdate(const std::string& user, int status, bool, const engine::Value&) {
  HandleStatus(user, status);
}

void SFSChatManager::OnUserSubscribed(const std::string& channel, const std::string& user) {
  HandleMember(channel, user, true);
}

void SFSChatManager::OnUserUnsubscribed(const std::string& channel, const std::string& user) {
  HandleMember(channel, user, false);
}

}  // namespace vexel::chat
