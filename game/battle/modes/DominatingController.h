#pragma once
// Domination: teams capture the map's points and, every five seconds while
// both teams have players, the master gives each team one point of score
// per point it holds. The match ends by the score limit, by time, or a
// minute in when a team is empty.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/battle/modes/TeamControllerBase.h"
#include "game/data/DominatingConfigObj.h"

namespace vexel {

class DominatingPointScript;

class DominatingController : public TeamControllerBase {
 public:
  static inline std::shared_ptr<DominatingConfigObj> config;
  float dominatingScoreLastTime = 0, dominatingScoreDeltaTime = 5;
  bool initialized = false;
  std::vector<engine::Ref<DominatingPointScript>> dpss;

  ~DominatingController() override;
  void BeginGame() override;
  void EnterGame(int32_t team) override;
  void PlayerSpawned(PlayerScript& character) override;
  bool HasDominatingPoint(int32_t pointId) const override;
  bool InsideDominatingPoint(int32_t actor, int32_t pointId) const override;
  void ChangeDominatingPointState(int32_t pointId, int32_t team, int32_t actor) override;
  // Finds the points once, inactive ones too, and turns them on; whether any exist.
  bool CheckDominatingPointsLoaded();
  DominatingPointScript* PointOf(int32_t pointId) const;
  // The star of the point after its change.
  void ChangeDominatingPointState(DominatingPointScript& point, int32_t team);
  void StopRound();
  void UpdateHUD();

 protected:
  void InternalAwake() override;
  void LegacyUpdate() override;

 private:
  // The character that actor `actor` plays (not one of its bots).
  PlayerScript* CharacterOf(int32_t actor) const;
};

}  // namespace vexel
