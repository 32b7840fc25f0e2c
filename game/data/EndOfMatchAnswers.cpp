/*
 * Turns the back end's text answers into typed values and gives nullopt when a required part is
 * unreadable, so a caller never applies half an answer. The battle report is split at "^" and read
 * from both ends. The two reward answers are JSON: weapon totals are checked entry by entry, and
 * the card prizes are handed to FastInventar's list parser.
 */
#include "game/data/EndOfMatchAnswers.h"

#include <nlohmann/json.hpp>

#include "game/app/StringExtensions.h"
#include "game/app/TryConvert.h"

namespace vexel {
namespace {

using data::TryConvert;

// A prize list longer than any match gives is refused whole.
constexpr size_t kMaxPrizes = 64;

// An overlong token is dropped, not cut: 256 bytes pass, 257 give an empty string.
std::string Token(std::string_view text) {
  return text.size() <= kMaxRewardToken ? std::string(text) : std::string();
}

}  // namespace

std::optional<EndLevelAnswer> ReadEndLevelAnswer(std::string_view answer) {
  const auto parts = StringExtensions::Split(answer, '^');
  const size_t n = parts.size();
  const auto field = [&](size_t i) { return TryConvert::ReadInt32(parts[i]); };
  // The size test must come first, because field() indexes parts unchecked. An unreadable status
  // becomes 1 and is refused like any other non-zero status.
  if (n < 6 || field(0).value_or(1) != 0) return std::nullopt;
  const auto exp = field(2), frags = field(3), money = field(4), level = field(5);
  if (!exp || !frags || !money || !level) return std::nullopt;
  // Gifts and tokens are counted from the end, so added middle fields do not shift them. With ten
  // fields, field 6 is the rating and parts 7, 8 and 9 are the gifts and the two tokens.
  EndLevelAnswer out{*exp, *frags, *money, *level, n > 6, n > 6 ? field(6) : std::nullopt,
                     std::string(parts[n - 3]), Token(parts[n - 2]), Token(parts[n - 1])};
  return out;
}

std::optional<std::vector<std::pair<size_t, int>>> ReadWeaponExpAnswer(std::string_view answer, size_t weaponCount) {
  if (answer.empty() || answer == "null") return std::nullopt;
  // With exceptions off, malformed JSON gives a discarded value, which then fails the is_object
  // test.
  const nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  std::vector<std::pair<size_t, int>> updates;
  for (const auto& [key, value] : j.items()) {
    if (!key.starts_with("Lw")) continue;
    // Text after the first underscore is ignored, so "Lw7_2" means weapon 7.
    const auto id = TryConvert::ReadInt32(StringExtensions::Split(std::string_view(key).substr(2), '_')[0]);
    // Integers go through text so that ReadInt32 applies its int range check: 9999999999 is
    // refused, not narrowed. A fraction such as 1.5 becomes an empty text and is refused too.
    const std::optional<int> exp = value.is_number_integer()
                                       ? TryConvert::ReadInt32(std::to_string(value.get<int64_t>()))
                                       : TryConvert::ReadInt32(value.is_string() ? value.get<std::string>() : "");
    // A bad entry leaves every weapon as it was.
    if (!id || !exp || *id < 0 || static_cast<size_t>(*id) >= weaponCount) return std::nullopt;
    updates.emplace_back(static_cast<size_t>(*id), *exp);
  }
  return updates;
}

std::optional<std::vector<FastInventarCnt>> ReadExtraCardsAnswer(std::string_view answer) {
  if (answer.empty()) return std::vector<FastInventarCnt>{};
  const nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
  if (!j.is_object() || !j.contains("gift") || !j["gift"].is_string()) return std::nullopt;
  auto list = FastInventar::TryParseMultiple(j["gift"].get<std::string>(), true);
  if (list && list->size() > kMaxPrizes) return std::nullopt;
  return list;
}

}  // namespace vexel
