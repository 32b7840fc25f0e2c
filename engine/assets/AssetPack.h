#pragma once
// A loaded asset pack: its archive and the assets made from its entries. An
// entry becomes an asset through the loader registered for its extension
// (".png" textures, ".wav" sound clips, ".mat" materials, ".txt", ".json" and
// ".bytes" text assets; the game adds its own, such as templates). Assets are
// found by full path inside the pack or by bare name (the file name without
// folders and extension, first entry in archive order); each is made once and
// shared. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/assets/PackArchive.h"
#include "engine/core/Object.h"

namespace engine {

class AssetPack;

// Makes one asset from an entry's bytes; null (logged) when they are unusable.
using AssetLoader =
    std::function<std::shared_ptr<Object>(const AssetPack& pack, const std::string& path, std::vector<uint8_t> bytes)>;

class AssetPack : public std::enable_shared_from_this<AssetPack> {
 public:
  AssetPack(std::string name, PackArchive archive);
  ~AssetPack();
  AssetPack(const AssetPack&) = delete;
  AssetPack& operator=(const AssetPack&) = delete;

  // `extension` with its dot (".clip"); `kind` is the type of what the loader makes.
  static void RegisterLoader(std::string extension, std::type_index kind, AssetLoader loader);

  const std::string& name() const { return name_; }
  const PackArchive& archive() const { return archive_; }
  // Full paths of every entry some loader reads.
  std::vector<std::string> GetAllAssetNames() const;

  // An entry with this full path or this bare name exists.
  bool Contains(std::string_view nameOrPath) const;
  // The asset of that path or name whose loader makes `kind` (any kind for
  // engine::Object); null when there is none.
  std::shared_ptr<Object> LoadAsset(std::string_view nameOrPath, const std::type_info& kind) const;
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view nameOrPath) const {
    return std::dynamic_pointer_cast<T>(LoadAsset(nameOrPath, typeid(T)));
  }
  // Forgets the assets made so far (they live on while someone holds them).
  void UnloadAssets() { loaded_.clear(); }
  // Forgets, in every live pack, the assets nobody else holds (and then those
  // only they held, such as a dropped material's texture); they are made again
  // when asked for. Returns how many went.
  static size_t UnloadUnusedAssets();

  // The file name without folders and extension.
  static std::string_view BareName(std::string_view path);

 private:
  struct LoaderEntry {
    std::type_index kind;
    AssetLoader load;
  };
  static std::map<std::string, LoaderEntry, std::less<>>& Loaders();
  static const LoaderEntry* LoaderFor(std::string_view path);

  std::string name_;
  PackArchive archive_;
  // What the entries answer to besides their full paths (see AnswersShortly).
  std::set<std::string, std::less<>> shortNames_;
  mutable std::map<std::string, std::shared_ptr<Object>, std::less<>> loaded_;
};

}  // namespace engine
