/*
 * Converts item references and lists of them between text and kind-and-number values. TryParse
 * reads one reference, and ParseList walks a list with it, passing each count text to a count
 * reader that knows the reference's kind. Skin codes, server codes, stored end times and the
 * server clock are reached through one shared links table, which should be filled before such
 * texts are parsed; a missing parsing link is logged and replaced by a fallback. The Try forms
 * report a format error as nullopt, while Parse and the ParseMultiple functions log it and give
 * NONE or an empty list.
 */
#include "game/data/FastInventar.h"

#include <unicode/utf8.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "game/app/AuxFunc.h"
#include "game/app/DataUtils.h"
#include "game/app/StringExtensions.h"
#include "game/app/TryConvert.h"

namespace vexel {
namespace {

using data::TryConvert;

// A decimal integer with an optional sign and nothing else around it.
std::optional<int> StrictInt(std::string_view text) {
  // The empty test protects front() and back(). The range from '\t' to '\r' covers tab, line feed,
  // vertical tab, form feed and carriage return, so "w 3" and "w3 " are refused before the number
  // is read.
  if (text.empty() || text.front() == ' ' || text.back() == ' ' || (text.front() >= '\t' && text.front() <= '\r') ||
      (text.back() >= '\t' && text.back() <= '\r')) {
    return std::nullopt;
  }
  return TryConvert::ReadInt32(text);
}

// Decodes the character after the kind letter as UTF-8 and does not look at a single byte.
// Starting at index 1 is right because the letter, 'q' at the one call, takes one byte.
bool SecondIsDigit(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t i = 1;
  // A UTF-8 character takes at most four bytes, so 16 is ample, and the cap keeps the length
  // within int32_t.
  const int32_t length = static_cast<int32_t>(std::min<size_t>(text.size(), 16));
  if (i >= length) return false;
  UChar32 c = 0;
  U8_NEXT(s, i, length, c);
  // U8_NEXT gives a negative value for ill-formed text, which therefore counts as no digit.
  return c >= 0 && AuxFunc::IsDigit(static_cast<char32_t>(c));
}

void MissingLink(const char* what) { engine::Log::Error(std::string("item references: no ") + what + " installed"); }

int ToIntSaturated(double d) {
  if (std::isnan(d)) return 0;
  d = std::nearbyint(d);
  // The limits are tested before the cast, since converting an out-of-range double to int is
  // undefined.
  if (d <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (d >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(d);
}

int DecodeServerCode(std::string_view code) {
  const auto& decode = FastInventar::links().decodeServerCode;
  if (!decode) {
    MissingLink("server-code decoder");
    return 0;
  }
  return decode(code);
}

// Parts walked as reference [count] pairs; Count reads a count text for a reference.
template <class Cnt, class Count>
std::optional<std::vector<Cnt>> ParseList(std::string_view giftStr, bool hasCount, Count count) {
  std::vector<std::string_view> parts = StringExtensions::Split(giftStr, ';');
  std::vector<Cnt> out;
  // Two parts make one element when counts are present. Rounding up leaves room for a last
  // reference without a count: three parts reserve two elements.
  out.reserve(hasCount ? (parts.size() + 1) / 2 : parts.size());
  for (size_t i = 0; i < parts.size();) {
    std::optional<FastInventar> fi = FastInventar::TryParse(parts[i]);
    // One bad reference discards the elements already read, so callers never see a partial list.
    if (!fi) return std::nullopt;
    Cnt element(fi->Type, fi->Num, 0);
    if (hasCount && i + 1 < parts.size()) {
      // The count text is consumed without being tried as a reference: in "w3;q5" with counts, q5
      // is the count text of w3 and reads as 0.
      element.cnt = count(*fi, parts[i + 1]);
      i += 2;
    } else {
      if (hasCount) engine::Log::Warning("item list ends without a count: \"" + std::string(giftStr) + "\"");
      i += 1;
    }
    out.push_back(element);
  }
  return out;
}

}  // namespace

FastInventarLinks& FastInventar::links() {
  // Created on first use and shared by the whole process. The callbacks are read without a lock,
  // so install them before other threads parse.
  static FastInventarLinks links;
  return links;
}

std::optional<FastInventar> FastInventar::TryParse(std::string_view type) {
  if (type.empty()) return NONE;
  const char first = type.front();
  if (first == '$') return FastInventar(InventarType::money, 0);
  if (first == '*') return FastInventar(InventarType::coin, 0);
  // The Cyrillic letter takes two bytes in UTF-8, so it cannot be matched through the single char
  // in first.
  if (first == 'e' || type.substr(0, 2) == "\xD0\xB5") return FastInventar(InventarType::experience, 0);  // Latin e or Cyrillic ie
  const std::string_view rest = type.substr(1);
  InventarType strict = InventarType::none;
  switch (first) {
    case 'a': strict = InventarType::avatar; break;
    case 'c': strict = InventarType::dress; break;
    case 'k': strict = InventarType::skin; break;
    case 's': strict = InventarType::spec; break;
    case 'w': strict = InventarType::weapons; break;
    case 'q':
      if (rest.empty()) return std::nullopt;
      // A digit means a plain id and takes the strict path, so "q305" is skin 305 and "q1x" fails.
      // Anything else, such as "qAB", is a code that the registry turns into an id.
      if (SecondIsDigit(type)) {
        strict = InventarType::weaponSkin;
        break;
      }
      if (!links().internSkin) {
        MissingLink("weapon-skin registry");
        return FastInventar(InventarType::weaponSkin, 0);
      }
      return FastInventar(InventarType::weaponSkin, links().internSkin(rest));
    case 'i': return FastInventar(InventarType::items, TryConvert::ToInt32(rest, 0));
    // Reads the whole text, not rest, because there is no kind letter to remove: "17" is item 17,
    // and "x" is item 0.
    default: return FastInventar(InventarType::items, TryConvert::ToInt32(type, 0));  // "C3" included
  }
  // Reached by the kinds that left the switch with break; the others have already returned.
  std::optional<int> num = StrictInt(rest);
  if (!num) return std::nullopt;
  return FastInventar(strict, *num);
}

FastInventar FastInventar::Parse(std::string_view type) {
  if (std::optional<FastInventar> fi = TryParse(type)) return *fi;
  engine::Log::Error("bad item reference \"" + std::string(type) + "\"");
  return NONE;
}

std::optional<std::vector<FastInventarCnt>> FastInventar::TryParseMultiple(std::string_view giftStr, bool hasCount) {
  return ParseList<FastInventarCnt>(giftStr, hasCount, GetFICountFromString);
}

void FastInventar::LogListError(std::string_view list) {
  engine::Log::Error("bad item list \"" + std::string(list) + "\"");
}

std::vector<FastInventarCnt> FastInventar::ParseMultiple(std::string_view giftStr, bool hasCount) {
  if (auto list = TryParseMultiple(giftStr, hasCount)) return std::move(*list);
  LogListError(giftStr);
  return {};
}

std::vector<FastInventarCntFloat> FastInventar::ParseMultipleFloat(std::string_view giftStr, bool hasCount) {
  if (auto list = ParseList<FastInventarCntFloat>(giftStr, hasCount, GetFloatCountFromString)) return std::move(*list);
  LogListError(giftStr);
  return {};
}

std::optional<std::variant<FastInventar, FastInventarCnt>> FastInventar::ParseAuto(const std::vector<std::string>& arr,
                                                                                   int i, bool hasCount) {
  // The sign is tested before the cast, because -1 as size_t would be a huge index.
  if (i < 0 || static_cast<size_t>(i) >= arr.size()) return std::nullopt;
  std::optional<FastInventar> fi = TryParse(arr[static_cast<size_t>(i)]);
  if (!fi) return std::nullopt;
  if (hasCount) return *fi;
  return FastInventarCnt(fi->Type, fi->Num, 0);
}

// With "+30", an item that ends in 10 days gets an end 40 days from now, and one that ended 5 days
// ago gets 30 days from now.
double FastInventar::GetSpecItemEndTime(int specItemId, std::string_view daysStr) {
  const int days = TryConvert::ToInt32(daysStr, 0);
  const FastInventarLinks& l = links();
  double stored = 0;
  if (l.specItemEndTime) {
    stored = l.specItemEndTime(specItemId);
  } else {
    MissingLink("profile special-item table");
  }
  double nowSeconds = 0;
  if (l.serverUnixTime) {
    nowSeconds = l.serverUnixTime();
  } else {
    MissingLink("server clock");
    nowSeconds = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  }
  data::UtcTime current = data::DataUtils::UnixTimeStampToUTC(stored);
  data::UtcTime now = data::DataUtils::UnixTimeStampToUTC(nowSeconds);
  // A running item is extended from its end, an expired one from now.
  data::UtcTime base = current < now ? now : current;
  return data::DataUtils::DateTimeToUnixTimestamp(base + std::chrono::days(days));
}

int FastInventar::GetFICountFromString(FastInventar fi, std::string_view countStr) {
  // For kinds other than spec a leading plus has no special meaning, so "w2;+5" simply has count
  // 5. For a special item "+N" yields a Unix end time in place of a quantity.
  if (fi.Type != InventarType::spec) return TryConvert::ToInt32(countStr, 0);
  if (!countStr.empty() && countStr.front() == '+') return ToIntSaturated(GetSpecItemEndTime(fi.Num, countStr));
  return DecodeServerCode(countStr);
}

float FastInventar::GetFloatCountFromString(FastInventar fi, std::string_view countStr) {
  if (fi.Type != InventarType::spec) return TryConvert::ToFloat(countStr, 0.0f);
  return static_cast<float>(GetFICountFromString(fi, countStr));
}

std::string FastInventar::Serialize(const std::vector<FastInventar>& items) {
  const FastInventarLinks& l = links();
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ';';
    const FastInventar& fi = items[i];
    // StatTrak copies have client-local ids; their code is what travels.
    if (fi.Type == InventarType::weaponSkin && l.isStattrackSkin && l.isStattrackSkin(fi.Num)) {
      // The code is written after 'q', so "qAB" survives parsing and writing. If this lookup is
      // missing, control falls through to the numeric form below.
      if (l.customCodeById) {
        out += 'q';
        out += l.customCodeById(fi.Num);
        continue;
      }
      MissingLink("weapon-skin code lookup");
    }
    out += fi.ToString();
  }
  return out;
}

std::string FastInventar::ToString() const {
  return std::string(InventarTypeExtensions::ToShortString(Type)) + std::to_string(Num);
}

std::string FastInventarCnt::ToString() const { return fi.ToString() + ";" + std::to_string(cnt); }

std::string FastInventarCntFloat::ToString() const { return fi.ToString() + ";" + engine::ToInvariantString(cnt); }

}  // namespace vexel
