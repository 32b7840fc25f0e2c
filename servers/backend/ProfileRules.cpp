/*
 * Turns client texts into checked numbers and lists and writes some of them back, and computes the
 * level curve in both directions. SplitList, ToInt and DecodeServerCode are the base on which the
 * larger parsers stand. Those parsers refuse a whole text with nullopt at the first bad field,
 * while ListInt falls back to 0. Nothing is shared between calls.
 */
#include "servers/backend/ProfileRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

namespace servers::backend {

namespace {

// A letter's position is its digit value: '0' is 0, 'q' is 10, 'a' is 20, 'N' is 60 and '_' is 63.
// Reordering the letters would change the meaning of every saved code.
constexpr std::string_view kLetters = "0123456789qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM-_";
constexpr size_t kSets = 3, kSlotsPerSet = 7;

}  // namespace

std::optional<int64_t> ToInt(std::string_view text) {
  int64_t v = 0;
  const auto* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  // from_chars stops at the first character that doesn't fit, so "12x" is caught by `p != end`; a
  // number too large for 64 bits is caught by `ec`.
  if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
  return v;
}

int64_t ExpForLevel(int level) {
  // In single precision and in this order, as the client computes it; the
  // default rounding mode rounds halves to even, as the client does.
  const float l = static_cast<float>(std::max(level, 0));
  float e = 700.0f * l;
  // Each extra term is zero at the level where it starts, so the curve has no jump there. Level 21
  // gives 14700 + 2000 + 108300 = 125000.
  if (l >= 40) e += 4000.0f * (l - 40) * (l - 40);
  if (l >= 20) e += 2000.0f * (l - 20) * (l - 20);
  if (l >= 2) e += 300.0f * (l - 2) * (l - 2);
  return static_cast<int64_t>(std::nearbyint(e));
}

int LevelForExp(int64_t exp, int maxLevel) {
  exp = std::max<int64_t>(exp, 0);
  int level = 0;
  // Looks for the level whose range holds `exp`: 200000 lies between 194000 for level 24 and
  // 226200 for level 25, so it gives 24. A total past the curve's end runs out of the loop with
  // `maxLevel`.
  for (; level < maxLevel; ++level)
    if (ExpForLevel(level) <= exp && exp < ExpForLevel(level + 1)) return level;
  return level;
}

std::optional<int64_t> DecodeServerCode(std::string_view text) {
  // Six letters of 6 bits each make at most 36 bits, so the sum below can't overflow.
  if (text.empty() || text.size() > 6) return std::nullopt;
  int64_t v = 0;
  for (char c : text) {
    const size_t digit = kLetters.find(c);
    if (digit == std::string_view::npos) return std::nullopt;
    // For "a3" the value goes from 0 to 20, then to 20 * 64 + 3 = 1283.
    v = v * 64 + static_cast<int64_t>(digit);
  }
  return v;
}

std::string EncodeServerCode(int64_t value, size_t width) {
  std::string out;
  // Digits come out lowest first and are put in front: 3840 gives '0', then 'N', so "N0". Zero
  // skips the loop and is all padding; a value needing more than `width` letters isn't cut.
  for (; value > 0; value /= 64) out.insert(out.begin(), kLetters[static_cast<size_t>(value % 64)]);
  while (out.size() < width) out.insert(out.begin(), '0');
  return out;
}

std::optional<QuickSlots> ParseQuickSlots(std::string_view text) {
  // 2 + 3 * 7 * 2 = 44 characters, so the loop below always finds whole pairs.
  if (text.size() != 2 + kSets * kSlotsPerSet * 2 || text[0] != '$') return std::nullopt;
  QuickSlots q;
  const auto selected = DecodeServerCode(text.substr(1, 1));
  if (!selected || *selected >= static_cast<int64_t>(kSets)) return std::nullopt;
  q.selected = static_cast<int>(*selected);
  for (size_t at = 2; at < text.size(); at += 2) {
    const auto v = DecodeServerCode(text.substr(at, 2));
    if (!v) return std::nullopt;
    // Two letters carry 12 bits, the upper 4 for the kind and the lower 8 for the number: "uu" is
    // 1040, which is kind 4 and number 16.
    q.slots.push_back({static_cast<int>(*v >> 8), static_cast<int>(*v & 255)});
  }
  return q;
}

std::string WriteQuickSlots(const QuickSlots& q) {
  std::string out = "$" + EncodeServerCode(q.selected, 1);
  // The masks hold the value to at most 4095, the largest that fits in two letters; a wider one
  // would shift the slots after it.
  for (const QuickSlot& s : q.slots) out += EncodeServerCode((s.kind & 15) << 8 | (s.number & 255), 2);
  return out;
}

std::optional<std::vector<std::string>> ParseSetup(std::string_view text) {
  std::vector<std::string> values = SplitList(text);
  if (values.size() != 1 && values.size() != kSlotsPerSet) return std::nullopt;
  for (const std::string& v : values) {
    // A registry id, or a skin code of a run-time copy (a few server-code letters).
    const bool number = ToInt(v) && v.size() <= 6;
    // An empty field fails both tests, so "1;;3;4;5;6;7" is refused even though it has seven
    // fields.
    if (!number && !DecodeServerCode(v)) return std::nullopt;
  }
  return values;
}

std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t start = 0;
  for (size_t semi; (semi = text.find(';', start)) != std::string_view::npos; start = semi + 1)
    out.emplace_back(text.substr(start, semi - start));
  // What follows the last ";" is a field too, even when empty: "1;" gives "1" and "".
  out.emplace_back(text.substr(start));
  return out;
}

int64_t ListInt(std::string_view list, size_t index) {
  const auto fields = SplitList(list);
  return index < fields.size() ? ToInt(fields[index]).value_or(0) : 0;
}

std::string DateText(int64_t unix) {
  const time_t t = static_cast<time_t>(unix);
  tm parts{};
  // gmtime_r fills the caller's struct instead of a shared static one, so threads can call this at
  // once.
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

std::optional<std::vector<std::pair<int64_t, int64_t>>> ParseItemCounts(std::string_view text, size_t maxKinds) {
  const std::vector<std::string> fields = SplitList(text);
  // `maxKinds` limits the pairs as sent, before equal items are merged.
  if (fields.empty() || fields.size() % 2 != 0 || fields.size() > 2 * maxKinds) return std::nullopt;
  std::vector<std::pair<int64_t, int64_t>> out;
  for (size_t i = 0; i < fields.size(); i += 2) {
    // The length test refuses a bare "i"; "i-1" does parse, and is refused below as negative.
    const auto item = fields[i].size() > 1 && fields[i][0] == 'i' ? ToInt(fields[i].substr(1)) : std::nullopt;
    const auto count = ToInt(fields[i + 1]);
    if (!item || *item < 0 || !count || *count < 1 || *count > 100000) return std::nullopt;
    auto same = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first == *item; });
    // The limit of 100000 holds for each pair, so a merged count can exceed it.
    if (same != out.end()) same->second += *count;
    else out.emplace_back(*item, *count);
  }
  return out;
}

}  // namespace servers::backend
