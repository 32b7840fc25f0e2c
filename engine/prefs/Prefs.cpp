#include "engine/prefs/Prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <thread>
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

enum class OpenResult { Ok, Corrupt, Busy, Failed };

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

}  // namespace

class PrefsStore::Impl {
 public:
  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() { Close(); }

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
  std::string path() const { return db_ ? path_ : std::string(); }
  void SetBusyTimeout(int ms) {
    busyTimeoutMs_ = ms;
    if (db_) sqlite3_busy_timeout(db_, ms);
  }

 private:
  using Rows = std::map<std::string, Value, std::less<>>;

  bool Attach();
  OpenResult Connect(Rows& rows, std::string& why);
  OpenResult Load(Rows& rows, std::string& why);
  bool Exec(std::string_view sql);
  void WriteKey(const std::string& key);
  bool WritePending();
  // The statement that writes one pending change, bound.
  Statement& Bind(const std::string& key, const std::optional<Value>& value);
  void Disconnect();
  // Every store of the file holds the lock file shared; only one that holds
  // it alone may move the file aside.
  bool LockShared();
  bool HoldsAlone();
  void Unlock();

  sqlite3* db_ = nullptr;
  Statement put_, erase_, eraseAll_;
  Rows cache_;
  // Changes the file has not taken yet: a value, or none for a deleted key.
  std::map<std::string, std::optional<Value>, std::less<>> pending_;
  bool pendingEraseAll_ = false;  // applied before pending_
  std::string path_;              // the file asked for; empty for memory only
  bool open_ = false;
  int lockFd_ = -1;
  int busyTimeoutMs_ = kDefaultBusyTimeoutMs;
};

bool PrefsStore::Impl::LockShared() {
  if (lockFd_ < 0) lockFd_ = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  return lockFd_ >= 0 && flock(lockFd_, LOCK_SH) == 0;
}

bool PrefsStore::Impl::HoldsAlone() { return lockFd_ >= 0 && flock(lockFd_, LOCK_EX | LOCK_NB) == 0; }

void PrefsStore::Impl::Unlock() {
  if (lockFd_ >= 0) ::close(lockFd_);  // also drops the lock
  lockFd_ = -1;
}

bool PrefsStore::Impl::Open(const std::string& path) {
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
  path_ = path;
  return Attach();
}

// Connects to path_ and takes in what changed while it was not connected.
bool PrefsStore::Impl::Attach() {
  if (!LockShared()) Log::Warning("prefs: cannot lock " + path_ + ".lock; a bad store will not be moved aside");
  Rows rows;
  std::string why;
  // SQLite answers busy at once, without waiting, where waiting could deadlock
  // (two stores switching a new file to WAL), so opening is tried again.
  OpenResult result;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs_);
  while ((result = Connect(rows, why)) == OpenResult::Busy && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (result == OpenResult::Corrupt) {
    std::string aside;
    if (!HoldsAlone()) {
      LockShared();  // a refused conversion may have dropped the shared lock
      Log::Error("prefs: store " + path_ + " is unusable (" + why +
                 ") and another instance holds it, so it is left in place; changes are kept until it opens");
      result = OpenResult::Busy;
    } else if (!MoveAside(path_, aside)) {
      LockShared();
      Log::Error("prefs: store " + path_ + " is unusable (" + why +
                 ") and cannot be moved aside; preferences are kept in memory only");
      result = OpenResult::Failed;
    } else {
      LockShared();
      Log::Error("prefs: store " + path_ + " is unusable (" + why + "); moved it to " + aside +
                 " and started an empty store");
      result = Connect(rows, why);
    }
  }
  if (result == OpenResult::Busy) {
    if (why.empty()) return false;  // told above
    Log::Error("prefs: store " + path_ + " is busy (" + why + "); changes are kept and written by the next Save");
    return false;
  }
  if (result != OpenResult::Ok) {
    Log::Error("prefs: cannot open store " + path_ + " (" + why + "); preferences are kept in memory only");
    Unlock();
    path_.clear();
    return false;
  }
  // What was set meanwhile is newer than the file.
  if (pendingEraseAll_) rows.clear();
  for (auto& [key, value] : pending_) {
    if (value) {
      rows[key] = *value;
    } else {
      rows.erase(key);
    }
  }
  cache_ = std::move(rows);
  if (!pending_.empty() || pendingEraseAll_) WritePending();
  return true;
}

OpenResult PrefsStore::Impl::Connect(Rows& rows, std::string& why) {
  auto fail = [&](int rc) {
    why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    if (db_ && !sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
    Disconnect();
    return IsTransient(rc) ? OpenResult::Busy : OpenResult::Corrupt;
  };
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    std::error_code ec;
    bool exists = fs::exists(path_, ec);
    OpenResult result = fail(rc);
    return exists || result == OpenResult::Busy ? result : OpenResult::Failed;  // nothing to move aside
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busyTimeoutMs_);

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

  // The schema is checked, made and read under one write lock, so a store that
  // another instance is making at the same moment is never taken for a foreign one.
  if (!Exec("BEGIN IMMEDIATE")) return fail(sqlite3_errcode(db_));
  OpenResult loaded = Load(rows, why);
  if (loaded != OpenResult::Ok) {
    Exec("ROLLBACK");
    Disconnect();
    return loaded;
  }
  if (!Exec("COMMIT")) return fail(sqlite3_errcode(db_));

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

// Checks the table against what this code writes and reads its rows.
OpenResult PrefsStore::Impl::Load(Rows& rows, std::string& why) {
  auto fail = [&] {
    int rc = sqlite3_errcode(db_);
    why = sqlite3_errmsg(db_);
    return IsTransient(rc) ? OpenResult::Busy : OpenResult::Corrupt;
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

  Statement select;
  if (!select.Prepare(db_, "SELECT key, kind, value FROM prefs")) return fail();
  sqlite3_stmt* s = select.get();
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    std::string key = ColumnText(s, 0);
    switch (sqlite3_column_int(s, 1)) {
      case 0: rows[key] = sqlite3_column_int(s, 2); break;
      case 1:
        // SQLite stores NaN as NULL.
        rows[key] = sqlite3_column_type(s, 2) == SQLITE_NULL ? std::nanf("")
                                                              : static_cast<float>(sqlite3_column_double(s, 2));
        break;
      case 2: rows[key] = ColumnText(s, 2); break;
      default: Log::Warning("prefs: skipping key '" + key + "' of unknown kind " + ColumnText(s, 1)); break;
    }
  }
  if (rc != SQLITE_DONE) {
    rows.clear();
    return fail();
  }
  return OpenResult::Ok;
}

void PrefsStore::Impl::Close() {
  if (db_ || !path_.empty()) Save();
  Disconnect();
  Unlock();
  cache_.clear();
  pending_.clear();
  pendingEraseAll_ = false;
  path_.clear();
  open_ = false;
}

void PrefsStore::Impl::Disconnect() {
  put_.Reset();
  erase_.Reset();
  eraseAll_.Reset();
  sqlite3_close_v2(db_);  // also when a statement of a failed step is still alive
  db_ = nullptr;
}

bool PrefsStore::Impl::Exec(std::string_view sql) {
  return sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

Statement& PrefsStore::Impl::Bind(const std::string& key, const std::optional<Value>& value) {
  if (value) {
    BindRow(put_.get(), key, *value);
    return put_;
  }
  BindText(erase_.get(), 1, key);
  return erase_;
}

// One key's change in a transaction of its own; kept pending when it fails.
void PrefsStore::Impl::WriteKey(const std::string& key) {
  if (!db_) return;
  if (pendingEraseAll_) {  // must reach the file first
    WritePending();
    return;
  }
  auto it = pending_.find(key);
  if (it == pending_.end()) return;
  if (Bind(key, it->second).Run() == SQLITE_DONE) {
    pending_.erase(it);
    return;
  }
  Log::Error("prefs: cannot write key '" + key + "' (" + sqlite3_errmsg(db_) + "); it is kept for the next Save");
}

// Every pending change in one transaction: the file takes all or none.
bool PrefsStore::Impl::WritePending() {
  bool ok = Exec("BEGIN IMMEDIATE");
  if (ok && pendingEraseAll_) ok = eraseAll_.Run() == SQLITE_DONE;
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
    ok = Bind(it->first, it->second).Run() == SQLITE_DONE;
  }
  ok = ok && Exec("COMMIT");
  if (!ok) {
    Log::Error(std::string("prefs: cannot write ") + std::to_string(pending_.size()) + " changed keys (" +
               sqlite3_errmsg(db_) + "); they are kept for the next Save");
    if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
    return false;
  }
  pending_.clear();
  pendingEraseAll_ = false;
  return true;
}

void PrefsStore::Impl::Put(std::string_view key, Value value) {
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
    it->second = value;
  } else {
    it = cache_.emplace(std::string(key), value).first;
  }
  if (path_.empty()) return;  // memory only
  pending_[it->first] = std::move(value);
  WriteKey(it->first);
}

void PrefsStore::Impl::Erase(std::string_view key) {
  EnsureOpen();
  auto it = cache_.find(key);
  if (it == cache_.end()) return;
  std::string name = it->first;
  cache_.erase(it);
  if (path_.empty()) return;
  pending_[name] = std::nullopt;
  WriteKey(name);
}

void PrefsStore::Impl::EraseAll() {
  EnsureOpen();
  cache_.clear();
  if (path_.empty()) return;
  pending_.clear();
  pendingEraseAll_ = true;
  if (db_) WritePending();
}

bool PrefsStore::Impl::Save() {
  EnsureOpen();
  if (!db_ && !path_.empty() && !Attach()) return false;
  if (!db_) return false;
  if ((!pending_.empty() || pendingEraseAll_) && !WritePending()) return false;
  // A full checkpoint syncs the WAL, copies it into the database and syncs that.
  // Another store's checkpoint in progress makes it busy at once, without the
  // busy handler, so it is tried again until the time-out.
  int rc;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs_);
  while ((rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr)) != SQLITE_OK &&
         IsTransient(rc) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (rc != SQLITE_OK) {
    Log::Error(std::string("prefs: cannot save the store (") + sqlite3_errmsg(db_) + ")");
    return false;
  }
  return true;
}

namespace {

PrefsStore& store() {
  static PrefsStore s;  // destroyed at exit, which saves
  return s;
}

template <typename T>
T Typed(const Value* v, T fallback) {
  const T* typed = v ? std::get_if<T>(v) : nullptr;
  return typed ? *typed : fallback;
}

}  // namespace

PrefsStore::PrefsStore() : impl_(std::make_unique<Impl>()) {}
PrefsStore::~PrefsStore() = default;

void PrefsStore::SetInt(std::string_view key, int value) { impl_->Put(key, value); }
int PrefsStore::GetInt(std::string_view key, int fallback) { return Typed(impl_->Find(key), fallback); }
void PrefsStore::SetFloat(std::string_view key, float value) { impl_->Put(key, value); }
float PrefsStore::GetFloat(std::string_view key, float fallback) { return Typed(impl_->Find(key), fallback); }
void PrefsStore::SetString(std::string_view key, std::string_view value) { impl_->Put(key, std::string(value)); }
std::string PrefsStore::GetString(std::string_view key, std::string_view fallback) {
  return Typed(impl_->Find(key), std::string(fallback));
}
bool PrefsStore::HasKey(std::string_view key) { return impl_->Find(key) != nullptr; }
void PrefsStore::DeleteKey(std::string_view key) { impl_->Erase(key); }
void PrefsStore::DeleteAll() { impl_->EraseAll(); }
bool PrefsStore::Save() { return impl_->Save(); }
bool PrefsStore::Open(const std::string& path) { return impl_->Open(path); }
void PrefsStore::Close() { impl_->Close(); }
std::string PrefsStore::Path() const { return impl_->path(); }
void PrefsStore::set_busyTimeoutMs(int ms) { impl_->SetBusyTimeout(ms); }

void Prefs::SetInt(std::string_view key, int value) { store().SetInt(key, value); }
int Prefs::GetInt(std::string_view key, int fallback) { return store().GetInt(key, fallback); }
void Prefs::SetFloat(std::string_view key, float value) { store().SetFloat(key, value); }
float Prefs::GetFloat(std::string_view key, float fallback) { return store().GetFloat(key, fallback); }
void Prefs::SetString(std::string_view key, std::string_view value) { store().SetString(key, value); }
std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
  return store().GetString(key, fallback);
}
bool Prefs::HasKey(std::string_view key) { return store().HasKey(key); }
void Prefs::DeleteKey(std::string_view key) { store().DeleteKey(key); }
void Prefs::DeleteAll() { store().DeleteAll(); }
bool Prefs::Save() { return store().Save(); }
bool Prefs::Open(const std::string& path) { return store().Open(path); }
void Prefs::Close() { store().Close(); }
std::string Prefs::Path() { return store().Path(); }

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
