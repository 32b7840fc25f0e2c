#pragma once
// Decoders of the back end's short text answers to the battle-pass, mission
// and social-quest requests. Pure and total: any text gives a value or nullopt.
#include <optional>
#include <string_view>

namespace vexel {

// Request 4: "exp;gold", a whole experience and the gold balance ("." decimal
// point, 0 when it is no number). nullopt unless exactly two fields with a
// whole number first.
struct LevelUpAnswer {
  int exp = 0;
  float gold = 0;
};
std::optional<LevelUpAnswer> ParseLevelUpAnswer(std::string_view text);

// Request 36: "0" refuses; anything else is accepted (its JSON, when any, is
// the weapon-experience table).
bool UnlockAccepted(std::string_view text);

// Request 902: the reward was granted only on exactly "ok".
bool BonusTaken(std::string_view text);

}  // namespace vexel
