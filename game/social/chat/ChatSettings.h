#pragma once
// The chat service's settings record (config/ChatSettings.json): where the
// realtime service's chat runs and the application id it knows this game by
// (the profile's "phcapp" replaces the id).
#include <string>
#include <string_view>

namespace vexel::chat {

struct ChatSettings {
  static constexpr std::string_view kRecordType = "ChatSettings";
  static constexpr std::string_view kRecord = "config/ChatSettings.json";

  std::string address = "127.0.0.1:5059";  // host:port of the chat service
  std::string appId = "00000000-0000-0000-0000-000000000000";

  template <class F>
  void Fields(F& f) {
    f("address", address);
    f("appId", appId);
  }

  // The record, read once; the defaults above where it cannot be read (logged).
  static const ChatSettings& Get();
  // Tests point the chat at their own server.
  static void Override(const ChatSettings& settings);
};

}  // namespace vexel::chat
