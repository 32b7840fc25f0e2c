/*
 * Shows a loot object, asks the room for it and hands over its contents. A _Drop routine sets the
 * index and the contents, then builds what is seen and the trigger. Pickup sends a request and
 * gives nothing itself; Take is the step that fills the character's inventory. The index, the
 * contents and the request flag are shared by these steps, so a request makes sense after _Drop
 * has set them.
 */
#include "game/battle/modes/FastWorldPickup.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/combat/WeaponWorld.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/player/PlayerScript.h"
#include "game/world/RespLootPoint.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

namespace {

// The box of the dropped-weapon template (Assets3/WeaponDrop).
constexpr engine::Vector3 kWeaponBoxCenter{0, 0, 0.2f};
constexpr engine::Vector3 kWeaponBoxSize{0.15f, 0.25f, 0.9f};

// Null outside a battle; canPickup then refuses items.
GameTypeControllerBase* Mode() { return Vexel::BCS ? Vexel::BCS->gameTypeController_ : nullptr; }

void Trigger(engine::SceneObject& o) {
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.set_isTrigger(true);
}

}  // namespace

// Weapons pass before the character or the mode is looked at. An item needs a free use: with a
// limit of 2, a character holding 1 may take it and one holding 2 may not.
bool FastWorldPickup::canPickup(Pawn& ps) {
  if (fi.Type == InventarType::weapons) return true;
  auto* character = dynamic_cast<PlayerScript*>(&ps);
  GameTypeControllerBase* mode = Mode();
  if (character == nullptr || mode == nullptr || fi.Type != InventarType::items) return false;
  return character->itemCnt(fi.Num) < mode->MaxUseCnt(fi.Num);
}

void FastWorldPickup::Pickup(Pawn& playerScript) {
  // The index is -1 until _Drop sets it, so loot not yet set up sends nothing. The requested flag
  // goes up before the send, which keeps repeated contacts from asking again.
  if (_pickedup || requested || _index < 0) return;
  requested = true;
  picker = &playerScript;
  // The room orders the requests: the first to come back decides.
  if (Vexel::BCS && Vexel::BCS->NO) Vexel::BCS->NO->ViaServerRPC("pickupLoot", EventCaching::DoNotCache, {engine::Value(_index)});
}

void FastWorldPickup::Take(Pawn& picker) {
  auto* character = dynamic_cast<PlayerScript*>(&picker);
  if (character == nullptr) return;
  if (fi.Type == InventarType::weapons) {
    int32_t bullets = 0;
    if (Vexel::IS && fi.Num >= 0 && static_cast<size_t>(fi.Num) < Vexel::IS->weaponParams.size()) {
      const auto& w = Vexel::IS->weaponParams[static_cast<size_t>(fi.Num)];
      // The clamp keeps a stale size index inside the list: with sizes {30, 45}, index 5 gives 45
      // and index -1 gives 30. An empty list leaves 0 bullets.
      if (w && !w->clipSize.empty()) bullets = w->clipSize[static_cast<size_t>(std::clamp(w->currentClipSizeIndex, 0, static_cast<int>(w->clipSize.size()) - 1))];
    }
    character->GetNewWeapon(fi.Num, bullets, bullets, ProfileSetup(fi.Num), true, false, true);
  } else if (fi.Type == InventarType::items) {
    // The mode chooses the slot and caps the count.
    if (!character->GiveItem(fi, 1, -1))
      engine::Log::Warning("Loot " + std::to_string(_index) + ": item " + std::to_string(fi.Num) + " fits no slot");
  }
}

// Copies the profile's row for the weapon; without a profile, or with an id outside the table, the
// result is empty.
std::optional<std::vector<int>> FastWorldPickup::ProfileSetup(int32_t weaponId) {
  const GameParamsScript* profile = Vexel::GPS.get();
  if (profile == nullptr || weaponId < 0 || weaponId >= GameParamsScript::WEAPON_ROWS) return std::nullopt;
  const auto& row = profile->weaponsCurrentSkin[static_cast<size_t>(weaponId)];
  return std::vector<int>(row.begin(), row.end());
}

engine::Routine FastWorldPickup::_Drop(int32_t index, int32_t weaponId) {
  _index = index;
  // Index and contents are set before the first wait, unlike in the item overload.
  fi = FastInventar(InventarType::weapons, weaponId);
  co_await engine::NextFrame();
  float d = 0;
  if (Vexel::BCS && Vexel::BCS->ps) {
    const engine::Vector3 a = transform().position(), b = Vexel::BCS->ps->transform().position();
    // Distance on the ground plane; height is ignored.
    d = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
  }
  // Scales the delay by map size: at 64 units away, a width of 256 adds 64 * 128 / 256 = 32
  // seconds. An unknown width counts as 128, one second per unit.
  const float width = Vexel::WHS && Vexel::WHS->sizeX > 0 ? static_cast<float>(Vexel::WHS->sizeX) : 128.0f;
  // Loot near the local player shows first.
  co_await engine::WaitForSeconds(engine::Random::Range(0.1f, 0.5f) + d * 128 / width);
  WeaponWorld::DropWeaponAtTransform(transform(), weaponId, std::vector<int>(currentSetup.begin(), currentSetup.end()));
  Trigger(gameObject());
  // Our weapon models carry no solid collider: the loot takes a dropped
  // weapon's box, or its body would fall through the ground.
  auto& body = gameObject().AddComponent<engine::BoxCollider>();
  body.set_center(kWeaponBoxCenter);
  body.set_size(kWeaponBoxSize);
  co_await engine::NextFrame();
  // Added a frame after the box, so the body has something to land on when it starts to fall.
  gameObject().AddComponent<engine::Rigidbody>();
}

engine::Routine FastWorldPickup::_Drop(int32_t index, const ItemDescObj& item) {
  // Copied before the wait, because item is a reference and the routine must not depend on it
  // after being suspended.
  const int32_t id = item.id;
  co_await engine::WaitForSeconds(engine::Random::Range(0.1f, 2.0f));
  // Until here the index is still -1, so Pickup ignores the loot during the delay.
  _index = index;
  fi = FastInventar(InventarType::items, id);
  RespLootPoint::DropItem(transform(), id);
  Trigger(gameObject());
}

}  // namespace vexel
