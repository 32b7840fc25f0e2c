#pragma once
// The answer of a case opening (request 910): {"arr": "code;count;…",
// "money3"?: gold, "box"?: code}. The case screen, the case and box dialogs
// and the box menu read it with small differences (UnboxReader); each applies
// the won items to the profile in Vexel::GPS and reports first unlocks.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/FastInventar.h"

namespace vexel {

enum class UnboxReader { CaseScreen, Dialog, BoxMenu };

// One pair of "arr" as read, before it is applied.
struct UnboxPair {
  InventarType type = InventarType::none;
  int number = 0;        // the item's number; a weapon skin for one weapon carries (weapon + 1) << 16
  int count = 0;         // a "+N" count is N days in seconds
  int days = 0;          // N of a "+N" count, else 0
  int weaponIndex = -1;  // a weapon skin granted for one weapon
};

struct UnboxAnswer {
  std::vector<UnboxPair> pairs;
  std::optional<float> money3;
  FastInventar box = FastInventar::NONE;

  // nullopt (logged) when the text is no JSON object or has no "arr" text.
  // Pairs whose numbers fall outside their tables are dropped (logged).
  static std::optional<UnboxAnswer> Read(std::string_view text, UnboxReader reader);
};

// Applies a read answer to the profile (the gold balance first where the
// reader takes it, the box copy last) and gives the won entries in order. The
// unlock reports carry `unlockLabel`.
// The name a stopped strip shows for its prize: weapons, clothes and weapon
// skins have one; nullopt for the other kinds.
std::optional<std::string> PrizeName(FastInventar prize);

std::vector<FastInventarCnt> ApplyUnbox(const UnboxAnswer& answer, UnboxReader reader, std::string_view unlockLabel);

}  // namespace vexel
