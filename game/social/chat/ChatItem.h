#pragma once
// One message row of a chat page: shows a line's text and sender name and
// runs its click callback.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Callback.h"
#include "game/social/chat/ChatLine.h"

namespace engine::ui {
class Label;
}

namespace vexel::chat {

class ChatItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> _textLabel;  // optional
  engine::Ref<engine::ui::Label> _nameLabel;  // optional
  engine::ui::Callback _clickCallback;
  ChatLine message;

  void Bind(const ChatLine& line, std::function<void()> callback);
  void OnClick();

 private:
  ENGINE_MESSAGES(ChatItem)
};

}  // namespace vexel::chat
