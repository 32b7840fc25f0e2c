#pragma once
// The packed gift lists a character is sent ("_GiveLotOfDrop"): an Int32
// count, then that many Int32 weapon ids, or that many (Int16 type, Int16
// item, Int16 count) triples; an Int16 after the count marks the item form.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/value/Value.h"
#include "game/data/FastInventar.h"

namespace vexel {

struct GiftList {
  static constexpr int32_t kMaxEntries = 10;
  bool items = false;
  std::vector<int32_t> weapons;
  std::vector<FastInventarCnt> entries;

  static engine::ValueArray PackWeapons(const std::vector<FastInventar>& weapons);
  static engine::ValueArray PackItems(const std::vector<FastInventarCnt>& items);
  // The list read and bounded: at most 10 entries; weapons of the catalogue;
  // items that are consumables of the catalogue, each 1 up to the item's use
  // limit. Nullopt for anything else, short or of another kind.
  static std::optional<GiftList> Read(const engine::ValueArray& list);
};

}  // namespace vexel
