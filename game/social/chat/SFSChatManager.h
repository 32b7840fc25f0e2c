#pragma once
// The chat backend of chatMode 3 (the default), over the SmartFox chat client:
// the channel slots, channel messages held until their channel can be used,
// joins throttled to one per slot in 10 s, automatic reconnection every 5 s
// while the player is outside a realtime room, and the client pumped once per
// frame.
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/social/chat/ChatBackend.h"
#include "game/social/chat/ChatClient.h"
#include "game/social/chat/IChatClientListener.h"

namespace vexel::chat {

class SFSChatManager : public ChatBackend, private IChatClientListener {
 public:
  static constexpr float kJoinThrottleSeconds = 10.0f;
  static constexpr float kReconnectSeconds = 5.0f;
  // A held channel message older than this is dropped.
  static constexpr float kHeldSendSeconds = 60.0f;

  // Puts this backend on the chat object (ChatManager::Links::addSmartfoxBackend).
  static void AddToChatObject();

  ~SFSChatManager() override;

  void Update() override;
  void OnApplicationQuit() override;

  void SendPrivateMessage(const std::string& playerId, const std::string& text) override;
  void SendTextMessage(int slot, const std::string& text, const std::optional<std::string>& ns,
                       const std::string& body) override;
  std::optional<std::vector<std::string>> GetMembers(int slot, std::optional<std::vector<std::string>> res) override;
  void JoinChannel(int slot, const std::optional<std::string>& channelName) override;
  void DisconnectChannel(int slot) override;
  bool CanChatChannel(const std::string& channelName) override;
  bool CanChatChannel(int slot) override;
  void LoginToService() override;
  void FindFriends(std::set<std::string> ids) override;
  void RemoveFriends(const std::vector<std::string>& ids) override;
  void ClearChannelMessages(int slot) override;
  void Disconnect() override;
  bool TryGetPrivateChannelData(const std::string& userId, std::optional<PrivateChannelData>& out) override;
  // As the base does, with a log line for a listener added twice or removed unknown.
  void AddClient(IChatManagerClient* listener) override;
  void RemoveClient(IChatManagerClient* listener) override;

  // The broadcast after friend profiles were applied: every buddy's state again.
  void FrindProfilesUpdate();

  ChatClient* client() { return _chatClient.get(); }
  size_t heldSends() const { return _pending.size(); }
  float nextReconnectTime() const { return _nextReconnectTime; }

 protected:
  void SendSystemArray(const std::string& playerId, const ChatMessage& message) override;
  std::vector<std::string> SquadMembers() override;
  void OnFriendCommand(const std::string& sender, bool added) override;

 private:
  // A channel message waiting for its channel.
  struct HeldSend {
    std::string channel;
    ChatMessage message;
    float since = 0;
  };
  void StepHeldSends();

  void DebugReturn(int level, const std::string& message) override;
  void OnDisconnected() override;
  void OnConnected() override;
  void OnChatStateChange(ChatState state) override;
  void OnGetMessages(const std::string& channelName, const std::vector<std::string>& senders,
                     const std::vector<engine::Value>& messages) override;
  void OnPrivateMessage(const std::string& sender, const engine::Value& message,
                        const std::string& channelName) override;
  void OnSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) override;
  void OnUnsubscribed(const std::vector<std::string>&) override {}
  void OnStatusUpdate(const std::string& user, int status, bool gotMessage, const engine::Value& message) override;
  void OnUserSubscribed(const std::string& channel, const std::string& user) override;
  void OnUserUnsubscribed(const std::string& channel, const std::string& user) override;

  std::deque<HeldSend> _pending;
  std::set<std::string> usable_;  // channels of held sends found usable at their last check
  std::unique_ptr<ChatClient> _chatClient;
  std::array<float, kSlots> channelNextJoin{};
  float _nextReconnectTime = 0;
  bool _autoPUNReconnect = true;

  ENGINE_MESSAGES(SFSChatManager)
};

}  // namespace vexel::chat
