/*
 * Holds one process-wide ChatSettings, loaded on the first Get unless Override has already filled
 * it.
 */
#include "game/social/chat/ChatSettings.h"

#include <optional>

#include "engine/assets/Record.h"

namespace vexel::chat {

namespace {
std::optional<ChatSettings>& Current() {
  static std::optional<ChatSettings> current;
  return current;
}
}  // namespace

const ChatSettings& ChatSettings::Get() {
  if (!Current()) Current() = engine::Records::Load<ChatSettings>(kRecord);
  return *Current();
}

// Assigns in place, so references from Get see it.
void ChatSettings::Override(const ChatSettings& settings) { Current() = settings; }

}  // namespace vexel::chat
