/*
 * Adds the bomb modes' economy, round and bomb sound settings to the common game mode record. One
 * Fields list ties each key to its member, and ReadRecord runs the record reader over that list.
 */
#pragma once
#include <vector>

#include "game/data/GameTypeConfigObj.h"

namespace vexel {

// The bomb modes; the clan-war bomb uses the same record.
class BombConfigObj : public GameTypeConfigObj {
 public:
  // Names this record type; it is a compile-time constant shared by all objects of the class.
  static constexpr std::string_view kRecordType = "BombConfigObj";

  std::vector<int> weaponsPrices;
  std::vector<int> itemsPrices;
  int startBalance = 0;
  int maxBalance = 16000;
  int killReward = 0;
  int assistReward = 0;
  int winReward = 0;
  int loseReward = 0;
  float bombDetectionDistance = 0.0f;
  float bombDetectionAngle = 0.0f;
  float timeToDifuse = 5.0f;
  float shoppingTime = 20.0f;
  int roundsCount = 6;
  int ExplosionRadius = 30;
  float MaxSoundSpeedDelay = 0.2f;
  float TickDelay = 1.0f;
  float StartTickSpeedUpTime = 20.0f;

  // A new setting needs a line here as well as a member, or it keeps its default whatever the
  // record says. The strings are the record's keys, so their spelling, "timeToDifuse" included,
  // has to match existing records.
  template <class F>
  void Fields(F& f) {
    GameTypeConfigObj::Fields(f);
    f("weaponsPrices", weaponsPrices);
    f("itemsPrices", itemsPrices);
    f("startBalance", startBalance);
    f("maxBalance", maxBalance);
    f("killReward", killReward);
    f("assistReward", assistReward);
    f("winReward", winReward);
    f("loseReward", loseReward);
    f("bombDetectionDistance", bombDetectionDistance);
    f("bombDetectionAngle", bombDetectionAngle);
    f("timeToDifuse", timeToDifuse);
    f("shoppingTime", shoppingTime);
    f("roundsCount", roundsCount);
    f("ExplosionRadius", ExplosionRadius);
    f("MaxSoundSpeedDelay", MaxSoundSpeedDelay);
    f("TickDelay", TickDelay);
    f("StartTickSpeedUpTime", StartTickSpeedUpTime);
  }
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

}  // namespace vexel
