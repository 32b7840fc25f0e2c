#pragma once
// The player market's listings, in the player store's SQLite file: one row per
// skin put on sale, with its seller, price in hundredths of gold, state and
// times. Not thread-safe: the server calls it under its own lock.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace servers::backend {

// Listing states as the history answer sends them.
inline constexpr int kListingOnSale = 0, kListingSold = 1, kListingWithdrawn = 2;

struct Listing {
  int64_t id = 0;
  int64_t seller = 0;
  std::string sellerName;
  std::string skin;  // the skin's canonical code
  int64_t cents = 0;
  int state = kListingOnSale;
  int64_t time = 0;  // unix seconds it was put on sale
  int64_t buyer = 0;
};

// The open listings of one skin, as the market list groups them.
struct ListingGroup {
  std::string skin;
  int64_t count = 0;
  int64_t minCents = 0;
  int64_t newest = 0;
};

class MarketStore {
 public:
  // Makes the table in an open database (the player store's); false (logged) on failure.
  bool Open(sqlite3* db);

  // The new listing's id, 0 on failure.
  int64_t Add(int64_t seller, const std::string& sellerName, const std::string& skin, int64_t cents, int64_t now);
  std::optional<Listing> Find(int64_t id);
  // Moves an open listing to `state`; false when it was no longer open.
  bool Close(int64_t id, int state, int64_t buyer);
  int64_t OpenCount(int64_t seller);
  int64_t OpenCount();
  // Open listings by skin, newest first, at most `limit` skins.
  std::vector<ListingGroup> Groups(size_t limit);
  // One skin's open listings, cheapest first.
  std::vector<Listing> OfSkin(const std::string& skin, size_t limit);
  // What the player sold, put on sale or bought, newest first.
  std::vector<Listing> History(int64_t player, size_t limit);

 private:
  std::vector<Listing> Select(const char* sql, const std::string* text, int64_t number, size_t limit);
  sqlite3* db_ = nullptr;
};

// "12.50" (digits, then at most two decimals after a ".") in hundredths; nullopt
// for anything else or outside [0.02, 100000].
std::optional<int64_t> ParsePriceCents(std::string_view text);
// Hundredths as the two-decimal text of a price.
std::string PriceText(int64_t cents);
// What the seller gets of a price: the price divided by 1.25, to the nearest hundredth.
int64_t SellerShare(int64_t cents);

}  // namespace servers::backend
