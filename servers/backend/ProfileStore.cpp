/*
 * Keeps players in one SQLite table, a row each, with the profile stored as plain text. Open has
 * to come first, since the other calls return an empty result, 0 or false while there is no
 * connection. Lookups go through FindBy and changes to existing rows through Run, each with a
 * Statement that lives for one call.
 */
#include "servers/backend/ProfileStore.h"

#include <sqlite3.h>

#include "engine/base/Log.h"

namespace servers::backend {

namespace {

// Owns one prepared statement and finalizes it on every way out of a method. A failed prepare
// leaves `stmt` null, which callers test before binding; finalizing null does nothing. Copying is
// deleted because two owners would finalize the same statement twice.
struct Statement {
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  ~Statement() { sqlite3_finalize(stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* stmt = nullptr;
};

std::string Column(sqlite3_stmt* s, int i) {
  const auto* text = sqlite3_column_text(s, i);
  // SQL NULL becomes an empty string. The byte count is asked for after the text, so it measures
  // the UTF-8 form, and taking it keeps any zero bytes inside the value.
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, i)))
              : std::string();
}

void Bind(sqlite3_stmt* s, int i, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive the call.
  // Parameters count from 1, while columns count from 0.
  sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

ProfileStore::~ProfileStore() {
  if (db_ != nullptr) sqlite3_close(db_);
}

bool ProfileStore::Open(const std::string& path) {
  // SQLite normally sets the handle even when opening fails; that is why the message can be read
  // from it, and why the destructor still closes it.
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
    engine::Log::Error("backend: cannot open the player store: " + std::string(sqlite3_errmsg(db_)));
    return false;
  }
  // A statement that meets another connection's lock retries for up to 2000 ms before it fails.
  sqlite3_busy_timeout(db_, 2000);
  const char* schema =
      "CREATE TABLE IF NOT EXISTS players (id INTEGER PRIMARY KEY, uid TEXT NOT NULL UNIQUE,"
      " secret_hash TEXT NOT NULL, token_hash TEXT NOT NULL, profile TEXT NOT NULL)";
  char* error = nullptr;
  if (sqlite3_exec(db_, schema, nullptr, nullptr, &error) != SQLITE_OK) {
    engine::Log::Error("backend: cannot create the player table: " + std::string(error ? error : "?"));
    sqlite3_free(error);
    return false;
  }
  return true;
}

std::optional<StoredPlayer> ProfileStore::FindBy(const char* sql, const std::string* text, int64_t number) {
  if (db_ == nullptr) return std::nullopt;
  Statement st(db_, sql);
  if (st.stmt == nullptr) return std::nullopt;
  // Either the text or the number is bound as ?1; `number` is ignored when there is a text.
  if (text) Bind(st.stmt, 1, *text);
  else sqlite3_bind_int64(st.stmt, 1, number);
  // No matching row and a failed read both end here, so the caller can't tell them apart.
  if (sqlite3_step(st.stmt) != SQLITE_ROW) return std::nullopt;
  // The column numbers follow the SELECT lists of both callers, so all three must change together.
  return StoredPlayer{sqlite3_column_int64(st.stmt, 0), Column(st.stmt, 1), Column(st.stmt, 2), Column(st.stmt, 3),
                      Column(st.stmt, 4)};
}

std::optional<StoredPlayer> ProfileStore::FindByUid(const std::string& uid) {
  return FindBy("SELECT id, uid, secret_hash, token_hash, profile FROM players WHERE uid = ?1", &uid, 0);
}

std::optional<StoredPlayer> ProfileStore::FindById(int64_t id) {
  return FindBy("SELECT id, uid, secret_hash, token_hash, profile FROM players WHERE id = ?1", nullptr, id);
}

int64_t ProfileStore::Create(const std::string& uid, const std::string& secretHash, const std::string& tokenHash,
                             const std::string& profile) {
  if (db_ == nullptr) return 0;
  // The id is worked out inside the insert itself: an empty table gives MAX(1000, 0) + 1 = 1001,
  // and a highest id of 1005 gives 1006. So 0 is free to mean failure.
  Statement st(db_,
               "INSERT INTO players (id, uid, secret_hash, token_hash, profile)"
               " VALUES ((SELECT MAX(1000, IFNULL(MAX(id), 0)) + 1 FROM players), ?1, ?2, ?3, ?4)");
  if (st.stmt == nullptr) return 0;
  Bind(st.stmt, 1, uid);
  Bind(st.stmt, 2, secretHash);
  Bind(st.stmt, 3, tokenHash);
  Bind(st.stmt, 4, profile);
  // A uid that is already stored breaks the UNIQUE rule and comes out here as 0.
  if (sqlite3_step(st.stmt) != SQLITE_DONE) {
    engine::Log::Error("backend: cannot store a new player: " + std::string(sqlite3_errmsg(db_)));
    return 0;
  }
  // `id` is the INTEGER PRIMARY KEY and so the rowid itself, which makes this the new player's id.
  return sqlite3_last_insert_rowid(db_);
}

bool ProfileStore::Run(const char* sql, const std::string* text, int64_t number) {
  if (db_ == nullptr) return false;
  Statement st(db_, sql);
  if (st.stmt == nullptr) return false;
  // The id is always ?1 and the optional text ?2, so each statement passed in must number them
  // that way.
  sqlite3_bind_int64(st.stmt, 1, number);
  if (text) Bind(st.stmt, 2, *text);
  if (sqlite3_step(st.stmt) != SQLITE_DONE) {
    engine::Log::Error("backend: cannot write the player store: " + std::string(sqlite3_errmsg(db_)));
    return false;
  }
  // An unknown id is no SQL error: the statement runs, changes 0 rows and gives false.
  return sqlite3_changes(db_) == 1;
}

bool ProfileStore::SetToken(int64_t id, const std::string& tokenHash) {
  return Run("UPDATE players SET token_hash = ?2 WHERE id = ?1", &tokenHash, id);
}

bool ProfileStore::SaveProfile(int64_t id, const std::string& profile) {
  return Run("UPDATE players SET profile = ?2 WHERE id = ?1", &profile, id);
}

bool ProfileStore::Delete(int64_t id) { return Run("DELETE FROM players WHERE id = ?1", nullptr, id); }

}  // namespace servers::backend
