/*
 * Describes a survival battle as loaded data: waves of monsters, bonus drops, and the timing and
 * respawn settings. Loading starts at ReadRecord, which hands the reader to Fields; that visits
 * the base class's fields and then this class's own, and the nested types list theirs in the same
 * way.
 */
#pragma once
#include <string>
#include <vector>

#include "game/data/GameTypeConfigObj.h"

namespace vexel {

// A bonus a killed monster may drop; the battle controller names it
// BattleControllerScript::DropBonus.
struct DropBonus {
  std::string name;
  float probability = 0.0f;
  template <class F>
  void Fields(F& f) {
    // The text is the key in the record, so renaming it cuts the member off from existing data.
    f("name", name);
    f("probability", probability);
  }
};

class SurvivalConfigObj : public GameTypeConfigObj {
 public:
  static constexpr std::string_view kRecordType = "SurvivalConfigObj";

  struct Zombies {
    std::string zombie;  // the monster record's name
    int count = 0;
    // The record names the monster asset by path ("monsters/Zombie"); its template goes by the last part.
    std::string templateName() const {
      // Only the last slash counts. A name without one is returned whole, and a name ending in one
      // gives empty text.
      const size_t cut = zombie.find_last_of('/');
      return cut == std::string::npos ? zombie : zombie.substr(cut + 1);
    }
    template <class F>
    void Fields(F& f) {
      f("zombie", zombie);
      f("count", count);
    }
  };
  struct Waves {
    std::vector<Zombies> zombies;
    int maxConcurrentZombies = 0;
    template <class F>
    void Fields(F& f) {
      f("zombies", zombies);
      f("maxConcurrentZombies", maxConcurrentZombies);
    }
  };

  std::vector<DropBonus> dropBonus;
  std::vector<Waves> waves;
  int maxConcurrentZombies = 5;
  float carRespItemsTime = 30.0f;
  float survivalMonsterSpawnDeltaTime = 1.0f;
  int maxWave = 10;
  float meleeDamageMul = 0.5f;
  int respHealthCount = 0;
  int respAmmoCount = 0;
  int respWeaponsCount = 0;

  template <class F>
  void Fields(F& f) {
    // This Fields hides the base's, so the base must be called by name or its settings would not
    // be read.
    GameTypeConfigObj::Fields(f);
    f("dropBonus", dropBonus);
    f("waves", waves);
    f("maxConcurrentZombies", maxConcurrentZombies);
    f("carRespItemsTime", carRespItemsTime);
    f("survivalMonsterSpawnDeltaTime", survivalMonsterSpawnDeltaTime);
    f("maxWave", maxWave);
    f("meleeDamageMul", meleeDamageMul);
    f("respHealthCount", respHealthCount);
    f("respAmmoCount", respAmmoCount);
    f("respWeaponsCount", respWeaponsCount);
  }
  // A template can't be virtual, so this override ties Fields to the record reader.
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

}  // namespace vexel
