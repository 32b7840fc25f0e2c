#pragma once
// The chat zone's login check: the login parameter "get" (a query holding the
// player's "id" and session "token", percent-encoded) goes to the back end's
// token check, and the user name must be the id the back end vouches for.
#include <functional>
#include <optional>
#include <string>

#include "servers/smartfox/SmartFoxServer.h"

namespace servers::smartfox {

// Asks the back end with the query as it came; answers the player id it
// confirms, or nullopt for a refused token or no answer.
using TokenCheck = std::function<std::optional<std::string>(const std::string& query)>;

SmartFoxServer::LoginCheck MakeTokenLoginCheck(TokenCheck check);

}  // namespace servers::smartfox
