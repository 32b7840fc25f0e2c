#pragma once
// The squad page of the chat window: the squad channel's plain lines (slot 2),
// the other squad members, lines kept as unread while the page is not shown,
// and a rejoin of the channel after a disconnection.
#include <deque>
#include <string>
#include <vector>

#include "game/social/chat/IChatManager.h"
#include "game/social/chat/MenuChatTab.h"

namespace vexel::chat {

class SquadChatTab : public MenuChatTab, public IChatManagerClient {
 public:
  static constexpr int _squadChatId = 2;
  int _messagesLimit = 60;

  std::string GetChatLockText() override { return Text("ui_chatsquadlock"); }
  void SendToChat(const std::string& text) override;
  void InvalidateMembers() override;
  void OnActivate() override;
  bool Initialize() override;

  void OnTextMessageLogReceivedEvent(int slot, const std::string& sender, const ChatMessage* message, int time,
                                     int messageId) override;
  void OnChatJoint(int slot, const std::string& user) override;
  void OnChatLeave(int slot, const std::string& user) override;
  void OnDisconnected() override;
  std::string ToString() const override { return "SquadChatTab"; }

  void PlayerJoinSquad();
  void PlayerLeaveSquad();
  void TryReconnect();
  void ListenToChat() override;
  void Update() override;
  void OnDestroy() override;

  const std::deque<engine::Ref<ChatItem>>& messagesLog() const { return _messagesLog; }
  const std::vector<ChatLine>& cachedMessages() const { return _cachedMessages; }

 private:
  void AddMessageToChat(const ChatLine& line);
  void AddMessageToChat(const std::vector<ChatLine>& lines);
  void ClearRows();

  std::deque<engine::Ref<ChatItem>> _messagesLog;
  std::vector<ChatLine> _cachedMessages;
  uint64_t registered_ = 0;  // the generation of the backend that has the listener
  ENGINE_MESSAGES(SquadChatTab)
};

}  // namespace vexel::chat
