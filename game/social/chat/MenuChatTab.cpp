/*
 * Gives the chat pages their shared plumbing: unread counting, row creation, and access to the
 * window's links and the live chat service. Bind attaches a page to its window first, because
 * localization, the player's id and the service are all reached through that window. Without a
 * window the lookups fall back to null, "0" or the bare key, so callers must expect those results.
 * Fresh and IsLive compare backend generations, which lets a page notice that the service was
 * replaced.
 */
#include "game/social/chat/MenuChatTab.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Table.h"
#include "engine/ui/Text.h"
#include "game/social/chat/ChatBackend.h"
#include "game/social/chat/ChatItem.h"
#include "game/social/chat/ChatMemberItem.h"
#include "game/social/chat/ChatNew.h"
#include "game/ui/frame/VGUITools.h"

namespace vexel::chat {

void MenuChatTab::Bind(ChatNew& window) {
  // Must be set before Initialize, which already reaches the window through the unread count.
  _chatView = engine::Ref<ChatNew>(&window);
  Initialize();
}

bool MenuChatTab::Initialize() {
  // True is returned by the one run that did the setup; a repeated call changes nothing and gives
  // false.
  if (_initialized) return false;
  set_UnreadedMessagesCount(0);
  if (_grid) {
    for (engine::Transform* child : _grid->transform().children()) engine::Object::Destroy(&child->gameObject());
  }
  if (_membersGrid) {
    VGUITools::removeAllChildren(_membersGrid->gameObject(), false);
    _membersGrid->sorting = engine::ui::Sorting::Custom;
    _membersGrid->onCustomSort = &MenuChatTab::FriendStatusSorting;
  }
  _initialized = true;
  return true;
}

void MenuChatTab::OnDeactivate() {
  // Rows are hidden but stay in the map; a reference whose row is gone is skipped.
  for (auto& [id, row] : _chatMembers)
    if (row) row->gameObject().SetActive(false);
}

void MenuChatTab::set_UnreadedMessagesCount(int count) {
  const int old = m_messageCount;
  m_messageCount = count;
  if (_messageCountLabel) {
    // The label's parent is switched when there is one, so whatever surrounds the number hides
    // with it.
    engine::Transform* parent = _messageCountLabel->transform().parent();
    engine::SceneObject& badge = parent ? parent->gameObject() : _messageCountLabel->gameObject();
    badge.SetActive(count >= 1);
    if (count >= 1) _messageCountLabel->set_text(std::to_string(count));
  }
  // The window total moves by the difference, not the new value: a page going from 2 to 0 turns a
  // total of 5 into 3.
  if (ChatNew* window = _chatView.get()) window->set_UnreadedMessages(window->UnreadedMessages() + (count - old));
}

// Lower status numbers sort first, and a transform without a member item counts as offline.
int MenuChatTab::FriendStatusSorting(engine::Transform* a, engine::Transform* b) {
  auto status = [](engine::Transform* t) {
    const ChatMemberItem* item = t ? t->gameObject().GetComponent<ChatMemberItem>() : nullptr;
    return item ? static_cast<int>(item->status()) : static_cast<int>(ChatMemberItem::Status::Offline);
  };
  const int sa = status(a), sb = status(b);
  return sa < sb ? -1 : sa > sb ? 1 : 0;
}

bool MenuChatTab::Shown() const {
  const ChatNew* window = _chatView.get();
  return window && window->IsOpened() && gameObject().activeInHierarchy();
}

const ChatWindowLinks* MenuChatTab::links() const {
  const ChatNew* window = _chatView.get();
  return window ? &window->links : nullptr;
}

std::string MenuChatTab::LocalId() const {
  const ChatWindowLinks* l = links();
  return l && l->env.ownId ? std::to_string(l->env.ownId()) : std::string("0");
}

std::string MenuChatTab::Text(const std::string& key) const {
  const ChatWindowLinks* l = links();
  return l && l->env.localize ? l->env.localize(key) : key;
}

std::string MenuChatTab::Received(const std::string& text) const {
  const ChatNew* window = _chatView.get();
  const int limit = window ? window->characterLimit() : 0;
  // With no positive limit the text is stripped of symbols but not shortened.
  return limit > 0 ? StripChatText(text, static_cast<size_t>(limit)) : engine::ui::text::StripSymbolsFully(text);
}

IChatManager* MenuChatTab::Chat() const {
  const ChatWindowLinks* l = links();
  return l && l->chatInstance ? l->chatInstance() : nullptr;
}

// A record of 0 matches no backend, as generations start at 1. With 0 recorded and generation 1
// live, the first call returns the service and stores 1, the second returns null, and a later
// backend of generation 2 is returned once again. With no service live, the record stays
// unchanged.
IChatManager* MenuChatTab::Fresh(uint64_t& with) const {
  IChatManager* live = Chat();
  if (live == nullptr || live->generation() == with) return nullptr;
  with = live->generation();
  return live;
}

bool MenuChatTab::IsLive(uint64_t with) const {
  IChatManager* live = Chat();
  return live != nullptr && with != 0 && live->generation() == with;
}

ChatItem* MenuChatTab::MakeRow(const std::shared_ptr<engine::Template>& tmpl, const ChatLine& line,
                               std::function<void()> click) {
  if (!tmpl || !_grid) return nullptr;
  engine::SceneObject* row = engine::Instantiate(*tmpl, engine::Vector3::zero, engine::Quaternion::identity,
                                                 &_grid->transform());
  ChatItem* item = row ? row->GetComponent<ChatItem>() : nullptr;
  if (item == nullptr) {
    // A template lacking the item component would otherwise leave a stray row under the table.
    if (row) engine::Object::Destroy(row);
    return nullptr;
  }
  item->Bind(line, std::move(click));
  return item;
}

ChatMemberItem* MenuChatTab::MakeMember() {
  if (!_channelMemberTemplate || !_membersGrid) return nullptr;
  engine::SceneObject* row = engine::Instantiate(*_channelMemberTemplate, engine::Vector3::zero,
                                                 engine::Quaternion::identity, &_membersGrid->transform());
  ChatMemberItem* item = row ? row->GetComponent<ChatMemberItem>() : nullptr;
  if (item == nullptr) {
    if (row) engine::Object::Destroy(row);
    return nullptr;
  }
  if (const ChatWindowLinks* l = links()) {
    // The row holds a pointer into the window's links, so they must stay in place while the row
    // uses it.
    item->env = &l->env;
    item->chatManager = l->chatInstance;
  }
  item->set_MessagesCount(0);
  return item;
}

void MenuChatTab::RepositionMembers() {
  if (_membersGrid) _membersGrid->set_repositionNow(true);
}

}  // namespace vexel::chat
