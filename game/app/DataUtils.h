#pragma once
// Unix times, pair lists, digit reading, expiry arithmetic and value equality for
// the profile and catalogue readers.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/Record.h"
#include "engine/value/Value.h"

namespace vexel::data {

// Date-times carry their kind in their type: UTC, or the device's local time.
using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;
using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

class DataUtils {
 public:
  // Seconds since 1970-01-01 00:00 UTC, fraction kept; a local time is first
  // taken from the device's time zone to UTC.
  static double DateTimeToUnixTimestamp(UtcTime dateTime);
  static double DateTimeToUnixTimestamp(LocalTime dateTime);
  // The instant that many seconds after the epoch, to the millisecond. A value
  // outside the years 1 to 9999 (or not a number) is logged and gives the epoch.
  static UtcTime UnixTimeStampToUTC(double unixTimeStamp);
  static LocalTime UnixTimeStampToDateTime(double unixTimeStamp);

  // "3;10;7;2" gives (3, 10), (7, 2). Strict: an absent text, an odd number of
  // fields or a field that is no integer is logged and gives nullopt.
  static std::optional<std::vector<std::pair<int, int>>> StringToKwp(std::optional<std::string_view> par1);

  // The decimal digits of the text as one number, everything else skipped
  // ("Assets12" gives 12, "x7-9" 79); wraps around past 32 bits.
  static int IntParseFast(std::string_view value);

  // Expiry arithmetic with 1 = permanent: a positive value gets `p` more seconds,
  // any other becomes the game time in whole seconds plus `p`.
  static int TimeAdd(int value, int p);
  // Unsigned: 1 stays, other non-zero values get `p`, 0 becomes game time plus `p`.
  static std::uint32_t TimeAdd(std::uint32_t value, std::uint32_t p);

  // Sorts in place and returns the median (the mean of the middle two, truncated,
  // for an even count; 0 for none).
  static int Median(std::span<int> median);

  // A copy: lists are copied element by element, shared records stay shared.
  template <class T>
  static T Clone(const T& obj) {
    return obj;
  }
  // Every field of `src` (as its record declares them) is copied into the field
  // of `dst` with the same name and type, if there is one.
  template <engine::Record Src, engine::Record Dst>
  static void CopyFileds(const Src& src, Dst& dst);

  // Same list (two absent ones included), or equal lengths and elements.
  template <class T>
  static bool ArraysEqual(const std::vector<T>* a1, const std::vector<T>* a2) {
    if (a1 == a2) return true;
    if (a1 == nullptr || a2 == nullptr) return false;
    return *a1 == *a2;
  }

  // Equal kinds and values, or two arrays of any array kinds whose elements are
  // pairwise equal with matching kinds (an Int 1 is no Long 1).
  static bool IsEqual(const engine::Value& o1, const engine::Value& o2);

  // "1,2,3" for {1, 2, 3} and ','.
  static std::string Join(std::span<const int> v, char sep);

 private:
  // Collects a record's fields by name, then hands them to the other side.
  struct FieldList {
    struct Entry {
      std::string_view name;
      std::type_index type;
      void* field;
    };
    std::vector<Entry> entries;
    template <class T>
    void operator()(std::string_view name, T& field) {
      entries.push_back({name, std::type_index(typeid(T)), &field});
    }
  };
  struct FieldCopier {
    const FieldList& from;
    template <class T>
    void operator()(std::string_view name, T& field) {
      for (const FieldList::Entry& e : from.entries) {
        if (e.name == name && e.type == std::type_index(typeid(T))) {
          field = *static_cast<const T*>(e.field);
          return;
        }
      }
    }
  };
};

template <engine::Record Src, engine::Record Dst>
void DataUtils::CopyFileds(const Src& src, Dst& dst) {
  Src source = src;  // Fields() is not const; read from a copy
  FieldList list;
  source.Fields(list);
  FieldCopier copier{list};
  dst.Fields(copier);
}

}  // namespace vexel::data
