// The tour of the assembled client, and the gate on the reach table: every
// concrete component type of game/ is listed, and the tour creates each listed
// type that is not a known gap; a known gap that the tour now creates must
// leave the list, so the list only shrinks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "apps/vexel/ClientAssembly.h"
#include "apps/vexel/StartupChain.h"
#include "apps/vexel/Tour.h"
#include "engine/assets/PackCache.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "tests/client/AssembledDeviceTesting.h"
#include "tests/client/GameTypes.h"

namespace vexel {
namespace {

std::map<std::string, app::ReachRow> TableByType() {
  std::map<std::string, app::ReachRow> rows;
  for (app::ReachRow& row : app::ReadReachTable(app::DefaultReachTable())) {
    EXPECT_TRUE(rows.count(row.type) == 0) << row.type << " is listed twice";
    EXPECT_TRUE(row.expected() || row.state.starts_with("issue ") || row.state.starts_with("not reachable: ") ||
                row.state.starts_with("by chance: ") || !row.through().empty())
        << row.type << ": a state is empty, \"issue N\", \"not reachable: <reason>\", \"by chance: <reason>\" or "
        << "\"through: <types>\", not \"" << row.state << "\"";
    rows.emplace(row.type, std::move(row));
  }
  return rows;
}

TEST(ReachTable, ListsEveryConcreteComponentTypeOfGameAndNothingElse) {
  const auto rows = TableByType();
  ASSERT_FALSE(rows.empty());
  const auto declared = testing::ConcreteGameComponents(app::SourceTree());
  for (const auto& [type, file] : declared)
    EXPECT_TRUE(rows.count(type)) << type << " (" << file << ") is not in the reach table; add the row\n"
                                  << type << " | <where the client creates it> | <state>";
  for (const auto& [type, row] : rows) {
    EXPECT_TRUE(declared.count(type)) << type << " is in the reach table but game/ declares no such component";
    for (const std::string& sub : row.through())
      EXPECT_TRUE(rows.count(sub)) << type << " is made as " << sub << ", which the reach table does not list";
  }
}

class Tour : public ::testing::Test {
 protected:
  testing::AssembledDevice device{std::filesystem::temp_directory_path() / ("vexel-tour-" + std::to_string(::getpid()))};
  const std::filesystem::path& dir = device.dir;
  engine::World& world = device.world;
};

TEST_F(Tour, OpensEveryScreenAndCreatesEveryTypeTheReachTableDoesNotMarkAsAGap) {
  app::StartupOptions startup;
  startup.backendDb = (dir / "players.sqlite").string();
  startup.keyStore = (dir / "keys").string();
  startup.stepSeconds = 0.02f;
  startup.community = true;  // as vexel --tour
  const app::StartupResult started = app::RunStartupChain(world, startup);  // keeps the back end running
  ASSERT_TRUE(started.ok);
  app::TourOptions options;
  options.backendDb = startup.backendDb;
  options.backend = started.localBackend.get();
  const app::TourResult toured = app::RunTour(world, options);
  app::PrintTour(toured);
  for (const std::string& step : toured.failed) ADD_FAILURE() << "the tour's step " << step << " did not come";

  const std::vector<std::string> created = app::CreatedGameTypes();
  const std::set<std::string> made(created.begin(), created.end());
  std::vector<std::string> gaps;
  for (const auto& [type, row] : TableByType()) {
    if (row.state.starts_with("by chance: ")) continue;  // made or not as the tour's matches go
    if (const std::vector<std::string> through = row.through(); !through.empty()) {
      // A base: one of the types it is made as must be created.
      EXPECT_TRUE(std::any_of(through.begin(), through.end(), [&](const std::string& t) { return made.count(t) > 0; }))
          << type << " is made only as " << row.state.substr(9) << ", and the run created none of them";
      continue;
    }
    if (row.expected()) {
      EXPECT_TRUE(made.count(type)) << type << " was never created (the table says: " << row.where << ")";
    } else {
      EXPECT_FALSE(made.count(type)) << type << " is created now: clear its state \"" << row.state
                                     << "\" in the reach table";
      gaps.push_back(type);
    }
  }
  std::printf("reach table: %zu types created by the run, %zu known gaps\n", made.size(), gaps.size());
}

}  // namespace
}  // namespace vexel
