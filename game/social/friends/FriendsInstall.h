#pragma once
// The friends tab's share of the assembly: its filler and the chat's friend commands.
namespace vexel {

void InstallFriendLinks();

}  // namespace vexel
