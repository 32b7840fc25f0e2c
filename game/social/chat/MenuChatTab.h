#pragma once
// The base of every page of the chat window: message rows under a table,
// member rows under a grid sorted by online state, the page badge, and the
// unread count that the window's total follows.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/social/chat/ChatLine.h"
#include "game/social/chat/IChatManager.h"

namespace engine::ui {
class Grid;
class Label;
class Table;
}  // namespace engine::ui

namespace vexel::chat {

class ChatNew;
class ChatItem;
class ChatMemberItem;
struct ChatWindowLinks;

class MenuChatTab : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Table> _grid;
  engine::Ref<engine::ui::Grid> _membersGrid;
  std::shared_ptr<engine::Template> _channelMemberTemplate, _otherMessageTemplate, _myMessageTemplate;
  engine::Ref<engine::ui::Label> _messageCountLabel;
  float SendingDelay = 1.0f;

  virtual std::string GetChatLockText() = 0;
  virtual void SendToChat(const std::string& text) = 0;
  virtual void InvalidateMembers() = 0;
  virtual void OnSendingSquadInvite(const std::string& /*friendId*/, const std::string& /*squadId*/) {}
  // Run when the page becomes active and when the window opens on it.
  virtual void OnActivate() { InvalidateMembers(); }
  // Run when the page becomes inactive and when the window closes.
  virtual void OnDeactivate();
  virtual bool Initialize();
  // Registers the page's listeners with the live chat service where that has
  // not heard of them (a change of chat mode brings a new backend).
  virtual void ListenToChat() {}

  void Bind(ChatNew& window);
  int UnreadedMessagesCount() const { return m_messageCount; }
  void set_UnreadedMessagesCount(int count);
  static int FriendStatusSorting(engine::Transform* a, engine::Transform* b);
  ChatNew* chatView() const { return _chatView.get(); }
  const std::map<int, engine::Ref<ChatMemberItem>>& chatMembers() const { return _chatMembers; }

  void OnEnable() override { OnActivate(); }
  void OnDisable() override { OnDeactivate(); }

 protected:
  // True when the window is open and shows this page.
  bool Shown() const;
  const ChatWindowLinks* links() const;
  std::string LocalId() const;
  std::string Text(const std::string& key) const;
  // Text of another player: no markup, no longer than a typed line may be.
  std::string Received(const std::string& text) const;
  // A message row under _grid, bound without a click callback unless given one.
  ChatItem* MakeRow(const std::shared_ptr<engine::Template>& tmpl, const ChatLine& line,
                    std::function<void()> click = {});
  ChatMemberItem* MakeMember();
  // The active chat service, read at each use: a change of chat mode destroys
  // the backend a page saw before.
  IChatManager* Chat() const;
  // The active service when `with` is not its generation, which then records it; else null.
  // A backend that replaced another has not heard of the page's listeners.
  IChatManager* Fresh(uint64_t& with) const;
  // True when `with` records the active service.
  bool IsLive(uint64_t with) const;
  void RepositionMembers();

  std::map<int, engine::Ref<ChatMemberItem>> _chatMembers;
  engine::Ref<ChatNew> _chatView;
  int m_messageCount = 0;
  bool _initialized = false;
};

}  // namespace vexel::chat
