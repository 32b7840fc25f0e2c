#pragma once
// Joins the text forms of a list's elements, or of a map's key/value pairs.
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/base/Format.h"

namespace vexel {
namespace array_detail {

template <class T>
constexpr bool kIsPair = false;
template <class A, class B>
constexpr bool kIsPair<std::pair<A, B>> = true;

template <class Range>
constexpr bool kOfPairs = kIsPair<std::remove_cvref_t<decltype(*std::begin(std::declval<const Range&>()))>>;

// Integers in plain decimal, floating values in their shortest form, texts as they
// are, other types through their ToString().
template <class T>
std::string Text(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? "True" : "False";
  } else if constexpr (std::is_same_v<T, char>) {
    return std::string(1, v);
  } else if constexpr (std::is_integral_v<T>) {
    return std::to_string(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    return engine::ToInvariantString(v);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(v));
  } else {
    return v.ToString();
  }
}

}  // namespace array_detail

class ArrayExtensions {
 public:
  // Elements joined by `sep`; "" for an empty list.
  template <class Range>
    requires(!array_detail::kOfPairs<Range>)
  static std::string Implode(const Range& items, std::string_view sep) {
    std::string out;
    bool first = true;
    for (const auto& item : items) {
      if (!first) out += sep;
      first = false;
      out += array_detail::Text(item);
    }
    return out;
  }

  // key, sep, value for each pair, the pairs joined by `sep` too (1,5,2,7), in the
  // map's own order: pass an insertion-ordered list of pairs where that matters.
  template <class Map>
    requires array_detail::kOfPairs<Map>
  static std::string Implode(const Map& pairs, std::string_view sep) {
    std::string out;
    bool first = true;
    for (const auto& [key, value] : pairs) {
      if (!first) out += sep;
      first = false;
      out += array_detail::Text(key);
      out += sep;
      out += array_detail::Text(value);
    }
    return out;
  }
};

}  // namespace vexel
