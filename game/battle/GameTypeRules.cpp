// The default rules of the mode base: spawn places, inventories, kill credit,
// team changes, the ranking of the players table and health regeneration.
#include <algorithm>
#include <cfloat>
#include <limits>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/GameTypeControllerBase.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/player/PlayerScript.h"

namespace vexel {

// One table for the whole process, built on the first call and handed out by reference, so an
// entry filled in through it is seen by every mode controller that runs afterwards.
CharacterRuleLinks& characterRuleLinks() {
  static CharacterRuleLinks links;
  return links;
}

namespace {

// Callers test an entry here before invoking it, because calling an empty std::function throws
// std::bad_function_call. A false result means the caller takes its fallback.
template <class F>
bool HasRuleLink(const std::function<F>& hook, std::string_view name) {
  if (hook) return true;
  engine::Log::MissingHook("CharacterRuleLinks", name);
  return false;
}

// Players are matched by id, not by pointer. A row without a player, or a client that has no local
// player yet, never matches.
bool IsLocalPlayer(const PlayerInfo& row) {
  const PlayerPtr local = DizuvoNetwork::player();
  return row.pp && local && row.pp->ID() == local->ID();
}

int Compare(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

void SetTeamKey(int32_t team) {
  if (PlayerPtr local = DizuvoNetwork::player()) {
    engine::Hashtable props;
    props.Set(engine::Value("t0"), engine::Value(team));
    local->SetCustomProperties(&props);
  }
}

// Sets the team on the character, then publishes it as the local player's "t0". It therefore suits
// only the local player's own character; for another one the key would land on the wrong player.
void ApplyTeam(PlayerScript& character, int32_t team) {
  if (HasRuleLink(characterRuleLinks().setTeam, "setTeam")) {
    characterRuleLinks().setTeam(character, team);
  } else {
    character.facts.team = team;
  }
  SetTeamKey(team);
}

}  // namespace

// The tag search runs once per controller, even if it finds nothing, so points created later are
// not picked up. Points destroyed since then are skipped on each call.
engine::Transform* GameTypeControllerBase::respawnPlace() {
  if (!respawnsFound_) {
    respawnsFound_ = true;
    for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("Respawn")) _respawns.emplace_back(o);
  }
  std::vector<engine::SceneObject*> points;
  for (const auto& r : _respawns)
    if (r) points.push_back(r.get());
  if (points.empty()) return nullptr;
  return GetSafeRespawn(points);
}

// Works in two halves that must agree: the sort puts the farthest point last, and the index counts
// back from that end. Team -1 makes both consider every player.
engine::Transform* GameTypeControllerBase::GetSafeRespawn(std::vector<engine::SceneObject*>& respawns) {
  if (respawns.empty()) return nullptr;
  SortRespawnsByDist(respawns, -1);
  const int32_t index = GetRespawnIndex(static_cast<int32_t>(respawns.size()), -1);
  return &respawns[static_cast<size_t>(index)]->transform();
}

// A point's key is the distance to its nearest living character, so a point 5 m from one player
// and 80 m from another ranks as 5. The order is ascending, the most remote point last. With no
// living character to measure, or no match controller, the given order stays.
void GameTypeControllerBase::SortRespawnsByDist(std::vector<engine::SceneObject*>& respawns, int32_t team) {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  std::vector<std::pair<float, engine::SceneObject*>> keyed;
  bool measured = false;
  for (engine::SceneObject* point : respawns) {
    float key = FLT_MAX;
    for (const PlayerInfo* row : bcs->playersInfo) {
      const PlayerScript* character = row->ps.get();
      if (character == nullptr || character->dead) continue;
      if (team >= 0 && character->facts.team != team) continue;
      const float d = engine::Vector3::Distance(point->transform().position(), character->transform().position());
      key = std::min(key, d);
      measured = true;
    }
    keyed.emplace_back(key, point);
  }
  if (!measured) return;
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) respawns[i] = keyed[i].second;
}

// Gives the local player a place in the queue of those waiting to spawn, counted back from the
// last point, so that players dying together spread out. With 4 points and the local player second
// in the queue, j is 1 and the index 4 - 1 - 1 = 2.
int32_t GameTypeControllerBase::GetRespawnIndex(int32_t respawnsCount, int32_t team) {
  BattleControllerScript* bcs = Controller();
  if (respawnsCount <= 0) return 0;
  struct Entry {
    double key;
    const PlayerInfo* row;
  };
  std::vector<Entry> collected;
  bool anyCharacter = false;
  if (bcs != nullptr) {
    for (const PlayerInfo* row : bcs->playersInfo) {
      const PlayerScript* character = row->ps.get();
      if (character != nullptr && !character->dead) continue;
      // Rows without a character pass the team filter, as there is no character to read a team
      // from.
      if (team >= 0 && character != nullptr && character->facts.team != team) continue;
      anyCharacter = anyCharacter || character != nullptr;
      // The lowest key places players who have no character yet ahead of everyone who died, so
      // they are counted as waiting longest.
      collected.push_back({character != nullptr ? character->deathInfo.DeathTime : std::numeric_limits<double>::lowest(),
                           row});
    }
  }
  // With no character at all, as before the first spawn, every key is equal; ordering by player id
  // instead gives different clients the same queue.
  if (anyCharacter) {
    std::stable_sort(collected.begin(), collected.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  } else {
    std::stable_sort(collected.begin(), collected.end(), [](const Entry& a, const Entry& b) {
      return (a.row->pp ? a.row->pp->ID() : 0) < (b.row->pp ? b.row->pp->ID() : 0);
    });
  }
  // A local player not found in the queue counts as standing behind it.
  int32_t j = static_cast<int32_t>(collected.size());
  for (size_t i = 0; i < collected.size(); ++i) {
    if (IsLocalPlayer(*collected[i].row)) {
      j = static_cast<int32_t>(i);
      break;
    }
  }
  // A queue longer than the list of points shares the first one: 2 points and j = 5 give -4,
  // raised to 0.
  return std::clamp(respawnsCount - 1 - j, 0, respawnsCount - 1);
}

// Every slot starts as NONE, so without a profile the set is still well defined. The last call is
// virtual, so a mode that overrides only the other overload also changes this one.
FastInventory GameTypeControllerBase::MakeInventory() {
  FastInventory copy;
  copy.fill(FastInventar::NONE);
  if (Vexel::GPS) copy = Vexel::GPS->CloneRealInventory();
  if (Vexel::IS) Vexel::IS->ScanClearFI(copy, true);
  return MakeInventory(copy);
}

FastInventory GameTypeControllerBase::MakeInventory(FastInventory fastInventar) {
  // A real weapon in the first slot marks the set as usable, and it is returned untouched.
  // Otherwise slots 0 to 4 are read again from the profile, discarding what was passed in for
  // them.
  if (fastInventar[0].Type == InventarType::weapons && fastInventar[0].Num >= 1) return fastInventar;
  if (Vexel::GPS)
    for (int slot = 0; slot <= 4; ++slot) fastInventar[static_cast<size_t>(slot)] = Vexel::GPS->RealInventory(slot);
  static constexpr std::array<int32_t, 3> kDefaultWeapon{5, 0, 16};
  for (size_t slot = 0; slot < kDefaultWeapon.size(); ++slot) {
    FastInventar& fi = fastInventar[slot];
    // Without the inventory object no weapon counts as available, so all three slots get their
    // default number.
    const bool available = Vexel::IS && Vexel::IS->IsWeaponAvailable(fi.Num);
    if (fi.Type != InventarType::weapons || !available) fi.Num = kDefaultWeapon[slot];
  }
  return fastInventar;
}

int32_t GameTypeControllerBase::FindSlotForItem(const FastInventar& fi) {
  const PlayerScript* character = Controller() ? Controller()->ps.get() : nullptr;
  if (character == nullptr) return -1;
  for (int32_t slot = 3; slot <= 5; ++slot)
    if (character->fastInventar()[static_cast<size_t>(slot)] == fi) return slot;
  return -1;
}

void GameTypeControllerBase::PlayerKilled(PlayerScript& victim, PlayerScript* killer, int32_t weaponType,
                                          bool isHeadshot, double time) {
  // A death without a killer gives no kill credit, assists or team score.
  if (killer == nullptr) return;
  if (killer != &victim && HasRuleLink(characterRuleLinks().youKilledPlayerFull, "youKilledPlayerFull"))
    characterRuleLinks().youKilledPlayerFull(*killer, killer->onlineId, victim.onlineId, weaponType, isHeadshot);
  BattleControllerScript* bcs = Controller();
  // The share of damage that earns an assist: with a maximum of 100, 50 is enough and 49 is not.
  // The killer is left out below, having the kill already.
  const int32_t half = victim.maxHealth() / 2;
  if (bcs != nullptr) {
    for (const PlayerInfo* row : bcs->playersInfo) {
      const auto damage = victim.LocalDamage.find(row->onlineId);
      if (damage == victim.LocalDamage.end()) continue;
      PlayerScript* assister = row->ps.get();
      if (assister == nullptr || assister == killer || damage->second < half) continue;
      // Each character's assists are counted once, by the client that owns it,
      // and published; the others read them, so that every table agrees.
      if (!assister->isLocalPlayer() && !assister->isOwnBot()) continue;
      assister->facts.fragsHelp += 1;
      if (assister->type == 0 && !assister->bot) {
        // The conditional yields a temporary vector, which this reference keeps alive to the end
        // of the block.
        const auto& bonuses = Vexel::GPS ? Vexel::GPS->bonusParams : std::vector<BonusParams>{};
        // A profile whose bonus table lacks the assist entry gives no experience.
        const int32_t exp = bonuses.size() > 1 ? bonuses[1].experience : 0;
        // A private room gives no weapon experience, but the assist bonus is still counted.
        if (!bcs->roomChoice.privateRoom()) assister->CollectedWeaponExp[assister->lastWeaponIndex] += exp;
        bcs->bonusCounters.Add(BonusVariableType::killhelp);
        KillAssistByMe(*assister);
        assister->SynhronizePlayer();
      } else if (assister->isOwnBot() && row->pp) {
        row->pp->CustomProperties.Set(engine::Value("@h"), engine::Value(assister->facts.fragsHelp));
        // Published, as its frags are, so that the other clients' tables read it.
        if (const BotPtr bot = bcs->BotOf(row->pp.get())) bcs->SyncBot(bot);
      }
    }
  }
  // Damage belongs to one life; left here, it would earn assists again at the next death.
  victim.LocalDamage.clear();
  // A kill of another character is worth 1 to the killer's team, a death by one's own hand -1.
  TeamKillOther(killer->facts.team, killer == &victim ? -1 : 1, time);
}

// A dead character changes team at once, having no life to lose; a living one first goes through
// its death.
void GameTypeControllerBase::ChangePlayerTeam(int32_t newTeam) {
  PlayerScript* character = Controller() ? Controller()->ps.get() : nullptr;
  if (character == nullptr) return;
  if (character->dead) {
    ApplyTeam(*character, newTeam);
    character->SynhronizePlayer();
  } else {
    DieForTeam(*character, newTeam, true);
  }
}

void GameTypeControllerBase::DieForTeam(PlayerScript& character, int32_t newTeam, bool atDeath) {
  character.ResetRespawnTimestamp();
  const CharacterRuleLinks& l = characterRuleLinks();
  // The death event is checked only when it will be used. Without a needed entry the team changes
  // at once and the character stays alive.
  if (!HasRuleLink(l.dieOnServer, "dieOnServer") || (atDeath && !HasRuleLink(l.onDieEvent, "onDieEvent"))) {
    ApplyTeam(character, newTeam);
  } else {
    if (atDeath) {
      // Subscribed before the death is asked for, so a death handled at once is not missed.
      engine::Ref<PlayerScript> self(&character);
      l.onDieEvent(character, [self, newTeam] {
        // The character may be gone by the time its death is reported, so the callback holds a
        // reference it tests, not a bare pointer.
        if (PlayerScript* c = self.get()) ApplyTeam(*c, newTeam);
      });
    }
    // The character is named as its own killer, with damage equal to its full health.
    l.dieOnServer(character, character.onlineId, false, -1, character.maxHealth());
    // Set only after the death was asked for, so the request is made while the character still has
    // its old team.
    if (!atDeath) ApplyTeam(character, newTeam);
  }
  character.SynhronizePlayer();
}

// The better player compares as greater. Deaths are passed in reverse for that: at equal frags, 3
// deaths against 5 becomes Compare(5, 3) = 1, in favour of the 3.
int GameTypeControllerBase::PiSortFrags(const PlayerInfo& a, const PlayerInfo& b) {
  if (a.Frags != b.Frags) return Compare(a.Frags, b.Frags);
  if (a.Deaths != b.Deaths) return Compare(b.Deaths, a.Deaths);
  if (a.Help != b.Help) return Compare(a.Help, b.Help);
  return Compare(a.onlineId, b.onlineId);
}

int GameTypeControllerBase::PiSortPVEKills(const PlayerInfo& a, const PlayerInfo& b) {
  if (a.PveKills != b.PveKills) return Compare(a.PveKills, b.PveKills);
  if (a.Deaths != b.Deaths) return Compare(b.Deaths, a.Deaths);
  if (a.Help != b.Help) return Compare(a.Help, b.Help);
  return Compare(a.onlineId, b.onlineId);
}

int GameTypeControllerBase::PISortId(const PlayerInfo& a, const PlayerInfo& b) { return Compare(a.onlineId, b.onlineId); }

void GameTypeControllerBase::SortPlayers(std::vector<PlayerInfo*>& playersInfo) {
  const bool coop = Controller() && Controller()->gameMode_ == GameMode::cooperative;
  auto cmp = coop ? &PiSortPVEKills : &PiSortFrags;
  // The comparison puts the worst first, and the reversal then brings the best to the top.
  std::stable_sort(playersInfo.begin(), playersInfo.end(),
                   [cmp](const PlayerInfo* a, const PlayerInfo* b) { return cmp(*a, *b) < 0; });
  std::reverse(playersInfo.begin(), playersInfo.end());
}

// Each call gives a character at most one step. With a delay of 5 and a frequency of 1, damage at
// 100 allows the first step just after 105 and the next just after 106.
void GameTypeControllerBase::RegenerateHealth(double now) {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  for (const PlayerInfo* row : bcs->playersInfo) {
    PlayerScript* character = row->ps.get();
    if (character == nullptr || character->dead) continue;
    const double start = character->lastDamageTime + _regenDelay;
    if (!(SafeServerTimeDiff(now, start) > 0)) continue;
    // Moves a step time left from before the damage up to the end of the delay; otherwise the time
    // spent waiting would be paid out as a run of overdue steps.
    if (SafeServerTimeDiff(start, character->NextHPRegenTime) > 0) character->NextHPRegenTime = start;
    if (SafeServerTimeDiff(now, character->NextHPRegenTime) > 0) {
      character->health = std::min(character->health + _hpRegenAmount, character->maxHealth());
      // Advances from the planned time, not from now, so a late call does not shift the rhythm and
      // missed steps are made up on the following calls.
      character->NextHPRegenTime += _regenFreq;
    }
  }
}

}  // namespace vexel
