#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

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
  SceneObject* object_ = nullptr;
  bool destroying_ = false;
};

// `dynamic_cast<T*>(c)`, remembered per dynamic type: its answer depends on
// nothing else, and component lookups run many times a frame (in a shared
// build each plain cast compares type names across libraries). The project
// has no virtual inheritance, so a type's offset to T is one number.
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    if (!c) return nullptr;
    struct Slot {
      const std::type_info* type;
      std::ptrdiff_t offset;
      bool is;
    };
    thread_local Slot slots[64];
    const std::type_info* type = &typeid(*c);
    Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 63];
    if (slot.type != type) {
      T* t = dynamic_cast<T*>(c);
      slot = {type, t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0, t != nullptr};
      return t;
    }
    if (!slot.is) return nullptr;
    if constexpr (requires { static_cast<T*>(c); }) {
      return static_cast<T*>(c);
    } else {
      return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + slot.offset);
    }
  }
}

}  // namespace engine
