#pragma once
// The chat backend of chatMode 2, over the chat client library (sdk/chat) to
// the configured chat service. Channel messages go out at once, members are
// published on the squad and lobby slots only, delivered channel messages are
// numbered per slot, and a lost connection is logged into again after a delay
// (5 s, doubling to a minute, back to 5 s after a good connect).
#include <array>
#include <memory>

#include "game/social/chat/ChatBackend.h"
#include "sdk/chat/ChatClient.h"

namespace vexel::chat {

class PhotonChatManager : public ChatBackend, private sdk::chat::IChatClientListener {
 public:
  static constexpr float kFirstRetrySeconds = 5.0f;
  static constexpr float kLastRetrySeconds = 60.0f;

  ~PhotonChatManager() override;

  void Update() override;
  void OnDestroy() override;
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

  bool IsLastMessage(int slot, int id) const { return slot >= 0 && slot < kSlots && _messagesCount[size_t(slot)] == id; }
  sdk::chat::ChatClient* client() { return _chatClient.get(); }
  // When the next login after a lost connection is due (game clock), and the delay after it.
  float nextLoginAt() const { return nextLoginAt_; }
  float retryDelay() const { return retryDelay_; }

 protected:
  bool numbersMessages() const override { return true; }
  void SendSystemArray(const std::string& playerId, const ChatMessage& message) override;
  std::vector<std::string> SquadMembers() override;

 private:
  void DebugReturn(sdk::chat::DebugLevel level, const std::string& message) override;
  void OnDisconnected() override;
  void OnConnected() override;
  void OnChatStateChange(sdk::chat::ChatState state) override;
  void OnGetMessages(const std::string& channelName, const std::vector<std::string>& senders,
                     const std::vector<engine::Value>& messages) override;
  void OnPrivateMessage(const std::string& sender, const engine::Value& message,
                        const std::string& channelName) override;
  void OnSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) override;
  void OnUnsubscribed(const std::vector<std::string>&) override {}
  void OnStatusUpdate(const std::string& user, int status, bool gotMessage, const engine::Value& message) override;
  void OnUserSubscribed(const std::string& channel, const std::string& user) override;
  void OnUserUnsubscribed(const std::string& channel, const std::string& user) override;

  bool _destroy = false;
  std::array<float, kSlots> channelNextJoin{};
  std::unique_ptr<sdk::chat::ChatClient> _chatClient;
  float nextLoginAt_ = -1.0f;  // < 0: none scheduled
  float retryDelay_ = kFirstRetrySeconds;
};

}  // namespace vexel::chat
