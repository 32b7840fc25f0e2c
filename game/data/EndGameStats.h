#pragma once
// The local player's result of one match, as the battle's end reports it.
namespace vexel {

struct EndGameStats {
  int playerExp = 0;  // experience earned in the match (a mission's score)
};

}  // namespace vexel
