#pragma once
// What other clients may tell this one about bots: a bot's property table
// (in spawn messages and the room's "bot@" keys), its user id, and the room
// key's writers.
#include <cstdint>
#include <optional>
#include <string>

#include "game/net/PeerMessages.h"

namespace vexel {

// A bot's property table: only the bot keys, each within its bounds.
ArgRule BotTableRule();
// The bot index of a "bot@" user id ("-1001": the decimal of minus a view id); none when it is not one.
std::optional<int32_t> BotViewIdOf(const std::string& userId);
// The room's "bot@" keys: their writers and tables, at most 64 of them.
void RegisterBotKeys();

}  // namespace vexel
