#pragma once
// What the battle message hub (NetworkObject) uses of the match controller,
// the bound mode controller, the players table, the world and the HUD. The
// battle subsystem implements these when it lands; tests use fakes. They sit
// here, beside the hub, because the battle library links this one.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/value/Hashtable.h"
#include "game/net/PeerMessages.h"
#include "game/net/PhotonMessageInfo.h"

namespace vexel {

// One handler of the hub's RPC table. Its position in the table is its index
// on the wire, so every client must declare the same handlers in the same
// order: a class lists its own in declaration order, then its base's.
struct BattleRpc {
  std::string name{};
  // The declared parameters the sender passes, each an exact kind and its
  // bounds; a message info, when `wantsInfo`, comes after them.
  std::vector<ArgRule> params{};
  bool wantsInfo = false;
  // Checked on receipt, before the handler runs; local calls pass.
  SenderRule sender = SenderRule::Member();
  // A cached call replayed on purpose after its sender left: the sender need
  // not be present, and `admit` alone judges it by the raw actor number.
  bool replayedAfterLeave = false;
  // A sender check that needs the arguments (a named player the sender must
  // drive, a spawner it must own); empty when the rule above is enough.
  std::function<bool(const engine::ValueArray& args, const MessageContext& ctx)> admit{};
  std::string admitWhat{};
  // Exactly one of the two: called at once, or started as a routine on the
  // match controller.
  std::function<void(const engine::ValueArray& args, const PhotonMessageInfo& info)> call{};
  std::function<engine::Routine(const engine::ValueArray& args, const PhotonMessageInfo& info)> routine{};
};

// The mode controller bound for the battle (GameTypeControllerBase).
class BattleModeController {
 public:
  virtual ~BattleModeController() = default;
  virtual std::vector<BattleRpc> BattleRpcs() { return {}; }
  virtual void UpdateState(const engine::Hashtable& /*allProperties*/) {}
  virtual void UpdateStateV2(const engine::Hashtable& /*changed*/) {}
  // Round-based modes (RoundGameType).
  virtual bool IsRoundGameType() const { return false; }
  virtual void EndRoundAndRestart() {}
  // The capture-the-flag controller.
  virtual bool IsCaptureTheFlag() const { return false; }
  virtual void FlagCaptured(int32_t /*playerId*/, int32_t /*team*/, int32_t /*losingTeam*/) {}
};

// The match controller (BattleControllerScript) with what it reaches.
class BattleHubHost {
 public:
  enum class Process : int32_t { start = 0, game = 1, restart = 2, end = 3 };
  static constexpr int32_t kTeamsMode = 2;  // GameMode.teams

  virtual ~BattleHubHost() = default;
  virtual std::vector<BattleRpc> BattleRpcs() { return {}; }
  // Resumes the routine once per frame until it ends or the battle does.
  virtual void StartRoutine(engine::Routine routine) = 0;
  // The local player character's view, or null.
  virtual PhotonView* LocalPlayerView() = 0;

  // Match state.
  virtual int32_t& gameEndTime() = 0;  // whole seconds of real time since start
  virtual int32_t gameMode() const = 0;
  virtual Process gameProcess() const = 0;
  virtual std::array<int32_t, 4>& teamScore() = 0;
  virtual BattleModeController* gameTypeController() = 0;
  virtual float gameMaxTime() const = 0;
  virtual int32_t gameMaxScore() const = 0;
  virtual void MissionSetParams(float elapsed) = 0;
  // The HUD's system-message line; `key` is a localized text's key.
  virtual void ShowSystemMessage(const std::string& key, const engine::Color& color, float seconds) = 0;

  // Players: whether `actor` controls the character `playerId` names, and
  // that character's team (-1 when none or unknown).
  virtual bool Drives(int32_t actor, int32_t playerId) const = 0;
  virtual int32_t PlayerTeam(int32_t playerId) const = 0;

  // Domination points (objects tagged "DominatingPoint", by their parent's
  // item id) and flags (tagged "Flag", by team).
  virtual bool HasDominatingPoint(int32_t pointId) const = 0;
  virtual bool InsideDominatingPoint(int32_t actor, int32_t pointId) const = 0;
  // ChangeTeam on each such point with the actor's character, then the
  // dominating controller's ChangeDominatingPointState.
  virtual void ChangeDominatingPointState(int32_t pointId, int32_t team, int32_t actor) = 0;
  virtual bool HasFlag(int32_t team) const = 0;
  virtual void ChangeFlagState(int32_t team, int32_t state, int32_t playerId) = 0;
  // Whether this client saw player `playerId` where that change of team
  // `team`'s flag happens: a take at the flag, a return at the dropped flag,
  // a capture (the carried flag home) at the player's own base.
  virtual bool FlagChangeInReach(int32_t team, int32_t state, int32_t playerId) const = 0;
  // Whether this client saw player `playerId` at his own team's flag base.
  virtual bool AtOwnFlagBase(int32_t playerId) const = 0;

  // World tables (Vexel.WHS): one game time per spawner id.
  virtual std::vector<float>& monsterLastDieTime() = 0;
  virtual std::vector<float>& transportLastDieTime() = 0;
  virtual bool OwnsMonsterOfSpawner(int32_t actor, int32_t spawnerId) const = 0;
  virtual bool OwnsTransport(int32_t actor, int32_t transportId) const = 0;
  // secToRespawn[respawnTime] of that vehicle spawner; none when there is none.
  virtual std::optional<float> TransportRespawnSeconds(int32_t spawnerId) const = 0;
  virtual void OrderToCreateTransport(int32_t spawnerId) = 0;
  // secToRespawn[respawnTime] of that monster spawn point; none when there is none.
  virtual std::optional<float> MonsterRespawnSeconds(int32_t /*spawnerId*/) const { return std::nullopt; }
  // On the master: spawn point `spawnerId` makes its monster; false when none was made.
  virtual bool OrderToCreateMonster(int32_t /*spawnerId*/) { return false; }
  // Whether the networked template of that name is a monster's, and a point lies inside the map.
  virtual bool IsMonsterTemplate(const std::string& /*name*/) const { return false; }
  virtual bool InsideMap(const engine::Vector3& /*point*/) const { return false; }
  // Local shortcuts to world items and action areas by id.
  virtual void ChangeItemState(int32_t itemId, int32_t newState) = 0;
  virtual void SetAAParameters(const std::array<int32_t, 15>& values) = 0;
};

}  // namespace vexel
