#pragma once
// Templates ("prefabs"): named recipes that build an object tree. They are
// registered by path and instantiated at a pose under a parent.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class SceneObject;
class Transform;

class Template final : public Object, public std::enable_shared_from_this<Template> {
 public:
  using Builder = std::function<void(SceneObject& root)>;
  Template(std::string name, Builder builder) : builder_(std::move(builder)) { set_name(std::move(name)); }
  const Builder& builder() const { return builder_; }

  // A built copy that never wakes, for reading the template's components and
  // values (as code reads a prefab's fields). Made on first use.
  SceneObject& Prototype() const;

 private:
  Builder builder_;
  mutable Ref<SceneObject> prototype_;
};

class Templates {
 public:
  // The template's name is the last path element.
  static std::shared_ptr<Template> Register(std::string path, Template::Builder builder);
  static std::shared_ptr<Template> Find(std::string_view path);
};

// Builds a copy: every component is made before any of them wakes. The copy is
// named "<template>(Clone)".
SceneObject* Instantiate(const Template& original, const Vector3& position = Vector3::zero,
                         const Quaternion& rotation = Quaternion::identity, Transform* parent = nullptr);
// Copies of scene objects are rebuilt from the template they came from; an
// object made in code has none, and gives null with a logged error.
SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);
// The template an object was built from, if any.
std::shared_ptr<Template> TemplateOf(const SceneObject& object);

}  // namespace engine
