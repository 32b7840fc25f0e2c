#pragma once
// The chat window of the main menu: slides open and shut, shows one page per
// kind of conversation (switched by toggles), a send button that opens the
// on-screen keyboard or a lock label, and the unread badge of all pages.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/social/chat/ChatFilter.h"
#include "game/social/chat/ChatLine.h"
#include "game/social/chat/ChatWindowLinks.h"

namespace engine {
class Animator;
class TouchScreenKeyboard;
namespace ui {
class Button;
class Input;
class Label;
class ScrollView;
class Table;
class Toggle;
class Widget;
}  // namespace ui
}  // namespace engine

namespace vexel::chat {

class MenuChatTab;

class ChatNew : public engine::Behaviour {
 public:
  using Message = ChatLine;
  using ChatFilter = vexel::chat::ChatFilter;
  enum class ChatType : int { chatClan = 0, chatVoice = 1, chatSquad = 2, competitiveLobby = 3 };

  // Editor references, set by the window's builder before the window wakes.
  std::vector<engine::Ref<engine::ui::Toggle>> _toggles;
  std::vector<engine::Ref<engine::ui::Table>> _chatsTables;
  engine::Ref<engine::ui::ScrollView> _scrollView;
  engine::Ref<engine::ui::Input> InputField;
  engine::Ref<engine::SceneObject> _loadingSprite;
  engine::Ref<engine::ui::Button> _sendButton;
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::ui::Label> _chatLockedLabel;
  engine::Ref<engine::ui::Label> _unreadedMessagesLabel;
  engine::Ref<engine::ui::Widget> _membersGridWidget;
  engine::Ref<engine::ui::ScrollView> _membersScroll;
  // The handle that opens the window; while closed it alone takes presses.
  engine::Ref<engine::SceneObject> _handle;
  ChatWindowLinks links;

  std::shared_ptr<engine::TouchScreenKeyboard> keyb;

  void Awake() override;
  void Start() override;
  // Pages hidden or shown follow the live chat service.
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OpenOrCloseChat();
  void Hide();
  void SendToChat();
  void _SendToChat(const std::string* text);
  void ActivateChat(bool canChat);
  void SwitchLoadingVisibility(bool visible);
  void ResetScroll();
  void ResetMembersScroll();
  void OnSendSquadInvite(const std::string& userId, const std::string& squadId);
  void OnGlobalClick(engine::SceneObject* touched);
  void OnGlobalPress(engine::SceneObject* touched, bool down);
  void OnGlobalDrag(engine::SceneObject* touched) { OnGlobalClick(touched); }

  int UnreadedMessages() const { return _unreadedMessagesCount; }
  void set_UnreadedMessages(int count);
  bool IsOpened() const { return _isOpened; }
  void set_IsOpened(bool open);
  float sendingDelay() const;
  ChatFilter& chatFilter() { return *_chatFilter; }
  void set_chatFilter(std::shared_ptr<ChatFilter> filter) { _chatFilter = std::move(filter); }
  int currentTabIndex() const { return _currentTabIndex; }
  MenuChatTab* currentTab() const;
  const std::vector<engine::Ref<MenuChatTab>>& chats() const { return _chats; }
  int characterLimit() const;
  bool HasGlobalHandlers() const { return pressId_ != 0; }

  // A text normalised as a typed line is before it reaches the page (empty: dropped).
  static std::string Normalise(const std::string& text, int characterLimit);

 private:
  void OnToggle(engine::ui::Toggle* toggle);
  engine::Routine InputRoutine();
  void RemoveGlobalHandlers();
  void CloseFromOutside();
  // A closed window is slid away but may still lie over the screen's edge:
  // only its handle takes presses then.
  void SetPressable(bool open);

  int _unreadedMessagesCount = 0;
  bool _isOpened = false;
  int _currentTabIndex = 0;
  float _nextSendTime = 0;
  std::vector<engine::Ref<MenuChatTab>> _chats;
  engine::RoutineHandle _coinput;
  std::shared_ptr<ChatFilter> _chatFilter;
  int pressId_ = 0, clickId_ = 0, dragId_ = 0;
  ENGINE_MESSAGES(ChatNew)
};

}  // namespace vexel::chat
