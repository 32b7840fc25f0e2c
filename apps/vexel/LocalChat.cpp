#include "apps/vexel/LocalChat.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "game/social/chat/ChatSettings.h"
#include "servers/backend/TokenCheck.h"
#include "servers/chat/ChatEnetRunner.h"

namespace vexel::app {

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
  if (chat->StartThread()) return chat;
  engine::Log::Print("vexel: the chat server did not start\n");
  return nullptr;
}

void UseChatServer(const std::string& address) {
  chat::ChatSettings settings = chat::ChatSettings::Get();
  settings.address = address;
  chat::ChatSettings::Override(settings);
}

}  // namespace vexel::app
