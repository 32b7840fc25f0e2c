#pragma once
// Templates carried by asset packs: a ".prefab" entry is a JSON object tree
//
//   {"components": [{"type": "AssetBundle4", "fields": {"soundPrefab": "Sound"}}],
//    "children": [{"name": "Light", "components": [], "children": []}]}
//
// whose components are the types registered here (the pack holders and the
// engine components their templates carry). A field naming an asset holds its
// path or bare name inside the same pack; a field referring to an object of
// the template (a scene object, its transform or one of its components) holds
// the object's path of child names under the template's root ("Body/Lens",
// "" for the root); lists and nested records follow their JSON form;
// everything else reads as records do. A ".physicmaterial" entry
// ({"dynamicFriction": …}) is a physic material. An object may also give its
// "layer", "tag" and "active"; a "Transform" component sets its local pose
// ("localPosition", "localEulerAngles", "localScale"). The engine's components
// (PackPrefabEngine.h) read the fields of the same names. Unknown types and
// unresolved assets or objects are logged and left out.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/AssetPack.h"
#include "engine/assets/Record.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"

namespace vexel {

// One template being built from its pack. References between its objects are
// set once the whole tree exists, since a field may name an object built later.
class PackBuild {
 public:
  PackBuild(const engine::AssetPack& pack, engine::SceneObject& root) : pack(pack), root(root) {}
  PackBuild(const PackBuild&) = delete;
  PackBuild& operator=(const PackBuild&) = delete;

  const engine::AssetPack& pack;
  engine::SceneObject& root;

  void Defer(std::function<void()> fixup) { fixups_.push_back(std::move(fixup)); }
  // The object at that path of child names under the root; "" is the root.
  engine::SceneObject* Find(std::string_view path) const;
  void Finish();

 private:
  std::vector<std::function<void()>> fixups_;
};

// Reads the fields a component declares (`template <class F> void Fields(F&)`).
class PackFieldReader {
 public:
  using Node = engine::record_detail::Node;
  PackFieldReader(Node object, PackBuild& build, std::string where)
      : object_(object), build_(build), pack_(build.pack), where_(std::move(where)) {}

  template <class T>
  void operator()(std::string_view name, T& field) {
    if (Node value = object_.Find(name)) Read(value, field, where_ + "." + std::string(name));
  }
  bool Has(std::string_view name) const { return bool(object_.Find(name)); }
  // The field's JSON as it stands, for a reader of its own.
  Node Find(std::string_view name) const { return object_.Find(name); }

 private:
  // A shared asset: an engine object a pack can hold.
  template <class T>
  struct IsAsset : std::false_type {};
  template <class T>
  struct IsAsset<std::shared_ptr<T>> : std::is_base_of<engine::Object, T> {};
  template <class T>
  struct IsVector : std::false_type {};
  template <class T, class A>
  struct IsVector<std::vector<T, A>> : std::true_type {};
  template <class T>
  struct IsRef : std::false_type {};
  template <class T>
  struct IsRef<engine::Ref<T>> : std::true_type {
    using Target = T;
  };

  template <class T>
  static T* Pick(engine::SceneObject& o) {
    if constexpr (std::is_same_v<T, engine::SceneObject>)
      return &o;
    else if constexpr (std::is_same_v<T, engine::Transform>)
      return &o.transform();
    else
      return o.GetComponent<T>();
  }

  template <class T>
  void Read(Node j, T& out, const std::string& where) {
    if constexpr (IsRef<T>::value) {
      out = nullptr;
      if (j.IsNull()) return;
      if (!j.IsString()) {
        engine::Log::Error("Pack " + pack_.name() + ": " + where + " should name an object of the template");
        return;
      }
      // `out` is a field of a component of the tree, which outlives the build.
      build_.Defer([&out, path = j.String(), where, &build = build_] {
        engine::SceneObject* o = build.Find(path);
        using Target = typename IsRef<T>::Target;
        Target* found = o ? Pick<Target>(*o) : nullptr;
        if (!found)
          engine::Log::Error("Pack " + build.pack.name() + ": " + where + " names no object \"" + path + "\"");
        out = found;
      });
    } else if constexpr (IsAsset<T>::value) {
      using Asset = typename T::element_type;
      if (j.IsNull()) {
        out.reset();
      } else if (j.IsString()) {
        out = pack_.LoadAsset<Asset>(j.String());
        if (!out) engine::Log::Error("Pack " + pack_.name() + ": " + where + " names no asset \"" + j.String() + "\"");
      } else {
        engine::Log::Error("Pack " + pack_.name() + ": " + where + " should name an asset");
      }
    } else if constexpr (IsVector<T>::value) {
      if (!j.IsArray()) {
        if (!j.IsNull()) engine::Log::Error("Pack " + pack_.name() + ": " + where + " should be a list");
        return;
      }
      // Read in place: a reference element is set after the build, at its address.
      out.assign(j.Size(), typename T::value_type{});
      for (size_t i = 0; i < j.Size(); ++i) Read(j[i], out[i], where + "[" + std::to_string(i) + "]");
    } else if constexpr (requires(PackFieldReader& r) { out.Fields(r); }) {
      if (!j.IsObject()) {
        engine::Log::Error("Pack " + pack_.name() + ": " + where + " should be an object");
        return;
      }
      PackFieldReader nested(j, build_, where);
      out.Fields(nested);
    } else {
      engine::record_detail::ReadValue(j, out, engine::record_detail::Path{nullptr, where});
    }
  }

  Node object_;
  PackBuild& build_;
  const engine::AssetPack& pack_;
  std::string where_;
};

class PackPrefab {
 public:
  using AddComponent =
      std::function<void(engine::SceneObject& object, engine::record_detail::Node fields, PackBuild& build)>;

  // A component type templates may carry, with the fields T declares (none
  // when it declares no Fields).
  template <class T>
  static void RegisterType(std::string name) {
    Register(std::move(name), [](engine::SceneObject& o, engine::record_detail::Node fields, PackBuild& build) {
      T& c = o.AddComponent<T>();
      PackFieldReader reader(fields, build, o.name());
      if constexpr (requires { c.Fields(reader); }) c.Fields(reader);
    });
  }
  static void Register(std::string name, AddComponent add);

  // Installs the ".prefab" and ".physicmaterial" loaders and the game's types
  // (the pack holders, sound sources); once is enough, again does no harm.
  static void Install();
};

}  // namespace vexel
