// Drops and gifts: throwing a weapon into the world ("WeaponDrop") with the
// mode's limit, taking a dropped one, the packed gift lists, items, rounds,
// health and armour, and the co-operative revive of a dead character.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/app/PlayerConfig.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/combat/WeaponScript.h"
#include "game/combat/WeaponWorld.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/player/PlayerGifts.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerScript.h"

namespace vexel {

using engine::Log;
using engine::Value;
using engine::ValueArray;
using engine::Vector3;

namespace {

// Null covers a missing catalogue, an id out of range and an empty entry alike, so callers need a
// single test for an unknown item.
const ItemDescObj* ItemOf(int item) {
  InventoryScript* catalogue = Vexel::IS.get();
  if (catalogue == nullptr || item < 0 || item >= static_cast<int>(catalogue->itemDesc.size())) return nullptr;
  return catalogue->itemDesc[item].get();
}

// The per-life use limit of a consumable in the mode.
int UseLimit(int item) {
  const ItemDescObj* desc = ItemOf(item);
  // An unknown item, or one without a limit list, starts from 0. Unless the mode raises that,
  // GiftList::Read refuses every count of the item and GiveItem stores 0.
  const int base = desc != nullptr && !desc->maxUseCnt.empty() ? desc->maxUseCnt[0] : 0;
  PlayerModeView* mode = PlayerModeView::current;
  return mode != nullptr ? mode->MaxUseCnt(item, base) : base;
}

// Both the `none` type and the raw value 0 mean empty, so testing for one of them alone would miss
// slots.
bool IsEmptySlot(const FastInventar& f) { return f.Type == InventarType::none || static_cast<int>(f.Type) == 0; }

}  // namespace

// ------------------------------------------------------------------ gift lists

ValueArray GiftList::PackWeapons(const std::vector<FastInventar>& weapons) {
  // The layout is the count followed by the ids, so weapons 12 and 40 become [2, 12, 40]. The slot
  // type is not sent.
  ValueArray out{Value(static_cast<int32_t>(weapons.size()))};
  for (const FastInventar& w : weapons) out.push_back(Value(w.Num));
  return out;
}

ValueArray GiftList::PackItems(const std::vector<FastInventarCnt>& items) {
  // Each item takes three shorts after the count, so two items make 7 values. The short width
  // matters: Read recognises the item form by it.
  ValueArray out{Value(static_cast<int32_t>(items.size()))};
  for (const FastInventarCnt& i : items) {
    out.push_back(Value(static_cast<int16_t>(i.fi.Type)));
    out.push_back(Value(static_cast<int16_t>(i.fi.Num)));
    out.push_back(Value(static_cast<int16_t>(i.cnt)));
  }
  return out;
}

// Accepts a list whole or not at all: one bad entry gives nullopt, so the caller never hands out
// half a gift.
std::optional<GiftList> GiftList::Read(const ValueArray& list) {
  if (list.empty()) return std::nullopt;
  const int32_t* count = list[0].TryGet<int32_t>();
  // The count is bounded before it is used in the size sums below, so a negative or huge number
  // never reaches them.
  if (count == nullptr || *count < 0 || *count > kMaxEntries) return std::nullopt;
  const size_t n = static_cast<size_t>(*count);
  GiftList out;
  // The type of the second value tells the forms apart, a short for items and an int for weapons.
  // An empty list has no second value and therefore reads as weapons, whichever method packed it.
  out.items = list.size() > 1 && list[1].TryGet<int16_t>() != nullptr;
  InventoryScript* catalogue = Vexel::IS.get();
  if (out.items) {
    // The length has to match the count exactly, which also keeps the indexes in the loop in
    // range: for n = 2 the last one read is 3 + 3 * 1 = 6 of 7 values.
    if (list.size() != 1 + 3 * n) return std::nullopt;
    for (size_t k = 0; k < n; ++k) {
      const int16_t* type = list[1 + 3 * k].TryGet<int16_t>();
      const int16_t* num = list[2 + 3 * k].TryGet<int16_t>();
      const int16_t* cnt = list[3 + 3 * k].TryGet<int16_t>();
      if (type == nullptr || num == nullptr || cnt == nullptr) return std::nullopt;
      if (*type != static_cast<int16_t>(InventarType::items) || ItemOf(*num) == nullptr) return std::nullopt;
      if (*cnt < 1 || *cnt > UseLimit(*num)) return std::nullopt;
      out.entries.emplace_back(InventarType::items, *num, *cnt);
    }
    return out;
  }
  // The weapons form; an empty list (count 0) reads as no weapons.
  if (list.size() != 1 + n) return std::nullopt;
  for (size_t k = 0; k < n; ++k) {
    const int32_t* w = list[1 + k].TryGet<int32_t>();
    // The catalogue is needed only when there is an id to check, so an empty list is still
    // accepted without one.
    if (w == nullptr || catalogue == nullptr || *w < 0 || *w >= catalogue->WeaponCount()) return std::nullopt;
    out.weapons.push_back(*w);
  }
  return out;
}

// ------------------------------------------------------------------ throwing weapons

void PlayerScript::DropWeapon(int32_t weaponId) {
  PlayerModeView* mode = PlayerModeView::current;
  if (weaponId < 0 || mode == nullptr || !mode->CanDropWeapon(weaponId)) return;
  WeaponScript* cached = _weaponSlots[static_cast<size_t>(invSlotOfWeapon(weaponId))].get();
  // Ammunition and setup are read from the cached weapon, so nothing is thrown if the slot holds a
  // different one.
  if (cached == nullptr || cached->weaponId != weaponId) return;
  const engine::Transform* eye = transform().Find("CameraPivot/MainCamera");
  if (eye == nullptr) eye = &transform();
  // A bot throws along the direction of its head bone, but the drop still appears at the eye's
  // position and rotation. Without that bone the eye's direction is used.
  const engine::Transform* aim = bot ? transform().Find("Bones/Hips/Spine/Chest/Neck/Head") : eye;
  if (aim == nullptr) aim = eye;
  const ValueArray data = WeaponWorld::MakeData(weaponId, WeaponScript::encodeBase64(cached), cached->bullets,
                                                cached->clips, aim->forward());
  engine::SceneObject* made = DizuvoNetwork::Instantiate(WeaponWorld::kTemplate, eye->position(), eye->rotation(), 0, &data);
  PhotonView* view = made != nullptr ? made->GetComponent<PhotonView>() : nullptr;
  if (view == nullptr) return;
  // New drops go to the end, so the front of the list is the oldest one, which the limit below
  // relies on.
  _droppedWeapons.emplace_back(view);
  if (auto* drop = made->GetComponent<WeaponWorld>()) {
    engine::Ref<PlayerScript> self(this);
    engine::Ref<PhotonView> gone(view);
    // A drop that is disabled, for example because it was taken, leaves the list and stops
    // counting towards the limit. The handler tests the player first, as the drop may outlast it,
    // and also clears out references that have gone empty.
    drop->OnDisableEv.push_back([self, gone] {
      if (PlayerScript* p = self.get())
        std::erase_if(p->_droppedWeapons, [&](const engine::Ref<PhotonView>& v) { return v == gone || !v; });
    });
  }
  const int limit = mode->weaponDropLimit();
  // A limit below 1 means no limit. With a limit of 3, the fourth drop removes the first.
  if (limit >= 1 && static_cast<int>(_droppedWeapons.size()) > limit) {
    engine::Ref<PhotonView> oldest = _droppedWeapons.front();
    // The entry leaves the list before the object is destroyed, because destroying it can run the
    // handler above, which edits the same list.
    _droppedWeapons.erase(_droppedWeapons.begin());
    if (oldest) DizuvoNetwork::Destroy(oldest.get());
  }
}

void PlayerScript::DestroyDroppedWeapons() {
  // The list is moved out first, since each Destroy can call back into _droppedWeapons while this
  // loop is running.
  const std::vector<engine::Ref<PhotonView>> dropped = std::move(_droppedWeapons);
  _droppedWeapons.clear();
  for (const engine::Ref<PhotonView>& view : dropped)
    if (view && view->isMine()) DizuvoNetwork::Destroy(view.get());
}

void PlayerScript::DropWeaponAndClearSlot(int32_t weaponIndex, bool switchToNextWeapon) {
  // A negative index stands for the weapon in hand; if there is none either, nothing happens.
  const int32_t weaponId = weaponIndex < 0 ? currentWeapon_ : weaponIndex;
  if (weaponId < 0) return;
  // The slot that holds the weapon; a profile may keep it outside its catalogue slot.
  const auto holding = std::find(_inventory.begin(), _inventory.end(), FastInventar(InventarType::weapons, weaponId));
  const size_t slot = holding != _inventory.end() ? static_cast<size_t>(holding - _inventory.begin())
                                                  : static_cast<size_t>(invSlotOfWeapon(weaponId));
  PlayerModeView* mode = PlayerModeView::current;
  if (mode == nullptr || !mode->CanDropWeapon(_inventory[slot].Num)) return;
  set_aimMode(false);
  // The slot is emptied before the wheel moves, so the weapon just thrown is not there to be
  // chosen again. DropWeapon does not need the slot, as it reads _weaponSlots.
  _inventory[slot] = {InventarType::none, -1};
  DropWeapon(weaponId);
  if (switchToNextWeapon) ChoseFastInventarWheel(1);
  _weaponPickup.erase(static_cast<int>(slot));
  _lastDropTime = engine::Time::time();
}

// Puts the last drop time ahead of the clock: called at 50 with 3 seconds, it stores 53, as if a
// weapon were dropped then.
void PlayerScript::BlockWeaponAutopickup(float seconds) { _lastDropTime = engine::Time::time() + seconds; }

void PlayerScript::TakeDroppedWeapon(int32_t weaponId, int32_t bullets, int32_t clips, const std::vector<int>& setup) {
  GetNewWeapon(weaponId, bullets, clips, setup, true, false, true);
}

// ------------------------------------------------------------------ gifts

void PlayerScript::GiveLotOfDrop(const std::vector<FastInventar>& weapons) {
  const ValueArray list = GiftList::PackWeapons(weapons);
  PhotonView* view = photonView();
  // Only the owner's client fills the inventory, so a gift for another client's character is sent
  // there. A local gift is packed and read back too, which puts both paths through the same
  // checks.
  if (view != nullptr && InRoom() && !view->isMine())
    view->RPC("_GiveLotOfDrop", view->owner(), {Value(list)});
  else
    _GiveLotOfDrop(Value(list), LocalInfo());
}

void PlayerScript::GiveLotOfDrop(const std::vector<FastInventarCnt>& items) {
  const ValueArray list = GiftList::PackItems(items);
  PhotonView* view = photonView();
  // Uses the same RPC as the weapons overload; the receiver tells the two apart by the list's
  // contents.
  if (view != nullptr && InRoom() && !view->isMine())
    view->RPC("_GiveLotOfDrop", view->owner(), {Value(list)});
  else
    _GiveLotOfDrop(Value(list), LocalInfo());
}

void PlayerScript::_GiveLotOfDrop(const Value& value, const PhotonMessageInfo& info) {
  PhotonView* view = photonView();
  const ValueArray* list = value.TryGet<ValueArray>();
  const std::optional<GiftList> gifts = list != nullptr ? GiftList::Read(*list) : std::nullopt;
  // A message that came over the network is accepted only for a character this client owns, even
  // if the list itself reads well.
  if (!info.local && (view == nullptr || !view->isMine())) {
    Log::Warning("PlayerScript: a gift list for another client's character from actor " +
                 std::to_string(info.senderActor) + " is dropped");
    return;
  }
  if (!gifts) {
    Log::Error("PlayerScript: dropped an unreadable gift list from actor " + std::to_string(info.senderActor) + ": " +
               value.ToString());
    return;
  }
  // Slot -1 leaves the choice to GiveItem. An item that finds no slot is left out and the rest of
  // the list goes on.
  for (const FastInventarCnt& item : gifts->entries) GiveItem(item.fi, item.cnt, -1);
  for (int32_t w : gifts->weapons) {
    const WeaponParamsObj* params = WeaponParamsOf(w);
    // Half the pickup amount, rounded up: 25 gives 12.5 and so 13 bullets. Unknown parameters give
    // 0.
    const int bullets = params != nullptr ? static_cast<int>(std::ceil(0.5 * params->puckupAmount)) : 0;
    const int clips = params != nullptr && !params->clipSize.empty() ? params->clipSize[0] : 0;
    GetNewWeapon(w, bullets, clips, std::nullopt, true, false, true);
  }
}

bool PlayerScript::GiveItem(const FastInventar& item, int count, int slot) {
  // Bots keep no items, yet the gift is reported as taken.
  if (checkIsBot) return true;
  PlayerModeView* mode = PlayerModeView::current;
  if (slot == -1 && mode != nullptr) slot = mode->FindSlotForItem(item);
  if (slot == -1) {
    // If the mode named no slot, slots 3 to 5 are tried in order, and the first that holds the
    // same item, a used-up one of the same type, or nothing is taken.
    for (int s = 3; s <= 5 && slot == -1; ++s) {
      const FastInventar& held = _inventory[static_cast<size_t>(s)];
      const bool same = held.Type == item.Type && held.Num == item.Num;
      auto counted = inventarItems.find(held.Num);
      const bool spent = held.Type == item.Type && (counted == inventarItems.end() || counted->second < 1);
      if (same || spent || IsEmptySlot(held)) slot = s;
    }
  }
  if (slot < 0 || slot >= static_cast<int>(_inventory.size())) return false;
  const GameType type = PlayerBattleView::current != nullptr ? PlayerBattleView::current->gameType() : GameType::dynamic;
  FastInventar& target = _inventory[static_cast<size_t>(slot)];
  // In these battle types the count of the item being replaced is forgotten; in the others it
  // stays in inventarItems although the slot now shows another item.
  if ((type == GameType::bomb || type == GameType::clanwarBomb || type == GameType::battleroyale) &&
      target.Type == InventarType::items && target.Num != item.Num)
    inventarItems.erase(target.Num);
  target = item;
  auto it = inventarItems.find(item.Num);
  const int current = it != inventarItems.end() ? it->second : 0;
  // The gift is added to what is held, up to the limit: with a limit of 3, holding 2 and receiving
  // 2 gives 3.
  inventarItems[item.Num] = std::min(UseLimit(item.Num), current + count);
  // A next-use time that already exists is kept, so receiving more of an item does not cut its
  // wait short.
  if (inventarItemsNextUse.count(item.Num) == 0) inventarItemsNextUse[item.Num] = 0;
  return true;
}

void PlayerScript::GetNewBullets(BulletGroup group, int amount) {
  const GameType type = PlayerBattleView::current != nullptr ? PlayerBattleView::current->gameType() : GameType::dynamic;
  // Here only the held weapon gains, and only if its bullet group matches. It gets one clip's
  // worth, whatever `amount` says and without the maxAmount cap.
  if (type == GameType::battleroyale) {
    WeaponScript* held = weaponGOScript.get();
    const WeaponParamsObj* params = held != nullptr ? WeaponParamsOf(held->weaponId) : nullptr;
    if (params != nullptr && params->bulletGroup == group && !params->clipSize.empty()) held->bullets += params->clipSize[0];
    return;
  }
  for (const engine::Ref<WeaponScript>& slot : _weaponSlots) {
    WeaponScript* w = slot.get();
    const WeaponParamsObj* params = w != nullptr ? WeaponParamsOf(w->weaponId) : nullptr;
    if (params == nullptr || params->bulletGroup != group) continue;
    if (amount == 0) amount = params->puckupAmount;
    w->bullets = std::min(w->bullets + amount, params->maxAmount);
  }
}

void PlayerScript::RestoreBullets(std::string_view codes) {
  std::array<int32_t, 4> amounts{};
  if (codes.size() != 2 * amounts.size())
    Log::Warning("RestoreBullets: \"" + std::string(codes) + "\" is not four two-letter codes");
  // Code i starts at character 2 * i. A wrong length is logged but whole pairs are still read:
  // five characters give two amounts, and the rest stay 0, which the other overload skips.
  for (size_t i = 0; i < amounts.size() && 2 * i + 2 <= codes.size(); ++i)
    amounts[i] = ServerScript::DecodeServerCode(codes.substr(2 * i, 2));
  RestoreBullets(amounts);
}

void PlayerScript::RestoreBullets(std::span<const int32_t> amounts) {
  for (size_t i = 0; i < _weaponSlots.size() && i < amounts.size(); ++i) {
    WeaponScript* w = _weaponSlots[i].get();
    const WeaponParamsObj* params = w != nullptr ? WeaponParamsOf(w->weaponId) : nullptr;
    if (params == nullptr || amounts[i] <= 0) continue;
    // Two caps apply: one pickup amount per call, then the weapon's maximum. With 80 bullets, 50
    // asked, a pickup of 30 and a maximum of 100, the sum of 110 is cut to 100.
    w->bullets = std::min(w->bullets + std::min(amounts[i], params->puckupAmount), params->maxAmount);
  }
}

void PlayerScript::GiveHealth(int kind, int amount) {
  const PlayerConfig& config = PlayerConfig::playerConfig();
  // Kind 11 is armour and kind 10 is health, each capped at its maximum; other kinds do nothing.
  if (kind == 11) {
    armor = std::min(armor + amount, config.maxArmor);
  } else if (kind == 10) {
    // The damage count stays: every client keeps the same one, and the next hit sets health from it.
    health = std::min(health + amount, maxHealth());
  }
}

// ------------------------------------------------------------------ revive

void PlayerScript::SurvivalRespawn(const Vector3& pos, float yaw) {
  if (!dead) return;
  PhotonView* view = photonView();
  if (view != nullptr && InRoom() && !view->isMine())
    view->RPC("_SurvivalRespawn", view->owner(), {Value(pos), Value(yaw)});
  else
    _SurvivalRespawn(pos, yaw, LocalInfo());
}

void PlayerScript::_SurvivalRespawn(const Vector3& pos, float yaw, const PhotonMessageInfo& info) {
  PhotonView* view = photonView();
  if (!info.local && (view == nullptr || !view->isMine())) return;
  PlayerBattleView* battle = PlayerBattleView::current;
  // The owner checks again for itself, as the character may have come back to life while the
  // request was on its way.
  if (!dead || battle == nullptr || battle->gameMode() != GameMode::cooperative) return;
  // Only remote requests are held to the distance from _deathPos, which PutDownCombat stored when
  // the character died.
  if (!info.local && Vector3::Distance(pos, _deathPos) > kReviveReach) {
    Log::Warning("PlayerScript: a revive far from where the character died is dropped");
    return;
  }
  canRestoreInventory = false;
  HackRPC("_Respawn", {Value(pos), Value(yaw)});
}

SenderRule PlayerScript::RescuerRule() {
  // Any member with a living character of its own: the rescuer touched the zone.
  return SenderRule("a member with a living character", [](const MessageContext& ctx) {
    if (ctx.local) return true;
    // The sender is judged by its character as seen on this client: with no battle, no character
    // or a dead one, the request is refused.
    PlayerBattleView* battle = PlayerBattleView::current;
    PlayerScript* rescuer = battle != nullptr ? battle->FindPlayerByPP(ctx.sender) : nullptr;
    return SenderRule::Member().Admits(ctx) && rescuer != nullptr && !rescuer->dead;
  });
}

ArgRule PlayerScript::RevivePlace() {
  return RespawnPlace();
}

void PlayerScript::AddDropRpcs(RpcMethodTable& t) {
  // Gift lists are accepted from the master client only. The array bound fits the longer item
  // form, three values per entry plus the count, and so covers the weapons form as well.
  t.push_back(VEXEL_RPC(PlayerScript, _GiveLotOfDrop, SenderRule::Master(),
                        {ArgRule::Array(engine::ValueType::ValueArray, 1 + 3 * GiftList::kMaxEntries)}));
  t.push_back(VEXEL_RPC(PlayerScript, _SurvivalRespawn, RescuerRule(), {RevivePlace(), Yaw()}));
}

}  // namespace vexel
