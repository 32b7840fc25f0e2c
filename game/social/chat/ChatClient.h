#pragma once
// The game's chat client over the SmartFox library: a channel is a chat room
// of the group "chats", a channel message a public room message (history
// arrives as the room extension's "plog"), a private message a SmartFox
// private message or, for a user in no shared room, the zone extension
// "priv", and friends are the buddy list. Its one user, the SmartFox backend,
// is its listener and pumps it once per frame on the main thread.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/value/Hashtable.h"
#include "engine/value/Value.h"
#include "game/social/chat/ChatChannel.h"
#include "game/social/chat/ChatEnvironment.h"
#include "game/social/chat/IChatClientListener.h"
#include "sdk/smartfox/SmartFox.h"

namespace vexel {
struct SFSChatConnectionParams;
}
namespace sdk::chat {
struct ChannelCreationOptions;
}

namespace vexel::chat {

class ChatClient {
 public:
  static constexpr const char* CHAT_ROOMS_GROUP_NAME = "chats";
  // Private conversations kept at most; the least recently used goes first.
  static constexpr size_t kMaxPrivateChannels = 64;
  // Joined channels and members of one channel kept at most, whatever a server sends.
  static constexpr size_t kMaxPublicChannels = 32;
  static constexpr size_t kMaxSubscribers = 256;
  // History entries read from one "plog".
  static constexpr size_t kMaxHistoryEntries = 500;

  // Where a connection goes: a "ws" URL a WebSocket on 8080, "wss" a secure
  // one on 8443, other URLs and bare hosts a plain socket on `port`.
  struct Target {
    std::string host;
    int port = 0;
    sdk::smartfox::Transport transport = sdk::smartfox::Transport::Socket;
  };
  static Target TargetOf(const std::string& address, int port);

  // One history entry: the sender's user id, the message (a text array, or
  // null without one) and its id.
  struct HistoryEntry {
    int userId = 0;
    engine::Value message;
    int id = 0;
  };
  // The entries of a "plog" answer; malformed entries are dropped.
  static std::vector<HistoryEntry> ReadHistory(const engine::Hashtable& params);
  // The message a public or private message carries: the data's "s0" text array, else the text.
  static engine::Value MessageOf(const std::string& text, const engine::Hashtable& data);

  ChatClient(IChatClientListener& listener, const ChatEnvironment& env);
  ~ChatClient();
  ChatClient(const ChatClient&) = delete;
  ChatClient& operator=(const ChatClient&) = delete;

  ChatState State = ChatState::Uninitialized;
  int MessageLimit = 0;
  std::map<std::string, ChatChannel> PublicChannels;
  std::map<std::string, ChatChannel> PrivateChannels;
  int ServerInactiveTimeout = 30;  // seconds without a ping answer

  void Connect(const SFSChatConnectionParams& info);
  void Service();
  // Every form joins the first name only: a room carries its own history and
  // settings, so last ids and creation options have nothing to select.
  bool Subscribe(const std::string& channel);
  bool Subscribe(const std::vector<std::string>& channels);
  bool Subscribe(const std::vector<std::string>& channels, const std::vector<int>& lastMsgIds);
  bool Subscribe(const std::string& channel, const sdk::chat::ChannelCreationOptions& options);
  bool Unsubscribe(const std::vector<std::string>& channels);
  bool PublishMessage(const std::string& channel, const engine::Value& message);
  // A room message has no namespace, data or player name of its own: those three are ignored.
  bool PublishMessage(const std::string& channel, const engine::Value& message, const std::string& ns,
                      const engine::Value& data, const std::string& playerName);
  bool SendPrivateMessage(const std::string& target, const engine::Value& message);
  // The connection is the same either way: no encryption, no unreliable channel.
  bool SendPrivateMessage(const std::string& target, const engine::Value& message, bool encrypt);
  bool SendPrivateMessageUnreliable(const std::string& target, const engine::Value& message, bool encrypt = false);
  bool AddFriends(const std::vector<std::string>& users);
  bool RemoveFriends(const std::vector<std::string>& users);
  void OnFriendsUpdate();
  ChatChannel* TryGetChannel(const std::string& name);
  ChatChannel* TryGetChannel(const std::string& name, bool isPrivate);
  ChatChannel* TryGetPrivateChannelByUser(const std::string& user);
  bool CanChatInChannel(const std::string& channel) const;
  bool CanChat() const;

  // The connection object; null before the first Connect.
  sdk::smartfox::SmartFox* connection() { return sfs_.get(); }
  bool fetchingFriendList() const { return _isFetchingFriendList; }

 private:
  void Register();
  void OnConnection(const sdk::smartfox::Event& e);
  void OnLogin();
  void OnLoginError(const sdk::smartfox::Event& e);
  void OnConnectionLost();
  void OnRoomJoin(const sdk::smartfox::Event& e);
  void OnMember(const sdk::smartfox::Event& e, bool entered);
  void OnPublicMessage(const sdk::smartfox::Event& e);
  void OnExtension(const sdk::smartfox::Event& e);
  void OnIncomingPrivate(const std::string& sender, const engine::Value& message);
  void ReportBuddy(const sdk::smartfox::Buddy& buddy);
  void OnBuddyState(const sdk::smartfox::Event& e);
  void DeliverOne(const std::string& room, const std::string& sender, const engine::Value& message,
                  std::optional<int> id);
  void Warn(const std::string& text) { listener_.DebugReturn(ChatDebugLevel::Warning, text); }
  bool Usable() const;
  int64_t NowMs() const;

  IChatClientListener& listener_;
  const ChatEnvironment& env_;
  std::unique_ptr<sdk::smartfox::SmartFox> sfs_;
  // The connection a reconnection replaced: a handler of its events may have
  // asked for the new one, so it goes at the next Service.
  std::unique_ptr<sdk::smartfox::SmartFox> retired_;
  bool _isFetchingFriendList = false;
  int64_t _lastPing = 0;
  bool silenceReported_ = false;
  std::map<std::string, uint64_t> privateUse_;  // last use of each private channel
  uint64_t useCounter_ = 0;
};

}  // namespace vexel::chat
