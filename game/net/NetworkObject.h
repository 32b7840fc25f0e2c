#pragma once
// The battle's message hub: remote calls that need no networked view, named
// on the wire by their index in a table every client builds in the same order
// (the hub's handlers, the match controller's, then the bound mode
// controller's), carried as custom event 2. It also keeps the room's shared
// state consistent by compare-and-set on "!sqn" and carries the hub's own
// battle messages. Every received call is checked before its handler runs:
// a present sender, an index inside the table, the exact argument kinds and
// bounds, and the handler's own sender rule.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/value/Hashtable.h"
#include "game/net/BattleHubHost.h"
#include "game/net/NetTypes.h"
#include "game/net/PhotonPlayer.h"

namespace vexel {

class NetworkObject {
 public:
  static constexpr uint8_t TEAMEVENT = 0, RPCEVENT = 2, CHATEVENT = 3;
  enum class FlagState : int32_t { onBase = 0, captured = 1, dropped = 2 };

  // Appends the hub's handlers, then the host's.
  explicit NetworkObject(BattleHubHost& host);
  // The table's handlers hold this hub.
  NetworkObject(const NetworkObject&) = delete;
  NetworkObject& operator=(const NetworkObject&) = delete;
  // Appends the mode controller's handlers; once per battle.
  void Bind(BattleModeController& controller);

  // Direct sends: to the others, running locally unless `targets` is Others;
  // to one player, always running locally. Relayed: through the server to
  // everyone, each running it when the server's copy arrives. False when
  // the name is unknown (nothing is sent or run).
  bool RPC(const std::string& name, PhotonTargets targets, const engine::ValueArray& args);
  bool RPC(const std::string& name, const PlayerPtr& target, const engine::ValueArray& args);
  bool ViaServerRPC(const std::string& name, EventCaching cache, const engine::ValueArray& args);

  // A received event 2 (the match controller passes it on): a table is the
  // relayed form, anything else the direct one.
  void OnEvent(const engine::Value& content, int32_t senderID);
  void ExecuteRpc(const engine::ValueArray& rpcData, int32_t senderID);
  void ExecuteRpc(const engine::Hashtable& rpcDataHash, int32_t senderID);

  static PlayerPtr GetPlayerWithId(int32_t actor);

  // Shared room state and battle messages.
  // Sets "!sqn" in `newValues` (the caller's table) to the next number.
  void TryChangeState(engine::Hashtable& newValues, const engine::Hashtable* expected);
  void ChangeDominatingPointState(int32_t pointId, int32_t team, const PlayerPtr& target);
  void ChangeFlagState(int32_t team, FlagState state, int32_t playerId);
  void FlagCaptured(int32_t playerId, int32_t team, int32_t losingTeam);
  void MonsterDead(int32_t spawnerId);
  void RequestToRespawnTransport(int32_t spawnerId);
  void TransportDead(int32_t spawnerId);
  void SendMeGameParams();
  void SendNewGameParams();
  void SendNewGameParams(float timeLeft);
  void ChangeTeamScore(int32_t delta, int32_t team);
  void SendMissionParams(float elapsed);
  void RoundRestart(int32_t endFlag);
  void GetMissionState();
  void ChangeMissionState(const engine::Hashtable& table);
  void OnUpdateState(const engine::Hashtable& changed);
  void SummonMonster(const engine::Vector3& position, const std::string& templateName);
  // Has one random player of the room make the monster, angry (the master's request).
  void SpawnMonster(const std::string& templateName, const engine::Vector3& position);
  void RequestToRespawnMonster(int32_t spawnerId);
  void LoadMap() { worldChangesLoaded = true; }
  void ChangeItemState(int32_t itemId, int32_t newState) { host_.ChangeItemState(itemId, newState); }
  void SetAAParameters(const std::array<int32_t, 15>& values) { host_.SetAAParameters(values); }

  size_t rpcCount() const { return _currentRpcs.size(); }
  std::optional<int32_t> IndexOf(const std::string& name) const;

  bool worldChangesLoaded = false;
  int32_t _seqNoTry = -1;
  double _seqTrySetTime = 0;
  engine::Hashtable _sqn;

 private:
  void Append(std::vector<BattleRpc> handlers);
  // The hub's handlers, by group.
  std::vector<BattleRpc> HubRpcs();
  std::vector<BattleRpc> StateRpcs();
  std::vector<BattleRpc> PointAndFlagRpcs();
  std::vector<BattleRpc> MonsterAndVehicleRpcs();
  std::vector<BattleRpc> GameParamsRpcs();
  std::vector<BattleRpc> MonsterRespawnRpcs();
  // Checks and runs one call; `info` carries the sender.
  void Dispatch(int32_t index, const engine::ValueArray& args, const MessageContext& ctx, const PhotonMessageInfo& info);
  void RunLocally(int32_t index, const engine::ValueArray& args);
  PhotonMessageInfo LocalInfo() const;
  // "else local": in a room a direct send to All, else run here at once.
  void AllOrLocal(const std::string& name, const engine::ValueArray& args);
  // The compare of expected values with the room's properties, logged.
  static bool ExpectedHold(const engine::Hashtable& expected);
  engine::Routine TryChangeStateRoutine(engine::Hashtable newValues, engine::Hashtable expected, int32_t sender,
                                        bool local);
  void SendMeGameParamsTo(int32_t requester);

  BattleHubHost& host_;
  std::vector<BattleRpc> _currentRpcs;
  std::unordered_map<std::string, int32_t> _rpcShortcuts;
  bool bound_ = false;
  // The start of a battle and the spawn of the own character both ask; the master takes one a second.
  float lastGameParamsRequest_ = -1e9f;
};

}  // namespace vexel
