/*
 * Starts the chat servers that run inside the process and points the client at them. Two kinds are
 * handled, the ENet chat server and a SmartFox server, and both confirm logins through the back
 * end's token check, so neither starts without a back-end address. The Start functions hand the
 * running server to the caller, who must keep it for as long as the chat is used. The Use
 * functions only store an address for the client.
 */
#include "apps/vexel/LocalChat.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>

#include "engine/base/Log.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/social/chat/ChatSettings.h"
#include "servers/backend/TokenCheck.h"
#include "servers/chat/ChatEnetRunner.h"
#include "servers/room/AuthProvider.h"
#include "servers/smartfox/SmartFoxServer.h"
#include "servers/smartfox/TokenLoginCheck.h"

namespace vexel::app {

// Every trailing slash is dropped first, so an address ending in none, one or several gives the
// same result.
std::string TokenCheckUrl(std::string backendUrl) {
  while (!backendUrl.empty() && backendUrl.back() == '/') backendUrl.pop_back();
  return backendUrl + servers::backend::kTokenCheckPath;
}

std::unique_ptr<servers::chat::ChatEnetRunner> StartLocalChatServer(const std::string& backendUrl) {
  if (backendUrl.empty()) {
    engine::Log::Print("vexel: no back end to check the chat server's logins against\n");
    return nullptr;
  }
  servers::chat::ChatServerConfig config;
  config.auth = servers::room::MakeUrlProvider(TokenCheckUrl(backendUrl));
  auto chat = std::make_unique<servers::chat::ChatEnetRunner>(std::move(config));
  // Ownership passes on only once the thread runs; otherwise `chat` is destroyed on return.
  if (chat->StartThread()) return chat;
  engine::Log::Print("vexel: the chat server did not start\n");
  return nullptr;
}

void UseChatServer(const std::string& address) {
  // Starts from a copy of the current settings, so the override changes the address and keeps the
  // rest.
  chat::ChatSettings settings = chat::ChatSettings::Get();
  settings.address = address;
  chat::ChatSettings::Override(settings);
}

std::unique_ptr<servers::smartfox::SmartFoxServer> StartLocalSmartfoxChat(const std::string& backendUrl) {
  if (backendUrl.empty()) {
    engine::Log::Print("vexel: no back end to check the SmartFox chat's logins against\n");
    return nullptr;
  }
  // The server asks on its own thread and waits: the back end answers at once,
  // and a login it leaves unanswered is refused after the time-out.
  std::shared_ptr<servers::room::AuthProvider> provider = servers::room::MakeUrlProvider(TokenCheckUrl(backendUrl), 2);
  // Turns the provider's callback into a blocking call. The promise is shared with the callback,
  // so an answer that comes after the wait has ended still finds it alive. No answer within 6
  // seconds and a refusal look the same to the caller: nullopt.
  auto ask = [provider](const std::string& query) -> std::optional<std::string> {
    auto answer = std::make_shared<std::promise<servers::room::AuthResult>>();
    std::future<servers::room::AuthResult> result = answer->get_future();
    servers::room::AuthRequest request;
    request.getParameters = query;
    provider->Authenticate(request, [answer](servers::room::AuthResult r) { answer->set_value(std::move(r)); });
    if (result.wait_for(std::chrono::seconds(6)) != std::future_status::ready) return std::nullopt;
    servers::room::AuthResult r = result.get();
    if (!r.ok) return std::nullopt;
    return r.userId;
  };
  auto server = std::make_unique<servers::smartfox::SmartFoxServer>();
  server->SetLoginCheck(servers::smartfox::MakeTokenLoginCheck(ask));
  // Port 0 lets the system choose a free one.
  if (server->Start(0)) return server;
  engine::Log::Print("vexel: the SmartFox chat server did not start\n");
  return nullptr;
}

bool UseSmartfoxChatServer(int port) {
  if (!Vexel::OH) {
    engine::Log::Print("vexel: no app root to hold the SmartFox chat's address\n");
    return false;
  }
  // Taken by reference, so the writes below change the app root's own record.
  SFSChatConnectionParams& info = Vexel::OH->SFSChatConnectionInfo;
  info.Address = "127.0.0.1";
  info.Port = port;
  return true;
}

}  // namespace vexel::app
