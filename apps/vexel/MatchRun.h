#pragma once
// The main job's match: the headless shell plays what a player would after
// the start-up. It quick-plays a mode through the back end's matchmaking into
// a room of the room server (run in-process on 127.0.0.1 unless another name
// server is given), waits for the battle to begin and the team choice to
// enter the game, then walks the character forward, fires its weapon and
// leaves the match through the battle's exit.
#include <memory>
#include <string>

#include "engine/math/Vector3.h"

namespace engine {
class World;
}
namespace servers::room {
class EnetRunner;
}

namespace vexel::app {

struct MatchOptions {
  bool play = true;
  int gameType = 2;         // free-for-all
  double seconds = 3;       // of play once the character is in
  std::string nameServer;   // host:port of a room server's name server; empty: one in-process
};

// How far the match came.
enum class MatchStep { none, begun, inGame, left };

struct MatchResult {
  bool ok = false;          // every step came (a skipped match is ok)
  std::string failure;      // why it could not start
  bool roomServerReached = false;
  MatchStep reached = MatchStep::none;
  std::string localRoomServer;  // the name server started in-process; empty: the one given
  double roomServerMs = 0;
  std::string room;          // the room the quick play reached; empty: none
  bool offlineRoom = false;  // a bot match in an offline room
  std::string map;
  int beganGameType = 0;
  double beganMs = 0;  // from the quick play to the battle's beginning
  engine::Vector3 spawn;
  double inGameMs = 0;                         // from the beginning to the team choice entering the game
  bool walkStick = false, fireButton = false;  // the battle UI had each to press
  int weaponId = -1;
  int clipBefore = -1, clipAfter = -1;  // rounds in the clip around the hold
  float walkedMeters = 0;   // by the walk stick
  int roundsFired = 0;      // out of the clip while the fire button was held
  float fireFrom = 0, fireTo = 0;  // real time since start-up of the hold (a recording's clock)
  bool leftRoom = false;
};

// A room server on 127.0.0.1 on ports the system picks, run on a thread of
// its own, that takes a login only with a token the back end at `backendUrl`
// ("http://host:port/") confirms; null (printed) when it did not start.
std::unique_ptr<servers::room::EnetRunner> StartLocalRoomServer(const std::string& backendUrl);

// Points the realtime connection and the region list's fetch at the room
// server's name server `hostPort`.
void UseNameServer(const std::string& hostPort);

// Not ok when a step did not come; the result says how far it came.
MatchResult PlayMatch(engine::World& world, const MatchOptions& options);
// Each step that came, and the first that did not.
void PrintMatch(const MatchResult& result);
// The stage: its heading, the match played and printed (nothing when it is not played).
MatchResult RunMatchStage(engine::World& world, const MatchOptions& options);

}  // namespace vexel::app
