/*
 * Keeps two SQLite tables, one row per player and task and one running total per clan and task,
 * and judges whether a reported progress text may follow a stored one. Open comes first, since it
 * sets the handle the other methods prepare their statements on; the store never closes that
 * handle. Save does not judge what it writes, so running AcceptedProgress on a report beforehand
 * is left to the caller.
 */
#include "servers/backend/TaskStore.h"

#include <sqlite3.h>

#include <vector>

#include "engine/base/Log.h"
#include "servers/backend/ProfileRules.h"

namespace servers::backend {

namespace {

struct Statement {
  // With a null database or SQL that does not prepare, stmt stays null; callers test it before
  // binding. Finalizing a null statement does nothing, so early returns need no cleanup.
  Statement(sqlite3* db, const char* sql) {
    if (db != nullptr) sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* stmt = nullptr;
};

// The entries of a ";" text, empty ones as 0; nullopt when one is no count.
std::optional<std::vector<int64_t>> Entries(std::string_view text) {
  // "5;;7" gives {5, 0, 7} and "5;" gives {5, 0}, while an empty text gives no entries at all.
  std::vector<int64_t> out;
  if (text.empty()) return out;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(';', start);
    const std::string_view field = text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
    // Tested before the push, so 32 entries pass and a 33rd refuses the whole text.
    if (out.size() >= kMaxProgressEntries) return std::nullopt;
    if (field.empty()) {
      out.push_back(0);
    } else {
      const std::optional<int64_t> v = ToInt(field);
      if (!v || *v < 0 || *v > INT32_MAX) return std::nullopt;
      out.push_back(*v);
    }
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

}  // namespace

std::optional<std::string> AcceptedProgress(std::string_view stored, std::string_view reported, int64_t bound) {
  const auto before = Entries(stored);
  const auto after = Entries(reported);
  if (!after) return std::nullopt;
  // A stored text that cannot be read counts as empty, so the report is then measured from 0.
  const std::vector<int64_t> old = before.value_or(std::vector<int64_t>{});
  for (size_t i = 0; i < std::max(old.size(), after->size()); ++i) {
    // The shorter list is padded with 0. With bound 2, stored "1" and reported "3;2" pass (growth
    // 2 and 2), but stored "1;2" and reported "1" fail, as the second entry falls to 0.
    const int64_t was = i < old.size() ? old[i] : 0;
    const int64_t now = i < after->size() ? (*after)[i] : 0;
    if (now < was || now - was > bound) return std::nullopt;
  }
  return std::string(reported);
}

bool TaskStore::Open(sqlite3* db) {
  db_ = db;
  const char* schema =
      "CREATE TABLE IF NOT EXISTS task_progress (player INTEGER NOT NULL, task INTEGER NOT NULL,"
      " score INTEGER NOT NULL, progress TEXT NOT NULL, PRIMARY KEY (player, task));"
      "CREATE TABLE IF NOT EXISTS clan_task_progress (clan INTEGER NOT NULL, task INTEGER NOT NULL,"
      " progress INTEGER NOT NULL, PRIMARY KEY (clan, task))";
  char* error = nullptr;
  if (db_ == nullptr || sqlite3_exec(db_, schema, nullptr, nullptr, &error) != SQLITE_OK) {
    engine::Log::Error("backend: cannot create the task tables: " + std::string(error ? error : "no store"));
    // SQLite allocated the message, so it is freed here, after the log text has copied it; null is
    // allowed.
    sqlite3_free(error);
    return false;
  }
  return true;
}

std::optional<TaskRow> TaskStore::Find(int64_t player, int64_t task) {
  Statement q(db_, "SELECT score, progress FROM task_progress WHERE player = ?1 AND task = ?2");
  // A failed query and a missing row both come back as nullopt.
  if (q.stmt == nullptr) return std::nullopt;
  sqlite3_bind_int64(q.stmt, 1, player);
  sqlite3_bind_int64(q.stmt, 2, task);
  if (sqlite3_step(q.stmt) != SQLITE_ROW) return std::nullopt;
  const auto* text = sqlite3_column_text(q.stmt, 1);
  // The text belongs to the statement, so it is copied into the row before q is finalized.
  return TaskRow{sqlite3_column_int64(q.stmt, 0), text ? reinterpret_cast<const char*>(text) : ""};
}

bool TaskStore::Save(int64_t player, int64_t task, const TaskRow& row) {
  Statement q(db_, "INSERT OR REPLACE INTO task_progress (player, task, score, progress) VALUES (?1, ?2, ?3, ?4)");
  if (q.stmt == nullptr) return false;
  sqlite3_bind_int64(q.stmt, 1, player);
  sqlite3_bind_int64(q.stmt, 2, task);
  sqlite3_bind_int64(q.stmt, 3, row.score);
  // The length is passed in bytes, and SQLITE_TRANSIENT makes SQLite take its own copy.
  sqlite3_bind_text(q.stmt, 4, row.progress.data(), static_cast<int>(row.progress.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(q.stmt) != SQLITE_DONE) {
    engine::Log::Error("backend: cannot store a task's progress: " + std::string(sqlite3_errmsg(db_)));
    return false;
  }
  return true;
}

int64_t TaskStore::ClanProgress(int64_t clan, int64_t task) {
  Statement q(db_, "SELECT progress FROM clan_task_progress WHERE clan = ?1 AND task = ?2");
  if (q.stmt == nullptr) return 0;
  sqlite3_bind_int64(q.stmt, 1, clan);
  sqlite3_bind_int64(q.stmt, 2, task);
  return sqlite3_step(q.stmt) == SQLITE_ROW ? sqlite3_column_int64(q.stmt, 0) : 0;
}

bool TaskStore::AddClanProgress(int64_t clan, int64_t task, int64_t inc) {
  // One statement inserts or adds, so no separate read is needed. An existing 2147483640 plus 10
  // stops at 2147483647.
  Statement q(db_,
              "INSERT INTO clan_task_progress (clan, task, progress) VALUES (?1, ?2, ?3)"
              " ON CONFLICT (clan, task) DO UPDATE SET progress = MIN(progress + ?3, 2147483647)");
  if (q.stmt == nullptr) return false;
  sqlite3_bind_int64(q.stmt, 1, clan);
  sqlite3_bind_int64(q.stmt, 2, task);
  sqlite3_bind_int64(q.stmt, 3, inc);
  if (sqlite3_step(q.stmt) != SQLITE_DONE) {
    engine::Log::Error("backend: cannot add to a clan task: " + std::string(sqlite3_errmsg(db_)));
    return false;
  }
  return true;
}

}  // namespace servers::backend
