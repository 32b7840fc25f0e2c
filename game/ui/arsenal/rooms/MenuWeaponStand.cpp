/*
 * Turns a quick-slot set into models placed at fixed spots. Local data comes from GameParamsScript
 * through LocalUpdateStand, another player's from text that ReadSets and ReadSetup decode for
 * UpdateStand; both paths meet in UpdateWeapon and UpdateItem. These wait for assets in routines,
 * keep one cached object per id and afterwards switch it on and off. For weapons, asked_ holds a
 * slot's latest request and _loadoutIndexes what it holds now, which settles requests that finish
 * out of order. The spots have to be in place before the stand is activated, because Awake clears
 * them.
 */
#include "game/ui/arsenal/rooms/MenuWeaponStand.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/value/Value.h"
#include "game/app/AssetHolders.h"
#include "game/app/GameUtils.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/combat/ItemPropsScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/dressing/DressString.h"
#include "game/ui/arsenal/rooms/ModificationParts.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"
#include "game/world/WeaponModelParts.h"

namespace vexel {

namespace {

// Without an inventory both counts are 0, so the loops over the catalogue do nothing and the range
// checks reject any id.
int WeaponCount() { return Vexel::IS ? Vexel::IS->WeaponCount() : 0; }
int ItemCount() { return Vexel::IS ? static_cast<int>(Vexel::IS->itemDesc.size()) : 0; }

// Null covers two cases alike: an id that was not cached, and a cached reference that holds no
// object. Callers then create the object anew.
engine::SceneObject* Live(const std::map<int, engine::Ref<engine::SceneObject>>& cache, int id) {
  auto it = cache.find(id);
  return it == cache.end() ? nullptr : it->second.get();
}

}  // namespace

MenuWeaponStand& MenuWeaponStand::Build(engine::SceneObject& parent, int setNumber) {
  engine::SceneObject& o = engine::SceneObject::Create("stand" + std::to_string(setNumber), &parent.transform());
  o.SetActive(false);  // woken once its spots are set
  o.transform().set_localPosition(engine::Vector3(1.2f * static_cast<float>(setNumber - 1), 0, 2.5f));
  auto& stand = o.AddComponent<MenuWeaponStand>();
  stand._setNumber = setNumber;
  constexpr int kPerRow = 10;
  for (int w = 0; w < WeaponCount(); ++w) {
    engine::SceneObject& spot = engine::SceneObject::Create("weapon" + std::to_string(w), &o.transform());
    // Ten spots to a row, rows stacked upwards. Weapon 23 is column 3 of row 2, so x = 0.3 - 0.45
    // = -0.15 and y = 0.8 + 0.6 = 1.4.
    spot.transform().set_localPosition(
        engine::Vector3(0.1f * static_cast<float>(w % kPerRow) - 0.45f, 0.8f + 0.3f * static_cast<float>(w / kPerRow), 0));
    auto& index = spot.AddComponent<IndexItem>();
    // WeaponRoutine finds the spot by this index, not by its position in the list.
    index.index = w;
    stand._weaponsPositions.emplace_back(&index);
  }
  for (int k = 0; k < 2; ++k) {
    engine::SceneObject& spot = engine::SceneObject::Create("item" + std::to_string(k), &o.transform());
    spot.transform().set_localPosition(engine::Vector3(0.3f * static_cast<float>(k) - 0.15f, 0.4f, -0.3f));
    stand._itemsPositions.emplace_back(&spot.transform());
  }
  o.SetActive(true);
  return stand;
}

void MenuWeaponStand::Awake() {
  // ItemRoutine waits until ASS3 exists, so the pack is requested here, before an item can be
  // asked for.
  if (!Vexel::ASS3 && Vexel::RM->packs.require) Vexel::RM->packs.require("Assets3");
  Stands.push_back(this);
  auto clear = [](engine::Transform& spot) {
    spot.gameObject().SetActive(true);
    for (engine::Transform* child : spot.children())
      if (child) engine::Object::Destroy(&child->gameObject());
  };
  for (auto& spot : _weaponsPositions)
    if (spot) clear(spot->transform());
  for (auto& spot : _itemsPositions)
    if (spot) clear(*spot);
}

// Stands holds raw pointers, so a stand has to leave the list before it is gone.
void MenuWeaponStand::OnDestroy() { std::erase(Stands, this); }

std::array<MenuWeaponStand::Set, 3> MenuWeaponStand::ReadSets(std::string_view text) {
  std::array<Set, 3> sets;
  for (auto& set : sets) set.fill(FastInventar(InventarType::none, -1));
  int unread = 0;
  // Entry k starts at character 2 + 2k and goes to set k / 7, position k % 7: entry 9 is read at
  // character 20 into sets[1][2].
  for (size_t k = 0; k < 21; ++k) {
    const size_t at = 2 + 2 * k;
    const int c = at + 2 <= text.size() ? ServerScript::DecodeServerCode(text.substr(at, 2)) : -1;
    if (c < 0) {
      ++unread;
      continue;
    }
    // The kind sits in bits 8 to 11 and the number in the low 8 bits: 788 is 3 * 256 + 20, kind 3
    // and number 20. Kind 15 stands for none, yet its number is kept.
    const int kind = (c >> 8) & 15;
    sets[k / 7][k % 7] = FastInventar(kind == 15 ? InventarType::none : static_cast<InventarType>(kind), c & 255);
  }
  if (unread) engine::Log::Warning("Sets text: " + std::to_string(unread) + " of 21 entries unreadable; left empty");
  return sets;
}

MenuWeaponStand::Setup MenuWeaponStand::ReadSetup(std::string_view entry) {
  Setup setup;
  setup.fill(-1);
  const auto fields = DressString::Split(entry, kSetupSlots);
  // The range test below is made on the base skin's id, while the skin's own id is what gets
  // stored. Without an inventory the count is 0 and any skin becomes -1.
  const int catalogueSkins = Vexel::IS ? static_cast<int>(Vexel::IS->weaponSkins.size()) : 0;
  if (!fields.empty() && !fields[0].empty()) {
    const int skin = WeaponSkins::Intern(fields[0]);
    const int base = skin >= 0 ? WeaponSkins::GetBaseSkinid(skin) : -1;
    setup[0] = base >= 0 && base < catalogueSkins ? skin : -1;
  }
  // Fields that are absent keep -1, so "4;3" gives 3 in slot 1 and -1 in slots 2 to 6. The loop
  // relies on Split returning no more than kSetupSlots fields.
  for (size_t k = 1; k < fields.size(); ++k) setup[k] = data::TryConvert::ToInt32(fields[k], 0);
  return setup;
}

// Grows the caller's list and writes the default text back into it: a list of 3 asked for weapon 4
// ends with 5 entries. The id must not be negative, and the returned reference lasts until the
// list is next resized.
const std::string& MenuWeaponStand::SetupOf(std::vector<std::string>& setups, int weaponId) {
  const auto at = static_cast<size_t>(weaponId);
  if (setups.size() <= at) setups.resize(at + 1);
  if (setups[at].empty()) setups[at] = std::string(kNoSetup);
  return setups[at];
}

void MenuWeaponStand::UpdateStandsLocal() {
  // Runs over a copy, so that a change to Stands during an update does not invalidate the loop.
  for (MenuWeaponStand* stand : std::vector<MenuWeaponStand*>(Stands)) stand->LocalUpdateStand();
}

void MenuWeaponStand::UpdateOtherStands(std::vector<std::string>* setups, std::string_view sets) {
  // Stored before the loop, because UpdateStand takes its set from this shared array. Calling
  // UpdateStand alone shows the sets decoded last.
  _temporaryInventory = ReadSets(sets);
  for (MenuWeaponStand* stand : std::vector<MenuWeaponStand*>(Stands)) stand->UpdateStand(setups);
}

void MenuWeaponStand::LocalUpdateStand() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (!gps || _setNumber < 0 || _setNumber >= GameParamsScript::FI_SETS) return;
  const auto& set = gps->FastInventarABC[static_cast<size_t>(_setNumber)];
  // A weapon id outside the saved table gets a setup of -1 throughout, which also covers an empty
  // slot.
  const auto equipped = [&](int w) {
    Setup setup;
    setup.fill(-1);
    if (w >= 0 && w < GameParamsScript::WEAPON_ROWS)
      std::copy_n(gps->weaponsCurrentSkin[static_cast<size_t>(w)].begin(), kSetupSlots, setup.begin());
    return setup;
  };
  for (int slot = 0; slot < 3; ++slot) {
    const int w = set[static_cast<size_t>(slot)].Num;
    UpdateWeapon(w, equipped(w), slot);
  }
  if (customizeCharWeapon)
    customizeCharWeapon(equipped(WEAPON_IN_HAND_ID)[0]);
  else
    engine::Log::MissingHook("MenuWeaponStand", "customizeCharWeapon");
  for (int slot = 3; slot < 5; ++slot) {
    // Reads the item still held by the slot, so it has to come before UpdateItem changes
    // _loadoutIndexes.
    if (engine::SceneObject* shown = Live(_itemsCached, _loadoutIndexes[static_cast<size_t>(slot)]))
      if (engine::Transform* spot = shown->transform().parent()) spot->gameObject().SetActive(true);
    UpdateItem(set[static_cast<size_t>(slot)].Num, slot);
  }
}

void MenuWeaponStand::UpdateStand(std::vector<std::string>* setups) {
  if (_setNumber < 0 || _setNumber > 2) return;
  const Set& set = _temporaryInventory[static_cast<size_t>(_setNumber)];
  // Stands in for a null list, so that SetupOf can still grow something and every weapon gets the
  // default setup.
  std::vector<std::string> none;
  std::vector<std::string>& texts = setups ? *setups : none;
  for (int slot = 0; slot < 3; ++slot) {
    const int w = set[static_cast<size_t>(slot)].Num;
    // Skips an empty or unknown slot and also keeps a negative id away from SetupOf. The slot goes
    // on showing what it had.
    if (w < 0 || w >= WeaponCount()) continue;
    UpdateWeapon(w, ReadSetup(SetupOf(texts, w)), slot);
  }
  if (customizeCharWeapon)
    customizeCharWeapon(ReadSetup(SetupOf(texts, WEAPON_IN_HAND_ID))[0]);
  else
    engine::Log::MissingHook("MenuWeaponStand", "customizeCharWeapon");
  UpdateItem(set[3].Num, 3);
  UpdateItem(set[4].Num, 4);
}

void MenuWeaponStand::UpdateWeapon(int weaponId, Setup setup, int slot) {
  if (slot < 0 || slot > 2) return;
  // Recorded before the routine starts, so that a routine finishing late can tell whether its
  // weapon is still the one wanted.
  asked_[static_cast<size_t>(slot)] = weaponId;
  StartRoutine(WeaponRoutine(weaponId, setup, slot));
}

// Takes the setup by value: the routine is suspended while assets load, and a reference to the
// caller's setup could be dead by the time it resumes.
engine::Routine MenuWeaponStand::WeaponRoutine(int w, Setup setup, int slot) {
  if (ObjectsHolderScript* oh = Vexel::OH.get()) co_await oh->WaitDownloadingAssets();
  ResourceManager& rm = *Vexel::RM;
  co_await rm.WaitPrecacheAsset(4, w);
  co_await rm.WaitPrecacheAsset(6, setup[0]);
  const WeaponParamsObj* params = Vexel::IS ? Vexel::IS->Weapon(w) : nullptr;
  // Leaving here comes before _loadoutIndexes is touched, so the slot keeps the weapon it had.
  if (!params || params->weaponGroup == WeaponGroup::special) co_return;
  while (!rm.charWeaponsGO.Item(w)) co_await engine::WaitForEndOfFrame();
  // An earlier request that arrives after a later one is kept, hidden.
  const bool current = asked_[static_cast<size_t>(slot)] == w;
  int& shown = _loadoutIndexes[static_cast<size_t>(slot)];
  if (current) {
    if (engine::SceneObject* old = shown != w ? Live(_weaponsCached, shown) : nullptr) old->SetActive(false);
    shown = w;
  }
  engine::SceneObject* object = Live(_weaponsCached, w);
  if (!object) {
    auto model = WeaponsRoom::displayModel ? WeaponsRoom::displayModel(*rm.charWeaponsGO.Item(w)) : nullptr;
    if (!WeaponsRoom::displayModel) engine::Log::MissingHook("WeaponsRoom", "displayModel");
    if (!model || !(object = engine::Instantiate(*model))) co_return;
    _weaponsCached[w] = object;
    // Parenting comes before the local position, rotation and scale are reset, so that the model
    // ends exactly on its spot.
    for (auto& spot : _weaponsPositions)
      if (spot && spot->index == w) {
        object->transform().SetParent(&spot->transform(), false);
        break;
      }
    object->transform().set_localPosition(engine::Vector3::zero);
    object->transform().set_localRotation(engine::Quaternion::identity);
    object->transform().set_localScale(engine::Vector3::one);
  }
  object->SetActive(true);
  ChangeWeaponSkin(w, setup);
  game::GameUtils::SetChildLayersRecursively(object->transform(), "MenuRoom");
  // With weapons 1 and 2 asked for in turn, a late 1 is hidden because the slot shows 2. If 2 has
  // not arrived yet, the slot still shows 1, which therefore stays visible.
  if (!current && shown != w) object->SetActive(false);
}

// Ids past the end of the skin registry become -1 in both setups. In _setup alone a sight slot of
// -1 then turns into -2, the index of the default sight part.
void MenuWeaponStand::ChangeWeaponSkin(int w, Setup& setup) {
  const int registry = WeaponSkins::Length();
  for (size_t i = 0; i < setup.size(); ++i) {
    if (setup[i] >= registry) setup[i] = -1;
    _setup[i] = setup[i];
  }
  if (_setup[1] == -1) _setup[1] = -2;
  engine::SceneObject* object = Live(_weaponsCached, w);
  if (!object) return;
  WeaponsRoom::DressShowcase(*object, w, setup[0], _defaultMeshes, _additionalMeshes);
  ShowModificationParts(*object, _setup, setup[0]);
  object->BroadcastMessage("BreloqueVelocityMul", engine::Value(10.0f), engine::SendMessageOptions::DontRequireReceiver);
  object->BroadcastMessage("PrepareMenu", engine::Value(w), engine::SendMessageOptions::DontRequireReceiver);
  // The off and on cycle restarts the model's components, and the object ends in the state it had.
  const bool active = object->activeSelf();
  object->SetActive(false);
  object->SetActive(active);
}

void MenuWeaponStand::UpdateItem(int itemId, int slot) {
  if (itemId < 0 || itemId >= ItemCount() || slot < 3 || slot > 4) return;
  int& shown = _loadoutIndexes[static_cast<size_t>(slot)];
  // Shown is replaced after the old item is hidden, since it is the key by which that item is
  // found. A rejected id returns earlier and leaves the old item on display.
  if (engine::SceneObject* old = shown != itemId ? Live(_itemsCached, shown) : nullptr) old->SetActive(false);
  shown = itemId;
  if (engine::SceneObject* object = Live(_itemsCached, itemId))
    object->SetActive(true);
  else
    InstantiateItem(slot, itemId);
}

void MenuWeaponStand::InstantiateItem(int slot, int itemId) { StartRoutine(ItemRoutine(slot, itemId)); }

engine::Routine MenuWeaponStand::ItemRoutine(int slot, int itemId) {
  if (ObjectsHolderScript* oh = Vexel::OH.get()) co_await oh->WaitDownloadingAssets();
  ResourceManager& rm = *Vexel::RM;
  co_await rm.WaitPrecacheAsset(3, itemId);
  while (!Vexel::ASS3) co_await engine::NextFrame();
  // Checked after the waits, because another request for the same item may have finished
  // meanwhile. Two slots asking for item 0 thus end with one cached object.
  if (Live(_itemsCached, itemId)) co_return;
  auto item = rm.gameItemsGO.Item(itemId);
  auto* props = item ? item->Prototype().GetComponent<ItemPropsScript>() : nullptr;
  // Slots 3 and 4 map to item spots 0 and 1.
  const size_t spot = static_cast<size_t>(slot - 3);
  if (!props || !props->shopGoPrefab || spot >= _itemsPositions.size() || !_itemsPositions[spot]) co_return;
  engine::SceneObject* object = engine::Instantiate(*props->shopGoPrefab, engine::Vector3::zero,
                                                    engine::Quaternion::identity, _itemsPositions[spot].get());
  if (!object) co_return;
  object->transform().set_localPosition(engine::Vector3::zero);
  object->transform().set_localRotation(engine::Quaternion::identity);
  _itemsCached[itemId] = object;
}

}  // namespace vexel
