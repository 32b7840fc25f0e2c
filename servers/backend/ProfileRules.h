#pragma once
// What the back end works out for itself instead of taking the client's word:
// the level an experience total gives (the client's own curve), and the text
// forms of quick slots and weapon setups that it checks against what the
// player owns. Pure functions; every text here comes from a client.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace servers::backend {

// Experience needed to reach `level`, the curve the client draws its level bar with.
int64_t ExpForLevel(int level);
// The level of an experience total, searched up to `maxLevel` (the client's `levelMaxAvail`).
int LevelForExp(int64_t exp, int maxLevel);

// Value of a server-code text (64 letters a digit, most significant first);
// nullopt for an empty text, a letter outside the alphabet or more than 6 letters.
std::optional<int64_t> DecodeServerCode(std::string_view text);
// `value` in server-code letters, at least `width` of them.
std::string EncodeServerCode(int64_t value, size_t width);

// One quick slot: an item kind (15 = empty) and its number.
struct QuickSlot {
  int kind = 15;
  int number = 0;
};
inline constexpr int kSlotEmpty = 15, kSlotItem = 3, kSlotWeapon = 4, kSlotSpecial = 7;

// The "$" form the client saves: the selected set letter, then 3 sets of 7
// slots of two letters each. nullopt unless exactly that.
struct QuickSlots {
  int selected = 0;
  std::vector<QuickSlot> slots;  // 21, set by set
};
std::optional<QuickSlots> ParseQuickSlots(std::string_view text);
std::string WriteQuickSlots(const QuickSlots& q);

// A weapon setup as sent: 1 value (the skin slot alone) or 7, joined by ";";
// each "-1", a decimal registry id or a skin code. nullopt otherwise.
std::optional<std::vector<std::string>> ParseSetup(std::string_view text);

// Items and counts as the experience-card exchange sends them ("i7;2;i8;1"):
// at most `maxKinds` pairs of an item text and a count of 1 to 100000; the
// counts of one item added. nullopt for anything else.
std::optional<std::vector<std::pair<int64_t, int64_t>>> ParseItemCounts(std::string_view text, size_t maxKinds);

// A whole decimal integer (optional "-"); nullopt for anything else.
std::optional<int64_t> ToInt(std::string_view text);
// The fields of a ";" list; "" gives none.
std::vector<std::string> SplitList(std::string_view text);
// Field `index` of a ";" list of integers, 0 when absent or no number.
int64_t ListInt(std::string_view list, size_t index);
// "2025-03-01 00:00:00" for unix seconds (UTC), the date form of the price data.
std::string DateText(int64_t unix);

}  // namespace servers::backend
