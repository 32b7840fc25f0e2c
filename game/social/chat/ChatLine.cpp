/*
 * Builds lines written by the local player and hashes lines for use as keys.
 */
#include "game/social/chat/ChatLine.h"

#include <functional>

#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"

namespace vexel::chat {

// The name is empty while Vexel::GPS is null; time and senderId keep their defaults until the
// caller sets them.
ChatLine::ChatLine(std::string text_, std::optional<std::string> ns_)
    : text(std::move(text_)), username(Vexel::GPS ? Vexel::GPS->playerName() : std::string()), ns(std::move(ns_)) {}

// Covers the same four fields as operator==. Leave ns and nsData out: two lines differing just
// there are equal and must hash alike.
size_t ChatLineHash::operator()(const ChatLine& m) const {
  size_t h = std::hash<int32_t>{}(m.time);
  for (const std::string* part : {&m.senderId, &m.text, &m.username})
    h = h * 31 + std::hash<std::string>{}(*part);
  return h;
}

}  // namespace vexel::chat
