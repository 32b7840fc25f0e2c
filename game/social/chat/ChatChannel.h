#pragma once
// The SmartFox chat client's store of one channel: its messages (parallel to
// their senders, oldest first), members and properties.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/value/Hashtable.h"
#include "engine/value/Value.h"

namespace vexel::chat {

class ChatChannel {
 public:
  // Property keys (bytes).
  static constexpr uint8_t kUserList = 253, kPublishSubscribers = 254, kMaxSubscribers = 255;
  // Messages kept when MessageLimit is 0: a long session must not grow a channel without end.
  static constexpr int kKeptWithoutLimit = 300;

  explicit ChatChannel(std::string name) : Name(std::move(name)) {}

  std::string Name;
  std::vector<std::string> Senders;
  std::vector<engine::Value> Messages;  // text arrays, texts or null
  int MessageLimit = 0;                 // 0: the newest kKeptWithoutLimit
  bool IsPrivate = false;
  int LastMsgId = 0;
  std::optional<engine::Hashtable> properties;  // made by the first ReadProperties
  bool PublishSubscribers = false;
  int MaxSubscribers = 0;
  std::set<std::string> Subscribers;

  void Add(const std::string& sender, const engine::Value& message, int id);
  void Add(const std::vector<std::string>& senders, const std::vector<engine::Value>& messages, int lastId);
  void ClearMessages();
  void ReadProperties(const engine::Hashtable& newProperties);
  void AddSubscribers(const std::vector<std::string>& users);
  void ClearProperties();
  int MessageCount() const { return int(Messages.size()); }

 private:
  void Truncate();
};

}  // namespace vexel::chat
