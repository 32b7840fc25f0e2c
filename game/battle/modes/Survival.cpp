/*
 * Runs a co-operative match as a cycle of pause, wave and wave end, with one routine per state
 * that _SurvivalLoop steps by hand. The master client changes the state and publishes it with the
 * wave number and the pause left; the others take it in UpdateState and otherwise only note the
 * state they expect. Each client spawns its own share of a wave, while kills are compared with the
 * whole wave's total. The loop starts in InternalAwake, before BeginGame, and LegacyUpdate
 * restarts it if it stalls.
 */
#include "game/battle/modes/Survival.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/physics/SphereCollider.h"
#include "game/app/Localize.h"
#include "game/app/RandomExtensions.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleHud.h"
#include "game/battle/BattleMonsters.h"
#include "game/battle/modes/AmmoCar.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkObject.h"
#include "game/net/PeerMessages.h"
#include "game/net/RoomInfo.h"
#include "game/player/PlayerScript.h"
#include "game/world/MapSpawnPoints.h"
#include "game/world/MapTriggerObjects.h"
#include "game/world/RespLootPoint.h"

ENGINE_MESSAGES_TABLE(vexel::Survival, MonsterDead, DropBonus)

namespace vexel {

using engine::Hashtable;
using engine::Log;
using engine::Time;
using engine::Value;

namespace {

const Value kState("state"), kWave("wave"), kNextWave("nextwave"), kTime("time");
// Bounds the published pause in three places: SendState cuts to it, the room rule refuses more,
// and UpdateState clamps again. A longer pause would reach the other clients shortened to this.
constexpr float kMaxNextWave = 20;
constexpr int32_t kAmmoPack = 12;

const char* StateName(Survival::State s) {
  switch (s) {
    case Survival::State::begin: return "begin";
    case Survival::State::wave: return "wave";
    case Survival::State::endwave: return "endwave";
    case Survival::State::prewave: return "prewave";
    case Survival::State::end: return "end";
    case Survival::State::wait: return "wait";
  }
  return "?";
}

// A missing key and a value that is no integer both give nullopt, so UpdateState can take each
// property on its own.
std::optional<int64_t> IntOf(const Hashtable& t, const Value& key) {
  const Value* v = t.Find(key);
  return v != nullptr ? v->AsInteger() : std::nullopt;
}

std::optional<double> NumberOf(const Hashtable& t, const Value& key) {
  const Value* v = t.Find(key);
  if (v == nullptr) return std::nullopt;
  const std::optional<double> d = v->AsNumber();
  // NaN would pass through the clamp in UpdateState and end up in nextWaveTime, so non-finite
  // numbers count as absent.
  if (d && !std::isfinite(*d)) return std::nullopt;
  return d;
}

bool InThisWorld(const engine::Component& c) { return &c.gameObject().world() == &engine::World::Get(); }

}  // namespace

// ------------------------------------------------------------------ creation

Survival* Survival::Current() {
  // Null before there is a battle controller and while another mode runs, so callers must check.
  if (!Vexel::BCS) return nullptr;
  return dynamic_cast<Survival*>(Vexel::BCS->gameTypeController_);
}

void Survival::RegisterRoomKeys() {
  const auto room = PropertyTarget::Room;
  // The master writes them; a joiner takes them from the join answer, which has no writer.
  const SenderRule writer = SenderRule::Master() || SenderRule::Service();
  PeerMessages::RegisterProperty(room, kState, writer,
                                 ArgRule::Int(static_cast<int32_t>(State::begin), static_cast<int32_t>(State::wait)));
  PeerMessages::RegisterProperty(
      room, kWave, writer, ArgRule::Int(0).And("at most the last wave", [](const Value& v, const MessageContext&) {
        // The limit is looked up when a value arrives, not at registration: the running mode's
        // count, or the default settings' when no survival mode exists yet. The dereference relies
        // on the integer rule in front of it.
        const Survival* mode = Current();
        const int32_t last = mode != nullptr ? mode->_maxWave : SurvivalConfigObj().maxWave;
        return *v.AsInteger() <= last;
      }));
  PeerMessages::RegisterProperty(room, kNextWave, writer, ArgRule::Float(0, kMaxNextWave));
  PeerMessages::RegisterProperty(
      room, kTime, writer,
      ArgRule::Of(engine::ValueType::Double).And("within 10 s of the network time", [](const Value& v, const MessageContext&) {
        return std::abs(SafeServerTimeDiff(*v.TryGet<double>(), DizuvoNetwork::time())) <= 10.0;
      }));
}

void Survival::InternalAwake() {
  GameTypeControllerBase::InternalAwake();
  _showNames = true;
  _canRespawn = false;
  BattleControllerScript* bcs = Controller();
  config = bcs != nullptr ? bcs->getGameConfig<SurvivalConfigObj>() : std::make_shared<SurvivalConfigObj>();
  survivalMonsterSpawnDeltaTime = config->survivalMonsterSpawnDeltaTime;
  if (hud != nullptr) hud->HideDeadSets();
  // The wave bound of the published state needs the count first.
  _maxWave = config->maxWave;
  if (config->waves.empty()) {
    Log::Error("Survival: the settings have no waves; every wave ends without monsters");
    emptyWavesLogged_ = true;
  }
  // On the master this makes the first pause routine. On another client it only records the
  // expectation, and the loop idles until UpdateState brings a real state.
  SetState(State::prewave);
  StartLoop();
}

void Survival::StartLoop() {
  _survivalLoop = StartRoutine(_SurvivalLoop());
  // A fresh stamp gives the new loop its full allowance; with the stale one LegacyUpdate would
  // restart it again on its next pass.
  _loopWathDog = Time::time();
}

void Survival::BeginGame() {
  GameTypeControllerBase::BeginGame();
  if (BattleControllerScript* bcs = Controller()) bcs->EnterGame();
  instance = this;
  // From here on UpdateHUD may report a missing car; earlier the map's car may simply not be there
  // yet.
  began_ = true;
  if (Car() == nullptr) Log::Error("No AmmoCar");
}

AmmoCar* Survival::Car() {
  // The search by tag runs only while the handle is empty, so a car that appears late is still
  // found. The result can be null.
  if (!_ammoCar)
    for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("AmmoCar"))
      if (auto* car = o->GetComponent<AmmoCar>()) {
        _ammoCar = car;
        break;
      }
  return _ammoCar.get();
}

void Survival::NoCar() {
  // Warns once per mode object, and not at all after the car was wrecked, since its absence is
  // then expected.
  if (noCarLogged_ || carWrecked_) return;
  noCarLogged_ = true;
  Log::Warning("Survival: no supply car; its siren, mine slots and HUD value are skipped");
}

// ------------------------------------------------------------------ state

void Survival::SetState(State state) {
  // Routines call this on every client, but only the master moves on. Elsewhere the request is
  // kept in _expectedClientState, so that a client promoted to master can enter the state its own
  // routine had reached.
  if (DizuvoNetwork::isMasterClient()) {
    _RealSetState(state);
  } else {
    _expectedClientState = state;
  }
}

engine::Routine Survival::RoutineOf(State state) {
  switch (state) {
    case State::wave: return _DoWave();
    case State::endwave: return _EndWave();
    case State::begin:
    case State::prewave: return _PreWave();
    // The end and wait states get a single idle wait; after it the loop just passes frames until
    // the state changes.
    default: return _NOP();
  }
}

void Survival::_RealSetState(State state) {
  // The master sends the prewave state more than once, and a repeat must not restart the routine
  // already running for it.
  if (state == _state) return;
  // Both fields move together; a stale expectation would make MasterClientSwitched jump back to an
  // older state.
  _expectedClientState = _state = state;
  // The old routine may be the one running this call: the loop keeps it alive until its step returns.
  _currentState = std::make_shared<engine::Routine>(RoutineOf(state));
  Log::Info(std::string("State: ") + StateName(state));
  // The pause goes out with the state: a client taking the state before it
  // would start the wave at once.
  if ((state == State::prewave || state == State::begin) && DizuvoNetwork::isMasterClient()) SetPause();
  SendState();
}

void Survival::SendState() {
  if (!DizuvoNetwork::isMasterClient()) return;
  Hashtable table;
  table.Set(kState, Value(static_cast<int32_t>(_state)));
  table.Set(kWave, Value(survivalWaveNum));
  // Time::time() is local to each client, so the time left is sent instead of the end moment, with
  // the network time beside it for the receiver to take off the delay.
  table.Set(kNextWave, Value(std::clamp(nextWaveTime - Time::time(), 0.0f, kMaxNextWave)));
  table.Set(kTime, Value(DizuvoNetwork::time()));
  BattleControllerScript* bcs = Controller();
  if (bcs != nullptr && bcs->NO) {
    bcs->NO->ChangeMissionState(table);
  } else if (Room* room = DizuvoNetwork::room()) {
    room->SetCustomProperties(&table);
  }
}

void Survival::UpdateState(const Hashtable& properties) {
  if (DizuvoNetwork::isMasterClient()) return;
  Log::Info("UpdateState!");
  if (const std::optional<int64_t> s = IntOf(properties, kState)) {
    if (*s >= static_cast<int64_t>(State::begin) && *s <= static_cast<int64_t>(State::wait)) {
      _RealSetState(static_cast<State>(*s));
    } else {
      Log::Warning("Survival: state " + std::to_string(*s) + " ignored");
    }
  }
  // A wave number outside 0 to _maxWave is dropped and the client keeps its own count.
  if (const std::optional<int64_t> w = IntOf(properties, kWave); w && *w >= 0 && *w <= _maxWave)
    survivalWaveNum = static_cast<int32_t>(*w);
  // The master ends the match after the last wave's banner; its end may cut this
  // client's own banner routine short before that routine ends the match here.
  if (_state == State::end && survivalWaveNum >= _maxWave) EndGame(true, EndGameType::win);
  const std::optional<double> sent = NumberOf(properties, kTime), left = NumberOf(properties, kNextWave);
  if (sent && left) {
    // With 8 s left when sent and 0.5 s on the way, the next wave is set 7.5 s from now. Both
    // values are needed; with either missing the old nextWaveTime stays.
    const double travelled = SafeServerTimeDiff(DizuvoNetwork::time(), *sent);
    nextWaveTime = Time::time() + static_cast<float>(std::clamp(*left, 0.0, double(kMaxNextWave)) - travelled);
  }
}

// If the expected state equals the current one nothing restarts, and the running routine simply
// goes on with the master's rights.
void Survival::MasterClientSwitched(const PlayerPtr&) { _RealSetState(_expectedClientState); }

// ------------------------------------------------------------------ the loop

engine::Routine Survival::_SurvivalLoop() {
  co_await engine::NextFrame();
  for (;;) {
    _loopWathDog = Time::time();
    // A copy: a state change inside the step replaces _currentState while it runs.
    std::shared_ptr<engine::Routine> stepping = _currentState;
    // Idle passes still renew the stamp at the top of the loop, so waiting for a state does not
    // look like a stall.
    if (!stepping || stepping->done()) {
      co_await engine::NextFrame();
      continue;
    }
    if (!stepping->MoveNext()) {
      co_await engine::NextFrame();
      continue;
    }
    engine::Wait wait = stepping->Current();
    // Lets go of the copy before the wait; otherwise a routine replaced during its step would stay
    // alive for the whole wait.
    stepping.reset();
    // The stamp is not renewed during a timed wait, so it is set ahead to keep the watchdog quiet.
    // A state that arrives meanwhile is first stepped when this wait is over.
    if (wait.kind == engine::WaitKind::Seconds) _loopWathDog = Time::time() + kTimedWaitGrace;
    co_await wait;
  }
}

void Survival::StartNewWave() {
  Room* room = DizuvoNetwork::room();
  // The number counts from zero, so the room leaves the list in the pause before the third wave,
  // when it is 2.
  if (room != nullptr && survivalWaveNum > 1) room->SetIsVisible(false);
  if (DizuvoNetwork::isMasterClient()) SetPause();
}

void Survival::SetPause() { nextWaveTime = Time::time() + (survivalWaveNum == 0 ? kFirstPause : kPause); }

engine::Routine Survival::_PreWave() {
  StartNewWave();
  // StartNewWave has just begun the master's pause anew, so the time left is published again to
  // match. On other clients both calls leave the pause from UpdateState alone.
  SendState();
  VexelAnalytics::SendStat("surv/wave", survivalWaveNum);
  co_await engine::WaitForSeconds(nextWaveTime - Time::time());
  // The first pause may end before the match has begun: the car is looked for here too.
  if (AmmoCar* car = Car()) {
    car->PlaySiren();
  } else {
    NoCar();
  }
  if (DizuvoNetwork::isMasterClient()) DoLootpoints(true);
  // On the master this replaces _currentState while this routine is still running; the line below
  // it still runs because the loop holds its own reference. On another client the routine ends
  // here and the loop waits for the master's state.
  SetState(State::wave);
  if (AmmoCar* car = Car()) car->RestoreMine();
}

engine::Routine Survival::_DoWave() {
  if (hud != nullptr) hud->ShowNewWave(true, Localize::T("tab_wave") + " " + std::to_string(survivalWaveNum + 1));
  StartRoutine(_HideGO(true));
  Room* room = DizuvoNetwork::room();
  const int32_t players = std::clamp(room != nullptr ? room->PlayerCount() : 1, 1, kMaxPlayers);
  // Only this client's share goes into the list, while the total below covers the whole wave, so
  // the wave ends on everybody's kills together.
  selectedMonsters = selectMonsters(static_cast<float>(players));
  survivalMonstersPerWave = GetNumMonstersPerWave(survivalWaveNum);
  survivalMaxMonsters = GetMaxConcurrentMonsters(survivalWaveNum);
  survivalKilledMonsters = 0;
  // When the kills are complete, a client that is not the master only records endwave below and
  // keeps circling here until the master's state arrives.
  while (_state == State::wave) {
    const int32_t alive = MonstersInScene();
    BattleControllerScript* bcs = Controller();
    // An empty table is no lost match: it has not been counted yet.
    if (bcs != nullptr && bcs->currentNumPlayers > 0 && bcs->currentNumPlayers == bcs->currentNumDeadPlayers) {
      EndGame(true, EndGameType::lose);
      co_return;
    }
    const float now = Time::time();
    // The limit on living monsters counts the whole scene, not just those this client made.
    // Spawning also stops at the kill total, even if entries still have counts left.
    if (now - survivalLastMonsterSpawnTime > survivalMonsterSpawnDeltaTime && alive < survivalMaxMonsters &&
        survivalKilledMonsters < survivalMonstersPerWave) {
      auto entry = std::find_if(selectedMonsters.begin(), selectedMonsters.end(), [](const MonsterWave& m) { return m.cnt > 0; });
      std::vector<MonsterRespawnBase*> points;
      for (MonsterRespawnBase* p : engine::World::Get().FindObjectsOfType<MonsterRespawnBase>()) points.push_back(p);
      if (entry != selectedMonsters.end()) --entry->cnt;
      if (entry != selectedMonsters.end() && !points.empty()) {
        const MonsterRespawnBase& at = *points[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(points.size())))];
        const float yaw = static_cast<float>(engine::Random::Range(0, 360));
        DizuvoNetwork::Instantiate(entry->prefabName, at.transform().position(), engine::Quaternion::Euler(0, yaw, 0), 0);
        // The search above takes the first entry with a count left, so shuffling after each spawn
        // is what mixes the kinds.
        RandomExtensions::Shuffle(selectedMonsters);
        survivalLastMonsterSpawnTime = now;
      }
      co_await engine::NextFrame();
    } else if (survivalKilledMonsters >= survivalMonstersPerWave) {
      SetState(State::endwave);
    }
    if (DizuvoNetwork::isMasterClient()) DoLootpoints(false);
    // Every pass that continues ends with this wait, so a client makes at most one monster per
    // half second, however small survivalMonsterSpawnDeltaTime is.
    co_await engine::WaitForSeconds(0.5);
  }
}

engine::Routine Survival::_EndWave() {
  // The endwave state went out with the old number, so every client adds one itself; the next
  // state sent carries the master's number and settles differences. With _maxWave at 10, finishing
  // wave index 9 gives 10 and the match is won.
  ++survivalWaveNum;
  if (hud != nullptr) hud->ShowEndWave(true);
  StartRoutine(_HideGO(false));
  co_await engine::WaitForSeconds(kBanner);
  if (survivalWaveNum < _maxWave) {
    SetState(State::prewave);
  } else {
    EndGame(true, EndGameType::win);
    // Sends the end state with the wave number at _maxWave, the pair UpdateState takes for a win.
    SetState(State::end);
  }
}

engine::Routine Survival::_NOP() { co_await engine::WaitForSeconds(5); }

// Runs beside the state routine, so monsters already appear while the new wave's banner is still
// showing.
engine::Routine Survival::_HideGO(bool newWave) {
  co_await engine::WaitForSeconds(kBanner);
  if (hud == nullptr) co_return;
  if (newWave) {
    hud->ShowNewWave(false, "");
  } else {
    hud->ShowEndWave(false);
  }
}

// ------------------------------------------------------------------ waves

const SurvivalConfigObj::Waves* Survival::GetWave(int32_t wave) const {
  if (!config || config->waves.empty()) return nullptr;
  const int32_t last = static_cast<int32_t>(config->waves.size()) - 1;
  // Waves past the table repeat its last row: with five rows, wave 7 uses row 4. Null comes back
  // only when there are no rows.
  return &config->waves[static_cast<size_t>(std::clamp(wave, 0, last))];
}

int32_t Survival::GetNumMonstersPerWave(int32_t wave) const {
  const SurvivalConfigObj::Waves* row = GetWave(wave);
  int32_t sum = 0;
  // Negative counts add nothing. Without a row the sum is 0, and _DoWave then finds the wave
  // complete on its first pass.
  if (row != nullptr)
    for (const auto& z : row->zombies) sum += std::max(0, z.count);
  return sum;
}

int32_t Survival::GetMaxConcurrentMonsters(int32_t wave) const {
  const SurvivalConfigObj::Waves* row = GetWave(wave);
  // Zero in a row means that it has no limit of its own, and the common one applies.
  if (row != nullptr && row->maxConcurrentZombies != 0) return row->maxConcurrentZombies;
  return config ? config->maxConcurrentZombies : SurvivalConfigObj().maxConcurrentZombies;
}

std::vector<Survival::MonsterWave> Survival::selectMonsters(float players) {
  std::vector<MonsterWave> out;
  if (!config) return out;
  // This client's share, ⌈count / players⌉, in whole numbers (a float factor rounds 9 / 3 up to 4).
  const int32_t p = std::max(1, static_cast<int32_t>(players));
  auto share = [p](int32_t count) { return count <= 0 ? 0 : (count + p - 1) / p; };
  const auto& waves = config->waves;
  if (survivalWaveNum >= 0 && static_cast<size_t>(survivalWaveNum) < waves.size()) {
    const auto& zombies = waves[static_cast<size_t>(survivalWaveNum)].zombies;
    const bool master = DizuvoNetwork::isMasterClient();
    for (size_t i = 0; i < zombies.size(); ++i) {
      // Rounding up would give every client a copy of a single monster, so the master alone takes
      // it. Other counts may overshoot: 10 monsters for 4 players is 3 each, 12 in all, yet the
      // wave still ends at 10 kills.
      const int32_t cnt = zombies[i].count == 1 ? (master ? 1 : 0) : share(zombies[i].count);
      out.push_back({zombies[i].templateName(), cnt, static_cast<int32_t>(i)});
    }
  }
  if (out.empty() && !waves.empty()) {
    const auto& zombies = waves.front().zombies;
    for (size_t i = 0; i < zombies.size(); ++i)
      out.push_back({zombies[i].templateName(), share(zombies[i].count), static_cast<int32_t>(i)});
  }
  RandomExtensions::Shuffle(out);
  return out;
}

int32_t Survival::MonstersInScene() {
  if (BattleMonsters::current != nullptr) return static_cast<int32_t>(BattleMonsters::current->Monsters().size());
  return static_cast<int32_t>(engine::SceneObject::FindGameObjectsWithTag("Monster").size());
}

void Survival::MonsterDead() { ++survivalKilledMonsters; }

void Survival::PlayerDisconnected(const PlayerPtr&) {
  // The leaver's unspawned share would leave the kill total out of reach, so the entries here are
  // raised. With 10 monsters still to kill, 3 players and 2 entries, n is min(4, 2) = 2 and each
  // entry gains 5.
  const int32_t r = survivalMonstersPerWave - survivalKilledMonsters;
  if (r < 1) return;
  Room* room = DizuvoNetwork::room();
  const int32_t players = std::max(1, room != nullptr ? room->PlayerCount() : 1);
  const int32_t n = std::min<int32_t>((r + players - 1) / players, static_cast<int32_t>(selectedMonsters.size()));
  // No entries left to raise: nothing to spread.
  if (n < 1) return;
  const int32_t each = (r + n - 1) / n;
  for (int32_t i = 0; i < n; ++i) selectedMonsters[static_cast<size_t>(i)].cnt += each;
}

// ------------------------------------------------------------------ loot and bonuses

int32_t Survival::RandomWeaponId() {
  const InventoryScript* is = Vexel::IS.get();
  const int n = is != nullptr ? static_cast<int>(is->weaponParams.size()) : 0;
  // The id is an index into weaponParams. Empty places and group 0 are rejected, and after five
  // failed draws, or without an inventory, the result is 0.
  for (int i = 0; i < 5 && n > 0; ++i) {
    const int pick = engine::Random::Range(0, n);
    const auto& w = is->weaponParams[static_cast<size_t>(pick)];
    if (w && static_cast<int32_t>(w->weaponGroup) != 0) return pick;
  }
  return 0;
}

void Survival::DoLootpoints(bool waveStart) {
  const float now = Time::time();
  if (now < _nextLootTime) return;
  // The settings give how many should be lying about, and what already lies there is subtracted
  // below: with respHealthCount 3 and two packs out, one is dropped. Weapons come only at a wave's
  // start, health and ammunition only during it.
  int32_t weapons = waveStart ? (config ? config->respWeaponsCount : 0) : 0;
  int32_t health = waveStart ? 0 : (config ? config->respHealthCount : 0);
  int32_t ammo = waveStart ? 0 : (config ? config->respAmmoCount : 0);
  _dropList.clear();
  for (RespLootPoint* point : RespLootPoint::loots()) {
    // The list of points is shared, so those belonging to another world are passed over.
    if (point == nullptr || !InThisWorld(*point)) continue;
    const FastInventar& fi = point->fi();
    if (fi.Type == InventarType::none) {
      _dropList.push_back(point);
    } else if (fi.Type == InventarType::items && fi.Num == RespLootPoint::kHealthPack) {
      --health;
    } else if (fi.Type == InventarType::items && fi.Num == kAmmoPack) {
      --ammo;
    } else if (fi.Type == InventarType::weapons) {
      --weapons;
    }
  }
  RandomExtensions::Shuffle(_dropList);
  // Shared by the three calls below, so no point is filled twice. When free points run short,
  // weapons are served first and ammunition last; a negative count drops nothing.
  size_t next = 0;
  auto drop = [&](int32_t count, auto make) {
    for (int32_t i = 0; i < count && next < _dropList.size(); ++i) _dropList[next++]->DropFI(make());
  };
  drop(weapons, [] { return FastInventar(InventarType::weapons, RandomWeaponId()); });
  drop(health, [] { return FastInventar(InventarType::items, RespLootPoint::kHealthPack); });
  drop(ammo, [] { return FastInventar(InventarType::items, kAmmoPack); });
  _nextLootTime = now + kLootSpacing;
}

void Survival::DropBonus(const engine::Vector3& position) {
  // Bonuses grow rarer by one hundredth per wave: at wave 20 a fifth of the calls stop here, and a
  // record with probability 0.5 then drops in about 0.8 * 0.5 = 0.4 of them.
  if (static_cast<float>(survivalWaveNum) * 0.01f > engine::Random::value()) return;
  if (!config || config->dropBonus.empty()) return;
  const auto& record =
      config->dropBonus[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(config->dropBonus.size())))];
  if (record.probability < engine::Random::value()) return;
  DizuvoNetwork::Instantiate(record.name, position, engine::Quaternion::identity, 0);
}

// Keeps the HUD at "0" once the car's object is gone, and keeps NoCar silent.
void Survival::AmmoCarDead(AmmoCar&) { carWrecked_ = true; }

// ------------------------------------------------------------------ players, HUD, end

void Survival::PlayerBecomeDead(PlayerScript& character) {
  // The revive marker a living team-mate touches.
  engine::SceneObject& marker = engine::SceneObject::Create("PlayerRIP");
  // LegacyUpdate gathers the graves by this tag, so it has to match the one searched there.
  marker.set_tag("PlayerRIP");
  marker.transform().set_position(character.transform().position());
  auto& zone = marker.AddComponent<engine::SphereCollider>();
  zone.set_radius(1);
  zone.set_isTrigger(true);
  marker.AddComponent<SurvivalRespawnScript>();
  // Comes after the component is added, because the message requires a receiver. The character
  // travels as a handle, not as a pointer.
  marker.SendMessage("SetPlayer", Value(character.gameObject().handle()), engine::SendMessageOptions::RequireReceiver);
}

void Survival::FinalizeGame(bool) {
  if (BattleMonsters::current != nullptr) {
    BattleMonsters::current->BlockAll();
  } else {
    Log::MissingHook("BattleMonsters", "current");
  }
}

void Survival::LegacyUpdate() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  if (bcs->currentNumDeadPlayers > 0) {
    bcs->playersRIP.clear();
    for (engine::SceneObject* grave : engine::SceneObject::FindGameObjectsWithTag("PlayerRIP"))
      bcs->playersRIP.emplace_back(grave);
  }
  if (Time::time() - _loopWathDog > kWatchdog) {
    Log::Warning("Survival: the loop stalled; restarted");
    // The old loop must stop first, or two loops would step the same _currentState. That routine
    // is kept, so the new loop carries on from where it stood.
    StopRoutine(_survivalLoop);
    StartLoop();
  }
  UpdateHUD();
  if (bcs->process() == GameProcess::game && survivalWaveNum > _maxWave && bcs->ps && !bcs->ps->dead)
    EndGame(true, EndGameType::win);
}

void Survival::HudDisplay(bool dead) {
  if (hud != nullptr) hud->ShowSurvivalDead(dead);
}

void Survival::UpdateHUD() {
  BattleControllerScript* bcs = Controller();
  if (hud == nullptr || bcs == nullptr) return;
  std::vector<std::string> values(5);
  values[0] = std::to_string(bcs->currentNumPlayers);
  values[1] = survivalWaveNum < _maxWave ? std::to_string(survivalWaveNum + 1) + "/" + std::to_string(_maxWave) : "";
  values[2] = std::to_string(bcs->currentNumDeadPlayers);
  values[3] = std::to_string(MonstersInScene());
  float fill = 0;
  // Reads the stored handle instead of calling Car(), which would search the scene on each update
  // while there is no car. The maxHealth check also guards the divisions below.
  if (AmmoCar* car = _ammoCar.get(); car != nullptr && car->maxHealth > 0) {
    // Multiplying before the whole-number division keeps the percentage: 45 of 60 gives 75, where
    // dividing first would give 0.
    values[4] = std::to_string(car->health() * 100 / car->maxHealth);
    fill = static_cast<float>(car->health()) / static_cast<float>(car->maxHealth);
  } else if (carWrecked_) {
    values[4] = "0";
  } else if (began_) {
    NoCar();
  }
  hud->SetSurvivalValues(values, fill);
  DisplayGravePoints();
  // Outside the pause the timer gets -1. Within it the fraction is cut off, so 3.9 s shows as 3,
  // and an overdue pause shows 0.
  hud->SetSurvTimer(_state == State::prewave ? static_cast<int32_t>(std::max(0.0f, nextWaveTime - Time::time())) : -1);
}

}  // namespace vexel
