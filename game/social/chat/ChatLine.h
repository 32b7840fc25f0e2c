#pragma once
// One shown chat line (ChatNew::Message): the sender's decimal id and display
// name, the text, the whole game-clock second it was sent, and for a command
// line its word and argument.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vexel::chat {

struct ChatLine {
  int32_t time = 0;
  std::string text;
  std::string username;
  std::string senderId;
  std::optional<std::string> ns;      // none for a plain line
  std::optional<std::string> nsData;  // the command's argument

  ChatLine() = default;
  // A line of the local player: `username` is the player's name.
  ChatLine(std::string text, std::optional<std::string> ns);

  // The command word and argument are not part of a line's identity.
  bool operator==(const ChatLine& o) const {
    return time == o.time && senderId == o.senderId && text == o.text && username == o.username;
  }
  static bool SortFunc(const ChatLine& a, const ChatLine& b) { return a.time < b.time; }
};

struct ChatLineHash {
  size_t operator()(const ChatLine& m) const;
};

}  // namespace vexel::chat
