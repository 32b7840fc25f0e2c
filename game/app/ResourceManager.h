#pragma once
// The one place that turns a catalogue number into an icon, a model or a
// material: one index loader per asset family, whose getter takes the asset's
// path from the catalogue and looks it up in the loaded asset packs. Also the
// user-interface textures the "Assets2" holder hands over, preloads, pack
// unloads and the drop of cached models on low memory. Made once by the
// registry (Vexel::RM); what it caches goes with the world that loaded it.
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/assets/AssetPack.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "game/app/PrefabLoader.h"

namespace vexel {

// What the manager reads of the catalogue (InventoryScript's description
// assets, the weapon-skin registry) and of the profile. The catalogue installs
// it when it starts; until then every path is empty and a line is logged once.
class ResourceCatalogue {
 public:
  // Asset references of catalogue entries: array and field.
  enum class Ref {
    ItemIcon,            // itemDesc[i].r
    ItemModel,           // itemDesc[i].go
    WeaponIcon,          // weaponParams[i].icon
    WeaponThirdPerson,   // weaponParams[i].ThirdPersonGO
    WeaponFirstPerson,   // weaponParams[i].FirstPersonGO
    SkinIcon,            // skins[i].r
    SkinMeshes,          // skins[i].MeshResources
    SkinMaterial,        // skins[i].go
    SkinMaterialBlue,    // skins[i].goBlue
    DressIcon,           // dressItems[i].r
    DressModel,          // dressItems[i].go
    SkinListMeshes,      // allWeaponSkins[i].MeshesResources
    SkinListIcon,        // allWeaponSkins[i].icon
    SkinListMaterial,    // allWeaponSkins[i].material
    WeaponSkinCharm,     // weaponSkins[i].go (the catalogue array)
    WeaponSkinIcon,      // weaponSkins[i].icon
    WeaponSkinMaterial,  // weaponSkins[i].material
  };
  enum class Array { itemDesc, weaponParams, skins };

  virtual ~ResourceCatalogue() = default;
  // The project path the reference holds; "" for no entry or no reference.
  virtual std::string AssetPath(Ref ref, int index) const = 0;
  virtual int Count(Array array) const = 0;
  // allWeaponSkins[skin].useUserTexture
  virtual bool UseUserTexture(int skin) const = 0;
  // GameParamsScript.weaponsCurrentSkin[weapon, 0]; -1 when none.
  virtual int EquippedSkin(int weapon) const = 0;
  virtual int RankIntForRating(int rating, int gameType) const = 0;
  virtual bool IsStattrackSkin(int skin) const = 0;
  virtual int GetBaseSkinid(int skin) const = 0;
  // The item's text form ("w12").
  virtual std::string ItemText(int type, int number) const = 0;
};

// What the manager needs of the back-end client's packs; the client installs
// it when it starts. Until then no pack is loaded and nothing is required.
struct ResourcePackLinks {
  // The loaded packs, in the client's look-up order.
  std::function<std::vector<std::shared_ptr<engine::AssetPack>>()> loadedPacks;
  std::function<void(std::string_view name)> require;
  // Packs or a map are being read.
  std::function<bool()> busy;
  std::function<bool(std::string_view name)> ready;
  std::function<void(std::string_view name)> unload;
};

class ResourceManager {
 public:
  ResourceManager();

  ResourcePackLinks packs;

  PrefabLoader<engine::Texture> gameItemsTex;
  PrefabLoader<engine::Template> gameItemsGO;
  PrefabLoader<engine::Object> weaponsMeshRes;
  std::vector<std::shared_ptr<engine::Texture>> specItemsInvTex;
  std::vector<std::shared_ptr<engine::Texture>> ligaTex;
  PrefabLoader<engine::Texture> inventarWeaponsTex;
  PrefabLoader<engine::Texture> inventarWeaponsSkinTex;
  std::vector<std::shared_ptr<engine::Texture>> bonusTex, progressAchievementsTex;
  std::shared_ptr<engine::Texture> frags, kills, mission;
  PrefabLoader<engine::Texture> inventarSkinsTex;
  PrefabLoader<engine::Texture> inventarDressTex;
  PrefabLoader<engine::Object> charSkinRes;
  // The "Assets2" holder exists: screens test it before asking for icons.
  bool minASS2 = false;
  PrefabLoader<engine::Template> charWeaponsGO;
  PrefabLoader<engine::Template> FPSWeaponsGO;
  PrefabLoader<engine::Material> weaponSkins;
  PrefabLoader<engine::Template> breloquesGO;
  PrefabLoader<engine::Template> playerDress;
  PrefabLoader<engine::Material> playerMaterial, playerMaterialBlue;
  std::vector<std::shared_ptr<engine::Texture>> moneyIcon, goldIcon;
  std::shared_ptr<engine::Texture> silverCoinIcon, goldCoinIcon;

  // The catalogue's side; null until it starts.
  ResourceCatalogue* catalogue = nullptr;
  // The low-memory signal: the app root's unless set otherwise.
  std::function<bool()> lowMemory;
  // The app's persistent-data folder, for user textures of weapon skins.
  std::string persistentDataPath;

  // An item's icon; `offset` picks a size of money and gold icons, and -1 asks
  // for a weapon's own icon whatever skin it wears.
  std::shared_ptr<engine::Texture> getTextureByFI(int type, int number, int offset);
  std::shared_ptr<engine::Texture> ligaTexForRating(int rating, int gameType);
  // The skin the player's setup puts on the weapon (slot 0); -1 for none.
  int EquippedSkin(int weapon) const;

  // Routines for a behaviour to run: every item, weapon and skin icon; the
  // assets one item needs.
  engine::Routine WaitPrecacheUI();
  engine::Routine WaitPrecacheAsset(int type, int number);
  void Precache(int type, int number);

  void UnloadASS2();
  void UnloadASS3();
  void UnloadASS4();
  void UnloadASS5();
  void UnloadASS6();
  // Drops cached models and materials when forced, on the app root's low-memory
  // report or at low quality.
  void UnloadGameResources(bool force);
  // Drops everything taken from a world's packs and holders; runs when the
  // world that filled the caches ends.
  void ForgetWorldAssets();

  // The asset at that project path in the first loaded pack that holds it.
  static std::shared_ptr<engine::Object> LoadAsset(std::string_view path, const std::type_info& kind);
  template <class T>
  static std::shared_ptr<T> LoadAsset(std::string_view path) {
    return std::dynamic_pointer_cast<T>(LoadAsset(path, typeid(T)));
  }

 private:
  using Ref = ResourceCatalogue::Ref;
  std::string PathOf(Ref ref, int index) const;
  template <class T>
  std::shared_ptr<T> FromCatalogue(Ref ref, int index) const {
    std::string path = PathOf(ref, index);
    return path.empty() ? nullptr : LoadAsset<T>(path);
  }
  template <class T>
  engine::Routine Fill(PrefabLoader<T>& loader, int index, std::string path);
  std::shared_ptr<engine::Material> WeaponSkinMaterial(int index) const;
};

}  // namespace vexel
