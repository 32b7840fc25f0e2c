// A market list answer of 2,000 entries put into the market page's rows (the
// cells are made once and then reused), beside reading the same JSON alone.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/Json.h"
#include "game/ui/arsenal/cells/CellTesting.h"
#include "game/ui/arsenal/market/MarketDialogLinks.h"
#include "game/ui/shop/market/MarketInstall.h"
#include "game/ui/shop/market/MarketPage.h"
#include "game/ui/shop/market/MarketplaceMenu.h"
#include "game/ui/shop/widgets/MarketAnswers.h"

namespace {

// 2,000 entries over the catalogue's weapon skins, charms and gloves.
std::string Answer() {
  // 43 ids, so the 2,000 entries run through the list about 46 times and every id comes up under
  // many prices and counts.
  const int skins[] = {0, 1, 6, 7, 12, 13, 18, 19, 24, 25, 30, 31, 37, 38, 44, 45, 51, 52, 57, 58,
                       64, 65, 70, 71, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 90, 91, 92, 93, 99, 100, 101, 104, 105};
  nlohmann::json list = nlohmann::json::array();
  // Everything follows from i, so both benchmarks read the same text. i = 100 gives item 44 (100 %
  // 43 = 14), count 3, price 101.50 and a time on day 17 at 04:40.
  for (int i = 0; i < 2000; ++i) {
    char time[32];
    // Days run from 1 to 28, so each is valid, and the 19 characters with their terminator fit the
    // buffer.
    std::snprintf(time, sizeof time, "2025-01-%02d %02d:%02d:00", 1 + i % 28, i % 24, i % 60);
    list.push_back({{"item", std::to_string(skins[i % std::size(skins)])},
                    {"cnt", 1 + i % 7},
                    {"mp", std::to_string(1 + i % 500) + ".50"},
                    {"mxt", time}});
  }
  return list.dump();
}

struct Registered {
  Registered() {
    vexel::InstallArsenalMarketLinks();
    vexel::InstallShopMarketLinks();
  }
};

void BM_MarketListIntoRows(benchmark::State& state) {
  // The links are installed before CellWorld is made, so that the market page is there for Find to
  // return.
  Registered registered;
  vexel::testing::CellWorld w;
  auto* page = vexel::Plex2UI::Find<vexel::MarketPage>(vexel::MarketplaceMenu::kName);
  // The answer is written out once, before the loop, so producing the text is not timed.
  const std::string text = Answer();
  for (auto _ : state) {
    // Parsing is timed here as well as in the JSON benchmark, because a real answer has to be
    // parsed before the page can take it.
    const auto parsed = engine::ParseJson(text);
    page->onMarketList(*parsed);
    benchmark::DoNotOptimize(page);
  }
  // The registrations outlast this function's objects, so they are cleared for whatever runs next.
  vexel::UIRootBuilder::ClearRegistrations();
}
BENCHMARK(BM_MarketListIntoRows)->Unit(benchmark::kMillisecond);

void BM_MarketListJsonAlone(benchmark::State& state) {
  const std::string text = Answer();
  for (auto _ : state) {
    const auto parsed = engine::ParseJson(text);
    // The entries are read into plain values without touching a page, which leaves the cost of the
    // rows as the difference.
    auto entries = vexel::market::ReadMarketList(*parsed);
    benchmark::DoNotOptimize(entries);
  }
}
BENCHMARK(BM_MarketListJsonAlone)->Unit(benchmark::kMillisecond);

}  // namespace
