#pragma once
// The chat server's flags: --bind HOST, --port N (0: the system picks),
// --auth-url URL (the back end's token check; without it any id is taken, for
// development only), --app-id ID (repeatable; none: any id). "--flag=value"
// works too.
#include <optional>
#include <string>
#include <vector>

#include "servers/chat/ChatServer.h"

namespace servers::chat {

// nullopt with the reason in `error` for an unknown flag or a bad value.
std::optional<ChatServerConfig> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string Usage();

}  // namespace servers::chat
