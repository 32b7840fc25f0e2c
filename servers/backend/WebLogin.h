#pragma once
// The social-network login checks that need the network itself: a Facebook
// access token is inspected by the Graph API with the application's own token.
// And the record of the applications' keys the checks use.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "servers/backend/BackendServer.h"

namespace servers::backend {

using WebLoginKeys = std::map<std::string, BackendConfig::WebLoginKey>;

// The local applications' keys on the four networks, the setting both the
// in-process and the stand-alone back end read (never logged or shown).
inline std::string LocalWebLoginKeys() { return FixtureFile("web-login-keys.json"); }

// A keys record: {"vk": {"appId": "1", "appSecret": "…"}, …}, networks "vk",
// "ok", "mm" and "fb", each with a non-empty id and secret of at most 256
// bytes. nullopt with the reason in `error`, which never quotes the record.
std::optional<WebLoginKeys> ParseWebLoginKeys(std::string_view text, std::string& error);
// The same, read from the file at `path` (at most 64 KiB).
std::optional<WebLoginKeys> ReadWebLoginKeys(const std::string& path, std::string& error);

// The user named by the Graph API's token inspection answer, when it says the
// token is valid and was issued to `appId`; nullopt otherwise (logged).
std::optional<std::string> ReadFacebookTokenUser(std::string_view answer, std::string_view appId);

struct FacebookApp {
  std::string graph;  // the Graph API's address, http or https
  std::string appId, appSecret;
  std::chrono::milliseconds timeout{5000};  // the whole exchange
};

// Asks the Graph API whose `token` is. nullopt when it is no valid user token
// of the application, or the API cannot be asked (not http or https), does not
// answer within the timeout or answers more than 64 KiB; logged without the
// token or the application's secret.
std::optional<std::string> FacebookTokenUser(const FacebookApp& app, const std::string& token);

}  // namespace servers::backend
