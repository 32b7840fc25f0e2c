/*
 * Runs the chat window: opening and closing, switching pages, and taking typed text to the current
 * page. Toggles, tables and pages run in parallel by index, with _currentTabIndex choosing among
 * them, and a page may be null. Awake binds the pages before anything else uses them. Opening the
 * window registers global press, click and drag handlers, so that a touch outside can close it.
 * SendToChat opens the on-screen keyboard, and its routine passes the finished text through
 * Normalise to the page.
 */
#include "game/social/chat/ChatNew.h"

#include <unicode/uchar.h>

#include "engine/anim/Animator.h"
#include "engine/base/Utf.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/TouchScreenKeyboard.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Table.h"
#include "engine/ui/Toggle.h"
#include "game/social/chat/MenuChatTab.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel::chat {

ENGINE_MESSAGES_TABLE(ChatNew, OpenOrCloseChat, Hide, SendToChat)

void ChatNew::Awake() {
  _chats.clear();
  // Before the pages bind: a page may draw rows as it initialises.
  _chatFilter = std::make_shared<ChatFilter>();
  for (size_t i = 0; i < _toggles.size(); ++i) {
    if (engine::ui::Toggle* t = _toggles[i].get()) {
      // Cleared first so that the toggle ends up with this one handler, whatever it held before.
      t->onChange.Clear();
      t->onChange.Add(engine::ui::Callback(this, "OnToggle", [this, t] { OnToggle(t); }));
    }
  }
  for (size_t i = 0; i < _toggles.size(); ++i) {
    engine::ui::Table* table = i < _chatsTables.size() ? _chatsTables[i].get() : nullptr;
    if (table && i > 0) table->gameObject().SetActive(false);
    MenuChatTab* tab = table ? table->gameObject().GetComponent<MenuChatTab>() : nullptr;
    // A missing page is stored as null rather than skipped, which keeps _chats aligned with
    // _toggles; hence the null checks wherever pages are used.
    _chats.emplace_back(tab);
    if (tab) tab->Bind(*this);
  }
  if (!_chats.empty() && _chats[0]) _chatFilter->SetSendingDelay(_chats[0]->SendingDelay);
}

void ChatNew::Update() {
  // Hidden pages are served too, not just the current one.
  for (const auto& tab : _chats)
    if (tab) tab->ListenToChat();
}

void ChatNew::Start() {
  // The field stays hidden because text comes from the on-screen keyboard; it still supplies the
  // character limit.
  if (InputField) InputField->gameObject().SetActive(false);
  SetPressable(_isOpened);
}

// Closed, the window keeps just the boxes at or below _handle enabled, so that it can be opened
// again. Boxes are collected on each call, so one added later keeps its own state until the next
// call.
void ChatNew::SetPressable(bool open) {
  for (engine::ui::BoxCollider* box : gameObject().GetComponentsInChildren<engine::ui::BoxCollider>(true)) {
    bool handle = false;
    // Climbs from the box towards the root until it meets the handle; with no _handle the loop
    // does not run and the box counts as ordinary.
    for (engine::Transform* t = &box->transform(); t && _handle && !handle; t = t->parent())
      handle = &t->gameObject() == _handle.get();
    box->set_enabled(open || handle);
  }
}

void ChatNew::OnDisable() {
  // OpenOrCloseChat flips the state, so without this test disabling a closed window would open it.
  if (_isOpened) OpenOrCloseChat();
}

void ChatNew::OnDestroy() {
  // The handlers capture a bare this and must not outlive the window.
  RemoveGlobalHandlers();
  if (keyb) keyb->set_active(false);
}

MenuChatTab* ChatNew::currentTab() const {
  if (_currentTabIndex < 0 || static_cast<size_t>(_currentTabIndex) >= _chats.size()) return nullptr;
  return _chats[_currentTabIndex].get();
}

int ChatNew::characterLimit() const { return InputField ? InputField->characterLimit : 0; }

float ChatNew::sendingDelay() const {
  MenuChatTab* tab = currentTab();
  return tab ? tab->SendingDelay : 0.0f;
}

void ChatNew::set_UnreadedMessages(int count) {
  // A negative count is stored as 0 and hides the badge.
  _unreadedMessagesCount = count < 0 ? 0 : count;
  if (!_unreadedMessagesLabel) return;
  engine::Transform* parent = _unreadedMessagesLabel->transform().parent();
  engine::SceneObject& badge = parent ? parent->gameObject() : _unreadedMessagesLabel->gameObject();
  badge.SetActive(count >= 1);
  if (count >= 1) _unreadedMessagesLabel->set_text(std::to_string(_unreadedMessagesCount));
}

void ChatNew::set_IsOpened(bool open) {
  _isOpened = open;
  SetPressable(open);
  // A non-zero pressId_ means the three handlers are in place, so opening again adds no second
  // set.
  if (!open || pressId_ != 0) return;
  pressId_ = engine::ui::EventCamera::onPress().Add([this](engine::SceneObject* o, bool down) { OnGlobalPress(o, down); });
  clickId_ = engine::ui::EventCamera::onClick().Add([this](engine::SceneObject* o) { OnGlobalClick(o); });
  dragId_ = engine::ui::EventCamera::onDragStart().Add([this](engine::SceneObject* o) { OnGlobalDrag(o); });
}

void ChatNew::RemoveGlobalHandlers() {
  if (pressId_ == 0) return;
  engine::ui::EventCamera::onPress().Remove(pressId_);
  engine::ui::EventCamera::onClick().Remove(clickId_);
  engine::ui::EventCamera::onDragStart().Remove(dragId_);
  pressId_ = clickId_ = dragId_ = 0;
}

void ChatNew::OpenOrCloseChat() {
  const bool open = !_isOpened;
  set_IsOpened(open);
  if (_animator) _animator->SetBool("Open", open);
  if (MenuChatTab* tab = currentTab()) {
    if (open)
      tab->OnActivate();
    else
      tab->OnDeactivate();
  }
}

void ChatNew::Hide() {
  engine::SceneObject* root = Plex2UI::instance ? &Plex2UI::instance->gameObject() : nullptr;
  // The UI root stands in for the touched object: the search for a ChatNew goes upwards, so it
  // does not find this window below and the chat closes. A null root closes it as well.
  OnGlobalClick(root);
}

void ChatNew::CloseFromOutside() {
  RemoveGlobalHandlers();
  set_IsOpened(false);
  if (_animator) _animator->SetBool("Open", false);
  if (MenuChatTab* tab = currentTab()) tab->OnDeactivate();
}

void ChatNew::OnGlobalClick(engine::SceneObject* touched) {
  // A touch on the window or anything inside it is ignored; a touch that hit nothing closes the
  // chat.
  if (touched && touched->GetComponentInParent<ChatNew>() == this) return;
  CloseFromOutside();
}

void ChatNew::OnGlobalPress(engine::SceneObject* touched, bool down) {
  // A finger closes on touch-down, the left mouse button only on its click.
  if (down && engine::ui::EventCamera::currentTouchID() != -1) OnGlobalClick(touched);
}

void ChatNew::OnToggle(engine::ui::Toggle* toggle) {
  // Only the toggle that is now on picks a page; a change to off is ignored.
  if (!toggle || !toggle->value()) return;
  int index = -1;
  for (size_t i = 0; i < _toggles.size(); ++i)
    if (_toggles[i].get() == toggle) index = static_cast<int>(i);
  if (index < 0 || index == _currentTabIndex) return;
  ResetMembersScroll();
  auto tableAt = [this](int i) -> engine::ui::Table* {
    return i >= 0 && static_cast<size_t>(i) < _chatsTables.size() ? _chatsTables[i].get() : nullptr;
  };
  if (engine::ui::Table* shown = tableAt(_currentTabIndex)) shown->gameObject().SetActive(false);
  _currentTabIndex = index;
  if (engine::ui::Table* next = tableAt(index)) next->gameObject().SetActive(true);
  // Must follow the change of _currentTabIndex, from which it takes the table to lay out.
  ResetScroll();
}

void ChatNew::SendToChat() {
  const float now = engine::Time::time();
  if (_nextSendTime > now) return;
  // The wait counts from the press that opens the keyboard, not from the sending: with a delay of
  // 2, a press at 10 blocks one at 11 and allows one at 12.
  _nextSendTime = now + sendingDelay();
  // An earlier routine may still be waiting for its keyboard; stopping it leaves one routine to
  // send the text.
  if (_coinput) StopRoutine(_coinput);
  _coinput = StartRoutine(InputRoutine());
}

engine::Routine ChatNew::InputRoutine() {
  if (keyb && keyb->active()) keyb->set_active(false);
  keyb = engine::TouchScreenKeyboard::Open("");
  // A null keyboard also ends the wait, so the routine cannot hang without one.
  auto typed = [this] { return keyb == nullptr || keyb->done(); };
  std::function<bool()> until = typed;
  co_await engine::WaitUntil(until);
  if (keyb && !keyb->text.empty()) {
    const std::string text = keyb->text;
    _SendToChat(&text);
    keyb->set_active(false);
  }
}

// Turns line feeds into spaces, trims, joins runs of spaces and then cuts. With a limit of 5, "
// hi\n\nyou " becomes "hi  you", then "hi you", then "hi yo". A limit of 0 means no cut.
std::string ChatNew::Normalise(const std::string& text, int characterLimit) {
  std::string s = text;
  for (char& c : s)
    if (c == '\n') c = ' ';
  // Any Unicode white space counts (a typed U+3000 or U+00A0 too).
  size_t b = 0, e = 0;
  // b moves on only while everything before it was white space, and e marks the end of the last
  // other character. Text of white space alone leaves e at 0 and gives an empty string.
  for (size_t at = 0; at < s.size();) {
    const size_t start = at;
    const char32_t c = engine::NextCodePoint(s, at);
    if (u_isUWhiteSpace(static_cast<UChar32>(c))) {
      if (b == start) b = at;
    } else {
      e = at;
    }
  }
  s = e > b ? s.substr(b, e - b) : std::string();
  // Joins ordinary spaces only; other Unicode white space inside the text stays.
  for (size_t at; (at = s.find("  ")) != std::string::npos;) s.erase(at, 1);
  // Counted in UTF-16 units, so a character outside the basic plane uses two of the limit.
  if (characterLimit > 0 && engine::Utf16Length(s) > static_cast<size_t>(characterLimit))
    s = engine::CutToUtf16Length(s, static_cast<size_t>(characterLimit));
  return s;
}

void ChatNew::_SendToChat(const std::string* text) {
  if (text == nullptr) return;
  const std::string line = Normalise(*text, characterLimit());
  if (line.empty()) return;
  if (MenuChatTab* tab = currentTab()) tab->SendToChat(line);
}

void ChatNew::ActivateChat(bool canChat) {
  if (InputField) InputField->gameObject().SetActive(false);
  if (_sendButton) _sendButton->gameObject().SetActive(canChat);
  if (_chatLockedLabel) {
    _chatLockedLabel->gameObject().SetActive(!canChat);
    if (!canChat)
      if (MenuChatTab* tab = currentTab()) _chatLockedLabel->set_text(tab->GetChatLockText());
  }
}

void ChatNew::SwitchLoadingVisibility(bool visible) {
  if (_loadingSprite) _loadingSprite->SetActive(visible);
  // Ending the loading does not bring the lock label back; ActivateChat decides that.
  if (visible && _chatLockedLabel) _chatLockedLabel->gameObject().SetActive(false);
}

void ChatNew::ResetScroll() {
  // The cast turns a negative index into a huge one, so it fails the range test and gives a null
  // table.
  engine::Ref<engine::ui::Table> table(
      static_cast<size_t>(_currentTabIndex) < _chatsTables.size() ? _chatsTables[_currentTabIndex] : nullptr);
  // Takes the window and table as parameters because a coroutine keeps its parameters in its own
  // frame, while captures would die with the lambda when ResetScroll returns. The Ref lets it
  // notice a table destroyed during the wait.
  auto next = [](ChatNew* self, engine::Ref<engine::ui::Table> table) -> engine::Routine {
    co_await engine::NextFrame();
    if (!table) co_return;
    if (self->_scrollView) self->_scrollView->ResetPosition();
    table->Reposition();
    if (self->_scrollView) {
      self->_scrollView->SetDragAmount(0, 1, false);
      self->_scrollView->SetDragAmount(0, 1, true);
      self->_scrollView->ResetPosition();
    }
  };
  if (gameObject().activeInHierarchy()) StartRoutine(next(this, table));
}

void ChatNew::ResetMembersScroll() {
  if (_membersScroll) _membersScroll->ResetPosition();
}

void ChatNew::OnSendSquadInvite(const std::string& userId, const std::string& squadId) {
  // Each page is told of the invite, whichever one is showing.
  for (const auto& tab : _chats)
    if (tab) tab->OnSendingSquadInvite(userId, squadId);
}

}  // namespace vexel::chat
