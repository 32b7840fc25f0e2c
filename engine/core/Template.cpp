#include "engine/core/Template.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"

namespace engine {

SceneObject& Template::Prototype() const {
  if (!prototype_) {
    World& w = World::Get();
    if (!w.templateHolder_) {
      SceneObject& holder = w.NewObject("[templates]", nullptr);
      holder.SetActive(false);  // nothing under it wakes
      DontDestroyOnLoad(holder);
      w.templateHolder_ = holder;
    }
    size_t start = w.BeginBuild();
    SceneObject& root = w.NewObject(name(), &w.templateHolder_->transform());
    prototype_ = root;
    if (builder_) builder_(root);
    w.EndBuild(start, prototype_.get());
  }
  return *prototype_;
}

std::shared_ptr<Template> Templates::Register(std::string path, Template::Builder builder) {
  size_t slash = path.rfind('/');
  auto t = std::make_shared<Template>(slash == std::string::npos ? path : path.substr(slash + 1), std::move(builder));
  World::Get().RegisterResource(std::move(path), t);
  return t;
}

std::shared_ptr<Template> Templates::Find(std::string_view path) {
  return std::dynamic_pointer_cast<Template>(World::Get().FindResource(path));
}

SceneObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
  // A copy joins its parent's world, and so does all its builder makes there,
  // whichever world is current: a child listed by another world would be
  // freed by that world while its parent still held it.
  World& w = parent ? *parent->gameObject().world_ : World::Get();
  World* const previous = World::current_;
  World::current_ = &w;
  size_t start = w.BeginBuild();
  SceneObject& root = w.NewObject(original.name() + "(Clone)", parent);
  Ref<SceneObject> ref(root);
  if (original.builder()) original.builder()(root);
  if (ref) {
    root.transform().SetPositionAndRotation(position, rotation);
    root.source_ = std::const_pointer_cast<Template>(original.weak_from_this().lock());  // so the copy can be copied
  }
  w.EndBuild(start, ref.get());
  World::current_ = previous;
  return ref.get();
}

SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
  std::shared_ptr<Template> t = TemplateOf(original);
  if (!t) {
    Log::Error("Instantiate: \"" + original.name() + "\" was not built from a template and cannot be copied");
    return nullptr;
  }
  return Instantiate(*t, position, rotation, parent);
}

std::shared_ptr<Template> TemplateOf(const SceneObject& object) { return object.source_; }

}  // namespace engine
