// The small behaviours of the character, clothes, avatar and sight records.
#include "engine/base/Log.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/CharDescObj.h"
#include "game/data/DressDescObj.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/ProfileItemDescObj.h"
#include "game/data/SightsClippingTextureConfig.h"
#include "game/data/SkinDescObj.h"

namespace vexel {

// Picks the concrete class from the record's type name and returns it through the base pointer. An
// unlisted name gives null, so a new subclass needs its own line here before its records can be
// created.
std::shared_ptr<DressDescObj> DressDescObj::CreateRecord(std::string_view type) {
  if (type == kRecordType) return std::make_shared<DressDescObj>();
  if (type == ArmorDescObj::kRecordType) return std::make_shared<ArmorDescObj>();
  return nullptr;
}

std::shared_ptr<CharDescObj> CharDescObj::CreateRecord(std::string_view type) {
  if (type == kRecordType) return std::make_shared<CharDescObj>();
  if (type == EquipCharDescObj::kRecordType) return std::make_shared<EquipCharDescObj>();
  return nullptr;
}

// A character has no name of its own here: the id of its first skin indexes the localized skin
// names. No skin, no name table or an id outside the table gives an empty string.
std::string CharDescObj::localizedName() const {
  if (skins.empty() || skins.front() == nullptr || !Localize::skinName) return {};
  const int skin = skins.front()->id;
  const auto& names = *Localize::skinName;
  return skin >= 0 && skin < static_cast<int>(names.size()) ? names[static_cast<size_t>(skin)] : std::string();
}

// Only the first equip item is compared; later entries have no effect.
bool EquipCharDescObj::canUsePecific(int itemId) const {
  return !equipItems.empty() && equipItems.front() != nullptr && equipItems.front()->id == itemId;
}

std::shared_ptr<ProfileItemDescObj> ProfileItemDescObj::CreateRecord(std::string_view type) {
  if (type == kRecordType) return std::make_shared<ProfileItemDescObj>();
  if (type == AvatarObj::kRecordType) return std::make_shared<AvatarObj>();
  if (type == TitulObj::kRecordType) return std::make_shared<TitulObj>();
  return nullptr;
}

// Owned and free items are settled before the catalogue is needed. Otherwise only the default
// avatar or default title counts as owned, and without a catalogue neither does.
bool ProfileItemDescObj::hasItem() const {
  if (_hasItem || free) return true;
  const InventoryScript* is = Vexel::IS.get();
  if (is == nullptr) return false;
  return index == (isAvatar() ? is->DefaultAvaId : is->DefaultTitulId);
}

// Built on the first call and cached, so later changes to defaultDress do not show. Slots with no
// clothes stay -1, and if two items share a slot the later one wins.
const std::array<int, 8>& SkinDescObj::defaultDressArray() const {
  if (!_defaultDressArray) {
    std::array<int, 8> slots;
    slots.fill(-1);
    for (const DressDescObj* dress : defaultDress) {
      if (dress == nullptr) continue;
      const int slot = InventoryDressDesc::SlotOf(dress->group);
      if (slot >= 0) slots[static_cast<size_t>(slot)] = dress->id;
    }
    _defaultDressArray = slots;
  }
  return *_defaultDressArray;
}

// Ownership is a count: with needCount 3, two copies are not enough and three are. No profile, or
// an id outside its array, means not owned.
bool SkinDescObj::hasItem() const {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || id < 0 || id >= static_cast<int>(gps->playerHasSkins.size())) return false;
  return gps->playerHasSkins[static_cast<size_t>(id)] >= needCount;
}

// The first match wins. The pointer refers into Config, so it is valid only while that list is
// unchanged.
const ClipConfig* SightsClippingTextureConfig::GetClipConfigBySightId(int id) const {
  for (const ClipConfig& c : Config)
    if (c.SightId == id) return &c;
  engine::Log::Error("No sight config for sight id " + std::to_string(id));
  return nullptr;
}

}  // namespace vexel
