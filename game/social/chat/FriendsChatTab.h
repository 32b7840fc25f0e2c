#pragma once
// The friends page of the chat window: one private conversation per friend,
// one shown at a time; lines of the others are cached and counted. Besides
// plain lines a conversation shows squad invitations sent and received.
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "game/net/online/HandlerList.h"
#include "game/social/chat/ChatManager.h"
#include "game/social/chat/IChatManager.h"
#include "game/social/chat/MenuChatTab.h"

namespace vexel {
struct FriendRecord;
}

namespace vexel::chat {

class FriendsChatTab : public MenuChatTab, public IPrivateMessagesListener, public IChatUsersStatusListener {
 public:
  struct UserMessages {
    std::vector<engine::Ref<ChatItem>> Log;
    std::vector<ChatLine> Cached;
    std::unordered_set<ChatLine, ChatLineHash> sentLog;  // plain lines already sent back as "messageLog"
  };

  std::shared_ptr<engine::Template> _acceptSquadInviteTemplate, _youInvitedInSquadTemplate;
  int _messagesLimit = 60;
  float _friendsUpdateTime = 30;

  std::string GetChatLockText() override { return Text("ui_choosefriendtowrite"); }
  void SendToChat(const std::string& text) override;
  void InvalidateMembers() override;
  void OnSendingSquadInvite(const std::string& friendId, const std::string& squadId) override;
  void OnActivate() override;
  void OnDeactivate() override;
  bool Initialize() override;

  void OnPrivateMessageRecievedEvent(const std::string& sender, const ChatMessage& message, int time) override;
  void OnDisconnected() override;
  void OnUserChangeStatus(const std::string& user, int status) override;

  void OpenDialogWithFriend(const std::string& friendId);
  void SendLogToUser(const std::string& user, int status);
  void PlayerJoinSquad();
  void ListenToChat() override;
  void Update() override;
  void OnDestroy() override;
  // A tab freed while no backend was reachable still leaves the status list.
  ~FriendsChatTab() override { statusOn_.Remove(this, nullptr); }

  const std::optional<std::string>& selectedUserId() const { return _selectedUserId; }
  const std::map<std::string, UserMessages>& userMessages() const { return _userMessages; }

 private:
  void AddMessage(ChatLine message, const std::string& senderId);
  void AddMessageToChat(ChatLine message);
  void AddMessageToChat(const std::vector<ChatLine>& messages);
  void HandleCommandMessage(ChatLine message);
  void RemoveSquadInvite(const std::string& friendId, bool own);
  void AcceptInvite(const std::string& code, const std::string& friendId);
  void FlushShown();
  const FriendRecord* Friend(const std::string& id) const;
  ChatMemberItem* MemberRow(const std::string& id) const;
  int Now() const;
  void ListenToStatus(bool on);
  static void DestroyRow(const engine::Ref<ChatItem>& row);

  float _lastFriendsUpdateTime = 0;
  std::optional<std::string> _selectedUserId;
  std::map<std::string, UserMessages> _userMessages;
  float _openDialogTime = 0;
  float _lastInvitesCheckTime = 0;
  uint64_t privateListening_ = 0;  // the generation of the backend that has the listener
  uint64_t statusListening_ = 0;   // the generation of the backend that has the listener
  StatusRegistration statusOn_;    // off that backend even when another is live by then
  online::HandlerList::Handle rebuild_ = 0;
  ENGINE_MESSAGES(FriendsChatTab)
};

}  // namespace vexel::chat
