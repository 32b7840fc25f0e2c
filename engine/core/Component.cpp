/*
 * Forwards a component's name, tag, transform and messages to its object, and numbers the dynamic
 * types of components for the cast cache and the record of creation. Numbers follow the order in
 * which types are first seen, and number n owns slot n - 1. One mutex guards the lookup maps and
 * the slots together.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/value/Value.h"

namespace engine {

// A detached component falls back to its own name; the accessors below need an object.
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

namespace {
// One slot per type number: counting a creation is an add beside the number's
// lookup; the name is read only when the record is asked for.
struct TypeSlot {
  const std::type_info* type = nullptr;
  uint64_t created = 0;
};

// Local to the function, so it is constructed on first use, even during static initialisation
// elsewhere.
std::mutex& TypesMutex() {
  static std::mutex mutex;
  return mutex;
}
std::vector<TypeSlot>& TypeSlots() {  // [n - 1]
  static std::vector<TypeSlot> slots;
  return slots;
}

// The caller holds TypesMutex. A second type_info object of a known type misses by address, finds
// its number by name, and is then remembered by address.
uint32_t TypeNumberLocked(const std::type_info& type) {
  static std::unordered_map<const std::type_info*, uint32_t> byAddress;
  static std::unordered_map<std::type_index, uint32_t> byName;
  if (auto it = byAddress.find(&type); it != byAddress.end()) return it->second;
  // The first type gets 1, which leaves 0 to mean "not numbered yet" in a component.
  const auto [it, added] = byName.try_emplace(std::type_index(type), static_cast<uint32_t>(byName.size() + 1));
  // Adding a slot exactly when a number is new keeps slot n - 1 in step with number n.
  if (added) TypeSlots().push_back({&type, 0});
  byAddress.emplace(&type, it->second);
  return it->second;
}

std::string Demangled(const char* mangled) {
  int status = 0;
  // The demangler allocates with malloc, so the result is released with free; on failure the
  // mangled name is returned.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}
}  // namespace

namespace detail {

uint32_t ComponentTypeNumber(const std::type_info& type) {
  std::lock_guard lock(TypesMutex());
  return TypeNumberLocked(type);
}

uint32_t CreatedTypeNumber(const std::type_info& type) {
  std::lock_guard lock(TypesMutex());
  const uint32_t n = TypeNumberLocked(type);
  ++TypeSlots()[n - 1].created;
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

std::vector<CreatedType> CreatedComponentTypes() {
  std::vector<CreatedType> out;
  std::lock_guard lock(TypesMutex());
  // A type numbered only through a cast has a count of 0 and is left out.
  for (const TypeSlot& slot : TypeSlots())
    if (slot.created) out.push_back({Demangled(slot.type->name()), slot.created});
  return out;
}

}  // namespace engine
