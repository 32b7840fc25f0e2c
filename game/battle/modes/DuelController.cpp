// The small team modes: duel, team blitz, team sniper and random.
#include "game/battle/modes/DuelController.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "game/app/RandomExtensions.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/ModeSteps.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"

namespace vexel {

namespace {

// The id is the index into the catalogue. The result is null for an id outside it, for an empty
// entry or without the inventory script, so callers must test it.
const WeaponParamsObj* Weapon(int32_t id) {
  if (!Vexel::IS || id < 0 || static_cast<size_t>(id) >= Vexel::IS->weaponParams.size()) return nullptr;
  return Vexel::IS->weaponParams[static_cast<size_t>(id)].get();
}

bool IsGroup(const FastInventar& fi, WeaponGroup group) {
  // `Num` is only looked up as a weapon id when the entry is a weapon.
  if (fi.Type != InventarType::weapons) return false;
  const WeaponParamsObj* w = Weapon(fi.Num);
  return w != nullptr && w->weaponGroup == group;
}

// `slot` is not checked here; callers pass fixed slots.
FastInventar OwnSetA(size_t slot) { return Vexel::GPS ? Vexel::GPS->FastInventarABC[0][slot] : FastInventar::NONE; }

float Distance(const engine::SceneObject* point, const PlayerScript& c) {
  return engine::Vector3::Distance(point->transform().position(), c.transform().position());
}

// Returns the point with the greatest key. Indices are sorted instead of points, so that keys[i]
// keeps belonging to points[i]. Ties go to the later point: keys 4, 9, 9 give the third. `points`
// must not be empty and needs a key for each entry.
template <class Keyed>
engine::Transform* LastByKey(std::vector<engine::SceneObject*> points, const Keyed& keys) {
  std::vector<size_t> order(points.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
  return &points[order.back()]->transform();
}

}  // namespace

void DuelController::PlayerKilled(PlayerScript& victim, PlayerScript* killer, int32_t weaponType, bool isHeadshot,
                                  double time) {
  if (killer == nullptr) return;
  // A player who kills himself costs his team a point; killing somebody else replaces this with 1.
  int32_t score = -1;
  if (killer->onlineId != victim.onlineId) {
    auto& credit = characterRuleLinks().youKilledPlayerFull;
    if (credit) {
      credit(*killer, killer->onlineId, victim.onlineId, weaponType, isHeadshot);
    } else {
      // A missing hook only loses the personal credit; the team's score is still counted below.
      engine::Log::MissingHook("CharacterRuleLinks", "youKilledPlayerFull");
    }
    score = 1;
  }
  victim.LocalDamage.clear();
  TeamKillOther(killer->facts.team, score, time);
}

// Uses the team's own live points, or else the general ones ordered by distance from the map's
// origin. A lone dead player is placed far from his rival, and otherwise the point is drawn from
// one half of the list.
engine::Transform* DuelController::findSpawnPos(int32_t team) {
  std::vector<engine::SceneObject*> list = Alive(team == 0 ? respawnsRed : respawnsBlue);
  if (list.empty()) {
    list = engine::SceneObject::FindGameObjectsWithTag("Respawn");
    std::stable_sort(list.begin(), list.end(), [](engine::SceneObject* a, engine::SceneObject* b) {
      return a->transform().position().magnitude() < b->transform().position().magnitude();
    });
  }
  respawns.assign(list.begin(), list.end());
  if (list.empty()) return nullptr;
  BattleControllerScript* bcs = Controller();
  // Starts at the number of rows and drops by one for each living character, so it ends as the
  // number of players dead or without a character.
  size_t n = bcs ? bcs->playersInfo.size() : 0;
  if (n > 1) {
    std::vector<float> keys(list.size(), 0.0f);
    for (const PlayerInfo* row : bcs->playersInfo) {
      const PlayerScript* c = row->ps.get();
      if (c == nullptr) continue;
      if (!c->dead) --n;
      // The keys are overwritten, not summed: they hold the distance to one rival.
      if (c->facts.team != team)
        for (size_t i = 0; i < list.size(); ++i) keys[i] = Distance(list[i], *c);
    }
    // The player alone dead: as far from the rival as the list allows.
    if (n < 2) return LastByKey(list, keys);
  }
  // Reversing makes the teams draw from opposite ends: of six points, team 0 gets one of the first
  // three and team 1 one of the last three. A single point gives a half of 0 and is taken
  // directly.
  if (team == 1) std::reverse(list.begin(), list.end());
  const int half = static_cast<int>(list.size()) / 2;
  return &list[static_cast<size_t>(half > 0 ? engine::Random::Range(0, half) : 0)]->transform();
}

void TeamBlitzController::EnterGame(int32_t team) {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  PlayerScript* me = CreateLocalPlayerAt(*bcs, findSpawnPos(team));
  if (me != nullptr) {
    me->SetTeam(team);
    me->ShowMyTeam();
  }
  bcs->set_gameProcess(GameProcess::game);
  // Someone who enters after time has run out still gets a character, but it is paused and the
  // process goes straight on to the end.
  if (TimeIsOver()) {
    bcs->set_gameProcess(GameProcess::end);
    bcs->set_viewer(nullptr);
    if (me != nullptr) me->_paused = true;
  }
}

// Picks a side first, the one farther from living rivals, then the point on it whose nearest
// living character is farthest away. Both sides need live points; if either has none, the general
// points are used.
engine::Transform* TeamBlitzController::findSpawnPos(int32_t team) {
  const std::vector<engine::SceneObject*> red = Alive(respawnsRed), blue = Alive(respawnsBlue);
  if (red.empty() || blue.empty()) {
    const std::vector<engine::SceneObject*> general = engine::SceneObject::FindGameObjectsWithTag("Respawn");
    respawns.assign(general.begin(), general.end());
    if (general.empty()) return nullptr;
    return &general[static_cast<size_t>(GetRespawnIndex(static_cast<int32_t>(general.size()), team))]->transform();
  }
  // d1 holds each point's distance to the nearest living character of either team, d2 to the
  // nearest living rival. FLT_MAX means none seen yet.
  std::vector<float> d1Red(red.size(), FLT_MAX), d2Red(red.size(), FLT_MAX);
  std::vector<float> d1Blue(blue.size(), FLT_MAX), d2Blue(blue.size(), FLT_MAX);
  int32_t k = 0;
  if (BattleControllerScript* bcs = Controller()) {
    for (const PlayerInfo* row : bcs->playersInfo) {
      const PlayerScript* c = row->ps.get();
      if (c == nullptr || c->dead) continue;
      ++k;
      auto lower = [&](const std::vector<engine::SceneObject*>& list, std::vector<float>& d1, std::vector<float>& d2) {
        for (size_t i = 0; i < list.size(); ++i) {
          const float d = Distance(list[i], *c);
          d1[i] = std::min(d1[i], d);
          if (c->facts.team != team) d2[i] = std::min(d2[i], d);
        }
      };
      lower(red, d1Red, d2Red);
      lower(blue, d1Blue, d2Blue);
    }
  }
  // With nobody alive there is nothing to keep away from, so the team's own side is used.
  if (k == 0) {
    const std::vector<engine::SceneObject*>& own = team == 0 ? red : blue;
    respawns.assign(own.begin(), own.end());
    return &own[static_cast<size_t>(GetRespawnIndex(static_cast<int32_t>(own.size()), team))]->transform();
  }
  float sr = 0, sb = 0;
  for (float d : d2Red) sr += d;
  for (float d : d2Blue) sb += d;
  int32_t side = team;
  // Without a living rival d2 stays at FLT_MAX, and adding two of those overflows to infinity,
  // which leaves the player on his own side. Otherwise the greater sum wins: 90 for red against 40
  // for blue gives red, and a tie gives blue.
  if (std::isfinite(sr) && std::isfinite(sb)) side = sb < sr ? 0 : 1;
  const std::vector<engine::SceneObject*>& list = side == 0 ? red : blue;
  respawns.assign(list.begin(), list.end());
  return LastByKey(list, side == 0 ? d1Red : d1Blue);
}

void TeamSniperController::InternalAwake() {
  TeamShooterController::InternalAwake();
  // Set after the base's set-up, so that this value is the one that stays.
  _autoRespawn = true;
}

bool TeamSniperController::ValidateDamage(Pawn* /*killer*/, int16_t weaponType, int16_t /*damage*/,
                                          const engine::Vector3& /*fromPos*/, const engine::Vector3& /*damagePos*/,
                                          double /*time*/) {
  // A negative type names no catalogue weapon and passes. An id the catalogue does not know is
  // refused below, like any weapon that is neither tactical nor melee.
  if (weaponType < 0) return true;
  const WeaponParamsObj* w = Weapon(weaponType);
  return w != nullptr && (w->weaponGroup == WeaponGroup::tactical || w->weaponGroup == WeaponGroup::melee);
}

// Builds the set from the player's real inventory, puts the chosen rifle in slot 0 if it is a
// sniper weapon, and leaves the mode's limits to the overload.
FastInventory TeamSniperController::MakeInventory() {
  FastInventory fi;
  // Gives every slot a defined value even when there is no inventory to clone.
  fi.fill(FastInventar::NONE);
  if (Vexel::GPS) fi = Vexel::GPS->CloneRealInventory();
  if (Vexel::IS) Vexel::IS->ScanClearFI(fi, true);
  // The rifle chosen in the shop's working set A, else the player's own set A's.
  const FastInventar chosen = ShopTemporarySetAEntry(0);
  const bool shopHasWeapon = chosen.Type == InventarType::weapons;
  const FastInventar choice = shopHasWeapon ? chosen : OwnSetA(0);
  if (IsGroup(choice, WeaponGroup::tactical)) fi[0] = choice;
  fi = MakeInventory(fi);
  // The shop's set is renewed only if it had no weapon in its first slot, so a choice made there
  // is not overwritten.
  if (!shopHasWeapon) RenewShopTemporarySetA(fi);
  return fi;
}

// Only slots 0 and 2 survive. Slot 0 must end up with a sniper weapon, which is drawn here if the
// incoming one is not.
FastInventory TeamSniperController::MakeInventory(FastInventory fi) {
  fi[1] = FastInventar::NONE;
  const std::optional<std::vector<FastInventar>> shopSet = LinkedShopTemporarySetA();
  // A linked shop set decides slot 2 even if it is too short to have one, and then the slot gets
  // the (-1, -1) entry. The player's own set counts only when no shop set is linked.
  fi[2] = shopSet ? (shopSet->size() > 2 ? (*shopSet)[2] : FastInventar(-1, -1)) : OwnSetA(2);
  fi[3] = FastInventar::NONE;
  if (!IsGroup(fi[0], WeaponGroup::tactical)) {
    std::vector<int32_t> available;
    if (Vexel::IS)
      for (const auto& w : Vexel::IS->weaponParams)
        if (w && w->weaponGroup == WeaponGroup::tactical && Vexel::IS->IsWeaponAvailable(w->id)) available.push_back(w->id);
    // Taking the front after the shuffle is the random draw among the available weapons.
    RandomExtensions::Shuffle(available);
    int32_t pick = available.empty() ? 13 : available.front();
    // The fallback only where the catalogue has it as a sniper weapon; else its
    // first sniper weapon, locked or not, so that the mode is played at all.
    if (available.empty() && !IsGroup(FastInventar(InventarType::weapons, pick), WeaponGroup::tactical)) {
      // -1 means nothing found; the `pick < 0` test in the loop keeps the first match from being
      // replaced.
      pick = -1;
      if (Vexel::IS)
        for (const auto& w : Vexel::IS->weaponParams)
          if (w && w->weaponGroup == WeaponGroup::tactical && pick < 0) pick = w->id;
    }
    if (pick < 0) {
      engine::Log::Error("Team sniper: no sniper weapon in the catalogue");
      fi[0] = FastInventar::NONE;
    } else {
      fi[0] = FastInventar(InventarType::weapons, pick);
    }
  }
  for (size_t slot = 4; slot < fi.size(); ++slot) fi[slot] = FastInventar::NONE;
  return fi;
}

// The base's set-up is not called here; the mode only sets its switches.
void RandomController::InternalAwake() {
  _canCustomizeSetsAndLoadouts = false;
  _autoRespawn = true;
  _canUseSpecItems = false;
  _canOpenShop = false;
  _canUseKillstreak = false;
}

void RandomController::BeginGame() {
  if (hud != nullptr) hud->HideDeadSets();
  TeamShooterController::BeginGame();
}

// The set passed in is discarded. The player keeps slot 2 of his own set A and gets one weapon,
// drawn evenly from those that are not hidden; melee weapons take part only if legendary.
FastInventory RandomController::MakeInventory(FastInventory fi) {
  std::vector<int32_t> ids;
  if (Vexel::IS)
    for (const auto& w : Vexel::IS->weaponParams)
      if (w && !w->hidden && (w->weaponGroup != WeaponGroup::melee || w->rareType == RareType::legendary))
        ids.push_back(w->id);
  fi.fill(FastInventar::NONE);
  fi[2] = OwnSetA(2);
  // With nothing to draw the player keeps his melee weapon alone.
  if (ids.empty()) {
    engine::Log::Error("Random mode: no weapon to draw");
    return fi;
  }
  const int32_t drawn = ids[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ids.size())))];
  // The weapon decides its slot, so a drawn one that belongs in slot 2 replaces the player's own.
  fi[static_cast<size_t>(PlayerScript::invSlotOfWeapon(drawn))] = FastInventar(InventarType::weapons, drawn);
  return fi;
}

}  // namespace vexel
