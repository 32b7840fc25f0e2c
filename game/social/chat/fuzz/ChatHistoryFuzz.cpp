// The chat client's reading of what a chat server sends: any object as a
// "plog" answer and as a message's data. Entries come out well formed or are
// dropped, and a channel that takes them stays within its bound.
#include <cstdlib>

#include "engine/base/Log.h"
#include "game/social/chat/ChatChannel.h"
#include "game/social/chat/ChatClient.h"
#include "sdk/smartfox/Wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  auto object = sdk::smartfox::DecodeObject(std::span(data, size));
  if (!object) return 0;
  using vexel::chat::ChatClient;
  vexel::chat::ChatChannel channel("fuzz");
  channel.MessageLimit = 3;
  const auto entries = ChatClient::ReadHistory(*object);
  if (entries.size() > ChatClient::kMaxHistoryEntries) std::abort();
  for (const auto& e : entries) {
    if (!e.message.IsNull() && !e.message.Is<engine::StringArray>()) std::abort();
    channel.Add("???", e.message, e.id);
  }
  const engine::Value message = ChatClient::MessageOf("text", *object);
  if (!message.Is<engine::StringArray>() && !message.Is<std::string>()) std::abort();
  channel.Add("x", message, channel.LastMsgId + 1);
  if (channel.MessageCount() > 3 || channel.Senders.size() != channel.Messages.size()) std::abort();
  return 0;
}
