// The chat client's decoder: any byte string that decodes as a wire message is
// handed to the client as a server event; it is applied or dropped, never a
// crash, and what it keeps stays within the bounds.
#include <cstdlib>

#include "sdk/chat/ChatClient.h"
#include "sdk/chat/ChatProtocol.h"
#include "sdk/realtime/wire/Messages.h"

namespace {
struct Quiet final : sdk::chat::IChatClientListener {
  void DebugReturn(sdk::chat::DebugLevel, const std::string&) override {}
  void OnDisconnected() override {}
  void OnConnected() override {}
  void OnChatStateChange(sdk::chat::ChatState) override {}
  void OnGetMessages(const std::string&, const std::vector<std::string>&, const std::vector<engine::Value>&) override {}
  void OnPrivateMessage(const std::string&, const engine::Value&, const std::string&) override {}
  void OnSubscribed(const std::vector<std::string>&, const std::vector<bool>&) override {}
  void OnUnsubscribed(const std::vector<std::string>&) override {}
  void OnStatusUpdate(const std::string&, int, bool, const engine::Value&) override {}
  void OnUserSubscribed(const std::string&, const std::string&) override {}
  void OnUserUnsubscribed(const std::string&, const std::string&) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Quiet listener;
  static sdk::chat::ChatClient client(listener);
  // A joined channel, so that its messages and members are applied too.
  static const bool joined = [] {
    sdk::chat::Subscribed s;
    s.channel = "sq";
    s.result = true;
    s.publishSubscribers = true;
    s.maxSubscribers = 5;
    s.subscribers = {"1001"};
    client.HandleEventForTest(sdk::chat::EncodeChatEvent(s));
    return true;
  }();
  (void)joined;
  auto message = sdk::realtime::DecodeMessage({data, size}, sdk::realtime::TypeRegistry::Global());
  if (!message) return 0;
  if (const auto* event = std::get_if<sdk::realtime::EventMessage>(&*message)) {
    client.HandleEventForTest(*event);
    if (client.PrivateChannels.size() > sdk::chat::kMaxFriends + 1) std::abort();
    for (const auto& [name, channel] : client.PrivateChannels)
      if (channel.Messages.size() > size_t(channel.MessageLimit)) std::abort();
    for (const auto& [name, channel] : client.PublicChannels)
      if (channel.Messages.size() > size_t(channel.MessageLimit) || channel.Subscribers.size() > sdk::chat::kMaxSubscribers)
        std::abort();
  }
  return 0;
}
