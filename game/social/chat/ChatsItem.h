#pragma once
// One row of the chat window's list of conversations: the conversation's name
// and its marker. The window's builder lays it out; it has no behaviour.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Label;
}

namespace vexel::chat {

class ChatsItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> nameLabel;
  engine::Ref<engine::SceneObject> marker;
};

}  // namespace vexel::chat
