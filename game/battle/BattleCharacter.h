#pragma once
// What the match controller reads of a player character, beside what hits
// need of it. The player character implements it once it lands; until then
// the battle's tests use testing/TestCharacter.
#include <cstdint>
#include <string>

#include "game/app/pawn/Pawn.h"
#include "game/combat/CombatCharacter.h"

namespace vexel {

class BattleCharacter : public Pawn, public CombatCharacter {
 public:
  Pawn& pawn() override { return *this; }
  // The actor number of the player this character belongs to.
  virtual int32_t ownerActor() const = 0;
  // This client's own player character (character type 0).
  virtual bool isLocalOwn() const = 0;
  virtual std::string playerName() const = 0;
  // Seconds of real time since a state last arrived (remote copies only).
  virtual float sinceLastUpdate() const { return 0.0f; }
  // Parks a remote copy out of sight.
  virtual void Ghetto() {}
  virtual void ShowName(bool /*show*/) {}

  int32_t frags = 0, kills = 0, deadTimes = 0, score = 0, fragsHelp = 0, levelIndex = 0, rating = 0;
  int32_t team = -1;
  // The local player's input is held while a menu is open.
  bool paused = false;
  std::string profileCustom;
  // Server time of the character's instantiation; -1 until stamped.
  double InstantiationTimestamp = -1, respawnTimeStamp = -1;

  int getTeam() override { return team; }
};

}  // namespace vexel
