#pragma once
// Shuffles: one from a generator of this process's own, and one that every
// client repeats from the same code and length. Both take any contiguous
// collection (vector, array, span) and return it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "game/app/CodeRandom.h"

namespace vexel {

class RandomExtensions {
 public:
  static constexpr std::uint32_t ra = CodeRandom::ra;
  static constexpr std::uint32_t rc = CodeRandom::rc;

  // Fisher-Yates from the end, drawing on ShuffleDraw.
  template <class Range>
  static Range& Shuffle(Range& items) {
    auto view = std::span(items);
    if (view.size() < 2) return items;
    for (size_t n = view.size(); n > 1;) {
      size_t k = ShuffleDraw(n);
      --n;
      std::swap(view[n], view[k]);
    }
    return items;
  }

  // A uniform integer in [0, n) (0 for n < 2) from Shuffle's generator. It is
  // seeded from the clock, and again from the engine's shared sequence after
  // each seeding of that sequence (a match's start), so a seeded match's
  // shuffles repeat while the shared sequence itself is left alone.
  static size_t ShuffleDraw(size_t n);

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
