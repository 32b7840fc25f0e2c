#pragma once
// The friends and profile tabs' share of the assembly: their fillers, the profile
// opener and the chat's friend commands.
namespace vexel {

void InstallFriendLinks();

}  // namespace vexel
