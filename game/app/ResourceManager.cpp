/*
 * Serves icons, models and materials by number. On a cache miss a loader's getter asks the
 * catalogue for a path, and LoadAsset searches the loaded packs for it; the Wait routines fill the
 * same loaders ahead of time, pausing a frame after each asset. Both routes attach a WorldAssets
 * system to the current world, whose end empties the caches. The catalogue and the pack hooks may
 * be unset and are tested before use, so requests made without them give null or do nothing.
 */
#include "game/app/ResourceManager.h"

#include <algorithm>

#include "engine/assets/AssetPack.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/app/AssetBundle4.h"
#include "game/app/AssetHolders.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/app/VexelQuality.h"

namespace vexel {

namespace {

// Gives null for an index outside the list, unlike AtOrLast, which clamps it.
template <class T>
std::shared_ptr<T> At(const std::vector<std::shared_ptr<T>>& list, int i) {
  return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : nullptr;
}

// With three entries, index -2 gives entry 0 and index 7 gives entry 2.
template <class T>
std::shared_ptr<T> AtOrLast(const std::vector<std::shared_ptr<T>>& list, int i) {
  // Must come first: size() - 1 would wrap around on an empty list.
  if (list.empty()) return nullptr;
  return list[std::min(static_cast<size_t>(std::max(i, 0)), list.size() - 1)];
}

// The player material loaders cache this copy, so changes made to it do not alter the material
// object the pack handed out.
std::shared_ptr<engine::Material> CopyOf(std::shared_ptr<engine::Material> m) {
  return m ? std::make_shared<engine::Material>(*m) : nullptr;
}

// True when `hook` is installed; otherwise says once that it is missing.
template <class F>
bool Has(const std::function<F>& hook, std::string_view name) {
  if (hook) return true;
  engine::Log::MissingHook("ResourceManager", name);
  return false;
}

bool HasCatalogue(const ResourceCatalogue* catalogue) {
  if (catalogue) return true;
  engine::Log::MissingHook("ResourceManager", "catalogue");
  return false;
}

// The caches hold what the current world's packs gave, and go with that world:
// a template whose pack was dropped builds a bare object in the next one.
class WorldAssets final : public engine::WorldSystem {
 public:
  explicit WorldAssets(engine::World&) {}
  // Uses Vexel::RM without a test, so the manager has to outlive every world that loaded assets
  // through it.
  ~WorldAssets() override { Vexel::RM->ForgetWorldAssets(); }
};

// The returned system is not needed; it is asked for so that the current world owns a WorldAssets
// whose destructor clears the caches.
void KeepForThisWorld() { engine::World::Get().GetSystem<WorldAssets>(); }

}  // namespace

// The getters capture this, so the manager must stay at the address where it was built. Where an
// index is masked, the negative test comes first, since -1 & 0xFF would turn into 255. The mask
// affects only the catalogue look-up: skin 261 reads entry 5 (261 & 0xFF) but is cached under 261.
// The lowMemory default reads Vexel::OH at each call and reports false while it is null.
ResourceManager::ResourceManager()
    : gameItemsTex([this](int i) { return FromCatalogue<engine::Texture>(Ref::ItemIcon, i); }),
      gameItemsGO([this](int i) { return FromCatalogue<engine::Template>(Ref::ItemModel, i); }),
      weaponsMeshRes([this](int i) { return i < 0 ? nullptr : FromCatalogue<engine::Object>(Ref::SkinListMeshes, i); }),
      inventarWeaponsTex([this](int i) { return FromCatalogue<engine::Texture>(Ref::WeaponIcon, i); }),
      inventarWeaponsSkinTex(
          [this](int i) { return i < 0 ? nullptr : FromCatalogue<engine::Texture>(Ref::SkinListIcon, i & 0xFFF); }),
      inventarSkinsTex([this](int i) { return i < 0 ? nullptr : FromCatalogue<engine::Texture>(Ref::SkinIcon, i & 0xFF); }),
      inventarDressTex([this](int i) { return FromCatalogue<engine::Texture>(Ref::DressIcon, i); }),
      charSkinRes([this](int i) { return FromCatalogue<engine::Object>(Ref::SkinMeshes, i); }),
      charWeaponsGO([this](int i) { return FromCatalogue<engine::Template>(Ref::WeaponThirdPerson, i); }),
      FPSWeaponsGO([this](int i) { return FromCatalogue<engine::Template>(Ref::WeaponFirstPerson, i); }),
      weaponSkins([this](int i) { return i < 0 ? nullptr : WeaponSkinMaterial(i); }),
      breloquesGO([this](int i) { return FromCatalogue<engine::Template>(Ref::WeaponSkinCharm, i); }),
      playerDress([this](int i) { return FromCatalogue<engine::Template>(Ref::DressModel, i); }),
      playerMaterial([this](int i) { return CopyOf(FromCatalogue<engine::Material>(Ref::SkinMaterial, i)); }),
      playerMaterialBlue([this](int i) { return CopyOf(FromCatalogue<engine::Material>(Ref::SkinMaterialBlue, i)); }),
      lowMemory([] { return Vexel::OH && Vexel::OH->lowMemory; }) {}

// An empty result means there is nothing to load; FromCatalogue and Fill both stop on it.
std::string ResourceManager::PathOf(Ref ref, int index) const {
  return HasCatalogue(catalogue) ? catalogue->AssetPath(ref, index) : std::string();
}

std::shared_ptr<engine::Material> ResourceManager::WeaponSkinMaterial(int index) const {
  // Tests the pointer directly rather than through HasCatalogue, because the fall-through below
  // reaches PathOf, which reports a missing catalogue itself.
  if (catalogue && catalogue->UseUserTexture(index)) {
    engine::Log::Info(persistentDataPath + "/w" + std::to_string(index) + ".jpg");
    auto material = std::make_shared<engine::Material>("Standard");
    material->mainTexture = std::make_shared<engine::Texture>("w" + std::to_string(index), 2, 2);
    return material;
  }
  return FromCatalogue<engine::Material>(Ref::SkinListMaterial, index);
}

std::shared_ptr<engine::Object> ResourceManager::LoadAsset(std::string_view path, const std::type_info& kind) {
  // This function is static, so it reaches the pack hooks through the registry's manager.
  const auto& loaded = Vexel::RM->packs.loadedPacks;
  if (!Has(loaded, "loadedPacks")) return nullptr;
  // Done before any pack is read, so whatever a loader goes on to cache is already tied to this
  // world's end.
  KeepForThisWorld();
  for (const auto& pack : loaded()) {
    if (!pack || !pack->Contains(path)) continue;
    // A pack that lists the path but returns nothing for this kind does not end the search; the
    // next pack is tried.
    if (auto asset = pack->LoadAsset(path, kind)) return asset;
  }
  return nullptr;
}

// The type selects the asset family, and an unknown type gives null. A negative number is refused
// for every type, even for money and gold (10 and 11), whose icons depend on offset alone.
std::shared_ptr<engine::Texture> ResourceManager::getTextureByFI(int type, int number, int offset) {
  if (number < 0) return nullptr;
  switch (type) {
    case 1:  // character
    case 8:  // skin
      return inventarSkinsTex[number];
    case 3:
      return gameItemsTex[number];
    case 4: {
      // If weapon 12 wears skin 40, offset 0 gives the icon of skin 40 and offset -1 gives the
      // icon of weapon 12. Skin 0 counts as a skin; only a negative result falls back to the
      // weapon.
      const int skin = offset != -1 ? EquippedSkin(number) : -1;
      return skin >= 0 ? inventarWeaponsSkinTex[skin] : inventarWeaponsTex[number];
    }
    case 6:
      return inventarWeaponsSkinTex[number];
    case 7:
      return At(specItemsInvTex, number);
    case 9:
      return inventarDressTex[number];
    case 10:
      // A negative offset asks for the single coin icon, and one past the end gets the last size:
      // with three icons, offset 5 gives entry 2.
      return offset < 0 ? silverCoinIcon : AtOrLast(moneyIcon, offset);
    case 11:
      return offset < 0 ? goldCoinIcon : AtOrLast(goldIcon, offset);
    default:
      return nullptr;
  }
}

std::shared_ptr<engine::Texture> ResourceManager::ligaTexForRating(int rating, int gameType) {
  if (ligaTex.empty()) return nullptr;
  // Without a catalogue the rank is taken as 0, so the first icon is shown.
  return AtOrLast(ligaTex, HasCatalogue(catalogue) ? catalogue->RankIntForRating(rating, gameType) : 0);
}

int ResourceManager::EquippedSkin(int weapon) const {
  return HasCatalogue(catalogue) ? catalogue->EquippedSkin(weapon) : -1;
}

// The path is taken by value because the routine keeps using it after being suspended, when a
// caller's temporary would be gone. The loader is a reference and must outlive the routine.
template <class T>
engine::Routine ResourceManager::Fill(PrefabLoader<T>& loader, int index, std::string path) {
  // An index that is already cached is left as it is, which makes repeated preloads cheap.
  if (loader.Contains(index) || path.empty() || !Has(packs.loadedPacks, "loadedPacks")) co_return;
  KeepForThisWorld();
  // Every pack holding the path is read in turn; the last one's asset stays.
  for (const auto& pack : packs.loadedPacks()) {
    if (!pack || !pack->Contains(path)) continue;
    loader.Preset(index, pack->template LoadAsset<T>(path));
    // Waits a frame after each asset read, so a long preload is spread out instead of stalling one
    // frame.
    co_await engine::NextFrame();
  }
}

// Handles items (3), weapons (4) and weapon skins (6); other types finish at once. Each Fill is
// awaited, so the icon is in place before the model or material is started.
engine::Routine ResourceManager::WaitPrecacheAsset(int type, int number) {
  if (number < 0) co_return;
  if (type == 3) {
    co_await Fill(gameItemsGO, number, PathOf(Ref::ItemModel, number));
  } else if (type == 4) {
    co_await Fill(inventarWeaponsTex, number, PathOf(Ref::WeaponIcon, number));
    co_await Fill(charWeaponsGO, number, PathOf(Ref::WeaponThirdPerson, number));
  } else if (type == 6) {
    int skin = number;
    // A stattrack skin is preloaded under its base skin's number, so the entries are found by that
    // number and not by the one passed in.
    if (catalogue && catalogue->IsStattrackSkin(skin)) skin = catalogue->GetBaseSkinid(skin);
    co_await Fill(inventarWeaponsSkinTex, skin, PathOf(Ref::WeaponSkinIcon, skin));
    co_await Fill(weaponSkins, skin, PathOf(Ref::WeaponSkinMaterial, skin));
  }
}

engine::Routine ResourceManager::WaitPrecacheUI() {
  if (Has(packs.require, "require"))
    for (const char* pack : {"Assets2", "Assets5", "Assets6", "Assets8"}) packs.require(pack);
  // Fill looks only at packs that are already loaded, so the routine waits here until the packs
  // just required have been read. The hook is tested again each frame because it may be removed
  // while waiting.
  if (Has(packs.busy, "busy"))
    while (packs.busy && packs.busy()) co_await engine::NextFrame();
  // Count is called on the catalogue below, so the routine has to end here when there is none.
  if (!HasCatalogue(catalogue)) co_return;
  for (int i = 0, n = catalogue->Count(ResourceCatalogue::Array::itemDesc); i < n; ++i)
    co_await Fill(gameItemsTex, i, PathOf(Ref::ItemIcon, i));
  for (int i = 0, n = catalogue->Count(ResourceCatalogue::Array::weaponParams); i < n; ++i)
    co_await Fill(inventarWeaponsTex, i, PathOf(Ref::WeaponIcon, i));
  for (int i = 0, n = catalogue->Count(ResourceCatalogue::Array::skins); i < n; ++i)
    co_await Fill(inventarSkinsTex, i, PathOf(Ref::SkinIcon, i));
}

// Loads at once, without spreading the work over frames, and only for the third-person weapon
// model; any other type just logs an error.
void ResourceManager::Precache(int type, int number) {
  if (type == 4) {
    charWeaponsGO.Precache(number);
    return;
  }
  engine::Log::Error("Cant precache " +
                     (HasCatalogue(catalogue) ? catalogue->ItemText(type, number) : std::to_string(number)));
}

namespace {

// Destroys a pack's holder and releases the pack; only logs while the holder
// or the pack is not there.
template <class Holder>
bool UnloadHolder(const ResourcePackLinks& packs, engine::Ref<Holder>& field, std::string_view fieldName,
                  std::string_view pack) {
  if (!field) {
    engine::Log::Error(std::string(fieldName) + " null");
    return false;
  }
  // A pack that is not ready keeps its holder, and the caller learns from false that nothing was
  // released.
  if (!Has(packs.ready, "ready") || !packs.ready(pack)) {
    engine::Log::Error(std::string(fieldName) + " not ready");
    return false;
  }
  // Off at once, so a require in this frame reads the pack again rather than
  // finding the holder that is about to go.
  field->gameObject().SetActive(false);
  engine::Object::Destroy(&field->gameObject());
  // The field is a reference to the registry's own, so clearing it here makes a second unload stop
  // at the null test above.
  field = nullptr;
  if (Has(packs.unload, "unload")) packs.unload(pack);
  return true;
}

}  // namespace

void ResourceManager::UnloadASS2() {
  if (!minASS2) {
    engine::Log::Error("ASS2 null");
    return;
  }
  // The dress icons go with the pack's textures.
  if (!UnloadHolder(packs, Vexel::ASS2, "ASS2", "Assets2")) return;
  // Reached only after the pack was really released; a refused unload keeps the icons cached.
  inventarDressTex.Clear();
  // Follows the Clear, which drops this cache's references to the icons.
  engine::AssetPack::UnloadUnusedAssets();
}

// These four release only the holder and its pack; unlike UnloadASS2 they clear no loader.
void ResourceManager::UnloadASS3() { UnloadHolder(packs, Vexel::ASS3, "ASS3", "Assets3"); }
void ResourceManager::UnloadASS4() { UnloadHolder(packs, Vexel::ASS4, "ASS4", "Assets4"); }
void ResourceManager::UnloadASS5() { UnloadHolder(packs, Vexel::ASS5, "ASS5", "Assets5"); }
void ResourceManager::UnloadASS6() { UnloadHolder(packs, Vexel::ASS6, "ASS6", "Assets6"); }

// The loaders are grouped by asset type because a braced list needs pointers of a single type. A
// new loader has to be added to the matching group, or it would carry assets of an ended world
// into the next one.
void ResourceManager::ForgetWorldAssets() {
  for (auto* loader : {&gameItemsTex, &inventarWeaponsTex, &inventarWeaponsSkinTex, &inventarSkinsTex, &inventarDressTex})
    loader->Clear();
  for (auto* loader : {&gameItemsGO, &charWeaponsGO, &FPSWeaponsGO, &breloquesGO, &playerDress}) loader->Clear();
  for (auto* loader : {&weaponsMeshRes, &charSkinRes}) loader->Clear();
  for (auto* loader : {&weaponSkins, &playerMaterial, &playerMaterialBlue}) loader->Clear();
  // What the "Assets2" holder of that world handed over.
  for (auto* list : {&specItemsInvTex, &ligaTex, &bonusTex, &progressAchievementsTex, &moneyIcon, &goldIcon})
    list->clear();
  for (auto* texture : {&frags, &kills, &mission, &silverCoinIcon, &goldCoinIcon}) texture->reset();
  // The flag says that the holder exists, so it falls together with the textures the holder
  // supplied.
  minASS2 = false;
}

void ResourceManager::UnloadGameResources(bool force) {
  // Unforced and without a low-memory report, level 2 returns here while level 1 goes on to clear.
  if (!force && !(lowMemory && lowMemory()) && VexelQuality::cachedLevel >= 2) return;
  engine::Log::Info("Clear low memory assets!");
  // Icons, first-person weapons, meshes and charms stay cached. The loaders hold shared pointers,
  // so an asset still in use elsewhere survives the Clear.
  gameItemsGO.Clear();
  playerMaterial.Clear();
  playerMaterialBlue.Clear();
  playerDress.Clear();
  charWeaponsGO.Clear();
  weaponSkins.Clear();
}

}  // namespace vexel
