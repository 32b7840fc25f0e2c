#pragma once
// Base of everything the engine owns (scene objects, components, assets) and
// the weak handle Ref<T> that game code keeps to them.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/value/ObjectHandle.h"

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  int64_t GetInstanceID() const { return id_; }

  // The handle every Ref shares; cleared when this object dies.
  const ObjectHandle& handle() const { return cell_; }

  // Destroys a scene object or component at the end of the frame, or after `delay` seconds.
  static void Destroy(Object* object, float delay = 0.0f);

 protected:
  std::string name_;

 private:
  ObjectHandle cell_;
  int64_t id_;
};

// Weak handle: reads as null once the object has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object), cell_(object ? object->handle() : nullptr) {}
  Ref(T& object) : Ref(&object) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  // Null when the handle came from elsewhere and the object is not a T.
  static Ref FromHandle(const ObjectHandle& handle) {
    if (!handle || !handle->object) return {};
    return Ref(dynamic_cast<T*>(handle->object));
  }

  T* get() const { return cell_ && cell_->object ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  const ObjectHandle& handle() const { return cell_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  ObjectHandle cell_;
};

}  // namespace engine
