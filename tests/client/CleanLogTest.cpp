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
    "Application Not Responding",       // the watchdog's, when a loaded machine stalls a frame for seconds
    "not recorded: no such clan",       // the offline clan wars' made-up clans, which the back end does not know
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

// One run per case, so that ctest runs them side by side: "plain" is the
// default main job, "returning" the same for a player who started once before,
// each other a battle mode alone.
class CleanLog : public ::testing::TestWithParam<std::string> {};

TEST_P(CleanLog, TheMainJobLogsNoErrorOrWarning) {
  const std::string& name = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("vexel-clean-log-" + name + "-" + std::to_string(::getpid()));
  std::vector<std::string> extra;
  if (name == "returning") {
    // A second start in the same place: past the tutorial, the stored player starts in the main menu.
    const MainJobRun first = RunMainJob(dir, {"--no-match"});
    EXPECT_EQ(first.status, 0) << first.tail;
  } else if (name != "plain") {
    extra = {"--no-match", "--battle", name};
  }
  const MainJobRun run = RunMainJob(dir, extra);
  EXPECT_NE(run.status, -1) << "the main job did not start";
  EXPECT_TRUE(run.faults.empty()) << Joined(run.faults) << "--- its last lines:\n" << run.tail;
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

std::vector<std::string> Runs() {
  std::vector<std::string> runs = {"plain", "returning"};
  for (const app::BattleMode& mode : app::BattleModes()) runs.push_back(mode.name);
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Runs, CleanLog, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace vexel
