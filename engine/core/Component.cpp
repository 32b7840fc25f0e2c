#include "engine/core/Component.h"

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/value/Value.h"

namespace engine {

const std::string& Component::name() const { return object_ ? object_->name() : name_; }
Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::tag() const { return object_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return object_->CompareTag(tag); }

bool Component::SendMessage(std::string_view method, SendMessageOptions options) const {
  return object_->SendMessage(method, Value(), options);
}

bool Component::SendMessage(std::string_view method, const Value& arg, SendMessageOptions options) const {
  return object_->SendMessage(method, arg, options);
}

namespace detail {

void StartRoutineFromMessage(Component& self, Routine routine) {
  if (auto* b = dynamic_cast<Behaviour*>(&self)) {
    b->StartRoutine(std::move(routine));
  } else {
    Log::Error("A routine handler was called on a component that cannot run routines: " + self.name());
  }
}

void LogBadMessageArgument(Component& self, const std::string& what) {
  Log::Error("Message handler on \"" + self.name() + "\" not called: " + what);
}

}  // namespace detail
}  // namespace engine
