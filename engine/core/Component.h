#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Messages.h"
#include "engine/core/Object.h"

namespace engine {

class SceneObject;
class Transform;

// Anything attached to a scene object. The object owns its components.
class Component : public Object {
 public:
  using MessagesOwner = Component;
  static const MessageTable& StaticMessages() {
    static const MessageTable table;
    return table;
  }
  // The class's named handlers (ENGINE_MESSAGES overrides this).
  virtual const MessageTable& messages() const { return StaticMessages(); }

  // A component has its object's name.
  const std::string& name() const override;

  SceneObject& gameObject() const { return *object_; }
  bool attached() const { return object_ != nullptr; }
  Transform& transform() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;

  // Called for every component when its object becomes active or inactive in
  // the hierarchy (engine services such as colliders follow it).
  virtual void OnHierarchyActive(bool /*active*/) {}

  // Without an argument the handler is given a null value.
  bool SendMessage(std::string_view method, SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
  bool SendMessage(std::string_view method, const Value& arg,
                   SendMessageOptions options = SendMessageOptions::RequireReceiver) const;

 private:
  friend class SceneObject;
  friend class World;
  template <class T>
  friend T* ComponentCast(Component* c);
  SceneObject* object_ = nullptr;
  uint32_t typeNumber_ = 0;  // its dynamic type's, from when it joined its object
  bool destroying_ = false;
};

namespace detail {
// A small number for each dynamic type of component, given when a component
// joins its object, the same in every library of a shared build (there one
// type may have several type_info objects; they are told apart by name).
uint32_t ComponentTypeNumber(const std::type_info& type);
// Types numbered at or past this are cast by dynamic_cast alone.
constexpr uint32_t kCastTable = 4096;
// ComponentTypeNumber for a component just made, counted in the record of creation.
uint32_t CreatedTypeNumber(const std::type_info& type);
}  // namespace detail

// The record of creation: every type of component made in this process so
// far, by its qualified name ("vexel::PlayerScript"), with how many were made.
struct CreatedType {
  std::string name;
  uint64_t count = 0;
};
std::vector<CreatedType> CreatedComponentTypes();

// `dynamic_cast<T*>(c)`, remembered per T and dynamic type (its answer depends
// on nothing else, and component lookups run many times a frame; in a shared
// build each plain cast compares type names across libraries). The project
// has no virtual inheritance, so a type's offset to T is one number.
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    if (!c) return nullptr;
    // 0: not yet asked; 1: not a T; else the offset to T times 4, plus 2.
    static std::atomic<int32_t> known[detail::kCastTable];
    const uint32_t n = c->typeNumber_ ? c->typeNumber_ : detail::ComponentTypeNumber(typeid(*c));
    if (n >= detail::kCastTable) return dynamic_cast<T*>(c);
    const int32_t k = known[n].load(std::memory_order_relaxed);
    if (k == 0) {
      T* t = dynamic_cast<T*>(c);
      const std::ptrdiff_t offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0;
      known[n].store(t ? static_cast<int32_t>(offset * 4 + 2) : 1, std::memory_order_relaxed);
      return t;
    }
    if (k == 1) return nullptr;
    if constexpr (requires { static_cast<T*>(c); }) {
      return static_cast<T*>(c);
    } else {
      return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + (k >> 2));
    }
  }
}

}  // namespace engine
