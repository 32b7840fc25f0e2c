/*
 * Keeps one channel's recent messages, members and properties for the chat client. Both Add
 * overloads append to Senders and Messages and then trim from the front, so index i in one always
 * belongs to index i in the other. Trimming leaves LastMsgId alone.
 */
#include "game/social/chat/ChatChannel.h"

#include <algorithm>

namespace vexel::chat {

void ChatChannel::Add(const std::string& sender, const engine::Value& message, int id) {
  Senders.push_back(sender);
  Messages.push_back(message);
  LastMsgId = id;
  Truncate();
}

void ChatChannel::Add(const std::vector<std::string>& senders, const std::vector<engine::Value>& messages, int lastId) {
  const size_t n = std::min(senders.size(), messages.size());
  Senders.insert(Senders.end(), senders.begin(), senders.begin() + std::ptrdiff_t(n));
  Messages.insert(Messages.end(), messages.begin(), messages.begin() + std::ptrdiff_t(n));
  LastMsgId = lastId;
  Truncate();
}

// With MessageLimit 0 the limit is 300, so 305 stored messages lose their oldest 5, and the same
// count goes from Senders.
void ChatChannel::Truncate() {
  const size_t limit = size_t(MessageLimit > 0 ? MessageLimit : kKeptWithoutLimit);
  if (Messages.size() <= limit) return;
  const auto cut = std::ptrdiff_t(Messages.size() - limit);
  Senders.erase(Senders.begin(), Senders.begin() + cut);
  Messages.erase(Messages.begin(), Messages.begin() + cut);
}

void ChatChannel::ClearMessages() {
  Senders.clear();
  Messages.clear();
}

void ChatChannel::ReadProperties(const engine::Hashtable& newProperties) {
  if (!properties) properties.emplace();
  for (const auto& [key, value] : newProperties) {
    // A null value deletes its key, so an update need carry only what changed.
    if (value.IsNull()) properties->Remove(key);
    else properties->Set(key, value);
  }
  if (const bool* publish = properties->Get(engine::Value(kPublishSubscribers)).TryGet<bool>()) PublishSubscribers = *publish;
  if (const int32_t* most = properties->Get(engine::Value(kMaxSubscribers)).TryGet<int32_t>()) MaxSubscribers = *most;
}

void ChatChannel::AddSubscribers(const std::vector<std::string>& users) { Subscribers.insert(users.begin(), users.end()); }

// Stored messages survive this, which lets a rejoined channel keep its text.
void ChatChannel::ClearProperties() {
  if (properties) properties->clear();
  Subscribers.clear();
}

}  // namespace vexel::chat
