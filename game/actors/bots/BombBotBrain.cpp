/*
 * Runs a bot's shopping and its bomb duty in the bomb mode. Prices, rewards and balance limits
 * come from the mode's config, looked up anew at each use through the current battle.
 * MakeInventory spends _shopMoney on one weapon from the purchase lists and caches the result,
 * which those lists read next time to leave out what is owned. For the bomb, BombDetected stores
 * it, NonTargetMovement walks a defender there and halts it, and InternalUpdate starts the defusal
 * once the bot stands still. The bomb is dropped on respawn and outside the game phase.
 */
#include "game/actors/bots/BombBotBrain.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "game/actors/NavAgentMoveScript.h"
#include "game/actors/bots/BotBrainConfig.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/BombScript.h"
#include "game/data/BombConfigObj.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/player/PlayerScript.h"

namespace vexel {

namespace {

// Null without a battle or when another mode is running; Config() then gives null and Round()
// gives -1, so callers test for those instead of the mode.
BombController* Mode() {
  BattleControllerScript* bcs = Vexel::BCS.get();
  return bcs != nullptr ? dynamic_cast<BombController*>(bcs->gameTypeController_) : nullptr;
}

const BombConfigObj* Config() {
  BombController* mode = Mode();
  return mode != nullptr ? mode->config.get() : nullptr;
}

int Round() {
  BombController* mode = Mode();
  return mode != nullptr ? mode->round() : -1;
}

// The price of catalogue weapon i; 0 (not for sale) outside the price list.
int PriceOf(const BombConfigObj& c, size_t i) {
  return i < c.weaponsPrices.size() ? c.weaponsPrices[i] : 0;
}

float WeightOf(int weaponId) {
  const WeaponParamsObj* p = PlayerScript::WeaponParamsOf(weaponId);
  return p != nullptr ? p->Weight : 0.0f;
}

}  // namespace

bool BombBotBrain::InGame() const {
  return Vexel::BCS && Vexel::BCS->process() == GameProcess::game;
}

// Keeps the money within 0 and maxBalance, so callers can add or subtract freely: with a maximum
// of 1000, 5000 becomes 1000 and -5 becomes 0. Without a bomb config the default record's maximum
// applies.
void BombBotBrain::set_ShopMoney(int32_t value) {
  const BombConfigObj* c = Config();
  _shopMoney = std::clamp(value, 0, c != nullptr ? c->maxBalance : BombConfigObj{}.maxBalance);
}

// The first bomb reported stays until ForgetBomb; later reports are ignored.
void BombBotBrain::BombDetected(BombScript& bomb) {
  if (_bomb) return;
  _bomb = &bomb;
  _bombTr = &bomb.transform();
}

void BombBotBrain::ForgetBomb() {
  _bomb = nullptr;
  _bombTr = nullptr;
}

void BombBotBrain::InternalAwake() {
  if (InGame() && _ps) _ps->dead = true;  // joins a running round as the dead do
  const BombConfigObj* c = Config();
  // A round below 0 means that none has begun, and the bot then gets the whole balance; one that
  // joins later gets the starting sum.
  set_ShopMoney(c == nullptr ? 0 : Round() < 0 ? c->maxBalance : c->startBalance);
}

void BombBotBrain::InternalRespawn() {
  BotScript::InternalRespawn();
  ForgetBomb();
}

void BombBotBrain::YouKilledPlayerFull(PlayerScript* other, int weaponType, bool isHeadshot) {
  BotScript::YouKilledPlayerFull(other, weaponType, isHeadshot);
  // The reward counts in the game phase only, and the setter caps it at the maximum balance.
  if (const BombConfigObj* c = Config(); c != nullptr && InGame()) set_ShopMoney(_shopMoney + c->killReward);
}

void BombBotBrain::InternalUpdate() {
  if (!InGame()) {
    ForgetBomb();
    return;
  }
  PlayerScript* ps = _ps.get();
  BombScript* bomb = _bomb.get();
  if (ps == nullptr || ps->dead || bomb == nullptr || !_bombTr || !_PFMS) return;
  const bool near = engine::Vector3::Distance(_bombTr->position(), ps->transform().position()) <
                    BotBrainConfig::current().distantionDifuse;
  // Standing still is required as well as being near. NonTargetMovement brings that about by
  // stopping the sapper inside this same distance, so the two checks must use the same setting.
  if (near && _PFMS->velocity() == engine::Vector3::zero) bomb->ActivateByPlayer(*ps);
}

void BombBotBrain::NonTargetMovement() {
  PlayerScript* ps = _ps.get();
  BombScript* bomb = _bomb.get();
  // Without a known bomb, or on a team other than 1, the bot moves like any other.
  if (ps == nullptr || bomb == nullptr || !_bombTr || ps->getTeam() != 1) {
    BotScript::NonTargetMovement();
    return;
  }
  const engine::Vector3 at = _bombTr->position();
  PlayerScript* sapper = bomb->GetPossibleSapper();
  if (sapper == ps &&
      engine::Vector3::Distance(at, ps->transform().position()) < BotBrainConfig::current().distantionDifuse) {
    StopMovement();
    return;
  }
  // The bot heads for the bomb itself when the sapper's place is free, its holder is dead or it is
  // the holder. While another living sapper has the job it goes to a point offset by 5 instead.
  if (sapper == nullptr || sapper->dead || sapper == ps) _PFMS->WalkingFollowTarget(at);
  else GoToPointWithOffset(at, 5);
  RotationByPFMSVelocity();
}

std::vector<int> BombBotBrain::GetMainWeapons() const {
  std::vector<int> out;
  const BombConfigObj* c = Config();
  const InventoryScript* is = Vexel::IS.get();
  if (c == nullptr || is == nullptr) return out;
  // -1 equals no weapon index, so nothing is left out before the first inventory is made.
  const int owned = cachedInventory ? (*cachedInventory)[0].Num : -1;
  for (size_t i = 0; i < is->weaponParams.size(); ++i) {
    const WeaponParamsObj* p = is->weaponParams[i].get();
    const int id = static_cast<int>(i);
    if (p == nullptr || id == owned || p->hidden) continue;
    const int g = static_cast<int>(p->weaponGroup);
    if (g == 0 || g == 5 || g == 6 || PlayerScript::invSlotOfWeapon(id) != 0) continue;
    const int price = PriceOf(*c, i);
    if (price != 0 && price <= _shopMoney) out.push_back(id);
  }
  return out;
}

std::vector<int> BombBotBrain::GetSecondaryWeapons() const {
  std::vector<int> out;
  const BombConfigObj* c = Config();
  const InventoryScript* is = Vexel::IS.get();
  if (c == nullptr || is == nullptr) return out;
  // A pistol other than weapon 0 is kept, not replaced. Weapon 0 is the free default, so a bot
  // holding it may still buy a better one.
  if (cachedInventory && (*cachedInventory)[1].Type == InventarType::weapons && (*cachedInventory)[1].Num != 0) return out;
  const int owned = cachedInventory ? (*cachedInventory)[1].Num : -1;
  for (size_t i = 0; i < is->weaponParams.size(); ++i) {
    const WeaponParamsObj* p = is->weaponParams[i].get();
    const int id = static_cast<int>(i);
    if (p == nullptr || id == owned || p->hidden || p->weaponGroup != WeaponGroup::pistol) continue;
    if (PlayerScript::invSlotOfWeapon(id) != 1) continue;
    const int price = PriceOf(*c, i);
    if (price != 0 && price <= _shopMoney) out.push_back(id);
  }
  return out;
}

// Pistols are considered only when no main weapon is affordable, so one purchase never mixes the
// two lists.
std::vector<int> BombBotBrain::WeaponsForPurchase() const {
  std::vector<int> main = GetMainWeapons();
  return main.empty() ? GetSecondaryWeapons() : main;
}

FastInventory BombBotBrain::MakeInventory() {
  const BombConfigObj* c = Config();
  const int round = Round();
  // With 10 rounds this is round 5, at which the cached inventory is not reused.
  const int swap = c != nullptr ? c->roundsCount / 2 : 0;
  if (cachedInventory && round >= 1 && round != swap && static_cast<int>((*cachedInventory)[0].Type) < 0 &&
      engine::Random::value() > 0.5f)
    return *cachedInventory;
  FastInventory inv;
  inv.fill(FastInventar(0, 0));  // type 0 holds no weapon
  const std::vector<int> candidates = WeaponsForPurchase();
  if (!candidates.empty() && c != nullptr) {
    // The upper bound has to be exclusive, or the index could run one past the list.
    const int id = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    const int slot = PlayerScript::invSlotOfWeapon(id);
    if (slot >= 0 && static_cast<size_t>(slot) < inv.size()) inv[static_cast<size_t>(slot)] = FastInventar(InventarType::weapons, id);
    // The lists hold only prices up to _shopMoney, so this cannot go below 0: 800 less 700 leaves
    // 100.
    set_ShopMoney(_shopMoney - PriceOf(*c, static_cast<size_t>(id)));
  } else {
    inv[1] = FastInventar(InventarType::weapons, 0);  // the default pistol when nothing is affordable
  }
  // Speed follows the weapon in slot 0; with none there, the weight of weapon 0 is used.
  SetBotSpeed(WeightOf(inv[0].Type == InventarType::weapons ? inv[0].Num : 0));
  cachedInventory = inv;
  _cachedWeaponSetup.reset();
  return inv;
}

}  // namespace vexel
