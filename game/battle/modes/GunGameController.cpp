/*
 * Builds a weapon ladder for the match and moves the local player up it as kills are counted.
 * InternalAwake draws the ladder once; damage checks, inventories, the HUD and the knife
 * announcement all read that stored list afterwards. PlayerDeadByMe advances the level, hands out
 * the next inventory and, past the last level, raises the game end that other clients receive in
 * OnEvent. Update works from the score table instead: it announces knife holders and a change of
 * leader, and the outline of a former leader depends on both.
 */
#include "game/battle/modes/GunGameController.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "game/app/AssetBundle4.h"
#include "game/app/Localize.h"
#include "game/app/RandomExtensions.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/ModeSteps.h"
#include "game/data/GunGameConfigObj.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/DizuvoNetwork.h"

namespace vexel {

bool GunGameController::SortWeaponParams(const WeaponParamsObj* a, const WeaponParamsObj* b) {
  return a->order < b->order;
}

std::vector<FastInventar> GunGameController::BuildLadder(const GunGameConfigObj& cfg,
                                                        const std::vector<std::shared_ptr<WeaponParamsObj>>& weapons,
                                                        uint32_t seed) {
  std::vector<FastInventar> ladder;
  for (const GunGameConfigObj::Weapons& entry : cfg.weapon) {
    // Each entry starts from the full group again, so two entries of one group may yield the same
    // weapon.
    std::vector<const WeaponParamsObj*> group;
    for (const auto& w : weapons)
      if (w && w->weaponGroup == entry.weaponGroup && !w->hidden) group.push_back(w.get());
    // The shuffle chooses which weapons take part and the sort below only arranges them, so the
    // sort has to come after the cut. Sorting first would always keep the lowest orders.
    RandomExtensions::ShuffleCode(group, seed);
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
    const size_t want = static_cast<size_t>(std::max(entry.count, 0));
    if (group.size() < want)
      engine::Log::Error("Gun game: a ladder entry asks " + std::to_string(want) + " weapons of group " +
                         std::to_string(static_cast<int>(entry.weaponGroup)) + ", which has " +
                         std::to_string(group.size()));
    // Taking the minimum means resize only ever shrinks, so no null pointers are appended for
    // SortWeaponParams to dereference.
    group.resize(std::min(group.size(), want));
    std::stable_sort(group.begin(), group.end(), SortWeaponParams);
    // A melee entry adds KnifeId whichever melee weapon was drawn, so a melee count of 2 gives the
    // same knife on two levels.
    for (const WeaponParamsObj* w : group)
      ladder.emplace_back(InventarType::weapons, entry.weaponGroup == WeaponGroup::melee ? cfg.KnifeId : w->id);
  }
  return ladder;
}

void GunGameController::InternalAwake() {
  ShooterController::InternalAwake();
  // Set after the base call, so these values replace whatever the base left in the flags.
  _canCustomizeSetsAndLoadouts = false;
  _canUseSpecItems = false;
  _canOpenShop = false;
  _canUseKillstreak = false;
  _autoRespawn = true;
  BattleControllerScript* bcs = Controller();
  config = bcs ? bcs->getGameConfig<GunGameConfigObj>() : std::make_shared<GunGameConfigObj>();
  // Used when there is no catalogue: the ladder is then empty and _finalLevel is 0.
  static const std::vector<std::shared_ptr<WeaponParamsObj>> kNone;
  _wlist = BuildLadder(*config, Vexel::IS ? Vexel::IS->weaponParams : kNone, bcs ? MatchSeed(*bcs) : 0);
  // The levels are those the ladder has, whatever the entries asked.
  _finalLevel = static_cast<int32_t>(_wlist.size());
  if (Vexel::RM)
    for (const FastInventar& w : _wlist) Vexel::RM->Precache(static_cast<int>(w.Type), w.Num);
}

FastInventory GunGameController::RealMakeInventory(FastInventory fi, int32_t level) const {
  // The winner gets here too: the winning kill raises _level to the ladder's size, which leaves
  // slot 0 empty.
  if (level < 0 || static_cast<size_t>(level) >= _wlist.size()) {
    fi[0] = FastInventar::NONE;
  } else {
    fi[0] = _wlist[static_cast<size_t>(level)];
    // Slot 2 otherwise passes through from the caller's inventory. With three weapons, levels 0
    // and 1 keep it and level 2 loses it.
    if (static_cast<size_t>(level) + 1 == _wlist.size()) fi[2] = FastInventar::NONE;
  }
  fi[1] = FastInventar::NONE;
  for (size_t slot = 3; slot < fi.size(); ++slot) fi[slot] = FastInventar::NONE;
  return fi;
}

std::vector<int32_t> GunGameController::LadderIds() const {
  std::vector<int32_t> ids;
  for (const FastInventar& w : _wlist) ids.push_back(w.Num);
  return ids;
}

void GunGameController::RefreshHud() {
  if (hud != nullptr) hud->RefreshGunGame(_killcnt, _level, LadderIds());
}

void GunGameController::Start() {
  if (hud != nullptr) hud->SetTimerVisible(false);
}

void GunGameController::BeginGame() {
  ShooterController::BeginGame();
  RefreshHud();
  if (hud != nullptr) {
    hud->HideDeadSets();
    hud->SetTimerVisible(false);
  }
}

void GunGameController::PlayerDeadByMe(PlayerScript& /*other*/) {
  if (_warmup) return;
  ++_killcnt;
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || bcs->process() != GameProcess::game) return;
  const int32_t killsInRow = config ? config->killsInRow : 2;
  // With killsInRow 2 and three weapons, kills 2 and 4 climb to levels 1 and 2. There _finalLevel
  // equals _level + 1, so kill 5 alone reaches level 3 and wins.
  if (_killcnt >= killsInRow || _finalLevel == _level + 1) {
    ++_level;
    _killcnt = 0;
    if (_level >= _finalLevel) {
      RaiseGameEnd();
      EndGame(true, EndGameType::win);
    }
    if (PlayerScript* me = bcs->ps.get()) {
      // Has to follow the level change, because the inventory is built from _level. The first
      // available weapon is then chosen from the new inventory, before the character is
      // synchronized.
      me->SetFastInventar(GameTypeControllerBase::MakeInventory());
      me->ChoseFirstAvailWeapon();
      me->SynhronizePlayer();
    }
  }
  RefreshHud();
}

void GunGameController::OnEvent(uint8_t eventCode, const engine::Value& content, int32_t senderId) {
  if (eventCode != kGameEndEvent) return;
  if (!AdmitGameEnd(*this, content, senderId, false)) return;
  // The result is by place: the first three of the table win.
  EndGame(false, EndGameType::lose);
}

bool GunGameController::ValidateDamage(Pawn* /*killer*/, int16_t weaponType, int16_t /*damage*/,
                                       const engine::Vector3& /*fromPos*/, const engine::Vector3& /*damagePos*/,
                                       double /*time*/) {
  if (weaponType < 0) return true;
  // The weapon type is an index into the catalogue here and is compared with ladder ids below, so
  // the catalogue must be laid out by weapon id. Empty places in it are tolerated.
  if (Vexel::IS && static_cast<size_t>(weaponType) < Vexel::IS->weaponParams.size()) {
    const auto& w = Vexel::IS->weaponParams[static_cast<size_t>(weaponType)];
    if (w && w->weaponGroup == WeaponGroup::melee) return true;
  }
  // The whole ladder is searched, not just the current level, so a weapon from another level still
  // counts.
  return std::any_of(_wlist.begin(), _wlist.end(), [weaponType](const FastInventar& w) { return w.Num == weaponType; });
}

void GunGameController::Update() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || bcs->process() != GameProcess::game || !bcs->ps) return;
  if (!soundgungame) soundgungame = &bcs->ps->damageSource();
  const int32_t killsInRow = std::max(config ? config->killsInRow : 2, 1);
  const int32_t knifeLevel = static_cast<int32_t>(_wlist.size()) - 1;
  for (const PlayerInfo* row : bcs->playersInfo) {
    // Indexing inserts false for a player seen for the first time, and the reference writes
    // straight back into the map.
    bool& announced = knifeTake[row->onlineId];
    // The level is estimated from the table's frags by integer division. With three weapons and
    // two kills a level, 3 frags give 1 and are skipped, while 4 give 2, the knife level.
    if (announced || row->Frags / killsInRow < knifeLevel) continue;
    // Announced once, even when the row has no character at the moment.
    announced = true;
    if (hud != nullptr)
      hud->ShowMessage(Localize::Format("ui_leaderhaveknife", row->Name), engine::Color(1, 0, 0, 1),
                       config ? config->knifetime : 0);
    if (Vexel::ASS4 && Vexel::ASS4->playergetknife) soundgungame->PlayOneShot(Vexel::ASS4->playergetknife);
    if (PlayerScript* holder = row->ps.get()) ChangeMaterial(*holder, true);
  }
  if (bcs->playersInfo.empty()) return;
  PlayerScript* leader = bcs->playersInfo.front()->ps.get();
  // A front row without frags is no leader yet, so nobody is announced at the start of a match.
  if (leader != nullptr && leader->facts.frags > 0 && leader != PlayerLeader.get()) {
    if (Vexel::ASS4 && Vexel::ASS4->gunleaderswich) soundgungame->PlayOneShot(Vexel::ASS4->gunleaderswich);
    LeaderSwitched(*leader);
  }
}

void GunGameController::LeaderSwitched(PlayerScript& character) {
  // Copied before PlayerLeader is overwritten, since the former leader's outline is settled at the
  // end.
  const engine::Ref<PlayerScript> last = PlayerLeader;
  PlayerLeader = &character;
  BattleControllerScript* bcs = Controller();
  if (bcs != nullptr && bcs->ps.get() == &character) {
    if (hud != nullptr)
      hud->ShowMessage(Localize::T("ui_youleader"), engine::Color(0, 1, 0, 1), config ? config->youleadertime : 0);
  } else {
    ChangeMaterial(character, true);
    if (hud != nullptr)
      hud->ShowMessage(Localize::Format("ui_newleader", character.playerName()), engine::Color(1, 1, 1, 1),
                       config ? config->leadertime : 0);
  }
  // The last leader keeps his outline only while he holds the knife.
  if (!last || last.get() == &character) return;
  // Uses find so that looking up the former leader adds no entry to knifeTake.
  const auto knife = knifeTake.find(last->onlineId);
  if (knife != knifeTake.end() && knife->second) return;
  engine::Log::Info("=============> Last leader : " + last->playerName());
  ChangeMaterial(*last, false);
}

void GunGameController::ChangeMaterial(PlayerScript& character, bool flag) {
  // Only the leader bit changes and other highlights survive: with a leader bit of 2, flags 5
  // become 7 when set, and 7 becomes 5 when cleared.
  const int32_t flags = character.HighlightingFlags();
  character.set_HighlightingFlags(flag ? flags | PlayerScript::leader : flags & ~PlayerScript::leader);
}

}  // namespace vexel
