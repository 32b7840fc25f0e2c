#pragma once
// The chat service as the play flow sees it (PlayChat): the squad panel's and
// the competitive lobby's calls go to the active chat backend, and each of
// their listeners is wrapped as a chat listener.
#include <functional>
#include <memory>

#include "game/social/chat/IChatManager.h"
#include "game/ui/play/PlayChat.h"

namespace vexel::chat {

// The play flow's view of the chat backend that `chat` gives (null: none).
std::unique_ptr<PlayChat> MakePlayChat(std::function<IChatManager*()> chat);

// Installs the adapter as PlayChat, the squad panel as the chat commands' and
// the chat window's squad, and the main menu's squad client entries.
void InstallPlayChat();

}  // namespace vexel::chat
