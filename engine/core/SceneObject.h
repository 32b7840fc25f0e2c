#pragma once
// An object in a scene: a transform, components, a tag, a layer, active or not.
// The world owns every scene object; code keeps Ref<SceneObject>.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class Template;
class World;

class SceneObject final : public Object {
 public:
  // Made in the active scene (or under `parent`, in the parent's scene).
  static SceneObject& Create(std::string name = "GameObject", Transform* parent = nullptr);

  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }

  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void set_layer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->destroying_) out.push_back(t);
    return out;
  }
  // `f(T&)` for each component GetComponents<T> would list, without the list.
  template <class T, class F>
  void ForEachComponent(F&& f) const {
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->destroying_) f(*t);
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls `method` on every component of this object that has a handler for it.
  // Returns whether one did; logs when a receiver was required and none was found.
  // Without an argument the handlers are given a null value.
  bool SendMessage(std::string_view method, SendMessageOptions options = SendMessageOptions::RequireReceiver);
  bool SendMessage(std::string_view method, const Value& arg,
                   SendMessageOptions options = SendMessageOptions::RequireReceiver);
  // This object and every active descendant.
  bool BroadcastMessage(std::string_view method, SendMessageOptions options = SendMessageOptions::RequireReceiver);
  bool BroadcastMessage(std::string_view method, const Value& arg,
                        SendMessageOptions options = SendMessageOptions::RequireReceiver);
  // This object and every ancestor.
  bool SendMessageUpwards(std::string_view method, SendMessageOptions options = SendMessageOptions::RequireReceiver);
  bool SendMessageUpwards(std::string_view method, const Value& arg,
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);

  // Searches active objects; "a/b" is a path from a root object.
  static SceneObject* Find(std::string_view nameOrPath);
  static SceneObject* FindWithTag(std::string_view tag);
  static std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag);

  SceneObject(std::string name, World& world);
  // The world that lists it and alone may free it.
  World& world() const { return *world_; }
  ~SceneObject() override;

 private:
  friend class World;
  friend class Transform;
  friend class Scene;
  friend void DontDestroyOnLoad(SceneObject&);
  friend SceneObject* Instantiate(const Template&, const Vector3&, const Quaternion&, Transform*);
  friend std::shared_ptr<Template> TemplateOf(const SceneObject&);
  void Attach(std::unique_ptr<Component> component);
  // Sends to this object only; counts receivers.
  int Deliver(const MessageName& method, const Value* arg);
  bool Report(int receivers, std::string_view method, SendMessageOptions options) const;
  void RefreshActive(bool parentActive);

  World* world_;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  bool building_ = false;  // made by a template or scene builder that has not finished
  size_t worldIndex_ = 0;
  size_t rootSlot_ = 0;  // place in its scene's roots_ while a root
  std::shared_ptr<Template> source_;  // the template it was built from
};

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children())
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : transform_->children())
    for (T* t : child->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace engine
