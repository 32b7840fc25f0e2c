/*
 * Turns the JSON entries of a pack into engine templates and physic materials. LoadPrefab parses
 * an entry once and hands the tree to a template, whose callback walks it with Build. Build looks
 * up each component's type in a table shared by the whole program, lets the reader found there add
 * and fill the component, then recurses into the children. References between objects are queued
 * in the PackBuild and set by Finish, once the whole tree exists. Types are looked up when a
 * template builds, not when it loads, so they have to be registered before that.
 */
#include "game/app/PackPrefab.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicMaterial.h"
#include "game/app/AssetBundle4.h"
#include "game/app/AssetHolders.h"
#include "game/app/EmptyScript.h"
#include "game/app/PackPrefabEngine.h"

namespace vexel {

namespace {

// Made on first use, so a caller that registers during static initialisation finds the table
// ready.
std::map<std::string, PackPrefab::AddComponent, std::less<>>& Types() {
  static std::map<std::string, PackPrefab::AddComponent, std::less<>> types;
  return types;
}

constexpr int kMaxDepth = 32;  // a pack is outside input: its object tree is bounded

// The text at `key`, or `fallback` when there is none or it is no text.
std::string TextOr(const nlohmann::json& node, const char* key, std::string fallback) {
  auto it = node.find(key);
  return it != node.end() && it->is_string() ? it->get<std::string>() : fallback;
}

void Build(engine::SceneObject& object, const nlohmann::json& node, PackBuild& build, int depth) {
  const engine::AssetPack& pack = build.pack;
  if (auto layer = node.find("layer"); layer != node.end()) {
    // Compared in 64 bits: 4294967297 is refused here, where narrowing it to int first could make
    // it 1.
    if (layer->is_number_integer() && layer->get<int64_t>() >= 0 && layer->get<int64_t>() < 32)
      object.set_layer(layer->get<int>());
    else
      engine::Log::Error("Pack " + pack.name() + ": the layer of " + object.name() + " should be 0 to 31");
  }
  if (auto tag = node.find("tag"); tag != node.end() && tag->is_string()) object.set_tag(tag->get<std::string>());
  if (auto components = node.find("components"); components != node.end() && components->is_array()) {
    for (const auto& c : *components) {
      const std::string type = c.is_object() ? TextOr(c, "type", {}) : std::string();
      auto it = Types().find(type);
      // An entry that is no object, or has no text "type", arrives here as "" and is logged like
      // an unknown name.
      if (it == Types().end()) {
        engine::Log::Error("Pack " + pack.name() + ": unknown component \"" + type + "\" on " + object.name());
        continue;
      }
      // A component without a usable "fields" object is still added; it reads from this empty one
      // and so keeps its defaults.
      static const nlohmann::json kNoFields = nlohmann::json::object();
      auto fields = c.find("fields");
      it->second(object, engine::record_detail::Node(fields != c.end() && fields->is_object() ? *fields : kNoFields),
                 build);
    }
  }
  // Only false does anything. It is applied after the object's own components are added and before
  // its children are made.
  if (auto active = node.find("active"); active != node.end() && active->is_boolean() && !active->get<bool>())
    object.SetActive(false);
  auto children = node.find("children");
  if (children == node.end() || !children->is_array()) return;
  // The root has depth 0, so an object at depth 32 still gets its components, but its children are
  // dropped.
  if (depth >= kMaxDepth) {
    engine::Log::Error("Pack " + pack.name() + ": object tree deeper than " + std::to_string(kMaxDepth));
    return;
  }
  for (const auto& child : *children) {
    if (!child.is_object()) continue;
    auto& made = engine::SceneObject::Create(TextOr(child, "name", "GameObject"), &object.transform());
    Build(made, child, build, depth + 1);
  }
}

std::shared_ptr<engine::Object> LoadPrefab(const engine::AssetPack& pack, const std::string& path,
                                           std::vector<uint8_t> bytes) {
  // With exceptions off, broken JSON parses to a discarded value, which fails the object test
  // below. The tree is shared because the callback may be copied and run long after this call.
  auto tree = std::make_shared<nlohmann::json>(nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false));
  if (!tree->is_object()) {
    engine::Log::Error("Pack " + pack.name() + ": template " + path + " is no JSON object");
    return nullptr;
  }
  // The template builds from its pack; a pack dropped since builds a bare object.
  std::weak_ptr<const engine::AssetPack> from = pack.weak_from_this();
  return std::make_shared<engine::Template>(std::string(engine::AssetPack::BareName(path)),
                                            [tree, from](engine::SceneObject& root) {
                                              auto p = from.lock();
                                              if (!p) return;
                                              PackBuild build(*p, root);
                                              Build(root, *tree, build, 0);
                                              build.Finish();
                                            });
}

std::shared_ptr<engine::Object> LoadPhysicMaterial(const engine::AssetPack& pack, const std::string& path,
                                                   std::vector<uint8_t> bytes) {
  nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (!j.is_object()) {
    engine::Log::Error("Pack " + pack.name() + ": physic material " + path + " is no JSON object");
    return nullptr;
  }
  auto m = std::make_shared<engine::PhysicMaterial>(std::string(engine::AssetPack::BareName(path)));
  // A missing key or a value that is no number quietly keeps the material's own default.
  auto number = [&](const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
  };
  m->set_dynamicFriction(number("dynamicFriction", m->dynamicFriction()));
  m->set_staticFriction(number("staticFriction", m->staticFriction()));
  m->set_bounciness(number("bounciness", m->bounciness()));
  return m;
}

}  // namespace

engine::SceneObject* PackBuild::Find(std::string_view path) const {
  if (path.empty()) return &root;
  engine::Transform* t = root.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

// Fixups run in the order they were deferred, which the joint and LODGroup readers count on. A
// fixup must not call Defer itself: growing the list would invalidate this loop.
void PackBuild::Finish() {
  for (auto& fixup : fixups_) fixup();
  fixups_.clear();
}

// A name registered twice keeps the later reader, so a repeated Install leaves one entry for each
// type.
void PackPrefab::Register(std::string name, AddComponent add) { Types().insert_or_assign(std::move(name), std::move(add)); }

void PackPrefab::Install() {
  engine::AssetPack::RegisterLoader(".prefab", typeid(engine::Template), LoadPrefab);
  engine::AssetPack::RegisterLoader(".physicmaterial", typeid(engine::PhysicMaterial), LoadPhysicMaterial);
  InstallPackPrefabEngine();
  // The transform is already there, so this reader sets it rather than adding a component.
  Register("Transform", [](engine::SceneObject& o, engine::record_detail::Node fields, PackBuild& build) {
    engine::Transform& t = o.transform();
    engine::Vector3 position = t.localPosition(), euler = t.localEulerAngles(), scale = t.localScale();
    PackFieldReader reader(fields, build, o.name() + ".Transform");
    reader("localPosition", position);
    reader("localEulerAngles", euler);
    reader("localScale", scale);
    t.set_localPosition(position);
    // Set only when named, so that other rotations are not sent through Euler angles and back.
    if (reader.Has("localEulerAngles")) t.set_localEulerAngles(euler);
    t.set_localScale(scale);
  });
  RegisterType<AssetsScript2>("AssetsScript2");
  RegisterType<AssetsScript3>("AssetsScript3");
  RegisterType<AssetBundle4>("AssetBundle4");
  RegisterType<AssetBundle5>("AssetBundle5");
  RegisterType<AssetsScript6>("AssetsScript6");
  RegisterType<AssetsScript7>("AssetsScript7");
  RegisterType<AssetsScript8>("AssetsScript8");
  RegisterType<AssetPack>("AssetPack");
  RegisterType<EmptyScript>("EmptyScript");
}

}  // namespace vexel
