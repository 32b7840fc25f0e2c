#pragma once
// What the SmartFox chat client tells its one user, the SmartFox backend, in
// the shape of a publish/subscribe chat service.
#include <string>
#include <vector>

#include "engine/value/Value.h"

namespace vexel::chat {

enum class ChatState : int { Uninitialized = 0, ConnectedToFrontEnd = 7, Disconnected = 11 };

namespace ChatDebugLevel {
inline constexpr int Error = 1;
inline constexpr int Warning = 2;
}  // namespace ChatDebugLevel

class IChatClientListener {
 public:
  virtual ~IChatClientListener() = default;
  virtual void DebugReturn(int level, const std::string& message) = 0;
  virtual void OnDisconnected() = 0;
  virtual void OnConnected() = 0;
  virtual void OnChatStateChange(ChatState state) = 0;
  // Each message is a text array, a text, or null (a history entry without one).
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

}  // namespace vexel::chat
