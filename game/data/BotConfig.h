/*
 * Holds the bots' tuning values with built-in defaults and lists them for the record reader.
 * Fields ties each member to its key, and getRankConfig gathers the aim and accuracy members into
 * a small value of their own. The two types repeat some names, so a new aim value has to be added
 * in several places to reach both.
 */
#pragma once
// The bots' settings, an editor-made record (assets/config/BotConfig.json)
// reached through the profile as botConfig.
#include <string>
#include <string_view>
#include <vector>

namespace vexel {

// The nav-mesh movement's query quality of one graphics level.
enum class ObstacleAvoidanceType : int { NoObstacleAvoidance = 0, LowQuality = 1, MedQuality = 2, GoodQuality = 3, HighQuality = 4 };

struct BotConfig {
  static constexpr std::string_view kRecordType = "BotConfig";
  static constexpr std::string_view kRecord = "config/BotConfig.json";

  // The brain's aim and accuracy values.
  struct RankConfig {
    // These zeros apply only to a default-built RankConfig; one from getRankConfig takes the
    // values of the enclosing settings.
    int stupidKd = 0;
    float autoAimForce = 0, autoAimForceStupid = 0, seeTime = 0, accuracy = 0, accuracyStupid = 0, rotationXTime = 0,
          shootDist = 0;
    RankConfig() = default;
    // The arguments are not in member order: stupidKd is fourth here but declared first. Most
    // arguments are floats, so two swapped ones would compile without complaint.
    RankConfig(float autoAimForce, float autoAimForceStupid, float seeTime, int stupidKd, float accuracy,
               float accuracyStupid, float rotationXTime, float shootDist)
        : stupidKd(stupidKd), autoAimForce(autoAimForce), autoAimForceStupid(autoAimForceStupid), seeTime(seeTime),
          accuracy(accuracy), accuracyStupid(accuracyStupid), rotationXTime(rotationXTime), shootDist(shootDist) {}
  };

  // The first name holds a "{0}" placeholder, the others are plain text.
  std::vector<std::string> botNames{"Bot {0}", "Player", "Gamer", "Noob", "Pro", "Sniper"};
  float maxOfflineRoundTimeMinutes = 5;
  float lostFocusAngle = 15;
  float rotationXTime = 128;
  float botBalanceDelay = 15;
  float autoAimForce = 50;
  float autoAimForceStupid = 2;
  float difAngle = 0;
  int stupidKd = 0;
  float accuracy = 0;
  float accuracyStupid = 0;
  float shootDist = 0;
  float distToFind = 15;
  float optimalDistance = 10;
  float distToFindForSniper = 25;
  float timeSearchNextPoint = 10;
  float offsetDistanceFromWaypoint = 10;
  float lerpMoveSpeedMin = 15, lerpMoveSpeedMax = 25, lerpDistantionMax = 1;
  // Starts empty, so a reader has to check the size before indexing it by graphics level.
  std::vector<ObstacleAvoidanceType> navMeshQuery;
  float meleeDamageChance = 0.5f;
  float distantionDifuse = 1.5f;
  float BackwardsSpeedMultiplier = 0.5f;
  int offlinePlayersMax = 8;
  int onlineBotsPerPlayer = 4;
  float seeTime = 0.3f;

  // Returns a copy, so later changes to the settings don't reach it. With the defaults it holds
  // autoAimForce 50, autoAimForceStupid 2, seeTime 0.3 and rotationXTime 128, and zeros for the
  // rest. The order must follow the constructor's.
  RankConfig getRankConfig() const {
    return RankConfig(autoAimForce, autoAimForceStupid, seeTime, stupidKd, accuracy, accuracyStupid, rotationXTime,
                      shootDist);
  }

  // Keys are matched by these strings, so renaming a member is harmless to existing records while
  // changing its string is not.
  template <class F>
  void Fields(F& f) {
    f("botNames", botNames);
    f("maxOfflineRoundTimeMinutes", maxOfflineRoundTimeMinutes);
    f("lostFocusAngle", lostFocusAngle);
    f("rotationXTime", rotationXTime);
    f("botBalanceDelay", botBalanceDelay);
    f("autoAimForce", autoAimForce);
    f("autoAimForceStupid", autoAimForceStupid);
    f("difAngle", difAngle);
    f("stupidKd", stupidKd);
    f("accuracy", accuracy);
    f("accuracyStupid", accuracyStupid);
    f("shootDist", shootDist);
    f("distToFind", distToFind);
    f("optimalDistance", optimalDistance);
    f("distToFindForSniper", distToFindForSniper);
    f("timeSearchNextPoint", timeSearchNextPoint);
    f("offsetDistanceFromWaypoint", offsetDistanceFromWaypoint);
    f("lerpMoveSpeedMin", lerpMoveSpeedMin);
    f("lerpMoveSpeedMax", lerpMoveSpeedMax);
    f("lerpDistantionMax", lerpDistantionMax);
    f("navMeshQuery", navMeshQuery);
    f("meleeDamageChance", meleeDamageChance);
    f("distantionDifuse", distantionDifuse);
    f("BackwardsSpeedMultiplier", BackwardsSpeedMultiplier);
    f("offlinePlayersMax", offlinePlayersMax);
    f("onlineBotsPerPlayer", onlineBotsPerPlayer);
    f("seeTime", seeTime);
  }
};

}  // namespace vexel
