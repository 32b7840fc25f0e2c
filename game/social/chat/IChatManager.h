#pragma once
// The chat service every screen talks through: channel slots (0 clan, 1 battle
// room, 2 squad, 3 competitive lobby), private and system messages, friends'
// presence, and the listeners that receive what comes back. Users are named by
// the player's back-end id in decimal. Main thread only; nothing throws.
#include <atomic>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vexel::chat {

using ChatMessage = std::vector<std::string>;  // {nick, text[, namespace, body]}

enum class ChatUserStatus : int { Offline = 0, Invisible = 1, Online = 2, Away = 3, DND = 4, LFG = 5, Playing = 6 };

class IChatManagerClient {
 public:
  virtual ~IChatManagerClient() = default;
  virtual void OnTextMessageLogReceivedEvent(int slot, const std::string& sender, const ChatMessage* message,
                                             int time, int messageId) = 0;
  virtual void OnChatJoint(int slot, const std::string& user) = 0;
  virtual void OnChatLeave(int slot, const std::string& user) = 0;
  virtual void OnDisconnected() = 0;
  // The listener's text form, for the duplicate and absent log lines.
  virtual std::string ToString() const { return "IChatManagerClient"; }
};

class IPrivateMessagesListener {
 public:
  virtual ~IPrivateMessagesListener() = default;
  virtual void OnPrivateMessageRecievedEvent(const std::string& sender, const ChatMessage& message, int time) = 0;
  virtual void OnDisconnected() = 0;
};

class IChatUsersStatusListener {
 public:
  virtual ~IChatUsersStatusListener() = default;
  virtual void OnUserChangeStatus(const std::string& user, int status) = 0;
};

// The stored private conversation with one user: parallel lists, oldest first.
struct PrivateChannelData {
  std::vector<std::string> senders;
  std::vector<ChatMessage> messages;
};

class IChatManager {
 public:
  virtual ~IChatManager() = default;
  // Unique in the run (never 0): a later backend may reuse a freed one's address, never its generation.
  uint64_t generation() const { return generation_; }
  virtual void SendPrivateMessage(const std::string& playerId, const std::string& text) = 0;
  virtual void SendSystemMessage(const std::string& playerId, const std::string& ns, const std::string& text,
                                 const std::string& data) = 0;
  virtual void SendTextMessage(int slot, const std::string& text, const std::optional<std::string>& ns,
                               const std::string& body) = 0;
  // `res` is reused: resized to the member count, or made when null; left as
  // it is when the slot is empty or not joined.
  virtual std::optional<std::vector<std::string>> GetMembers(int slot,
                                                             std::optional<std::vector<std::string>> res) = 0;
  virtual void JoinChannel(int slot, const std::optional<std::string>& channelName) = 0;
  virtual void DisconnectChannel(int slot) = 0;
  virtual bool CanChatChannel(const std::string& channelName) = 0;
  virtual bool CanChatChannel(int slot) = 0;
  virtual void LoginToService() = 0;
  virtual void AddClient(IChatManagerClient* listener) = 0;
  virtual void RemoveClient(IChatManagerClient* listener) = 0;
  virtual void FindFriends(std::set<std::string> ids) = 0;
  virtual void RemoveFriends(const std::vector<std::string>& ids) = 0;
  virtual void ClearChannelMessages(int slot) = 0;
  virtual void Disconnect() = 0;
  virtual void AddUserStatusListener(IChatUsersStatusListener* listener) = 0;
  virtual void RemoveUserStatusListener(IChatUsersStatusListener* listener) = 0;
  virtual void AddPrivateListener(IPrivateMessagesListener* listener) = 0;
  virtual void RemovePrivateListener(IPrivateMessagesListener* listener) = 0;
  // False with `out` cleared when there is no conversation.
  virtual bool TryGetPrivateChannelData(const std::string& userId, std::optional<PrivateChannelData>& out) = 0;

 private:
  static inline std::atomic<uint64_t> nextGeneration_{0};
  uint64_t generation_ = ++nextGeneration_;
};

}  // namespace vexel::chat
