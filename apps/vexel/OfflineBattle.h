#pragma once
// The main job's battle: an offline bot match on a built-in map, played
// headless at a fixed frame step without sleeping, so faster than real time,
// until the match ends and the back end has answered its report. It prints
// the match, the final table in ranking order, the local result and the
// back end's new totals.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/vexel/Autopilot.h"

namespace engine {
class World;
}
namespace vexel {
class BattleControllerScript;
}

namespace vexel::app {

struct BattleOptions {
  bool play = true;
  bool tutorial = false;         // a new player's tutorial is played to its end first; false: left at once
  std::string mode = "shooter";  // a name of BattleModes()
  std::string map;               // a built-in map's scene name; empty: one drawn for the mode
  int missionId = 0;             // a mission: the profile's mission of this id; 0: the one on `map`
  double minutes = 0;             // caps the match (the bots' offline round time); 0: the settings' cap
  int seed = 1;
  double framesPerSecond = 50;   // of the fixed step
  std::string backendDb;         // the in-process back end's store, read for the new totals; empty: not read
  int bots = 0;                  // the room's bots (the game type's player cap grows to hold them); 0: the settings'
  // Online: the players the back end pairs into one room, who fill a
  // competitive mode's lobby (its player cap); 0: the settings' cap.
  int players = 0;
  // Online: the side (0 or 1) of a clan war whose made-up clan this client lends; -1: its own clan.
  int clanSide = -1;
  // host:port of a room server's name server: the match is quick-played there,
  // in real time, with the other clients the back end pairs; empty: an offline room.
  std::string nameServer;
  // The local player is played by the autopilot; false: it stands still.
  bool autopilot = true;
  // Pictures of the match (its start, its middle, the map from above) go to
  // this folder; empty: none are drawn.
  std::string shotsFolder;
  // Runs once the local character is in the game (the bench times frames there).
  std::function<void(engine::World&)> inGame;
  // Runs after each frame of play, until the match ends (tests and the tour watch the characters there).
  std::function<void(BattleControllerScript&)> eachFrame;
  // Runs once the match has ended and its report is answered, before the
  // battle is left; it may leave the battle itself. Not run for a battle
  // already left (a lost mission whose revive was declined).
  std::function<void(engine::World&)> atEnd;
};

struct BattleRow {
  int place = 0;
  std::string name;
  int frags = 0, deaths = 0, assists = 0, score = 0;
  bool local = false;
  int team = -1;  // its side in a mode of two; -1 elsewhere
};

// The back end's totals of the player after the match, from its store.
struct BackendTotals {
  bool read = false;  // the store was open
  std::string fault;  // why the player's row did not read; empty: it read
  long long exp = 0, money = 0, battles = 0, wins = 0;
};

struct BattleResult {
  bool ok = false;  // the match ended and its report was answered (a skipped battle is ok; the range sends none)
  std::vector<std::string> notes;     // lines of the way in: the tutorial's room, the clocks
  std::string room;                   // the room the battle began in ("?" unnamed); empty: it did not begin
  bool playedToEnd = false;           // the match ended and its table was read
  std::vector<std::string> failures;  // why it stopped, the step's lines; empty: it did not
  std::string bonuses;                // the match's bonuses, "kind xN, …"; empty: none
  BackendTotals totals;               // after an answered report
  int missionLeft = 0;                // the mission whose end dialog was left by its exit; 0: none
  bool missionReported = false;       // and its report answered
  int gameType = 0;
  std::string map;
  int bots = 0;
  long frames = 0;
  double gameSeconds = 0, wallSeconds = 0;
  std::vector<BattleRow> table;  // ranking order
  int suicides = 0;              // deaths of the match that credited no other character
  std::string outcome;           // "win", "lose", "draw" or "exit"
  int deltaExp = 0, deltaMoney = 0, deltaRating = 0;
  int prizeMoney = 0;  // the money of the prize cards the back end granted with its answer
  bool reportAnswered = false;
  int monsters = 0;  // a mission's monsters in the scene at its end
  int missionScore = 0;  // a won mission's score in the profile once its dialog was left; 0: none
  int playerId = 0;  // the local player's, at the back end
  AutopilotCounts you;  // what the autopilot did (all 0 for a standing player)
  std::string modeScore;  // the mode's own score, one line
  std::string mode;       // the game type's name
  std::string winner;     // the player, team or clan that won; "draw" or "nobody" where none did
  int sides[2] = {0, 0};  // the two sides' scores (teams' or clans'), where the mode has two
  int targetHits = 0;     // the shooting range's hits on its targets
  // An online client's: the other client's friend's and squad lines its chat window showed.
  std::string friendLine, squadLine;
};

// The modes the main job can play, by name, with their game types.
struct BattleMode {
  const char* name;
  int gameType;
};
const std::vector<BattleMode>& BattleModes();  // the eighteen game types
const BattleMode* FindBattleMode(std::string_view name);  // by its name or a short one; null: none
std::string BattleModeNames();  // "shooter, teams, …"
// The range: the play menu opens it on the offline peer, never in a room of the room server.
bool OfflineOnly(const BattleMode& mode);

// Plays the match after the start-up chain. An offline match starts from
// fixed clocks, so that the same seed and start play the same frames.
BattleResult PlayBattle(engine::World& world, const BattleOptions& options);
// Each step that came, the match's table and what came out, or why it stopped.
void PrintBattle(const BattleOptions& options, const BattleResult& result);
// The stage: the match played, then printed.
BattleResult PlayOfflineBattle(engine::World& world, const BattleOptions& options);
// A new player's tutorial room left for the main menu; nothing elsewhere. The
// line to print when it was not left; empty: none.
std::string LeaveTutorial(engine::World& world, double framesPerSecond);
// The same, with that line printed.
void LeaveTutorialRoom(engine::World& world, double framesPerSecond);
// A new player's tutorial battle played to its end, which leaves for the main
// menu; a tutorial begun before, or one that stops short, is left. Its lines.
std::vector<std::string> PlayTutorialRoom(engine::World& world, double framesPerSecond);

struct EveryBattleResult {
  bool ok = false;                    // each began, ended by its rules and had its report answered
  std::vector<BattleResult> battles;  // one per game type, in order (its mode names the type)
};

// Plays every game type in turn on a map of its own (the options' map is not
// used), then prints one summary row per type.
EveryBattleResult PlayEveryBattle(engine::World& world, const BattleOptions& options);
// True when each result was played to its end.
bool PlayedEveryBattle(const std::vector<BattleResult>& results);
// The summary row of each type's result, in order (its mode names the type).
void PrintEveryBattle(const std::vector<BattleResult>& results);

}  // namespace vexel::app
