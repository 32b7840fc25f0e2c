#pragma once
// The chat object's share of the assembly: the online manager's chat hooks,
// and the profile's chat mode applied on every load of the player's parameters.
#include <cstdint>
#include <optional>

namespace vexel::chat {

void InstallChatLinks();
// LoadParamsHost.InitChat: ChatManager.chatMode from "mchat" when the answer
// has it, then ChatManager.Init.
void InitChat(std::optional<int32_t> chatMode);

}  // namespace vexel::chat
