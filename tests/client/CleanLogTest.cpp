// The main job as a new player starts it, plain and with each battle mode: any
// [error] or [warning] line it prints is a fault, but for the deliberate ones
// named below. A default run prints its stages and their results and little
// else, none of it with markup, and its flags are the README's.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "apps/vexel/OfflineBattle.h"
#include "apps/vexel/OnlineClients.h"
#include "engine/ui/Text.h"

namespace vexel {
namespace {

namespace fs = std::filesystem;

// Lines a sound run prints on purpose.
constexpr std::string_view kDeliberate[] = {
    "signs with the development seed",  // a release build without its own signing seed
    // The watchdog's report, when a loaded machine stalls a frame for seconds, and what it logs beside it.
    "Application Not Responding",
    "Watchdog ANR",
    "while ANR was handled",
    "when the ANR was handled",
    "ANR watchdog: response ",
    "not recorded: no such clan",       // the offline clan wars' made-up clans, which the back end does not know
};

struct MainJobRun {
  int status = -1;
  std::vector<std::string> faults;  // the [error] and [warning] lines not deliberate
  std::vector<std::string> lines;   // all it printed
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
  run.lines = std::move(lines);
  return run;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// One run per case, so that ctest runs them side by side: "plain" is the
// default main job, "returning" the same for a player who started once before,
// "browser_NET" the start-up in a social network's browser page, each other a
// battle mode alone.
class CleanLog : public ::testing::TestWithParam<std::string> {};

TEST_P(CleanLog, TheMainJobLogsNoErrorOrWarning) {
  const std::string& name = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("vexel-clean-log-" + name + "-" + std::to_string(::getpid()));
  std::vector<std::string> extra;
  if (name == "returning") {
    // A second start in the same place: past the tutorial, the stored player starts in the main menu.
    const MainJobRun first = RunMainJob(dir, {"--no-match"});
    EXPECT_EQ(first.status, 0) << first.tail;
  } else if (name.starts_with("browser_")) {
    extra = {"--browser", name.substr(8)};
  } else if (name != "plain") {
    extra = {"--no-match", "--battle", name};
  }
  MainJobRun run = RunMainJob(dir, extra);
  EXPECT_NE(run.status, -1) << "the main job did not start";
  if (name.starts_with("browser_")) {
    EXPECT_EQ(run.status, 0) << "the browser start-up failed:\n" << run.tail;
    // The browser has no advert SDK: the menu says so, as it must.
    std::erase_if(run.faults, [](const std::string& line) { return line.find("ADS not init") != std::string::npos; });
  }
  EXPECT_TRUE(run.faults.empty()) << Joined(run.faults) << "--- its last lines:\n" << run.tail;
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

std::vector<std::string> Runs() {
  std::vector<std::string> runs = {"plain", "returning", "browser_vk", "browser_ok", "browser_mm", "browser_fb"};
  for (const app::BattleMode& mode : app::BattleModes()) runs.push_back(mode.name);
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Runs, CleanLog, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool HasMarkup(const std::string& line) { return engine::ui::text::StripMarkup(line) != line; }

// A default run: one heading per stage and its result block, about forty
// lines before the match's table; the info lines and every UI colour are left
// out of the terminal, and the whole log, colourless, is in the file it names.
TEST(MainJobOutput, ADefaultRunIsShortAndPlainAndLogsAllToItsFile) {
  const fs::path dir = fs::temp_directory_path() / ("vexel-quiet-run-" + std::to_string(::getpid()));
  const fs::path file = dir / "vexel.log";
  const MainJobRun run = RunMainJob(dir, {"--log-file", file.string()});
  EXPECT_EQ(run.status, 0) << run.tail;
  size_t beforeTable = 0, headings = 0;
  for (const std::string& line : run.lines) {
    if (line.find("vexel: place  name") != std::string::npos) break;
    ++beforeTable;
  }
  for (const std::string& line : run.lines) {
    headings += line.starts_with("== ");
    EXPECT_FALSE(HasMarkup(line)) << line;
    EXPECT_EQ(line.find("[info] "), std::string::npos) << line;
  }
  EXPECT_LE(beforeTable, 40u) << Joined(run.lines);
  EXPECT_EQ(headings, 4u) << Joined(run.lines);  // start-up, offline match, online quick play, map
  EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "vexel: the whole log: " + file.string()), run.lines.end());
  const std::vector<std::string> logged = ReadLines(file);
  const auto logs = [&](std::string_view text) {
    return std::any_of(logged.begin(), logged.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
  };
  EXPECT_TRUE(logs("[info] "));
  EXPECT_TRUE(logs("PhotonChat: "));  // a line that the chat writes with a colour
  EXPECT_TRUE(logs("vexel: place  name"));  // the run's own result lines are in the file too
  EXPECT_EQ(std::count_if(logged.begin(), logged.end(), [](const std::string& l) { return l.starts_with("== "); }),
            4);
  for (const std::string& line : logged) EXPECT_FALSE(HasMarkup(line)) << line;
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

TEST(MainJobOutput, VerbosePrintsTheInfoLines) {
  const fs::path dir = fs::temp_directory_path() / ("vexel-verbose-run-" + std::to_string(::getpid()));
  const MainJobRun run = RunMainJob(dir, {"-v", "--no-battle", "--no-match"});
  EXPECT_EQ(run.status, 0) << run.tail;
  size_t info = 0;
  for (const std::string& line : run.lines) {
    info += line.starts_with("[info] ");
    EXPECT_FALSE(HasMarkup(line)) << line;
  }
  EXPECT_GT(info, 20u) << run.tail;
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

// The flags of "| `--flag VALUE` | …" rows of the README's table, or of the
// "  --flag VALUE  what" lines of --help.
std::set<std::string> FlagsIn(const std::vector<std::string>& lines, const std::regex& row) {
  std::set<std::string> flags;
  std::smatch m;
  for (const std::string& line : lines)
    if (std::regex_search(line, m, row)) flags.insert(m[1]);
  return flags;
}

TEST(MainJobOutput, TheReadmesFlagTableIsHelpsFlags) {
  const fs::path dir = fs::temp_directory_path() / ("vexel-help-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path log = dir / "help.txt";
  int status = -1;
  if (const pid_t pid = app::SpawnMainJob({VEXEL_MAIN_JOB, "--help"}, dir, log); pid > 0) waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::set<std::string> help = FlagsIn(ReadLines(log), std::regex(R"(^  (-{1,2}[a-z][a-z-]*))"));
  const std::set<std::string> readme =
      FlagsIn(ReadLines(VEXEL_README), std::regex(R"(^\| `(-{1,2}[a-z][a-z-]*)[^`]*` \|)"));
  EXPECT_GT(help.size(), 20u);
  EXPECT_EQ(readme, help) << "README.md's table of the main job's flags and vexel --help differ";
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace vexel
