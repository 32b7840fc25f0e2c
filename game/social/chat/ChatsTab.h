#pragma once
// The chat window's list of conversations: where its rows go and the row they
// are made from. The window's builder fills it; it has no behaviour.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace vexel::chat {

class ChatsTab : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> container;
  std::shared_ptr<engine::Template> itemTemplate;  // a row carrying ChatsItem
};

}  // namespace vexel::chat
