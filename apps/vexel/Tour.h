#pragma once
// The tour: after the start-up the headless shell walks the client's screens
// as a player would, pressing buttons through the UI camera, plays a short
// match of each game type, comes back to the menu and says which types of the
// reach table (tests/client/ReachTable.txt) the run never created.
#include <memory>
#include <string>
#include <vector>

#include "apps/vexel/OfflineBattle.h"

namespace engine {
class World;
}
namespace servers::backend {
class BackendServer;
}
namespace servers::smartfox {
class SmartFoxServer;
}

namespace vexel::app {

// A row of the reach table: a type of game/, where the running client creates
// it, and either nothing (the tour creates it), "issue N" (a known gap that
// issue places), "not reachable: <reason>", "by chance: <reason>" or
// "through: A, B" (a base only ever made as one of the types named).
struct ReachRow {
  std::string type;
  std::string where;
  std::string state;
  bool expected() const { return state.empty(); }  // the tour must create it
  // The types named by a "through: " state; empty for any other state.
  std::vector<std::string> through() const;
};
// The table's rows; empty (printed) when the file does not read.
std::vector<ReachRow> ReadReachTable(const std::string& path);
// The same, with the fault's line in `fault` instead of the log.
std::vector<ReachRow> ReadReachTable(const std::string& path, std::string& fault);
// The source tree the client was built from, and the table in it beside the
// assembled client's test.
std::string SourceTree();
std::string DefaultReachTable();

// The unqualified names of the vexel types the run has created so far
// (template arguments dropped).
std::vector<std::string> CreatedGameTypes();

struct TourOptions {
  std::string reachTable = DefaultReachTable();
  double matchMinutes = 0.25;  // of each game type's match
  float stepSeconds = 0.02f;
  std::string backendDb;       // the in-process back end's store, for the matches' totals
  // The in-process back end, whose test switch makes it fail under the menu
  // for the error screen; none skips that walk.
  servers::backend::BackendServer* backend = nullptr;
};

// A match the tour played, with the options it was played with (their callbacks dropped).
struct TourBattle {
  BattleOptions options;
  BattleResult result;
};

// A line the tour printed, or where a match's lines stand among them.
struct TourLine {
  std::string text;
  int battle = -1;  // an index of the result's battles; -1: the text
};

struct TourResult {
  bool ok = false;                     // every step opened its screen and every match ended
  std::vector<std::string> failed;     // steps that did not
  std::vector<ReachRow> neverCreated;  // rows of the table the run never created
  std::vector<TourLine> lines;         // one per screen and match, in order
  std::vector<TourBattle> battles;
  // The SmartFox chat's server the last walk started, kept while the chat may use it.
  std::shared_ptr<servers::smartfox::SmartFoxServer> smartfoxChat;
};

// Runs after the start-up chain.
TourResult RunTour(engine::World& world, const TourOptions& options);
// One line per screen and match, each match as the battle stage prints it.
void PrintTour(const TourResult& result);
// The stage: the tour run, then printed.
TourResult RunTourStage(engine::World& world, const TourOptions& options);

}  // namespace vexel::app
