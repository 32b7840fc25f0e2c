/*
 * Keeps the market's listings in one SQLite table and converts prices between text and hundredths.
 * Open has to come first, since it stores the connection that the other methods prepare their
 * statements on. Add creates a row in state 0, the queries for open listings filter on that state,
 * and Close moves a row out of it once; rows are never deleted, so History can still show them.
 */
#include "servers/backend/MarketStore.h"

#include <sqlite3.h>

#include "engine/base/Log.h"

namespace servers::backend {

namespace {

// Owns one prepared statement for the length of a scope. stmt stays null when there is no database
// or the SQL does not prepare, so callers test it before they bind or step. Copying is barred
// because two owners would finalize the same statement.
struct Query {
  Query(sqlite3* db, const char* sql) {
    if (db != nullptr) sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  }
  ~Query() { sqlite3_finalize(stmt); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  // Parameters count from 1, result columns from 0. SQLITE_TRANSIENT makes SQLite take its own
  // copy, so the text need not outlive the call.
  void Text(int i, const std::string& text) {
    sqlite3_bind_text(stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  // A NULL column reads as an empty string. The byte count is asked for after the text, so it
  // measures the UTF-8 form just fetched.
  std::string Column(int i) const {
    const auto* text = sqlite3_column_text(stmt, i);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt, i)))
                : std::string();
  }
  sqlite3_stmt* stmt = nullptr;
};

// Select reads these columns by position and fills Listing in its field order, so the three must
// change together.
constexpr const char* kColumns = "id, seller, seller_name, skin, cents, state, time, buyer";

}  // namespace

// The connection is borrowed and not closed here. The schema runs on every start: IF NOT EXISTS
// keeps the rows already stored, but it also leaves an existing table's columns as they are.
bool MarketStore::Open(sqlite3* db) {
  db_ = db;
  const char* schema =
      "CREATE TABLE IF NOT EXISTS listings (id INTEGER PRIMARY KEY AUTOINCREMENT, seller INTEGER NOT NULL,"
      " seller_name TEXT NOT NULL, skin TEXT NOT NULL, cents INTEGER NOT NULL, state INTEGER NOT NULL,"
      " time INTEGER NOT NULL, buyer INTEGER NOT NULL DEFAULT 0);"
      "CREATE INDEX IF NOT EXISTS listings_open ON listings (state, skin);"
      "CREATE INDEX IF NOT EXISTS listings_seller ON listings (seller);"
      "CREATE INDEX IF NOT EXISTS listings_buyer ON listings (buyer)";
  char* error = nullptr;
  if (db_ == nullptr || sqlite3_exec(db_, schema, nullptr, nullptr, &error) != SQLITE_OK) {
    engine::Log::Error("backend: cannot create the market table: " + std::string(error ? error : "no store"));
    sqlite3_free(error);
    return false;
  }
  return true;
}

int64_t MarketStore::Add(int64_t seller, const std::string& sellerName, const std::string& skin, int64_t cents,
                         int64_t now) {
  Query q(db_, "INSERT INTO listings (seller, seller_name, skin, cents, state, time) VALUES (?1, ?2, ?3, ?4, 0, ?5)");
  if (q.stmt == nullptr) return 0;
  sqlite3_bind_int64(q.stmt, 1, seller);
  q.Text(2, sellerName);
  q.Text(3, skin);
  sqlite3_bind_int64(q.stmt, 4, cents);
  sqlite3_bind_int64(q.stmt, 5, now);
  if (sqlite3_step(q.stmt) != SQLITE_DONE) {
    engine::Log::Error("backend: cannot store a listing: " + std::string(sqlite3_errmsg(db_)));
    return 0;
  }
  // This is the last insert of the whole connection, so no other insert may run on it between the
  // step and this call.
  return sqlite3_last_insert_rowid(db_);
}

// Shared by the queries that return full listings. The SQL must select kColumns and use ?1 for the
// key, bound from `text` when given and from `number` otherwise, and ?2 for the row limit. A
// statement that does not prepare gives an empty list.
std::vector<Listing> MarketStore::Select(const char* sql, const std::string* text, int64_t number, size_t limit) {
  std::vector<Listing> out;
  Query q(db_, sql);
  if (q.stmt == nullptr) return out;
  if (text) q.Text(1, *text);
  else sqlite3_bind_int64(q.stmt, 1, number);
  sqlite3_bind_int64(q.stmt, 2, static_cast<int64_t>(limit));
  while (sqlite3_step(q.stmt) == SQLITE_ROW)
    out.push_back({sqlite3_column_int64(q.stmt, 0), sqlite3_column_int64(q.stmt, 1), q.Column(2), q.Column(3),
                   sqlite3_column_int64(q.stmt, 4), sqlite3_column_int(q.stmt, 5), sqlite3_column_int64(q.stmt, 6),
                   sqlite3_column_int64(q.stmt, 7)});
  return out;
}

std::optional<Listing> MarketStore::Find(int64_t id) {
  // The id is unique; the LIMIT is there because Select binds a second parameter.
  const std::string sql = std::string("SELECT ") + kColumns + " FROM listings WHERE id = ?1 LIMIT ?2";
  auto found = Select(sql.c_str(), nullptr, id, 1);
  if (found.empty()) return std::nullopt;
  return found.front();
}

bool MarketStore::Close(int64_t id, int state, int64_t buyer) {
  // The test for state 0 and the change are one statement, so a listing closes only once: a second
  // call matches no row, sqlite3_changes gives 0 and the result is false.
  Query q(db_, "UPDATE listings SET state = ?2, buyer = ?3 WHERE id = ?1 AND state = 0");
  if (q.stmt == nullptr) return false;
  sqlite3_bind_int64(q.stmt, 1, id);
  sqlite3_bind_int(q.stmt, 2, state);
  sqlite3_bind_int64(q.stmt, 3, buyer);
  return sqlite3_step(q.stmt) == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

int64_t MarketStore::OpenCount(int64_t seller) {
  Query q(db_, "SELECT COUNT(*) FROM listings WHERE state = 0 AND seller = ?1");
  if (q.stmt == nullptr) return 0;
  sqlite3_bind_int64(q.stmt, 1, seller);
  return sqlite3_step(q.stmt) == SQLITE_ROW ? sqlite3_column_int64(q.stmt, 0) : 0;
}

int64_t MarketStore::OpenCount() {
  Query q(db_, "SELECT COUNT(*) FROM listings WHERE state = 0");
  return q.stmt != nullptr && sqlite3_step(q.stmt) == SQLITE_ROW ? sqlite3_column_int64(q.stmt, 0) : 0;
}

std::vector<ListingGroup> MarketStore::Groups(size_t limit) {
  std::vector<ListingGroup> out;
  // Open listings of one skin at 400 and 250 become one group with count 2 and lowest price 250.
  // The skin as second sort key fixes the order of groups with equal times.
  Query q(db_,
          "SELECT skin, COUNT(*), MIN(cents), MAX(time) FROM listings WHERE state = 0 GROUP BY skin"
          " ORDER BY MAX(time) DESC, skin LIMIT ?1");
  if (q.stmt == nullptr) return out;
  sqlite3_bind_int64(q.stmt, 1, static_cast<int64_t>(limit));
  while (sqlite3_step(q.stmt) == SQLITE_ROW)
    out.push_back({q.Column(0), sqlite3_column_int64(q.stmt, 1), sqlite3_column_int64(q.stmt, 2),
                   sqlite3_column_int64(q.stmt, 3)});
  return out;
}

std::vector<Listing> MarketStore::OfSkin(const std::string& skin, size_t limit) {
  // At equal prices the lower id, the earlier listing, comes first.
  const std::string sql =
      std::string("SELECT ") + kColumns + " FROM listings WHERE state = 0 AND skin = ?1 ORDER BY cents, id LIMIT ?2";
  return Select(sql.c_str(), &skin, 0, limit);
}

std::vector<Listing> MarketStore::History(int64_t player, size_t limit) {
  // Both uses of ?1 take the one bound player. Ids grow with each insert, so descending id means
  // newest first by listing, not by sale.
  const std::string sql = std::string("SELECT ") + kColumns +
                          " FROM listings WHERE seller = ?1 OR buyer = ?1 ORDER BY id DESC LIMIT ?2";
  return Select(sql.c_str(), nullptr, player, limit);
}

std::optional<int64_t> ParsePriceCents(std::string_view text) {
  const size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view part = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  // Six whole digits are enough for the top price and keep the sum far from overflow. A dot needs
  // a digit on both sides, so ".5" and "1." are refused.
  if (whole.empty() || whole.size() > 6 || part.size() > 2 || (dot != std::string_view::npos && part.empty()))
    return std::nullopt;
  int64_t cents = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    cents = cents * 10 + (c - '0');
  }
  cents *= 100;
  // The first decimal counts tens of hundredths, the second ones: "12.5" gives 1200 + 5 * 10 =
  // 1250.
  int64_t scale = 10;
  for (char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
    cents += (c - '0') * scale;
    scale /= 10;
  }
  if (cents < 2 || cents > 10000000) return std::nullopt;
  return cents;
}

// Expects zero or more. A fraction below 10 needs its leading zero: 2 becomes "0.02", not "0.2".
std::string PriceText(int64_t cents) {
  const int64_t fraction = cents % 100;
  return std::to_string(cents / 100) + (fraction < 10 ? ".0" : ".") + std::to_string(fraction);
}

// Dividing by 1.25 is multiplying by 4/5; adding 2 before the integer division rounds to the
// nearest: 400 gives 1602 / 5 = 320, and 2 gives 10 / 5 = 2.
int64_t SellerShare(int64_t cents) { return (cents * 4 + 2) / 5; }

}  // namespace servers::backend
