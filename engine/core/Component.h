#pragma once
#include <string>
#include <string_view>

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

}  // namespace engine
