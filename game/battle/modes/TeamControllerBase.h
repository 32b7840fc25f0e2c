#pragma once
// The base of the team modes: the spawn lists of the four team colours, the
// team a joining player takes, his place within the team, and the result by
// the team scores.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "game/battle/modes/RoundGameType.h"

namespace engine {
class SceneObject;
}

namespace vexel {

class TeamControllerBase : public RoundGameType {
 public:
  using SpawnList = std::vector<engine::Ref<engine::SceneObject>>;
  SpawnList respawnsRed, respawnsBlue, respawnsGreen, respawnsYellow;
  // The list the last spawn choice used.
  SpawnList respawns;

  bool isTeamController() const override { return true; }
  void EndGame(bool isKnown, EndGameType inegt) override;
  void BeginGame() override;
  int32_t RatingPlace() override;
  engine::Transform* respawnPlaceForTeam(int32_t team) override { return findSpawnPos(team); }
  // The team choice menu and the team modes call this with the chosen team.
  void EnterGame(int32_t team) override;
  virtual engine::Transform* findSpawnPos(int32_t team);
  // The team (0 or 1) the local player joins.
  int32_t DetectTeam() override;

 protected:
  void InternalAwake() override;
  // The four lists from their tags.
  void FillSpawnLists();
  // Red for team 0, blue for any other; the "Respawn" points when that one is empty.
  std::vector<engine::SceneObject*> TeamList(int32_t team);
  static std::vector<engine::SceneObject*> Alive(const SpawnList& list);
  // Team -1 drawn by the team scores, the team with fewer points the likelier;
  // green and yellow take part while their spawn lists have points.
  int32_t DrawTeamByScore();
  // The local player created at `place` in team `team`, the match phase set;
  // once the match time is over he enters paused and leaves any vehicle.
  PlayerScript* EnterTeamAt(int32_t team, engine::Transform* place);
};

}  // namespace vexel
