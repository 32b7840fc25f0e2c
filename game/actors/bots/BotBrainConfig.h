#pragma once
// The bot settings the brain reads, as the settings asset gives them; the
// battle may replace them for a match (the roster's settings once they load).
// The firing distance is the asset's own choice, not the record's zero, so
// that armed bots fire.
#include <string>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "game/app/RankConfig.h"
#include "game/data/BotConfig.h"

namespace vexel {

struct BotBrainConfig {
  std::vector<std::string> botNames = {"Bot{0}", "Walker", "Rider", "Hunter", "Shadow", "Ghost"};
  float lostFocusAngle = 15;
  float rotationXTime = 128;
  float autoAimForce = 50, autoAimForceStupid = 2;
  float difAngle = 0;
  int stupidKd = 0;
  float accuracy = 0, accuracyStupid = 0;
  float shootDist = 15;
  float distToFind = 15, optimalDistance = 10, distToFindForSniper = 25;
  float offsetDistanceFromWaypoint = 10;
  float lerpMoveSpeedMin = 15, lerpMoveSpeedMax = 25, lerpDistantionMax = 1;
  std::vector<engine::ObstacleAvoidanceType> navMeshQuery;
  float distantionDifuse = 1.5f;
  float BackwardsSpeedMultiplier = 0.5f;
  float seeTime = 0.3f;

  RankConfig getRankConfig() const {
    return RankConfig(autoAimForce, autoAimForceStupid, seeTime, stupidKd, accuracy, accuracyStupid, rotationXTime,
                      shootDist);
  }
  static BotBrainConfig& current();
  // The settings record's values; a firing distance of 0 keeps the asset's.
  void Load(const BotConfig& record);
};

}  // namespace vexel
