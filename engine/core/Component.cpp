#include "engine/core/Component.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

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

uint32_t ComponentTypeNumber(const std::type_info& type) {
  static std::mutex mutex;
  static std::unordered_map<const std::type_info*, uint32_t> byAddress;
  static std::unordered_map<std::type_index, uint32_t> byName;
  std::lock_guard lock(mutex);
  if (auto it = byAddress.find(&type); it != byAddress.end()) return it->second;
  const uint32_t n = byName.try_emplace(std::type_index(type), static_cast<uint32_t>(byName.size() + 1)).first->second;
  byAddress.emplace(&type, n);
  return n;
}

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
