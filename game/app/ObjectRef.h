#pragma once
// A reference to one asset by its project path and unique id, as the editor's
// data assets store it; the asset is looked up by file name on first use and
// kept. A reference without an id names nothing (it reads false and equals
// nothing), though one made from a texture still resolves to it.
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetPack.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "game/app/VexelAssetDatabase.h"

namespace vexel {

template <class T>
class ObjectRefT {
 public:
  std::string path;  // "Assets/Sounds/step.wav"
  std::string guid;  // empty: no asset

  ObjectRefT() = default;
  ObjectRefT(std::string path_, std::string guid_) : path(std::move(path_)), guid(std::move(guid_)) {}

  // The asset, resolved on first use; a failed lookup is tried again next time.
  std::shared_ptr<T> obj() const {
    if (_go) return _go;
    if (path.empty()) return nullptr;
    _go = std::dynamic_pointer_cast<T>(VexelAssetDatabase::LoadAssetAtPath(path, engine::AssetKind::Of<T>()));
    return _go;
  }
  operator std::shared_ptr<T>() const { return obj(); }
  // The file name without folders and extension.
  std::string name() const { return std::string(engine::AssetPack::BareName(path)); }
  explicit operator bool() const { return !guid.empty(); }
  friend bool operator==(const ObjectRefT& a, const ObjectRefT& b) {
    return !a.guid.empty() && !b.guid.empty() && a.guid == b.guid;
  }

  template <class F>
  void Fields(F& f) {
    f("path", path);
    f("guid", guid);
  }

 protected:
  mutable std::shared_ptr<T> _go;
};

using ObjectRef = ObjectRefT<engine::Object>;
using GORef = ObjectRefT<engine::Template>;
using ScriptableObjRef = ObjectRefT<engine::Object>;
using MaterialRef = ObjectRefT<engine::Material>;
using AudioClipRef = ObjectRefT<engine::AudioClip>;

class TexureRef : public ObjectRefT<engine::Texture> {
 public:
  using ObjectRefT::ObjectRefT;
  TexureRef() = default;
  // Resolves to the texture; names nothing.
  explicit TexureRef(std::shared_ptr<engine::Texture> texture) { _go = std::move(texture); }
};

}  // namespace vexel
