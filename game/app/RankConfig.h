#pragma once
// A snapshot of the bot asset's aiming values (BotConfig::getRankConfig); the bot
// asset names it BotConfig::RankConfig.
namespace vexel {

struct RankConfig {
  int stupidKd = 0;
  float autoAimForce = 0.0f;
  float autoAimForceStupid = 0.0f;
  float seeTime = 0.0f;
  float accuracy = 0.0f;
  float accuracyStupid = 0.0f;
  float rotationXTime = 0.0f;
  float shootDist = 0.0f;

  RankConfig() = default;
  RankConfig(float autoAimForce_, float autoAimForceStupid_, float seeTime_, int stupidKd_, float accuracy_,
             float accuracyStupid_, float rotationXTime_, float shootDist_)
      : stupidKd(stupidKd_),
        autoAimForce(autoAimForce_),
        autoAimForceStupid(autoAimForceStupid_),
        seeTime(seeTime_),
        accuracy(accuracy_),
        accuracyStupid(accuracyStupid_),
        rotationXTime(rotationXTime_),
        shootDist(shootDist_) {}
};

}  // namespace vexel
