/*
 * Declares a client that the owner drives by calling Service regularly, with results coming back
 * through IChatClientListener rather than as return values. The bool of a request says only
 * whether it was accepted for sending. The usual order is to set NameServerAddress, call Connect,
 * wait for OnConnected and then subscribe. After a lost connection the same object can connect
 * again, but its public channels have to be subscribed anew.
 */
#pragma once
// The chat client library: one connection to the chat service (servers/chat),
// public channels with their history and subscribers, private channels, the
// own status and friends' presence. The login is sealed; everything runs on
// the main thread and the listener is called from Service().
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/value/Value.h"
#include "sdk/realtime/PeerListener.h"
#include "sdk/realtime/StatusCode.h"

namespace sdk::realtime {
class PhotonPeer;
}

namespace sdk::chat {

using realtime::DebugLevel;

// The numbers index the name table in ToString, so a new state needs a name at the same place.
// This client itself moves only through 6, 3 and 7 on the way up and 10 and 11 on the way down.
enum class ChatState : int {
  Uninitialized = 0,
  ConnectingToNameServer = 1,
  ConnectedToNameServer = 2,
  Authenticating = 3,
  Authenticated = 4,
  DisconnectingFromNameServer = 5,
  ConnectingToFrontEnd = 6,
  ConnectedToFrontEnd = 7,
  DisconnectingFromFrontEnd = 8,
  QueuedComingFromFrontEnd = 9,
  Disconnecting = 10,
  Disconnected = 11,
};
const char* ToString(ChatState state);

enum class ChatDisconnectCause { None, ExceptionOnConnect, ServerTimeout, ClientTimeout, DisconnectByServer,
                                 InvalidAuthentication, Exception };

namespace ChatUserStatus {
constexpr int Offline = 0, Invisible = 1, Online = 2, Away = 3, DND = 4, LFG = 5, Playing = 6;
}

// Sent as a single byte, so the values have to stay within 0 to 255.
enum class CustomAuthenticationType : uint8_t { Custom = 0, None = 255 };

struct AuthenticationValues {
  CustomAuthenticationType AuthType = CustomAuthenticationType::Custom;
  std::string UserId;
  std::string AuthGetParameters;  // "k=v&k=v", each part percent-encoded
  void AddAuthParameter(const std::string& key, const std::string& value);
};

// Sent along with Subscribe, where a negative MaxSubscribers is raised to 0 and so also means no
// limit.
struct ChannelCreationOptions {
  int MaxSubscribers = 0;  // 0: no limit
  bool PublishSubscribers = false;
};

// Senders[i] wrote Messages[i]. Both lists are public, so code that edits one must edit the other
// in the same way.
class ChatChannel {
 public:
  std::string Name;
  bool IsPrivate = false;
  int MaxSubscribers = 0;
  bool PublishSubscribers = false;
  std::vector<std::string> Senders;
  std::vector<engine::Value> Messages;
  std::set<std::string> Subscribers;  // with PublishSubscribers
  // Checked only when a message is added, so lowering it trims the lists at the next Add.
  int MessageLimit = 100;             // kept per channel, oldest dropped first

  void Add(const std::string& sender, const engine::Value& message);
  void ClearMessages() {
    Senders.clear();
    Messages.clear();
  }
};

// Calls do not come from Service alone: Connect and Disconnect report the new state before they
// return, and PublishMessage reports an unknown channel through DebugReturn. A listener must be
// ready for a call while its own request is still running.
class IChatClientListener {
 public:
  virtual ~IChatClientListener() = default;
  virtual void DebugReturn(DebugLevel level, const std::string& message) = 0;
  virtual void OnDisconnected() = 0;
  virtual void OnConnected() = 0;
  virtual void OnChatStateChange(ChatState state) = 0;
  virtual void OnGetMessages(const std::string& channelName, const std::vector<std::string>& senders,
                             const std::vector<engine::Value>& messages) = 0;
  virtual void OnPrivateMessage(const std::string& sender, const engine::Value& message,
                                const std::string& channelName) = 0;
  virtual void OnSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) = 0;
  virtual void OnUnsubscribed(const std::vector<std::string>& channels) = 0;
  virtual void OnStatusUpdate(const std::string& user, int status, bool gotMessage, const engine::Value& message) = 0;
  virtual void OnUserSubscribed(const std::string& channel, const std::string& user) = 0;
  virtual void OnUserUnsubscribed(const std::string& channel, const std::string& user) = 0;
};

// Hands itself to the peer as its listener, so its address must not change; this is why copying is
// ruled out.
class ChatClient final : public realtime::PeerListener {
 public:
  ChatClient(IChatClientListener& listener, realtime::Protocol protocol = realtime::Protocol::Udp);
  ~ChatClient() override;
  ChatClient(const ChatClient&) = delete;
  ChatClient& operator=(const ChatClient&) = delete;

  std::string ChatRegion = "EU";
  // "host:port" of the chat service; the login goes nowhere else.
  std::string NameServerAddress;

  ChatState State() const { return state_; }
  ChatDisconnectCause DisconnectedCause() const { return cause_; }
  const std::string& UserId() const { return userId_; }
  // The gate for all requests below: in any other state they return false and send nothing.
  bool CanChat() const { return state_ == ChatState::ConnectedToFrontEnd; }

  bool Connect(const std::string& appId, const std::string& appVersion, const AuthenticationValues& auth);
  void Service();
  void Disconnect();

  bool Subscribe(const std::vector<std::string>& channels, int lastMsgId, int messagesFromHistory,
                 const ChannelCreationOptions& options);
  bool Unsubscribe(const std::vector<std::string>& channels);
  bool PublishMessage(const std::string& channelName, const engine::Value& message, bool forwardAsWebhook = false);
  bool SendPrivateMessage(const std::string& target, const engine::Value& message, bool forwardAsWebhook = false);
  bool SetOnlineStatus(int status, std::optional<engine::Value> message = std::nullopt);
  bool AddFriends(const std::vector<std::string>& friends);
  bool RemoveFriends(const std::vector<std::string>& friends);
  bool CanChatInChannel(const std::string& channelName) const;
  // Null when absent.
  ChatChannel* TryGetChannel(const std::string& channelName);
  ChatChannel* TryGetPrivateChannelByUser(const std::string& userId);

  std::map<std::string, ChatChannel> PublicChannels;
  // Kept when the connection is lost, unlike PublicChannels, so conversations carry on after a
  // reconnect.
  std::map<std::string, ChatChannel> PrivateChannels;  // by the other user's id

  // Decodes and applies one server message, as Service does (the fuzz target's door).
  void HandleEventForTest(const realtime::EventMessage& event) { OnEvent(event); }

  // The peer's callbacks (called from Service).
  void DebugReturn(DebugLevel level, const std::string& message) override;
  void OnStatusChanged(int status) override;
  void OnOperationResponse(const realtime::OperationResponse& response) override;
  void OnEvent(const realtime::EventMessage& event) override;

 private:
  void SetState(ChatState state);
  // Only the login passes sealed as true; other operations go out without the Encrypt flag.
  bool Send(uint8_t code, const realtime::ParameterTable& parameters, bool sealed = false);
  void Lost(ChatDisconnectCause cause);

  // Held by reference and not owned, so the listener must outlive the client.
  IChatClientListener& listener_;
  realtime::Protocol protocol_;
  // PhotonPeer is only declared in this header, so the destructor is defined in the .cpp, where
  // the type is complete and can be deleted.
  std::unique_ptr<realtime::PhotonPeer> peer_;
  ChatState state_ = ChatState::Uninitialized;
  ChatDisconnectCause cause_ = ChatDisconnectCause::None;
  std::string appId_, appVersion_, userId_;
  // A copy, because the login is sent from a later Service call, when the caller's values may be
  // gone.
  AuthenticationValues auth_;
};

}  // namespace sdk::chat
