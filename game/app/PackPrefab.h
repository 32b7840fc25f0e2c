#pragma once
// Templates carried by asset packs: a ".prefab" entry is a JSON object tree
//
//   {"components": [{"type": "AssetBundle4", "fields": {"soundPrefab": "Sound"}}],
//    "children": [{"name": "Light", "components": [], "children": []}]}
//
// whose components are the types registered here (the pack holders and the
// engine components their templates carry). A field naming an asset holds its
// path or bare name inside the same pack; lists and nested records follow
// their JSON form; everything else reads as records do. A ".physicmaterial"
// entry ({"dynamicFriction": …}) is a physic material. Unknown types and
// unresolved assets are logged and left out.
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

// Reads the fields a component declares (`template <class F> void Fields(F&)`).
class PackFieldReader {
 public:
  using Node = engine::record_detail::Node;
  PackFieldReader(Node object, const engine::AssetPack& pack, std::string where)
      : object_(object), pack_(pack), where_(std::move(where)) {}

  template <class T>
  void operator()(std::string_view name, T& field) {
    if (Node value = object_.Find(name)) Read(value, field, where_ + "." + std::string(name));
  }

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
  void Read(Node j, T& out, const std::string& where) {
    if constexpr (IsAsset<T>::value) {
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
      T list(j.Size());
      for (size_t i = 0; i < j.Size(); ++i) Read(j[i], list[i], where + "[" + std::to_string(i) + "]");
      out = std::move(list);
    } else if constexpr (requires(PackFieldReader& r) { out.Fields(r); }) {
      if (!j.IsObject()) {
        engine::Log::Error("Pack " + pack_.name() + ": " + where + " should be an object");
        return;
      }
      PackFieldReader nested(j, pack_, where);
      out.Fields(nested);
    } else {
      engine::record_detail::ReadValue(j, out, engine::record_detail::Path{nullptr, where});
    }
  }

  Node object_;
  const engine::AssetPack& pack_;
  std::string where_;
};

class PackPrefab {
 public:
  using AddComponent = std::function<void(engine::SceneObject& object, engine::record_detail::Node fields,
                                          const engine::AssetPack& pack)>;

  // A component type templates may carry; T declares Fields.
  template <class T>
  static void RegisterType(std::string name) {
    Register(std::move(name), [](engine::SceneObject& o, engine::record_detail::Node fields,
                                 const engine::AssetPack& pack) {
      T& c = o.AddComponent<T>();
      PackFieldReader reader(fields, pack, o.name());
      c.Fields(reader);
    });
  }
  static void Register(std::string name, AddComponent add);

  // Installs the ".prefab" and ".physicmaterial" loaders and the game's types
  // (the pack holders, sound sources); once is enough, again does no harm.
  static void Install();
};

}  // namespace vexel
