#include "engine/prefs/Prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>
#include <variant>

#include "engine/base/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;  // index = kind column

// Far above any preference; keeps lengths inside SQLite's int sizes.
constexpr size_t kMaxBytes = 16 << 20;

constexpr std::string_view kSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA user_version = 1;";

class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { Reset(); }

  bool Prepare(sqlite3* db, std::string_view sql) {
    Reset();
    return sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) == SQLITE_OK;
  }
  void Reset() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  sqlite3_stmt* get() const { return stmt_; }

  // Runs a statement that returns no rows and leaves it ready for new bindings.
  int Run() {
    int rc = sqlite3_step(stmt_);
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    return rc == SQLITE_ROW ? SQLITE_DONE : rc;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Binds ?1 key, ?2 kind, ?3 value.
void BindRow(sqlite3_stmt* stmt, std::string_view key, const Value& value) {
  BindText(stmt, 1, key);
  sqlite3_bind_int(stmt, 2, static_cast<int>(value.index()));
  if (auto* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(stmt, 3, *i);
  } else if (auto* f = std::get_if<float>(&value)) {
    sqlite3_bind_double(stmt, 3, *f);
  } else {
    BindText(stmt, 3, std::get<std::string>(value));
  }
}

std::string ColumnText(sqlite3_stmt* stmt, int index) {
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, index))) : std::string();
}

// Busy or out of memory says nothing about the file, so it is not moved aside.
bool IsTransient(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
}

enum class OpenResult { Ok, Corrupt, Failed };

class Store {
 public:
  Store() = default;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  ~Store() { Close(); }

  bool Open(const std::string& path);
  void Close();
  void EnsureOpen() {
    if (!open_) Open(Prefs::DefaultPath());
  }

  const Value* Find(std::string_view key) {
    EnsureOpen();
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : &it->second;
  }
  void Put(std::string_view key, Value value);
  void Erase(std::string_view key);
  void EraseAll();
  bool Save();
  const std::string& path() const { return path_; }

 private:
  OpenResult Connect(const std::string& path, std::string& why);
  OpenResult Load(std::string& why);
  bool Exec(std::string_view sql);
  void Write(Statement& stmt, std::string_view what);
  bool Rewrite();
  void Disconnect();

  sqlite3* db_ = nullptr;
  Statement put_, erase_, eraseAll_;
  std::map<std::string, Value, std::less<>> cache_;
  std::string path_;
  bool open_ = false;
  bool resync_ = false;  // a write failed: the file no longer matches the cache
};

// Renames the store and its WAL companions to <path>.corrupt-<unix time> so nothing of
// the bad file is lost and no stale WAL is replayed into the new store.
bool MoveAside(const std::string& path, std::string& aside) {
  std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec) && n < 100; ++n) aside = base + "-" + std::to_string(n);
  fs::rename(path, aside, ec);
  if (ec) return false;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::string companion = path + suffix;
    if (!fs::exists(companion, ec)) continue;
    fs::rename(companion, aside + suffix, ec);
    if (ec && !fs::remove(companion, ec)) return false;
  }
  return true;
}

bool Store::Open(const std::string& path) {
  Close();
  open_ = true;
  if (path.empty()) {
    Log::Error("prefs: no place for the preference store (neither VEXEL_PREFS, XDG_DATA_HOME nor HOME is set); "
               "preferences are kept in memory only");
    return false;
  }
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (ec) {
    Log::Error("prefs: cannot create the folder " + parent.string() + " (" + ec.message() +
               "); preferences are kept in memory only");
    return false;
  }

  std::string why;
  OpenResult result = Connect(path, why);
  if (result == OpenResult::Corrupt) {
    std::string aside;
    if (!MoveAside(path, aside)) {
      Log::Error("prefs: store " + path + " is unusable (" + why +
                 ") and cannot be moved aside; preferences are kept in memory only");
      return false;
    }
    Log::Error("prefs: store " + path + " is unusable (" + why + "); moved it to " + aside +
               " and started an empty store");
    result = Connect(path, why);
  }
  if (result != OpenResult::Ok) {
    Log::Error("prefs: cannot open store " + path + " (" + why + "); preferences are kept in memory only");
    return false;
  }
  path_ = path;
  return true;
}

OpenResult Store::Connect(const std::string& path, std::string& why) {
  auto fail = [&](int rc) {
    why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    Disconnect();
    return IsTransient(rc) ? OpenResult::Failed : OpenResult::Corrupt;
  };
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    std::error_code ec;
    bool exists = fs::exists(path, ec);
    OpenResult result = fail(rc);
    return exists ? result : OpenResult::Failed;  // nothing to move aside
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 250);

  // Reading the header and every page catches a file that is not a database or is damaged.
  {
    Statement check;
    if (!check.Prepare(db_, "PRAGMA quick_check")) return fail(sqlite3_errcode(db_));
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return fail(rc);
    std::string verdict = ColumnText(check.get(), 0);
    if (verdict != "ok") {
      Disconnect();
      why = "integrity check failed: " + verdict.substr(0, 200);
      return OpenResult::Corrupt;
    }
  }

  OpenResult loaded = Load(why);
  if (loaded != OpenResult::Ok) {
    Disconnect();
    return loaded;
  }

  // WAL with synchronous=NORMAL: a commit is a write to the WAL without fsync, so it
  // is cheap and survives the process dying; the checkpoint in Save() syncs. Where
  // WAL is not available (no shared memory) every commit syncs instead.
  {
    Statement mode;
    if (!mode.Prepare(db_, "PRAGMA journal_mode = WAL")) return fail(sqlite3_errcode(db_));
    rc = sqlite3_step(mode.get());
    if (rc != SQLITE_ROW) return fail(rc);
    bool wal = ColumnText(mode.get(), 0) == "wal";
    if (!Exec(wal ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL")) return fail(sqlite3_errcode(db_));
  }

  if (!put_.Prepare(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)") ||
      !erase_.Prepare(db_, "DELETE FROM prefs WHERE key = ?1") || !eraseAll_.Prepare(db_, "DELETE FROM prefs")) {
    return fail(sqlite3_errcode(db_));
  }
  return OpenResult::Ok;
}

// Checks the table against what this code writes and fills the cache from it.
OpenResult Store::Load(std::string& why) {
  auto fail = [&] {
    int rc = sqlite3_errcode(db_);
    why = sqlite3_errmsg(db_);
    return IsTransient(rc) ? OpenResult::Failed : OpenResult::Corrupt;
  };
  Statement columns;
  if (!columns.Prepare(db_, "PRAGMA table_info(prefs)")) return fail();
  std::string names;
  int rc;
  while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) names += ColumnText(columns.get(), 1) + " ";
  if (rc != SQLITE_DONE) return fail();

  if (names.empty()) {
    Statement objects;
    if (!objects.Prepare(db_, "SELECT count(*) FROM sqlite_master")) return fail();
    if (sqlite3_step(objects.get()) != SQLITE_ROW) return fail();
    if (sqlite3_column_int64(objects.get(), 0) != 0) {
      why = "the database has no prefs table";
      return OpenResult::Corrupt;
    }
    if (!Exec(kSchema)) return fail();
    return OpenResult::Ok;
  }
  if (names != "key kind value ") {
    why = "the prefs table has the columns " + names + "instead of key kind value";
    return OpenResult::Corrupt;
  }

  Statement rows;
  if (!rows.Prepare(db_, "SELECT key, kind, value FROM prefs")) return fail();
  cache_.clear();
  sqlite3_stmt* s = rows.get();
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    std::string key = ColumnText(s, 0);
    switch (sqlite3_column_int(s, 1)) {
      case 0: cache_[key] = sqlite3_column_int(s, 2); break;
      case 1:
        // SQLite stores NaN as NULL.
        cache_[key] = sqlite3_column_type(s, 2) == SQLITE_NULL ? std::nanf("")
                                                               : static_cast<float>(sqlite3_column_double(s, 2));
        break;
      case 2: cache_[key] = ColumnText(s, 2); break;
      default: Log::Warning("prefs: skipping key '" + key + "' of unknown kind " + ColumnText(s, 1)); break;
    }
  }
  if (rc != SQLITE_DONE) {
    cache_.clear();
    return fail();
  }
  return OpenResult::Ok;
}

void Store::Close() {
  if (db_) {
    Save();
    Disconnect();
  }
  cache_.clear();
  path_.clear();
  open_ = false;
  resync_ = false;
}

void Store::Disconnect() {
  put_.Reset();
  erase_.Reset();
  eraseAll_.Reset();
  sqlite3_close_v2(db_);  // also when a statement of a failed step is still alive
  db_ = nullptr;
}

bool Store::Exec(std::string_view sql) {
  return sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

void Store::Write(Statement& stmt, std::string_view what) {
  if (stmt.Run() == SQLITE_DONE) return;
  // The cache keeps the value; Save() then rewrites the whole table from it.
  Log::Error("prefs: cannot " + std::string(what) + " (" + sqlite3_errmsg(db_) + "); will retry on Save");
  resync_ = true;
}

void Store::Put(std::string_view key, Value value) {
  const auto* text = std::get_if<std::string>(&value);
  if (key.size() > kMaxBytes || (text && text->size() > kMaxBytes)) {
    Log::Error("prefs: key or value of " + std::to_string(std::max(key.size(), text ? text->size() : 0)) +
               " bytes is too large to store (the limit is " + std::to_string(kMaxBytes) + ")");
    return;
  }
  EnsureOpen();
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    if (it->second == value) return;
    it->second = std::move(value);
  } else {
    it = cache_.emplace(std::string(key), std::move(value)).first;
  }
  if (!db_) return;
  BindRow(put_.get(), key, it->second);
  Write(put_, "write key '" + std::string(key) + "'");
}

void Store::Erase(std::string_view key) {
  EnsureOpen();
  auto it = cache_.find(key);
  if (it == cache_.end()) return;
  cache_.erase(it);
  if (!db_) return;
  BindText(erase_.get(), 1, key);
  Write(erase_, "delete key '" + std::string(key) + "'");
}

void Store::EraseAll() {
  EnsureOpen();
  cache_.clear();
  if (db_) Write(eraseAll_, "delete all keys");
}

// One transaction, so the file holds either the old rows or exactly the cache.
bool Store::Rewrite() {
  bool ok = Exec("BEGIN IMMEDIATE");
  ok = ok && eraseAll_.Run() == SQLITE_DONE;
  for (auto it = cache_.begin(); ok && it != cache_.end(); ++it) {
    BindRow(put_.get(), it->first, it->second);
    ok = put_.Run() == SQLITE_DONE;
  }
  ok = ok && Exec("COMMIT");
  if (!ok) {
    Log::Error(std::string("prefs: cannot rewrite the store (") + sqlite3_errmsg(db_) + ")");
    if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
  }
  return ok;
}

bool Store::Save() {
  EnsureOpen();
  if (!db_) return false;
  if (resync_) {
    if (!Rewrite()) return false;
    resync_ = false;
  }
  // A full checkpoint syncs the WAL, copies it into the database and syncs that.
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Log::Error(std::string("prefs: cannot save the store (") + sqlite3_errmsg(db_) + ")");
    return false;
  }
  return true;
}

Store& store() {
  static Store s;  // destroyed at exit, which saves
  return s;
}

template <typename T>
T Get(std::string_view key, T fallback) {
  const Value* v = store().Find(key);
  const T* typed = v ? std::get_if<T>(v) : nullptr;
  return typed ? *typed : fallback;
}

}  // namespace

void Prefs::SetInt(std::string_view key, int value) { store().Put(key, value); }
int Prefs::GetInt(std::string_view key, int fallback) { return Get(key, fallback); }
void Prefs::SetFloat(std::string_view key, float value) { store().Put(key, value); }
float Prefs::GetFloat(std::string_view key, float fallback) { return Get(key, fallback); }
void Prefs::SetString(std::string_view key, std::string_view value) { store().Put(key, std::string(value)); }
std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
  return Get(key, std::string(fallback));
}

bool Prefs::HasKey(std::string_view key) { return store().Find(key) != nullptr; }
void Prefs::DeleteKey(std::string_view key) { store().Erase(key); }
void Prefs::DeleteAll() { store().EraseAll(); }
bool Prefs::Save() { return store().Save(); }

bool Prefs::Open(const std::string& path) { return store().Open(path); }
void Prefs::Close() { store().Close(); }
std::string Prefs::Path() { return store().path(); }

std::string Prefs::DefaultPath() {
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
  };
  if (std::string p = env("VEXEL_PREFS"); !p.empty()) return p;
  // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
  if (std::string xdg = env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') return xdg + "/vexel/prefs.sqlite";
  if (std::string home = env("HOME"); !home.empty()) return home + "/.local/share/vexel/prefs.sqlite";
  return {};
}

}  // namespace engine
