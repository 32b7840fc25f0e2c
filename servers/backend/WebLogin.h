#pragma once
// The social-network login checks that need the network itself: a Facebook
// access token is inspected by the Graph API with the application's own token.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace servers::backend {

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
