/*
 * Fills a message row from a ChatLine and runs the callback given to Bind when the row is clicked.
 */
#include "game/social/chat/ChatItem.h"

#include "engine/core/MessagesTable.h"
#include "engine/ui/Label.h"

namespace vexel::chat {

ENGINE_MESSAGES_TABLE(ChatItem, OnClick)

void ChatItem::Bind(const ChatLine& line, std::function<void()> callback) {
  message = line;
  if (_textLabel) _textLabel->set_text(message.text);
  if (_nameLabel) _nameLabel->set_text(message.username);
  // Binding again without a callback replaces the old one with an empty Callback, so a reused row
  // does not run its former action.
  _clickCallback = callback ? engine::ui::Callback(this, "OnClick", std::move(callback)) : engine::ui::Callback();
}

void ChatItem::OnClick() { _clickCallback.Execute(); }

}  // namespace vexel::chat
