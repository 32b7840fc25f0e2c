#pragma once
// The reference to any owned, granted or rewarded thing: a kind and a number, with
// the one-letter text form the back end, the profile, task and case tables and
// analytics exchange ("w12" weapon 12, "q305" weapon skin 305, "$0" money).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "game/app/StringExtensions.h"
#include "game/data/InventarType.h"

namespace vexel {

struct FastInventarCnt;
struct FastInventarCntFloat;

// What parsing and writing references needs from the weapon-skin registry, the
// server clock and code text and the profile. Each owner installs its part when
// it starts; a missing part is logged and gives 0, false or "".
struct FastInventarLinks {
  std::function<int(std::string_view code)> internSkin;           // WeaponSkins.Intern
  std::function<bool(int skinId)> isStattrackSkin;                 // WeaponSkins.IsStattrackSkin
  std::function<std::string(int skinId)> customCodeById;           // WeaponSkins.GetCustomCodeById
  std::function<int(std::string_view code)> decodeServerCode;      // ServerScript.DecodeServerCode
  std::function<double()> serverUnixTime;                          // ServerScript.UnixTime
  std::function<double(int specItemId)> specItemEndTime;           // GameParamsScript.inventarSpecItems
};

struct FastInventar {
  InventarType Type = InventarType::none;
  std::int32_t Num = 0;

  constexpr FastInventar() = default;
  constexpr FastInventar(InventarType type, std::int32_t num) : Type(type), Num(num) {}
  constexpr FastInventar(std::int32_t type, std::int32_t num) : Type(static_cast<InventarType>(type)), Num(num) {}

  // The "no item" value lookups and parsers give instead of failing.
  static const FastInventar NONE;

  static FastInventarLinks& links();

  // One reference from its text. A kind letter (a c k s w q) followed by no
  // decimal integer is a format error: TryParse gives nullopt, Parse logs it and
  // gives NONE. Other bad texts are no error: an empty text is NONE, an unknown
  // letter or a bare number is an item (0 when unreadable).
  static std::optional<FastInventar> TryParse(std::string_view type);
  static FastInventar Parse(std::string_view type);

  // A ";" list, with a count after each reference when `hasCount`. A format error
  // anywhere fails the whole list: TryParseMultiple gives nullopt, ParseMultiple
  // logs it and gives an empty list.
  static std::optional<std::vector<FastInventarCnt>> TryParseMultiple(std::string_view giftStr, bool hasCount);
  static std::vector<FastInventarCnt> ParseMultiple(std::string_view giftStr, bool hasCount);
  static std::vector<FastInventarCntFloat> ParseMultipleFloat(std::string_view giftStr, bool hasCount);

  // Element `i` of a split list: a FastInventar with the flag set, else a
  // FastInventarCnt with count 0 (nullopt on a format error or a bad index).
  static std::optional<std::variant<FastInventar, FastInventarCnt>> ParseAuto(const std::vector<std::string>& arr,
                                                                              int i, bool hasCount);
  // Every part of a ";" list through ParseAuto into T (counts are not skipped);
  // an element of the other type or a format error gives an empty list (logged).
  template <class T>
  static std::vector<T> ParseMultipleAs(std::string_view giftStr, bool hasCount);

  // The count texts of the list readers, by the reference's kind: special items
  // take "+N" days from their current end or a server-code text; others a number.
  static int GetFICountFromString(FastInventar fi, std::string_view countStr);
  static float GetFloatCountFromString(FastInventar fi, std::string_view countStr);
  // The unix time N days ("+N") after the later of the item's stored end and now.
  static double GetSpecItemEndTime(int specItemId, std::string_view daysStr);

  // The references joined by ";"; a StatTrak skin is written by its code.
  static std::string Serialize(const std::vector<FastInventar>& items);

  std::string ToString() const;
  // Type + 10 * Num, wrapping.
  std::int32_t GetHashCode() const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Type) + 10u * static_cast<std::uint32_t>(Num));
  }
  friend constexpr bool operator==(const FastInventar&, const FastInventar&) = default;

 private:
  static void LogListError(std::string_view list);
};

inline constexpr FastInventar FastInventar::NONE{InventarType::none, 0};

struct FastInventarCnt {
  FastInventar fi;
  std::int32_t cnt = 0;

  constexpr FastInventarCnt() = default;
  constexpr FastInventarCnt(InventarType type, std::int32_t num, std::int32_t count) : fi(type, num), cnt(count) {}

  // "w4;7"
  std::string ToString() const;
  // One element per entry, in the map's order, the entry's value as the count.
  template <class Map>
  static std::vector<FastInventarCnt> FromBonus(const Map& bonus) {
    std::vector<FastInventarCnt> out;
    for (const auto& [fi, count] : bonus) out.emplace_back(fi.Type, fi.Num, count);
    return out;
  }
  friend constexpr bool operator==(const FastInventarCnt&, const FastInventarCnt&) = default;
};

struct FastInventarCntFloat {
  FastInventar fi;
  float cnt = 0.0f;

  constexpr FastInventarCntFloat() = default;
  constexpr FastInventarCntFloat(InventarType type, std::int32_t num, std::int32_t count)
      : fi(type, num), cnt(static_cast<float>(count)) {}

  // "w4;2.5"
  std::string ToString() const;
};

template <class T>
std::vector<T> FastInventar::ParseMultipleAs(std::string_view giftStr, bool hasCount) {
  static_assert(std::is_same_v<T, FastInventar> || std::is_same_v<T, FastInventarCnt>);
  std::vector<std::string> parts;
  for (std::string_view part : StringExtensions::Split(giftStr, ';')) parts.emplace_back(part);
  std::vector<T> out;
  for (size_t i = 0; i < parts.size(); ++i) {
    auto element = ParseAuto(parts, static_cast<int>(i), hasCount);
    const T* typed = element ? std::get_if<T>(&*element) : nullptr;
    if (typed == nullptr) {
      LogListError(giftStr);
      return {};
    }
    out.push_back(*typed);
  }
  return out;
}

}  // namespace vexel

template <>
struct std::hash<vexel::FastInventar> {
  size_t operator()(const vexel::FastInventar& fi) const { return static_cast<size_t>(fi.GetHashCode()); }
};
