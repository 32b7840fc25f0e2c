/*
 * Implements the scene object: its construction with a transform, its active state, the attaching
 * of components, messages sent by name, and searches by name, path or tag. Active state flows down
 * the hierarchy through RefreshActive, which activates or deactivates behaviours with the world as
 * it goes. The three message calls differ in the objects they visit; each hands the work to
 * Deliver and the result to Report. Searches walk the current world's objects and return active
 * ones.
 */
#include "engine/core/SceneObject.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"
#include "engine/value/Value.h"

namespace engine {
namespace {
uint32_t TransformTypeNumber() {
  static const uint32_t n = detail::ComponentTypeNumber(typeid(Transform));
  return n;  // a transform comes with every object; the record of creation leaves it out
}
}  // namespace

// The transform is put in directly instead of through Attach, which would count it in the record
// of creation. The object starts inactive and is woken later through RefreshActive.
SceneObject::SceneObject(std::string name, World& world) : world_(&world) {
  name_ = std::move(name);
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->object_ = this;
  t->typeNumber_ = TransformTypeNumber();
  components_.push_back(std::move(t));
}

// While a component's destructors run, its dynamic type is each base's in
// turn: casts leave the type number of the whole object and ask dynamic_cast.
SceneObject::~SceneObject() {
  for (auto& c : components_) c->typeNumber_ = detail::kCastTable;
}

SceneObject& SceneObject::Create(std::string name, Transform* parent) {
  World& world = parent ? *parent->gameObject().world_ : World::Get();  // a child lives in its parent's world
  return world.NewObject(std::move(name), parent);
}

void SceneObject::set_layer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("A layer must be 0..31, not " + std::to_string(layer));
    return;
  }
  layer_ = layer;
}

// Under an inactive parent just activeSelf_ changes; the object becomes active when the parent
// does.
void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Transform* p = transform_->parent();
  RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void SceneObject::RefreshActive(bool parentActive) {
  bool now = activeSelf_ && parentActive && !building_;
  // Stopping here skips the whole subtree, which is right because the children depend on this
  // object's state alone and it hasn't changed.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  transform_->MarkHierarchyChanged();
  // Index loops: handlers may add components or children.
  for (size_t i = 0; i < components_.size() && activeInHierarchy_ == now; ++i) {
    Component* c = components_[i].get();
    c->OnHierarchyActive(now);
    if (auto* b = ComponentCast<Behaviour>(c)) {
      if (now) {
        world_->Activate(*b);
      } else {
        world_->Deactivate(*b);
      }
    }
  }
  if (activeInHierarchy_ != now) return;  // a handler changed it again
  auto& kids = transform_->children_;
  for (size_t i = 0; i < kids.size(); ++i) kids[i]->gameObject().RefreshActive(now);
}

// The type number is taken from the dynamic type and must be set before the casts below. On an
// active object the component is activated before this returns, so fields the caller sets after
// AddComponent come too late for that.
void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = this;
  c->typeNumber_ = detail::CreatedTypeNumber(typeid(*c));
  components_.push_back(std::move(component));
  transform_->MarkHierarchyChanged();
  if (!activeInHierarchy_) return;
  c->OnHierarchyActive(true);
  if (auto* b = ComponentCast<Behaviour>(c)) world_->Activate(*b);
}

int SceneObject::Deliver(const MessageName& method, const Value* arg) {
  if (!activeInHierarchy_) return 0;
  int receivers = 0;
  // The count is fixed up front, so components added by a handler don't get this message; the
  // second bound covers a list that shrank.
  size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* component = components_[i].get();
    if (const MessageEntry* e = component->messages().Find(method)) {
      ++receivers;
      e->invoke(*component, arg);
    }
  }
  return receivers;
}

bool SceneObject::Report(int receivers, std::string_view method, SendMessageOptions options) const {
  if (receivers == 0 && options == SendMessageOptions::RequireReceiver)
    Log::Error("SendMessage " + std::string(method) + " has no receiver!");
  return receivers > 0;
}

bool SceneObject::SendMessage(std::string_view method, SendMessageOptions options) {
  return SendMessage(method, Value(), options);
}
bool SceneObject::BroadcastMessage(std::string_view method, SendMessageOptions options) {
  return BroadcastMessage(method, Value(), options);
}
bool SceneObject::SendMessageUpwards(std::string_view method, SendMessageOptions options) {
  return SendMessageUpwards(method, Value(), options);
}

bool SceneObject::SendMessage(std::string_view method, const Value& arg, SendMessageOptions options) {
  return Report(Deliver(MessageName(method), &arg), method, options);
}

// Visits parents before children and siblings in order, using a stack instead of recursion. With
// children b and c under a, and d under b, the order is a, b, d, c. The stack holds Refs, so an
// object destroyed by an earlier handler reads as null and is skipped, and an inactive object cuts
// off its subtree.
bool SceneObject::BroadcastMessage(std::string_view method, const Value& arg, SendMessageOptions options) {
  int receivers = 0;
  const MessageName name(method);
  std::vector<Ref<SceneObject>> todo{Ref<SceneObject>(this)};
  while (!todo.empty()) {
    SceneObject* o = todo.back().get();
    todo.pop_back();
    if (!o || !o->activeInHierarchy_) continue;
    receivers += o->Deliver(name, &arg);
    auto& kids = o->transform_->children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) todo.emplace_back(&(*it)->gameObject());
  }
  return Report(receivers, method, options);
}

bool SceneObject::SendMessageUpwards(std::string_view method, const Value& arg, SendMessageOptions options) {
  int receivers = 0;
  const MessageName name(method);
  // The parent is read after delivery, so a handler that moves the object changes the route.
  // Inactive ancestors receive nothing but don't end the walk.
  for (Ref<Transform> t(transform_); t; t = Ref<Transform>(t->parent())) receivers += t->gameObject().Deliver(name, &arg);
  return Report(receivers, method, options);
}

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
  World& w = World::Get();
  if (nameOrPath.find('/') != std::string_view::npos) {
    // "/a/b/c" loses its leading slash and splits into root "a" and rest "b/c"; "/a" has no rest
    // and matches a root alone. When several roots share the name, the search goes on until one of
    // them leads to an active object.
    std::string_view path = nameOrPath;
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    SceneObject* found = nullptr;
    w.ForEachObject([&](SceneObject& o) {
      if (found || o.transform().parent() || o.name() != rootName) return;
      Transform* t = rest.empty() ? &o.transform() : o.transform().Find(rest);
      if (t && t->gameObject().activeInHierarchy()) found = &t->gameObject();
    });
    return found;
  }
  SceneObject* found = nullptr;
  w.ForEachObject([&](SceneObject& o) {
    if (!found && o.activeInHierarchy() && o.name() == nameOrPath) found = &o;
  });
  return found;
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
  SceneObject* found = nullptr;
  World::Get().ForEachObject([&](SceneObject& o) {
    if (!found && o.activeInHierarchy() && o.tag_ == tag) found = &o;
  });
  return found;
}

std::vector<SceneObject*> SceneObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<SceneObject*> out;
  World::Get().ForEachObject([&](SceneObject& o) {
    if (o.activeInHierarchy() && o.tag_ == tag) out.push_back(&o);
  });
  return out;
}

}  // namespace engine
