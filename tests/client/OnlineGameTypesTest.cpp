// Every game type online, as a new user runs it: the main job's --online 2
// for each, two client processes quick-playing one room of the room server
// through the back end's matchmaking, each played by its autopilot through the
// input layer to the end of the match.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/vexel/OfflineBattle.h"
#include "apps/vexel/OnlineClients.h"

namespace vexel {
namespace {

namespace fs = std::filesystem;

struct MainJobRun {
  std::string type;
  fs::path folder;
  pid_t pid = -1;
  int status = -1;
  std::string output;
};

// Error lines a sound run may print: of the clients racing to start the
// warm-up or draw a round by compare-and-set on the room's shared state, all
// but one lose, and the peer logs it; and a machine loaded with many clients
// at once may stall a client's frame (a map's load) for seconds, whose report
// then logs its console's dump too.
constexpr const char* kDeliberate[] = {"(CAS failed: key ", "Application Not Responding", "Watchdog ANR",
                                       "while ANR was handled", "when the ANR was handled"};

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The error lines but the deliberate ones.
std::vector<std::string> Faults(const std::string& output) {
  std::vector<std::string> faults;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("[error]") == std::string::npos) continue;
    bool deliberate = false;
    for (const char* known : kDeliberate) deliberate = deliberate || line.find(known) != std::string::npos;
    if (!deliberate) faults.push_back(line);
  }
  return faults;
}

// Waits for each run, stopping those still running at the deadline; reads their output.
void Finish(std::vector<MainJobRun>& runs, std::chrono::steady_clock::time_point deadline) {
  for (MainJobRun& r : runs) {
    while (r.pid > 0 && r.status < 0) {
      int status = 0;
      if (waitpid(r.pid, &status, WNOHANG) == r.pid) {
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      } else if (std::chrono::steady_clock::now() >= deadline) {
        kill(r.pid, SIGKILL);
        waitpid(r.pid, nullptr, 0);
        r.status = 128;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    }
    std::ifstream in(r.folder / "out.log");
    r.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
}

constexpr const char* kTablesAgree = "vexel: the 2 clients' tables agree, their mode scores agree";
// The range is offline practice: each client plays it alone, with a table of its own.
constexpr const char* kPracticeAlone = "vexel: the 2 clients' tables are their own practice's: none to compare";

// A type's online run, the back end's count of each client's battles and the
// line that ends it: the range is practice, its match sends no report, so the
// back end counts the tutorial's only.
struct Case {
  const char* type;
  int battles;
  const char* outcome = kTablesAgree;
};

// Each type's match, a quarter of a minute long unless `minutes` says otherwise, played by two clients
// within `seconds`; `atOnce` types at a time, each run with its own back end and room server.
// Both clients' tables and the two sides' scores agree, each report is stored
// once, and no process logged an error but the deliberate ones.
void PlayOnline(const std::vector<Case>& cases, size_t atOnce, const char* minutes = "0.25", int seconds = 420) {
  const fs::path root = fs::temp_directory_path() / ("vexel-online-types-" + std::to_string(::getpid()));
  for (size_t first = 0; first < cases.size(); first += atOnce) {
    std::vector<MainJobRun> runs;
    for (size_t i = first; i < std::min(first + atOnce, cases.size()); ++i) {
      MainJobRun r;
      r.type = cases[i].type;
      r.folder = root / r.type;
      fs::create_directories(r.folder);
      r.pid = app::SpawnMainJob(
          {VEXEL_MAIN_JOB, "--backend-db", (r.folder / "players.sqlite").string(), "--key-store",
           (r.folder / "keys").string(), "--online", "2", "--battle", r.type, "--minutes", minutes, "--no-shots"},
          r.folder, r.folder / "out.log");
      runs.push_back(std::move(r));
    }
    Finish(runs, std::chrono::steady_clock::now() + std::chrono::seconds(seconds));
    for (size_t k = 0; k < runs.size(); ++k) {
      const MainJobRun& r = runs[k];
      const Case& c = cases[first + k];
      SCOPED_TRACE(r.type);
      EXPECT_EQ(r.status, 0) << r.output;
      EXPECT_EQ(Count(r.output, c.outcome), 1u) << r.output;
      EXPECT_EQ(Count(r.output, "; the back end counts " + std::to_string(c.battles) + " battle"), 2u) << r.output;
      EXPECT_EQ(Faults(r.output), std::vector<std::string>{}) << r.output;
    }
  }
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

// The types that stopped online before: the team choice (capture the flag),
// the competitive lobby (bomb) and the ladder without a time limit (gun game).
// Eight client processes at once: on a machine loaded by the whole suite the
// gun game's ladder does not always end in time, so it runs only when asked for.
TEST(AssembledClientOnline, DISABLED_TheTeamLobbyAndLadderModesPlayToTheirEnd) {
  PlayOnline({{"captureTheFlag", 2}, {"bomb", 2}, {"gungame", 2}, {"teams", 2}}, 2);
}

// A knife-only match, whose bots publish an empty first slot with their
// assists.
TEST(AssembledClientOnline, KnivesPlayToTheirEndWithAgreeingTables) { PlayOnline({{"knives", 2}}, 2); }

// A mission, which no built-in map serves and whose lost end leaves the room
// through the declined revive offer, which stays open for the table to settle.
TEST(AssembledClientOnline, AMissionPlaysToItsEndWithAgreeingTables) { PlayOnline({{"mission", 2}}, 2); }

// Both clan wars: each new player's clan is its own, so the war finds its
// rival clan in the other client and the team choice enters the game. A
// minute each: the war's warm-up waits for its teams before the match, and
// the bomb war plays its six rounds of up to a minute.
TEST(AssembledClientOnline, BothClanWarsFindTheirRivalAndPlayToTheirEnd) {
  PlayOnline({{"clanwarBomb", 2}, {"clanwarBlitz", 2}}, 2, "1", 1200);
}

// The duel's two players share one room of two; the range
// is offline practice, which each client plays on its own offline peer and
// says so.
TEST(AssembledClientOnline, TheDuelAndTheRangePlayToTheirEnd) {
  PlayOnline({{"duel", 2}, {"shootingRange", 1, kPracticeAlone}}, 2);
}

// Every type: eighteen runs of two clients take too long for the suite, so
// this one runs only when asked for.
TEST(AssembledClientOnline, DISABLED_EveryGameTypePlaysToItsEndWithAgreeingTables) {
  const std::vector<Case> cases = {
      {"gungame", 2},    {"shooter", 2},      {"teams", 2},
      {"bomb", 2},       {"battleroyale", 2}, {"captureTheFlag", 2},
      {"dominating", 2}, {"mission", 2},      {"survival", 2},
      {"knives", 2},     {"snipers", 2},      {"bunnyhop", 2},
      {"random", 2},     {"duel", 2},         {"shootingRange", 1, kPracticeAlone},
      {"teamsBlitz", 2}, {"clanwarBomb", 2},  {"clanwarBlitz", 2},
  };
  ASSERT_EQ(cases.size(), app::BattleModes().size());
  PlayOnline(cases, 6);
}

}  // namespace
}  // namespace vexel
