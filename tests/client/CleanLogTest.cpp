// The main job as a new player starts it, plain and with each battle mode: any
// [error] or [warning] line it prints is a fault, but for the deliberate ones
// named below.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "apps/vexel/OfflineBattle.h"
#include "apps/vexel/OnlineClients.h"

namespace vexel {
namespace {

namespace fs = std::filesystem;

// Lines a sound run prints on purpose.
constexpr std::string_view kDeliberate[] = {
    "signs with the development seed",  // a release build without its own signing seed
};

struct MainJobRun {
  int status = -1;
  std::vector<std::string> faults;  // the [error] and [warning] lines not deliberate
  std::string tail;                 // the last lines, to show what it did
};

// Runs the main job in `folder` (its own players, key store, preferences and
// pack cache) with `extra` arguments and reads its log.
MainJobRun RunMainJob(const fs::path& folder, const std::vector<std::string>& extra) {
  fs::create_directories(folder);
  std::vector<std::string> args = {VEXEL_MAIN_JOB, "--backend-db", (folder / "players.sqlite").string(),
                                   "--key-store", (folder / "keys").string(), "--no-shots", "--minutes", "0.5"};
  args.insert(args.end(), extra.begin(), extra.end());
  const fs::path log = folder / "log.txt";
  MainJobRun run;
  if (const pid_t pid = app::SpawnMainJob(std::move(args), folder, log); pid > 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }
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
    const MainJobRun run = RunMainJob(dir / std::to_string(i), runs[i]);
    EXPECT_NE(run.status, -1) << "the main job did not start";
    EXPECT_TRUE(run.faults.empty()) << Joined(run.faults) << "--- its last lines:\n" << run.tail;
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace vexel
