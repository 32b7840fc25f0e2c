/*
 * Copies each character's clothes from the profile array into the config held by GameParamsScript,
 * then grants weapon 60 if a skin of a bottle-perk character is owned. parse ends in PostProcess
 * whatever its input was, so the grant is worked out even when the array was refused.
 * ValidateCharSkin stands apart and only reads the catalogue.
 */
#include "game/data/PlayerChars.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/app/StringExtensions.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/JsonRead.h"

namespace vexel {

using data::TryConvert;

void PlayerChars::parse(const nlohmann::json& array) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps != nullptr && array.is_array()) {
    for (const nlohmann::json& element : array) {
      data::JsonRead r(element, "PlayerChars");
      const int character = r.IntTolerant("char", 0);
      std::string clothes;
      r.TextIfPresent("curclothes", clothes);
      if (character < 0) continue;
      if (character >= static_cast<int>(gps->playerCharConfig.size())) {
        engine::Log::Warning("PlayerChars: no character " + std::to_string(character));
        continue;
      }
      // Clothes go in by position: with three slots, "5;7" fills the first two and leaves the
      // third as it was, and a fourth field would be dropped.
      std::vector<int>& slots = gps->playerCharConfig[static_cast<size_t>(character)].clothes;
      size_t i = 0;
      for (std::string_view field : StringExtensions::Split(clothes, ';')) {
        if (i >= slots.size()) break;
        slots[i++] = gps->CheckClothesForPlayer(TryConvert::ToInt32(field, 0));
      }
    }
  } else if (!array.is_array()) {
    engine::Log::Error("PlayerChars: \"chars\" is no array");
  }
  PostProcess();
}

void PlayerChars::PostProcess() {
  GameParamsScript* gps = Vexel::GPS.get();
  const InventoryScript* is = Vexel::IS.get();
  if (gps == nullptr || is == nullptr) return;
  for (const auto& c : is->chars) {
    if (!c || c->setPerk != CharPerk::weaponBottle) continue;
    for (const SkinDescObj* s : c->skins) {
      if (s != nullptr && s->hasItem()) {
        // One owned skin is enough, hence the break. The count is only ever set to 1 here; owning
        // no such skin takes nothing away.
        gps->inventarWeapons.Set(kBottleWeapon, 1);
        break;
      }
    }
  }
}

// An unknown character, or one without skins, gives skinId back unchanged; an id the character
// lacks becomes that of its first skin.
int PlayerChars::ValidateCharSkin(int character, int skinId) {
  const InventoryScript* is = Vexel::IS.get();
  const CharDescObj* c = is != nullptr && character >= 0 && character < static_cast<int>(is->chars.size())
                             ? is->chars[static_cast<size_t>(character)].get()
                             : nullptr;
  if (c == nullptr || c->skins.empty()) return skinId;
  for (const SkinDescObj* s : c->skins)
    if (s != nullptr && s->id == skinId) return skinId;
  return c->skins.front() != nullptr ? c->skins.front()->id : skinId;
}

}  // namespace vexel
