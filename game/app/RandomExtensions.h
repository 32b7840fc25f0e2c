#pragma once
// Shuffles: one seeded from the clock for each call, and one that every client
// repeats from the same code and length. Both take any contiguous collection
// (vector, array, span) and return it.
#include <chrono>
#include <cstdint>
#include <random>
#include <span>
#include <utility>

#include "game/app/CodeRandom.h"

namespace vexel {

class RandomExtensions {
 public:
  static constexpr std::uint32_t ra = CodeRandom::ra;
  static constexpr std::uint32_t rc = CodeRandom::rc;

  // Fisher-Yates from the end with a new generator for each call.
  template <class Range>
  static Range& Shuffle(Range& items) {
    auto view = std::span(items);
    if (view.size() < 2) return items;
    std::mt19937 generator(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                           std::random_device{}());
    for (size_t n = view.size(); n > 1;) {
      size_t k = std::uniform_int_distribution<size_t>(0, n - 1)(generator);
      --n;
      std::swap(view[n], view[k]);
    }
    return items;
  }

  // For i from the end down to 1: swap i with code mod length (always the full
  // length), then step the code. Same code, length and contents give the same order.
  template <class Range>
  static Range& ShuffleCode(Range& items, std::uint32_t code) {
    auto view = std::span(items);
    const size_t length = view.size();
    if (length <= 1) return items;
    for (size_t i = length - 1; i >= 1; --i) {
      size_t j = static_cast<size_t>(code % static_cast<std::uint64_t>(length));
      std::swap(view[i], view[j]);
      code = CodeRandom::Step(code);
    }
    return items;
  }
};

}  // namespace vexel
