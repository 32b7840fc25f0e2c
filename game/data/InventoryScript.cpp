/*
 * Loads the item catalogue, links its records to each other and answers questions about them.
 * Awake publishes the component in Vexel::IS and reads the record file; PrepareCatalogue then
 * numbers records, turns asset names into pointers and rebuilds the weapon-skin registry. Start
 * gives the weapons their first-step stats and copies the worn clothes from the profile. Queries
 * about buying and use combine the records with ownership and level from Vexel::GPS. At the end,
 * unlocks of several record kinds become one analytics event, and weapon experience from the
 * profile answer is written into the profile.
 */
#include "game/data/InventoryScript.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "game/app/PackPrefabEngine.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Record.h"
#include "engine/audio/AudioListener.h"
#include "engine/base/Log.h"
#include "engine/core/Template.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/AssetHolders.h"
#include "game/app/GameUtils.h"
#include "game/app/ResourceManager.h"
#include "game/app/Localize.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/CatalogueResources.h"
#include "game/data/GameParamsScript.h"
#include "game/data/RareType.h"
#include "game/data/WeaponSkins.h"
#include "engine/core/MessagesTable.h"

namespace vexel {

using data::TryConvert;

namespace {

// Gives a borrowed pointer, null both for an id outside the list and for an empty slot, so callers
// need one test. The list keeps ownership.
template <class T>
T* At(const std::vector<std::shared_ptr<T>>& list, int id) {
  return id >= 0 && id < static_cast<int>(list.size()) ? list[static_cast<size_t>(id)].get() : nullptr;
}

// Records by asset name, for the references between records.
template <class T>
class ByName {
 public:
  // Empty slots and nameless records are left out, and emplace keeps the first of two records that
  // share a name. kind_ is a view, so the text passed in must outlive the index; PrepareCatalogue
  // passes literals.
  ByName(const std::vector<std::shared_ptr<T>>& list, std::string_view kind) : kind_(kind) {
    for (const auto& r : list)
      if (r && !r->name.empty()) map_.emplace(r->name, r);
  }
  std::shared_ptr<T> Find(const std::string& name, std::string_view where) const {
    // An empty name means that there is no reference, so it gives null without an error in the
    // log.
    if (name.empty()) return nullptr;
    auto it = map_.find(name);
    if (it != map_.end()) return it->second;
    engine::Log::Error("Catalogue: " + std::string(where) + " names an unknown " + std::string(kind_) + " \"" + name +
                       "\"");
    return nullptr;
  }
  // Empty and unknown names are dropped, so the result may be shorter than names and its positions
  // need not match. The pointers are bare and hold only while the catalogue arrays keep the
  // records.
  std::vector<T*> FindAll(const std::vector<std::string>& names, std::string_view where) const {
    std::vector<T*> out;
    for (const auto& n : names)
      if (auto r = Find(n, where)) out.push_back(r.get());
    return out;
  }

 private:
  std::string_view kind_;
  std::unordered_map<std::string, std::shared_ptr<T>> map_;
};

// An empty slot is logged but keeps its place, so later ids do not shift: in the list A, empty, C
// the record C gets id 2.
template <class T>
void NumberRecords(const std::vector<std::shared_ptr<T>>& list, std::string_view kind) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i]) {
      list[i]->id = static_cast<int>(i);
    } else {
      engine::Log::Error("Catalogue: " + std::string(kind) + " " + std::to_string(i) + " is empty");
    }
  }
}

}  // namespace

InventoryLinks& InventoryScript::links() {
  // Created on the first call, so an owner can install its hooks whatever the order in which
  // static objects are set up.
  static InventoryLinks instance;
  return instance;
}

std::shared_ptr<engine::Template> InventoryScript::GameItemGOLoader::operator[](int index) {
  if (index < 0 || index >= Length) {
    engine::Log::Error("InventoryScript: no item model " + std::to_string(index));
    return nullptr;
  }
  // The resource manager's model is not put in the hash, so the lookup falls back to the packs
  // once the holder is gone. A null model there falls through as well.
  if (Vexel::ASS3 && Vexel::RM)
    if (auto model = Vexel::RM->gameItemsGO[index]) return model;
  // The test is on the iterator and not on the stored pointer: a stored null counts as an answer
  // and spares another search.
  if (auto it = hash.find(index); it != hash.end()) return it->second;
  const ServerScript* ss = Vexel::SS.get();
  auto model = ss != nullptr ? ss->FindItemAsset(index) : nullptr;
  hash.emplace(index, model);
  return model;
}

InventoryScript::~InventoryScript() = default;

void InventoryScript::Awake() {
  // Must come before the load, because PrepareCatalogue rebuilds the WeaponSkins registry only for
  // the instance that Vexel::IS holds.
  Vexel::Register(Vexel::IS, this);
  if (!catalogueName.empty()) LoadCatalogue(catalogueName);
}

void InventoryScript::Start() {
  Initialize();
  Vexel::Register(Vexel::IS, this);
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps != nullptr) {
    gps->Init();
    // Starts with -1 in each slot, then copies the worn ids over the front. With 10 slots and 7
    // worn ids the last three stay -1; the smaller size limits the copy, so a longer worn list
    // cannot write past the end.
    tempClothes.assign(gps->playerHasClothes.size(), -1);
    const std::vector<int>& worn = gps->playerClothes();
    std::copy_n(worn.begin(), std::min(worn.size(), tempClothes.size()), tempClothes.begin());
  }
  // The pack may have become ready before this component started, so the state is tested once
  // without waiting for a message.
  onAssetsLoaded(0);
}

void InventoryScript::OnDestroy() { Vexel::Unregister(Vexel::IS, this); }

bool InventoryScript::LoadCatalogue(std::string_view name) {
  // A failed read returns before PrepareCatalogue, so the weapon-skin registry and the cached
  // lists stay as they were.
  if (!engine::Records::Load(name, *this)) return false;
  PrepareCatalogue();
  return true;
}

// The order matters: ids first, then the name indexes, then the links between records, and last
// the registry pass, which reads the gloves links made here. It may run again after a reload, as
// links are overwritten and not added to.
void InventoryScript::PrepareCatalogue() {
  NumberRecords(itemDesc, "item");
  NumberRecords(chars, "character");
  NumberRecords(skins, "character skin");
  NumberRecords(weaponParams, "weapon");
  NumberRecords(dressItems, "clothes item");
  for (size_t i = 0; i < avatars.size(); ++i)
    if (avatars[i]) avatars[i]->index = static_cast<int>(i);

  const ByName<WSkinDescObj> skinsByName(weaponSkins, "weapon skin");
  const ByName<WeaponParamsObj> weaponsByName(weaponParams, "weapon");
  const ByName<DressDescObj> dressByName(dressItems, "clothes item");
  const ByName<SkinDescObj> charSkinsByName(skins, "character skin");
  const ByName<ItemDescObj> itemsByName(itemDesc, "item");
  for (const auto& w : weaponParams) {
    if (!w) continue;
    for (WSkinDesc& u : w->upgrades) u.obj = skinsByName.Find(u.objName, w->name);
    // A list from an earlier load could still hold that load's records. While it is unset,
    // IsWeaponHasSkin reads upgrades instead.
    w->internalUpgrades.reset();
  }
  for (const auto& s : weaponSkins) {
    if (!s) continue;
    auto weapon = weaponsByName.Find(s->weaponParamsName, s->name);
    // A bare pointer on purpose of ownership: the weapon already holds its skins through upgrades,
    // and a shared pointer back would form a cycle that is never freed.
    s->weaponParams = weapon.get();
    if (auto* gloves = dynamic_cast<GlovesSkinDescObj*>(s.get())) {
      auto dress = dressByName.Find(gloves->GlovesDescObjName, s->name);
      gloves->GlovesDescObj = dress.get();
    }
  }
  for (const auto& d : dressItems)
    if (d) d->SkinDescObj = skinsByName.Find(d->SkinDescObjName, d->name).get();
  for (const auto& s : skins)
    if (s) s->defaultDress = dressByName.FindAll(s->defaultDressNames, s->name);
  for (const auto& c : chars) {
    if (!c) continue;
    c->skins = charSkinsByName.FindAll(c->skinNames, c->name);
    c->dress = dressByName.FindAll(c->dressNames, c->name);
    if (auto* equip = dynamic_cast<EquipCharDescObj*>(c.get()))
      equip->equipItems = itemsByName.FindAll(equip->equipItemNames, c->name);
  }

  // The registry starts as the catalogue's weapon skins; ids are registry places.
  if (Vexel::IS.get() != this) return;
  // Only the registered instance gets this far, so a catalogue read by a second instance leaves
  // the global registry alone.
  WeaponSkins::Reset();
  // A gloves skin and its clothes item point at each other, and the clothes item takes over the
  // skin's rarity. This replaces the link made from SkinDescObjName above; if several gloves skins
  // name the same clothes item, the last one in the registry wins.
  for (const auto& s : WeaponSkins::allWeaponSkins()) {
    const auto* gloves = dynamic_cast<const GlovesSkinDescObj*>(s.get());
    if (gloves != nullptr && gloves->GlovesDescObj != nullptr) {
      gloves->GlovesDescObj->SkinDescObj = s.get();
      gloves->GlovesDescObj->rareType = s->rareType;
    }
  }
  // Both lists are built on first use from the arrays, so they are dropped here and the next call
  // builds them from the new records.
  _expCards.reset();
  _availableWeapons.reset();
}

void InventoryScript::Initialize() {
  if (_initialized) return;
  _initialized = true;
  for (const auto& w : weaponParams) {
    if (!w) continue;
    w->currentAccuracyIndex = w->currentDeltaShotIndex = w->currentClipSizeIndex = w->currentDamageIndex = 0;
    // The first element is a percentage scaled by 2.5: 80 gives 80 / 100 * 2.5 = 2.0. An empty
    // array leaves the value that the record came with, here and for the two stats below.
    if (!w->AccuracyArray.empty()) w->Accuracy = w->AccuracyArray[0] / 100.0f * 2.5f;
    if (!w->DeltaShotArray.empty()) w->DeltaShot = w->DeltaShotArray[0];
    if (!w->initialAmountArray.empty()) w->initialAmount = w->initialAmountArray[0];
  }
}

// Start and the message both lead here. The id is ignored because the pack state itself is tested,
// and isReady is never set back, so repeated calls change nothing.
void InventoryScript::onAssetsLoaded(int /*id*/) {
  if (isReady || !Vexel::RM) return;
  // The pack's holder sets minASS2 when it wakes; a pack read without a holder
  // (the editor reads none) counts once the back-end client has it ready.
  const ResourceManager& rm = *Vexel::RM;
  isReady = rm.minASS2 || (rm.packs.ready && rm.packs.ready("Assets2"));
}

void InventoryScript::PrepareItems() {
  const auto& prepare = links().prepareGrenade;
  for (size_t i = 0; i < itemDesc.size(); ++i) {
    // The cast also gives null for an empty slot, so no separate test is needed.
    if (dynamic_cast<const GrenadeItemDesc*>(itemDesc[i].get()) == nullptr) continue;
    const auto model = gameItemsGO[static_cast<int>(i)];
    if (!model) {
      engine::Log::Error("InventoryScript: grenade item " + std::to_string(i) + " has no model");
      continue;
    }
    if (!prepare) {
      engine::Log::MissingHook("InventoryLinks", "prepareGrenade");
      // Ends the whole pass, unlike a missing model, which skips one item: without the hook no
      // later grenade could be prepared either.
      return;
    }
    prepare(*model, static_cast<int>(i));
  }
}

engine::SceneObject* InventoryScript::GetPlayerModel() {
  const AssetBundle5* holder = Vexel::ASS5.get();
  if (holder == nullptr || !holder->playerModel) {
    engine::Log::Error("InventoryScript: no player model to copy (Assets5)");
    return nullptr;
  }
  engine::SceneObject* model = engine::Instantiate(*holder->playerModel);
  if (model == nullptr) return nullptr;
  // Kinematic bodies are not moved by gravity or collisions, so the menu copy keeps its pose.
  for (engine::Rigidbody* body : model->GetComponentsInChildren<engine::Rigidbody>()) body->set_isKinematic(true);
  for (const char* child : {"CameraObj", "TextName"})
    if (engine::Transform* t = model->transform().Find(child)) t->gameObject().SetActive(false);
  const InventoryLinks& hooks = links();
  // A missing hook is logged and the work goes on, so the caller still gets a model, with that one
  // step left out. The hook's name is passed along for the log.
  auto call = [model](const std::function<void(engine::SceneObject&)>& hook, std::string_view name) {
    if (hook)
      hook(*model);
    else
      engine::Log::MissingHook("InventoryLinks", name);
  };
  call(hooks.removeCharacterParts, "removeCharacterParts");
  call(hooks.removeNetworkView, "removeNetworkView");
  if (auto* listener = model->GetComponent<engine::AudioListener>()) engine::Object::Destroy(listener);
  if (auto* animator = model->GetComponent<engine::Animator>()) {
    if (auto menu = std::dynamic_pointer_cast<const ControllerAsset>(holder->rta))
      animator->set_runtimeAnimatorController(menu->controller);
    else
      engine::Log::Error("InventoryScript: the player model's holder has no menu controller (rta)");
  }
  call(hooks.addMenuPlayerFolow, "addMenuPlayerFolow");
  // Runs after the hooks, so that children they may add get the menu layer too.
  game::GameUtils::SetChildLayersRecursively(model->transform(), "MenuRoom");
  return model;
}

// --- Properties ---

const std::vector<std::shared_ptr<ExpCardObj>>& InventoryScript::expCards() {
  // An empty list is built again on the next call, so asking before the catalogue is filled does
  // not fix an empty answer.
  if (!_expCards || _expCards->empty()) {
    _expCards.emplace();
    for (const auto& item : itemDesc)
      if (auto card = std::dynamic_pointer_cast<ExpCardObj>(item)) _expCards->push_back(card);
  }
  return *_expCards;
}

const std::vector<std::shared_ptr<WeaponParamsObj>>& InventoryScript::AvailableWeapons() {
  // Built once and kept, even if empty, until PrepareCatalogue drops it. The returned reference
  // must not be held across a catalogue load.
  if (!_availableWeapons) {
    _availableWeapons.emplace();
    for (const auto& w : weaponParams)
      if (w && !w->hidden) _availableWeapons->push_back(w);
  }
  return *_availableWeapons;
}

void InventoryScript::set_inventoryPageType(int value) {
  // Setting the current page again must not lose the player's selection. A real change moves both
  // selections to number -1, which names no entry of the new page.
  if (value == _inventoryPageType) return;
  selectedInventarItem = FastInventar(value, -1);
  chosenInventarItem = FastInventar(value, -1);
  clothesTypeNum = 0;
  _inventoryPageType = value;
}

// The slots 3, -1, 12 give "3;-1;12". There is no trailing separator, and no slots give an empty
// string.
std::string InventoryScript::tempClothesStr() const {
  std::string out;
  for (size_t i = 0; i < tempClothes.size(); ++i) {
    if (i > 0) out += ';';
    out += std::to_string(tempClothes[i]);
  }
  return out;
}

// --- Lookups ---

WeaponParamsObj* InventoryScript::Weapon(int weaponId) const { return At(weaponParams, weaponId); }
ItemDescObj* InventoryScript::Item(int itemId) const { return At(itemDesc, itemId); }
ItemDescObj* InventoryScript::SpecItem(int specId) const { return At(specItemDesc, specId); }
SkinDescObj* InventoryScript::Skin(int skinId) const { return At(skins, skinId); }
DressDescObj* InventoryScript::Dress(int dressId) const { return At(dressItems, dressId); }

// --- Queries ---

std::vector<CaseDescObj*> InventoryScript::GetSpecialCases(double localNow) const {
  std::vector<CaseDescObj*> out;
  for (const auto& item : itemDesc) {
    auto* c = dynamic_cast<CaseDescObj*>(item.get());
    // An ExpireTime of 0 marks a case without an end, which belongs to GetAllCommonCases. The
    // limit itself still counts: 1000 passes at localNow 1000 and fails at 1001.
    if (c != nullptr && c->ExpireTime != 0 && c->ExpireTime >= localNow) out.push_back(c);
  }
  return out;
}

// The flag picks one of two separate lists and does not widen the first: false gives the cases
// with a price, true gives the unpriced ones that the player holds. Cases with an expiry time or
// without a collection are in neither. Without a profile the second list is empty.
std::vector<CaseDescObj*> InventoryScript::GetAllCommonCases(bool showHiddenCases) const {
  const GameParamsScript* gps = Vexel::GPS.get();
  std::vector<CaseDescObj*> out;
  for (size_t i = 0; i < itemDesc.size(); ++i) {
    auto* c = dynamic_cast<CaseDescObj*>(itemDesc[i].get());
    if (c == nullptr || c->ExpireTime != 0 || !c->HasCollection()) continue;
    const bool priced = c->price > 0 || c->rubinPrice > 0;
    if (!showHiddenCases) {
      if (priced) out.push_back(c);
    } else if (!priced && gps != nullptr && i < gps->inventarItems.size() && gps->inventarItems[i] > 0) {
      out.push_back(c);
    }
  }
  return out;
}

bool InventoryScript::DroppableWeapon(int weaponId) const {
  const WeaponParamsObj* w = Weapon(weaponId);
  return w != nullptr && w->weaponGroup != WeaponGroup::melee && w->weaponGroup != WeaponGroup::special;
}

// Only weapons and items have a name table here. Other types, a negative number, a table that is
// not set and a number past its end all give nullopt, so the caller picks the fallback text.
std::optional<std::string> InventoryScript::getLocaleByFI(FastInventar fi) const {
  if (fi.Num < 0) return std::nullopt;
  const Localize::TextList* table = fi.Type == InventarType::weapons ? &Localize::weaponNames
                                    : fi.Type == InventarType::items ? &Localize::gameItemsNames
                                                                     : nullptr;
  if (table == nullptr || !*table || fi.Num >= static_cast<int>((*table)->size())) return std::nullopt;
  return (**table)[static_cast<size_t>(fi.Num)];
}

// Takes a weapon-skin id, not a place in upgrades. The first weapon that lists the skin wins, and
// -1 means that none does.
int InventoryScript::GetWeaponBySkinId(int skinId) const {
  for (size_t w = 0; w < weaponParams.size(); ++w) {
    if (!weaponParams[w]) continue;
    for (const WSkinDesc& u : weaponParams[w]->upgrades)
      if (u.obj && u.obj->id == skinId) return static_cast<int>(w);
  }
  return -1;
}

bool InventoryScript::IsWeaponAvailable(int weaponId) const {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps != nullptr && gps->AllGunsUnlocked()) return true;
  // Open at any level and even without a profile. These are the weapons among ScanClearFI's
  // defaults, so a default put into a slot is not turned down on the next pass; keep the two lists
  // in step.
  if (weaponId == 0 || weaponId == 5 || weaponId == 16 || weaponId == 18) return true;
  const WeaponParamsObj* w = Weapon(weaponId);
  if (w == nullptr) return false;
  // A melee weapon opens by owning a skin of it; the player's level plays no part.
  if (w->weaponGroup == WeaponGroup::melee) return IsWeaponHasSkin(weaponId, false);
  return gps != nullptr && gps->playerLevel() >= w->needLevel();
}

// With findSectret, only an owned skin of secret rarity counts, and it is sought in
// internalUpgrades when that is set. Without it, an owned skin of any rarity in upgrades is
// enough. Entries of other upgrade groups are passed over in both cases.
bool InventoryScript::IsWeaponHasSkin(int weaponId, bool findSectret) const {
  const WeaponParamsObj* w = Weapon(weaponId);
  const GameParamsScript* gps = Vexel::GPS.get();
  if (w == nullptr || gps == nullptr) return false;
  const std::vector<WSkinDesc>& list =
      findSectret && w->internalUpgrades ? *w->internalUpgrades : w->upgrades;
  for (const WSkinDesc& u : list) {
    if (!u.obj || u.obj->group != WeaponUpgradeGroup::skin) continue;
    if (gps->WeaponsSkinsCount(u.obj->id, WeaponSkins::WeaponId(u.obj->id)) <= 0) continue;
    if (!findSectret || u.obj->rareType == RareType::secret) return true;
  }
  return false;
}

// A skin that no character lists reads as character 0, so a caller cannot tell it from a skin of
// that character.
int InventoryScript::FindCharFromSkin(int playerSkin) const {
  for (size_t c = 0; c < chars.size(); ++c) {
    if (!chars[c]) continue;
    for (const SkinDescObj* s : chars[c]->skins)
      if (s != nullptr && s->id == playerSkin) return static_cast<int>(c);
  }
  return 0;
}

// Clothes listed by several characters give the lowest character index; clothes listed by none
// give 0.
int InventoryScript::FindCharFromDress(int itemId) const {
  for (size_t c = 0; c < chars.size(); ++c) {
    if (!chars[c]) continue;
    for (const DressDescObj* d : chars[c]->dress)
      if (d != nullptr && d->id == itemId) return static_cast<int>(c);
  }
  return 0;
}

// An entry in the unlock set beats the level rule. Every type other than items is looked up as a
// spec item, so callers should pass only those two kinds. playerLevelIndex counts from 0: index 4
// stands for level 5 and meets a needLevel of 5.
bool InventoryScript::canBuy(FastInventar fi) const {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return false;
  const bool items = fi.Type == InventarType::items;
  if (items ? gps->itemUnlock[fi.Num] : gps->specUnlock[fi.Num]) return true;
  const ItemDescObj* record = items ? Item(fi.Num) : SpecItem(fi.Num);
  if (record == nullptr) {
    engine::Log::Error("canBuy: no catalogue entry for " + fi.ToString());
    return false;
  }
  return gps->playerLevelIndex + 1 >= record->needLevel;
}

// Tells whether an earlier entry on the same page is still closed to the player; the entry's own
// level is not tested. If items 2 and 5 share a page and canBuy fails for 2, the answer for 5 is
// true. Hidden items do not hold others back.
bool InventoryScript::needUnlock(FastInventar fi) const {
  const bool items = fi.Type == InventarType::items;
  const auto& list = items ? itemDesc : specItemDesc;
  const ItemDescObj* record = At(list, fi.Num);
  if (record == nullptr) return false;
  for (int i = 0; i < fi.Num; ++i) {
    // No range check is needed: At found a record at fi.Num, so the lower indexes lie inside the
    // list.
    const ItemDescObj* other = list[static_cast<size_t>(i)].get();
    if (other == nullptr || other->page != record->page) continue;
    if (items && other->Hidden) continue;
    if (!canBuy(FastInventar(fi.Type, i))) return true;
  }
  return false;
}

// An unknown id gives 0, the same as an entry without a level limit. Types other than weapons and
// items are looked up among the spec items.
int InventoryScript::needLevel(FastInventar fi) const {
  if (fi.Type == InventarType::weapons) {
    const WeaponParamsObj* w = Weapon(fi.Num);
    return w != nullptr ? w->needLevel() : 0;
  }
  const ItemDescObj* record = fi.Type == InventarType::items ? Item(fi.Num) : SpecItem(fi.Num);
  return record != nullptr ? record->needLevel : 0;
}

// The first entry of a type wins. The pointer leads into rareColorsConfig itself, which
// getRareIndex relies on, and it is void once that vector is changed.
const rareColors* InventoryScript::FindRare(RareType type) const {
  for (const rareColors& r : rareColorsConfig)
    if (r.rareType == type) return &r;
  return nullptr;
}

engine::Color InventoryScript::getRareColor(RareType type) const {
  const rareColors* r = FindRare(type);
  return r != nullptr ? r->rareColor : engine::Color{1, 1, 1, 1};
}

std::string InventoryScript::getRareSprite(RareType type) const {
  const rareColors* r = FindRare(type);
  return r != nullptr ? r->weaponItemSprite : std::string(DEFAULT_RARE_COLOR);
}

int InventoryScript::getRareIndex(RareType type) const {
  const rareColors* r = FindRare(type);
  // The distance from the start of the vector is the entry's position, so the third entry gives 2.
  // A type without an entry gives 0, the same as the first one.
  return r != nullptr ? static_cast<int>(r - rareColorsConfig.data()) : 0;
}

// For the character type, Num is read as a character-skin id. For a weapon, the skin in use can
// raise the rarity but not lower it, since the larger value is taken; this rests on the order of
// the RareType values. Other types and unknown ids get the color of standart.
engine::Color InventoryScript::getRareColorByFI(FastInventar fi, bool useSkin) const {
  RareType rare = RareType::standart;
  if (fi.Type == InventarType::character) {
    if (const SkinDescObj* s = Skin(fi.Num)) rare = s->rareType;
  } else if (fi.Type == InventarType::weapons) {
    if (const WeaponParamsObj* w = Weapon(fi.Num)) {
      rare = w->rareType;
      const GameParamsScript* gps = Vexel::GPS.get();
      const int skin = useSkin && gps != nullptr ? gps->Setup(fi.Num, 0) : -1;
      if (const WSkinDescObj* entry = skin >= 0 ? WeaponSkins::Get(skin) : nullptr)
        rare = std::max(rare, entry->rareType);
    }
  }
  return getRareColor(rare);
}

// Looks at no more than the first ten slots and clears just the first match, so a second copy
// would stay. The result tells the caller whether a slot was freed.
bool InventoryScript::clearDublicate(FastInventar chosen, std::span<FastInventar> fastInventar) {
  const size_t n = std::min<size_t>(10, fastInventar.size());
  for (size_t i = 0; i < n; ++i) {
    if (fastInventar[i] == chosen) {
      fastInventar[i] = FastInventar::NONE;
      return true;
    }
  }
  return false;
}

std::span<FastInventar> InventoryScript::ScanClearFI(std::span<FastInventar> inputSet, bool noDup) const {
  if (inputSet.size() < 6) {
    engine::Log::Error("ScanClearFI: a quick-slot set has " + std::to_string(inputSet.size()) + " slots");
    return inputSet;
  }
  if (noDup) {
    // The earlier slot keeps its item. This must run before the defaults are filled in, so that
    // cleared slots are filled again: if slots 3, 4 and 5 all hold item 0, slot 4 ends as item 1
    // and slot 5 as weapon 18.
    if (inputSet[4] == inputSet[3]) inputSet[4] = FastInventar::NONE;
    if (inputSet[5] == inputSet[3]) inputSet[5] = FastInventar::NONE;
    if (inputSet[5] == inputSet[4]) inputSet[5] = FastInventar::NONE;
  }
  static constexpr std::array<FastInventar, 6> kDefaults{
      FastInventar(InventarType::weapons, 5),  FastInventar(InventarType::weapons, 0),
      FastInventar(InventarType::weapons, 16), FastInventar(InventarType::items, 0),
      FastInventar(InventarType::items, 1),    FastInventar(InventarType::weapons, 18)};
  for (size_t i = 0; i < kDefaults.size(); ++i) {
    FastInventar& slot = inputSet[i];
    // Type 0 has no name in InventarType and counts as an empty slot, just like none.
    if (slot.Type == InventarType::none || static_cast<int>(slot.Type) == 0) {
      slot = kDefaults[i];
    } else if (slot.Type == InventarType::weapons && !IsWeaponAvailable(slot.Num) &&
               kDefaults[i].Type == InventarType::weapons) {
      // A locked weapon is replaced only where the default is a weapon too, in slots 0, 1, 2 and
      // 5. In the item slots 3 and 4 it is left as it is.
      slot = kDefaults[i];
    }
  }
  return inputSet;
}

void InventoryScript::CMD_wskin(const std::vector<std::string>& argv) {
  // Needs the skin id in argv[1] and the switch in argv[2], where a nonzero number turns the user
  // texture on. A shorter command is ignored without a log entry.
  if (argv.size() < 3) return;
  WSkinDescObj* skin = WeaponSkins::Get(TryConvert::ToInt32(std::string_view(argv[1]), 0));
  if (skin == nullptr) {
    engine::Log::Error("wskin: no weapon skin " + argv[1]);
    return;
  }
  skin->useUserTexture = TryConvert::ToInt32(std::string_view(argv[2]), 0) != 0;
}

// --- First-unlock analytics ---

std::string InventoryScript::UnlockName(std::string_view name) {
  std::string s;
  // The cast is needed because tolower is undefined for negative values, which the bytes of
  // non-ASCII text can be where char is signed.
  for (char c : name) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The form with the leading blank comes before the bare one. Otherwise "Fox (DecUpgObj)" would
  // keep its blank and end as "fox_" instead of "fox".
  for (std::string_view cut : {"(clone)", " (decupgobj)", "(decupgobj)"}) {
    for (size_t at; (at = s.find(cut)) != std::string::npos;) s.erase(at, cut.size());
  }
  static constexpr std::string_view kNumero = "\xE2\x84\x96";  // U+2116
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The sign takes three bytes in UTF-8 and becomes a single underscore; i moves on by two here
    // and the loop adds the third. A full example: "Red Fox-2(Clone)" gives "red_fox_2".
    if (s.compare(i, kNumero.size(), kNumero) == 0) {
      out += '_';
      i += kNumero.size() - 1;
    } else {
      out += (s[i] == ' ' || s[i] == '-') ? '_' : s[i];
    }
  }
  return out;
}

// The SendUnlockSkin overloads all end here, which keeps the event's fields and name form the same
// for them. Without a profile nothing is sent.
void InventoryScript::ReportUnlock(std::string_view type, std::string name, RareType rarity,
                                   std::string_view unlockType) const {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  gps->SendAnalyticsEvent("skin_unlock",
                          {{"skin_type", engine::Value(std::string(type))},
                           {"skin_name", engine::Value(UnlockName(name))},
                           {"skin_rarity", engine::Value(std::string(RareName(rarity)))},
                           {"unlock_type", engine::Value(std::string(unlockType))}},
                          false);
}

void InventoryScript::SendUnlockSkin(const WSkinDescObj& skin, int weaponIndex, std::string_view unlockType) const {
  if (skin.group == WeaponUpgradeGroup::skin) {
    // The suffix keeps the StatTrak form of a skin apart from the plain one in the reports.
    ReportUnlock("weapon_skin", skin.isStattrak ? skin.name + "_stat_track" : skin.name, skin.rareType, unlockType);
  } else if (Weapon(weaponIndex) == nullptr) {
    // Reached only when weaponIndex names no weapon; a non-skin upgrade of a known weapon is not
    // reported. UnlockName cuts the added type again if it reads DecUpgObj, while other types stay
    // in the name.
    ReportUnlock("trinket", skin.name + " (" + std::string(skin.RecordType()) + ")", skin.rareType, unlockType);
  }
}

void InventoryScript::SendUnlockSkin(const DressDescObj& dress, std::string_view unlockType) const {
  ReportUnlock("clothes", dress.name, dress.rareType, unlockType);
}

void InventoryScript::SendUnlockSkin(const SkinDescObj& skin, std::string_view unlockType) const {
  ReportUnlock("skin", skin.name, skin.rareType, unlockType);
}

void InventoryScript::SendUnlockSkin(const WeaponParamsObj& weapon, std::string_view unlockType) const {
  ReportUnlock("weapon", weapon.name, weapon.rareType, unlockType);
}

// --- Weapon-experience unlocks of the profile answer ---

void ItemUnlock::Parse(const nlohmann::json& unl) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (!unl.is_object() || gps == nullptr) return;
  for (auto it = unl.begin(); it != unl.end(); ++it) {
    const std::string& key = it.key();
    // The object may carry other keys as well; those without this prefix are passed over silently.
    if (key.rfind("Lw", 0) != 0) continue;
    std::string_view rest = std::string_view(key).substr(2);
    // The digits up to the underscore are the weapon id: "Lw12_3" leaves "12_3" and gives 12.
    // Without an underscore find returns npos, and substr then takes the whole rest.
    const int weapon = TryConvert::ToInt32(rest.substr(0, rest.find('_')), 0);
    std::vector<int>& exp = gps->weaponExp.weaponExp;
    // The id comes from the answer, so it is checked against the array before the write. The value
    // replaces the stored experience and is not added to it, so a later key for the same weapon
    // wins.
    if (weapon >= 0 && weapon < static_cast<int>(exp.size())) {
      exp[static_cast<size_t>(weapon)] = TryConvert::ToInt32(it.value());
    } else {
      engine::Log::Warning("ItemUnlock: no weapon " + std::to_string(weapon) + " for \"" + key + "\"");
    }
  }
}

ENGINE_MESSAGES_TABLE(InventoryScript, onAssetsLoaded, BuyItemDone, BuySkinDone, BuyClothesDone, BuyWeaponDone,
                      BuySpecItemDone, GoldToMoneyDone, AddItemDone, BuyVIPDone, onBuyVIP, BuyWeaponSkinDone,
                      UseWeaponSkinDone, PaymentAnswer, CbBuyPackDone)

}  // namespace vexel
