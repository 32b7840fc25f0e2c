#pragma once
// A small networked character for the battle's tests until the player
// character lands: a view, an owner and the counters the table reads.
#include <string>

#include "game/battle/BattleCharacter.h"
#include "game/net/PhotonView.h"

namespace vexel::testing {

class TestCharacter : public BattleCharacter {
 public:
  int32_t owner = 0;
  bool local = false;
  std::string name = "player";
  float silentFor = 0;
  bool parked = false;
  bool nameShown = false;

  int32_t ownerActor() const override { return owner; }
  bool isLocalOwn() const override { return local; }
  std::string playerName() const override { return name; }
  float sinceLastUpdate() const override { return silentFor; }
  void Ghetto() override { parked = true; }
  void ShowName(bool show) override { nameShown = show; }
};

}  // namespace vexel::testing
