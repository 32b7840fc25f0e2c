#include "servers/smartfox/TokenLoginCheck.h"

#include "engine/base/Log.h"
#include "sdk/smartfox/Protocol.h"

namespace servers::smartfox {

namespace {
constexpr size_t kMaxQuery = 4096;
}

SmartFoxServer::LoginCheck MakeTokenLoginCheck(TokenCheck check) {
  return [check = std::move(check)](const std::string& zone, const std::string& user,
                                    const engine::Hashtable& params) -> std::string {
    const auto query = sdk::smartfox::GetText(params, "get");
    if (!query || query->empty() || query->size() > kMaxQuery) return "Missing login parameters";
    const std::optional<std::string> confirmed = check ? check(*query) : std::nullopt;
    if (!confirmed) {
      engine::Log::Warning("SmartFox server: login of \"" + user.substr(0, 32) + "\" to " + zone + " refused");
      return "Invalid token";
    }
    if (*confirmed != user) return "User name is not the player's id";
    return {};
  };
}

}  // namespace servers::smartfox
