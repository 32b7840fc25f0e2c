#pragma once
// One battle-pass level: the experience at which it opens and its rewards.
#include <string_view>

#include "game/data/FastInventar.h"
#include "game/data/InventarType.h"

namespace vexel {

// A reward set in an asset; typeItem none (-1) means no reward on that track.
struct ItemStruct {
  InventarType typeItem = InventarType::none;
  int indexItem = 0;
  int count = 1;
  bool IsStattrack = false;
  // The reward; a StatTrak weapon skin becomes the StatTrak copy of its skin.
  FastInventarCnt fi() const;
  FastInventarCnt fiRaw() const { return FastInventarCnt(typeItem, indexItem, count); }
  template <class F>
  void Fields(F& f) {
    f("typeItem", typeItem);
    f("indexItem", indexItem);
    f("count", count);
    f("IsStattrack", IsStattrack);
  }
};

struct BPCardParamsObj {
  static constexpr std::string_view kRecordType = "BPCardParamsObj";

  int id = 0;          // the card's index in its season, set when the season loads
  int experience = 0;  // total battle-pass experience at which the level is reached
  ItemStruct item;     // the free track's reward
  ItemStruct itemVIP;  // the pass track's reward
  bool Highlight = false;

  template <class F>
  void Fields(F& f) {
    f("id", id);
    f("experience", experience);
    f("item", item);
    f("itemVIP", itemVIP);
    f("Highlight", Highlight);
  }
};

}  // namespace vexel
