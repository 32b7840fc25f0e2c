// The main job as a new player starts it, plain and with each battle mode: any
// [error] or [warning] line it prints is a fault, but for the deliberate ones
// named below.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "apps/vexel/OfflineBattle.h"

extern char** environ;

namespace vexel {
namespace {

namespace fs = std::filesystem;

// Lines a sound run prints on purpose.
constexpr std::string_view kDeliberate[] = {
    "signs with the development seed",  // a release build without its own signing seed
};

struct Run {
  int status = -1;
  std::vector<std::string> faults;  // the [error] and [warning] lines not deliberate
  std::string tail;                 // the last lines, to show what it did
};

// Runs the main job in `folder` (its own players, key store, preferences and
// pack cache) with `extra` arguments and reads its log.
Run RunMainJob(const fs::path& folder, const std::vector<std::string>& extra) {
  fs::create_directories(folder);
  std::vector<std::string> args = {VEXEL_MAIN_JOB, "--backend-db", (folder / "players.sqlite").string(),
                                   "--key-store", (folder / "keys").string(), "--no-shots", "--minutes", "1"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<std::string> env = {"VEXEL_PREFS=" + (folder / "prefs.sqlite").string(),
                                  "XDG_CACHE_HOME=" + (folder / "cache").string()};
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry(*e);
    if (!entry.starts_with("VEXEL_PREFS=") && !entry.starts_with("XDG_CACHE_HOME=")) env.emplace_back(entry);
  }
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const fs::path log = folder / "log.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  Run run;
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (const std::string& line : lines) {
    if (line.find("[error] ") == std::string::npos && line.find("[warning] ") == std::string::npos) continue;
    bool deliberate = false;
    for (std::string_view known : kDeliberate) deliberate = deliberate || line.find(known) != std::string::npos;
    if (!deliberate) run.faults.push_back(line);
  }
  for (size_t i = lines.size() > 15 ? lines.size() - 15 : 0; i < lines.size(); ++i) run.tail += lines[i] + "\n";
  return run;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

TEST(CleanLog, TheMainJobAndEachBattleModeLogNoErrorOrWarning) {
  const fs::path dir = fs::temp_directory_path() / ("vexel-clean-log-" + std::to_string(::getpid()));
  std::vector<std::vector<std::string>> runs = {{}};
  for (const app::BattleMode& mode : app::BattleModes()) runs.push_back({"--no-match", "--battle", mode.name});
  for (size_t i = 0; i < runs.size(); ++i) {
    const std::string name = runs[i].empty() ? "plain" : runs[i].back();
    SCOPED_TRACE(name);
    const Run run = RunMainJob(dir / std::to_string(i), runs[i]);
    EXPECT_NE(run.status, -1) << "the main job did not start";
    EXPECT_TRUE(run.faults.empty()) << Joined(run.faults) << "--- its last lines:\n" << run.tail;
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace vexel
