/*
 * Lets callers use the ChatManager interface without first asking whether chat is available:
 * commands are swallowed, and queries give fixed answers that do not depend on earlier calls.
 */
#pragma once
// The backend of every chatMode other than 2 and 3: keeps no state and does nothing.
#include "game/social/chat/ChatManager.h"

namespace vexel::chat {

class NullChatManager : public ChatManager {
 public:
  void SendPrivateMessage(const std::string&, const std::string&) override {}
  void SendSystemMessage(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  void SendTextMessage(int, const std::string&, const std::optional<std::string>&, const std::string&) override {}
  // The passed list is ignored and the result is an empty list, not nullopt, so a caller that
  // tests for a value finds one.
  std::optional<std::vector<std::string>> GetMembers(int, std::optional<std::vector<std::string>>) override {
    return std::vector<std::string>{};
  }
  void JoinChannel(int, const std::optional<std::string>&) override {}
  void DisconnectChannel(int) override {}
  // True for any name or slot, even a negative one; it does not mean that a sent message arrives.
  bool CanChatChannel(const std::string&) override { return true; }
  bool CanChatChannel(int) override { return true; }
  void LoginToService() override {}
  void AddClient(IChatManagerClient*) override {}
  void RemoveClient(IChatManagerClient*) override {}
  void FindFriends(std::set<std::string>) override {}
  void RemoveFriends(const std::vector<std::string>&) override {}
  void ClearChannelMessages(int) override {}
  void Disconnect() override {}
  void AddUserStatusListener(IChatUsersStatusListener*) override {}
  void RemoveUserStatusListener(IChatUsersStatusListener*) override {}
  void AddPrivateListener(IPrivateMessagesListener*) override {}
  void RemovePrivateListener(IPrivateMessagesListener*) override {}
  // out is cleared as well, so a reused variable keeps no data from an earlier lookup.
  bool TryGetPrivateChannelData(const std::string&, std::optional<PrivateChannelData>& out) override {
    out.reset();
    return false;
  }
};

}  // namespace vexel::chat
