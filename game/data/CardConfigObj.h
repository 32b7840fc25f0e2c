#pragma once
// Card drop settings (kept with the other settings; no code reads them).
#include <string>
#include <string_view>
#include <vector>

namespace vexel {

struct CardConfigObj {
  static constexpr std::string_view kRecordType = "CardConfigObj";

  struct Money {
    float chance = 0.0f;
    std::vector<int> count;
    template <class F>
    void Fields(F& f) {
      f("chance", chance);
      f("count", count);
    }
  };
  struct Drop {
    std::string item;  // the item record's name
    float chance = 0.0f;
    int itemcount = 0;
    template <class F>
    void Fields(F& f) {
      f("item", item);
      f("chance", chance);
      f("itemcount", itemcount);
    }
  };

  Money money;
  std::vector<Drop> drop;

  template <class F>
  void Fields(F& f) {
    f("money", money);
    f("drop", drop);
  }
};

}  // namespace vexel
