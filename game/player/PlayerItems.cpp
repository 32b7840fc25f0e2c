// Consumables and special items: counts per life, the shared and per-item use
// timers, spending a copy and starting the item's effect (a battle item, or
// the grenade throw).
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "game/app/AssetHolders.h"
#include "game/app/PlayerConfig.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/combat/ItemPropsScript.h"
#include "game/combat/MagicItem.h"
#include "game/combat/WeaponScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/ProfileUi.h"
#include "game/net/DizuvoNetwork.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerScript.h"

namespace vexel {

using engine::Value;
using engine::Vector3;

namespace {

float Now() { return engine::Time::time(); }

// Hands out the template's own prototype, not a spawned copy, so whatever is changed on its
// components is still there at the next lookup. The raw pointer does not keep the template alive
// once the local shared_ptr is gone.
engine::SceneObject* ItemTemplate(int item) {
  ResourceManager* rm = Vexel::RM;
  if (rm == nullptr || item < 0) return nullptr;
  std::shared_ptr<engine::Template> t = rm->gameItemsGO[item];
  return t ? &t->Prototype() : nullptr;
}

engine::SceneObject* SpecTemplate(int id) {
  AssetsScript3* assets = Vexel::ASS3.get();
  if (assets == nullptr || id < 0 || id >= static_cast<int>(assets->specItemsGO.size()) || !assets->specItemsGO[id])
    return nullptr;
  return &assets->specItemsGO[id]->Prototype();
}

const ItemDescObj* ItemDesc(int item) {
  InventoryScript* catalogue = Vexel::IS.get();
  if (catalogue == nullptr || item < 0 || item >= static_cast<int>(catalogue->itemDesc.size())) return nullptr;
  return catalogue->itemDesc[item].get();
}

GameType CurrentGameType() {
  PlayerBattleView* battle = PlayerBattleView::current;
  return battle != nullptr ? battle->gameType() : GameType::dynamic;
}

}  // namespace

// Int(0) has to come first, because the lambda dereferences TryGet without testing it. With no
// catalogue loaded ItemDesc finds nothing, so every item number is refused.
ArgRule PlayerScript::ItemNumber() {
  return ArgRule::Int(0).And("an item of the catalogue",
                             [](const Value& v, const MessageContext&) { return ItemDesc(*v.TryGet<int32_t>()) != nullptr; });
}

// With _view3face set the throw starts at the weapon hand. A skeleton without that hand falls
// through to the camera, and a character without the camera falls back to its own transform. The
// offset is turned by that rotation, so it follows the look direction.
Vector3 PlayerScript::throwGrenadePos() {
  if (_view3face) {
    if (const engine::Transform* hand = transform().Find("Bones/Hips/Spine/Chest/WeaponHand")) return hand->position();
  }
  const engine::Transform* eye = transform().Find("CameraPivot/MainCamera");
  if (eye == nullptr) eye = &transform();
  return eye->position() + eye->rotation() * PlayerConfig::playerConfig().throwOffset;
}

// The result is the smaller of the copies carried and a limit that starts as the profile's count
// and may be replaced by the mode. For example, 10 in the profile and 2 carried give 2. An item
// with no entry in inventarItems counts as 0.
int PlayerScript::itemCnt(int item) {
  const GameParamsScript* profile = Vexel::GPS.get();
  int limit = profile != nullptr && item >= 0 && item < static_cast<int>(profile->inventarItems.size())
                  ? profile->inventarItems[item]
                  : 0;
  const ItemDescObj* desc = ItemDesc(item);
  PlayerBattleView* battle = PlayerBattleView::current;
  const GameType type = CurrentGameType();
  if (battle != nullptr && battle->gameMode() == GameMode::cooperative) {
    // The first maxUseCnt replaces the profile's limit instead of capping it: a profile count of
    // 1, a maxUseCnt[0] of 3 and 5 carried give 3.
    if (desc != nullptr && !desc->maxUseCnt.empty()) limit = desc->maxUseCnt[0];
  } else if (type == GameType::bomb || type == GameType::clanwarBomb) {
    if (PlayerModeView* mode = PlayerModeView::current) limit = mode->MaxUseCnt(item, limit);
  } else if (type == GameType::shootingRange) {
    // Returns before the carried copies are looked at, so even an item that is not carried reports
    // 99 here.
    return 99;
  } else if (type == GameType::battleroyale) {
    if (desc != nullptr && desc->maxUseCnt.size() > 1) limit = desc->maxUseCnt[1];
  }
  auto it = inventarItems.find(item);
  return it == inventarItems.end() ? 0 : std::min(limit, it->second);
}

// An item that is not carried has no timer of its own and answers with the shared one. A carried
// item not used yet gives 0, which means ready at once.
float PlayerScript::nextItemUse(int item) {
  if (inventarItems.count(item) == 0) return _nextItemUse;
  auto it = inventarItemsNextUse.find(item);
  return it == inventarItemsNextUse.end() ? 0 : it->second;
}

bool PlayerScript::canUse(const FastInventar& entry) {
  if (entry.Type == InventarType::items) return nextItemUse(entry.Num) <= Now();
  return std::find(usedSpec.begin(), usedSpec.end(), entry.Num) == usedSpec.end();
}

// Returns 0 when the use goes ahead, 1 when the catalogue is absent or refuses, and 2 when a timer
// is still running or no copy is left. DoUseMagic goes on only with 0.
int PlayerScript::UseItemMagic(int item) {
  const float now = Now();
  if (now < _nextItemUse) return 2;
  auto it = inventarItems.find(item);
  if (it != inventarItems.end() && now < nextItemUse(item)) return 2;
  // The shared timer starts here for carried and uncarried items alike. With a timeout of 0.8, a
  // use at 10.0 holds back every other item until 10.8.
  _nextItemUse = now + ITEM_USE_TIMEOUT;
  if (it != inventarItems.end()) {
    if (it->second < 1) return 2;
    // The shooting range keeps the count as it is, so left never reaches 0 there and the slot
    // below is not cleared.
    const int left = CurrentGameType() == GameType::shootingRange ? it->second : it->second - 1;
    PlayerModeView* mode = PlayerModeView::current;
    if (left <= 0 && mode != nullptr && mode->shouldClearInventorySlot()) {
      // Only slots 3 to 5 are searched, and the loop stops at the first one holding this item.
      for (size_t slot = 3; slot <= 5; ++slot)
        if (_inventory[slot].Type == InventarType::items && _inventory[slot].Num == item) {
          _inventory[slot] = FastInventar::NONE;
          break;
        }
    }
    // The entry stays in the map at 0 and is not erased. An erased item would look uncarried, skip
    // the copy check above and be ruled by the shared timer alone.
    it->second = left;
    inventarItemsNextUse[item] = now + ITEM_USE_TIMEOUT;
  }
  // A mode that spends no profile copies allows the use as it is.
  const auto& canSpend = ProfileUi::hooks().canSpendItems;
  // When no hook is installed the test is skipped and the catalogue decides.
  if (canSpend && !canSpend()) return 0;
  InventoryScript* catalogue = Vexel::IS.get();
  return catalogue != nullptr && catalogue->UseItem(item) ? 0 : 1;
}

// Refills the items in the inventory slots and leaves other map entries alone. With a maxUseCnt[0]
// of 3 and 2 profile copies the count is 2 if profileCopies is set, otherwise 3. A missing profile
// or description gives 0.
void PlayerScript::FillItemCounts(bool profileCopies) {
  const GameParamsScript* profile = Vexel::GPS.get();
  for (const FastInventar& slot : _inventory) {
    if (slot.Type != InventarType::items) continue;
    const ItemDescObj* desc = ItemDesc(slot.Num);
    int count = desc != nullptr && !desc->maxUseCnt.empty() ? desc->maxUseCnt[0] : 0;
    if (profileCopies) {
      const bool known = profile != nullptr && slot.Num < static_cast<int>(profile->inventarItems.size());
      count = std::min(count, known ? profile->inventarItems[slot.Num] : 0);
    }
    engine::SceneObject* templ = ItemTemplate(slot.Num);
    if (templ != nullptr && templ->GetComponent<ItemPropsScript>() != nullptr) {
      inventarItems[slot.Num] = count;
      inventarItemsNextUse[slot.Num] = 0;
    }
  }
}

// The checks that cost nothing, namely placement, the item's own canUse and reloading, come before
// UseItemMagic, which spends a copy and starts the timers. Moving one below it would charge the
// player for a refused use.
void PlayerScript::DoUseMagic(int item) {
  engine::SceneObject* templ = ItemTemplate(item);
  if (templ == nullptr) {
    engine::Log::Error("PlayerScript: no template for item " + std::to_string(item));
    return;
  }
  if (!CanPlace(templ->GetComponent<ItemPropsScript>())) return;
  auto* magic = templ->GetComponent<MagicItem>();
  if ((magic != nullptr && !magic->canUse(*this)) || rechargingWeapon()) return;
  if (UseItemMagic(item) != 0) return;
  if (InRoom())
    if (PhotonView* view = photonView()) view->RPC("_UseItemMagic", PhotonTargets::All, {Value(int32_t{item})});
  // Tested before the plain item branch, so a template that carries a grenade goes through the
  // delayed throw and is not used at once.
  if (auto* grenade = templ->GetComponent<MagicGrenade>()) {
    if (grenade->_itemId != item) grenade->Prepare(item);
    if (engine::Animator* body = bodyAnimator()) body->SetTrigger("IsGrenade");
    // A throw still waiting is stopped so that two routines never run side by side. The stopped
    // one no longer clears its state flag, but the new one sets the same flag and clears it at its
    // end.
    if (_throwingGrenadeRoutine) StopRoutine(_throwingGrenadeRoutine);
    _throwingGrenadeRoutine =
        StartRoutine(_ThrowGrenade(engine::Ref<PlayerScript>(this), engine::Ref<MagicGrenade>(grenade)));
  } else if (magic != nullptr) {
    magic->Use(*this);
  }
}

// The id is recorded as used only after every check has passed, so a refused attempt can be
// repeated. SpecTemplate turns away negative ids, which the indexing further down relies on.
void PlayerScript::DoUseSpec(int id) {
  if (std::find(usedSpec.begin(), usedSpec.end(), id) != usedSpec.end()) return;
  engine::SceneObject* templ = SpecTemplate(id);
  if (templ == nullptr || !CanPlace(templ->GetComponent<ItemPropsScript>())) return;
  auto* magic = templ->GetComponent<MagicItem>();
  const GameParamsScript* profile = Vexel::GPS.get();
  const bool held = profile != nullptr && id < static_cast<int>(profile->inventarSpecItems.size()) &&
                    profile->inventarSpecItems[id] > 0;
  if (!grounded || magic == nullptr || !magic->canUse(*this) || !held) return;
  // ownedSpec is indexed by item id and grows with empty references: id 2 on an empty list makes
  // three entries, the first two empty.
  if (ownedSpec.size() <= static_cast<size_t>(id)) ownedSpec.resize(static_cast<size_t>(id) + 1);
  ownedSpec[id] = engine::Ref<engine::SceneObject>(magic->Use(*this));
  usedSpec.push_back(id);
}

// Takes the first grenade in slot order and stops there, even when DoUseMagic refuses it, so a
// second kind of grenade is not tried.
void PlayerScript::UseGrenade() {
  for (const FastInventar& slot : _inventory) {
    if (slot.Type != InventarType::items) continue;
    engine::SceneObject* templ = ItemTemplate(slot.Num);
    if (templ != nullptr && templ->GetComponent<MagicGrenade>() != nullptr) {
      DoUseMagic(slot.Num);
      return;
    }
  }
}

// Plays only the throwing animation. Spending the copy and throwing the grenade are left to the
// client that ran DoUseMagic.
void PlayerScript::_UseItemMagic(int32_t item, const PhotonMessageInfo&) {
  engine::SceneObject* templ = ItemTemplate(item);
  if (templ == nullptr || templ->GetComponent<MagicGrenade>() == nullptr) return;
  if (engine::Animator* body = bodyAnimator()) body->SetTrigger("IsGrenade");
}

// The character can be destroyed during either wait, so self is tested again after each one. With
// a throwDelay of 0.5 the grenade leaves at 0.5 s and the flag is cleared at 1.5 s.
engine::Routine PlayerScript::_ThrowGrenade(engine::Ref<PlayerScript> self, engine::Ref<MagicGrenade> grenade) {
  if (!self) co_return;
  self->_mgs = grenade;
  self->nextShotTime = Now() + 1;
  self->_stteFlags |= 2;
  if (WeaponScript* w = self->weaponGOScript.get()) w->UseGrenade();
  co_await engine::WaitForSeconds(PlayerConfig::playerConfig().throwDelay);
  if (!self) co_return;
  // Dying during the delay cancels the throw, but the routine still runs on to clear the flag.
  if (!self->dead && self->_mgs) self->_mgs->Use(*self);
  co_await engine::WaitForSeconds(1);
  if (self) self->_stteFlags &= ~2;
}

}  // namespace vexel
