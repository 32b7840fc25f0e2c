#pragma once
// The back end's market answers as the screens read them: the market list,
// one skin's listings, the trade history and the craft result. Each reader
// takes at most kMaxElements elements and kMaxText bytes of any text; a bad
// number reads as 0 and a non-finite price as 0.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vexel::market {

inline constexpr size_t kMaxElements = 5000;
inline constexpr size_t kMaxText = 64;
inline constexpr size_t kMaxSellerName = 32;  // characters, after markup is removed

// 1800: one skin on sale.
struct ListEntry {
  std::string item;  // skin code
  int cnt = 0;
  float mp = 0.0f;
  std::string mxt;
};
std::vector<ListEntry> ReadMarketList(const nlohmann::json& answer);

// 1803: one listing.
struct Listing {
  float price = 0.0f;
  std::int64_t id = 0;
  std::optional<std::string> seller;  // markup removed, cut to 32 characters
};
std::vector<Listing> ReadMarketItemList(const nlohmann::json& answer);

// 1804: the history page.
struct HistoryEntry {
  std::string item;
  std::int64_t id = 0;
  float price = 0.0f;
  int state = 0;
  std::optional<std::int64_t> p0;  // the seller's id, when it reads as a number
  std::string seller;
};
struct History {
  std::optional<float> money3;  // with "prow"
  std::vector<HistoryEntry> items;
};
History ReadMarketHistory(const nlohmann::json& answer);

// 1805: the crafted skin's code and the money after the craft.
struct CraftResult {
  std::optional<std::string> sid;
  std::optional<int> m1;
};
CraftResult ReadMarketCraft(const nlohmann::json& answer);

// A seller name from another player as it may be shown.
std::string SellerName(const std::string& raw);

}  // namespace vexel::market
