#pragma once
// The players' task progress and claim state, and the clans' shared progress
// of clan tasks, in the player store's SQLite file. Not thread-safe: the server
// calls it under its own lock.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace servers::backend {

struct TaskRow {
  int64_t score = 0;
  std::string progress;  // the ";" form, empty slots kept
};

class TaskStore {
 public:
  // Makes the tables in an open database (the player store's); false (logged) on failure.
  bool Open(sqlite3* db);
  std::optional<TaskRow> Find(int64_t player, int64_t task);
  bool Save(int64_t player, int64_t task, const TaskRow& row);
  int64_t ClanProgress(int64_t clan, int64_t task);
  bool AddClanProgress(int64_t clan, int64_t task, int64_t inc);

 private:
  sqlite3* db_ = nullptr;
};

// Progress entries one report may carry.
inline constexpr size_t kMaxProgressEntries = 32;
// `reported` when it may replace `stored`: no entry falls and none grows by more
// than `bound` (an empty entry is 0); nullopt for anything else.
std::optional<std::string> AcceptedProgress(std::string_view stored, std::string_view reported, int64_t bound);

}  // namespace servers::backend
