#pragma once
// The local player's result of one match, made by the battle controller and
// reported to the back end when the match ends.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/value/Value.h"
#include "game/data/GameType.h"

namespace vexel {

enum class EndGameType : std::int32_t { exit = 0, netError = 1, win = 2, lose = 3, draw = 4 };

struct EndGameStats {
  GameType gameType = GameType::shooter;
  EndGameType endGameType = EndGameType::exit;
  int playerExp = 0, deltaExp = 0;
  int playerFrags = 0, deltaFrags = 0;
  int deltaKills = 0;  // the character's kill counter, beside its frag counter
  int playerMoney1 = 0, deltaMoney = 0;
  int playerLevel = 0, newLevel = 0;
  std::vector<int> bonuses;                // count per in-battle bonus kind
  std::optional<std::map<int, int>> wexp;  // weapon experience gained, by weapon id
  int win = 0, place = 0, deadTimes = 0;
  int deltaRating = 0, oldRating = 0;
  std::optional<std::vector<engine::Value>> customProps;

  EndGameStats() = default;
  EndGameStats(int playerExp_, int deltaExp_, int playerFrags_, int deltaFrags_, int playerMoney1_, int deltaMoney_,
               int playerLevel_, int newLevel_, std::vector<int> bonuses_, int deltaKills_, int deltaRating_)
      : playerExp(playerExp_), deltaExp(deltaExp_), playerFrags(playerFrags_), deltaFrags(deltaFrags_),
        deltaKills(deltaKills_), playerMoney1(playerMoney1_), deltaMoney(deltaMoney_), playerLevel(playerLevel_),
        newLevel(newLevel_), bonuses(std::move(bonuses_)), deltaRating(deltaRating_) {}
};

}  // namespace vexel
