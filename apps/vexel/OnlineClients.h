#pragma once
// The main job's online match: N whole clients, each a process of the main
// job with its own device (key store, preferences, pack cache), log in to the
// one local back end, quick-play one room of the local room server with bots
// and play it to its end. Each client hands its table back in a result file;
// the tables must agree, and each client's report must reach the back end once.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apps/vexel/OfflineBattle.h"

namespace engine {
class World;
}

namespace vexel::app {

// Starts the main job `args` (the program first) with a device of its own in
// `folder` (preferences and pack cache), its output in `log`; -1 when it did not start.
pid_t SpawnMainJob(std::vector<std::string> args, const std::filesystem::path& folder, const std::filesystem::path& log);

struct OnlineClientsOptions {
  int clients = 2;
  BattleOptions battle;     // mode, minutes, seed, bots; nameServer is set here
  std::string program;      // the main job's executable the clients run
  std::string backendUrl;   // the running back end's address
  std::string backendDb;    // its player store, read for the reports; empty: not checked
  std::string nameServer;   // host:port of a running room server; empty: one in-process
  std::string chatServer;   // host:port of a running chat server; empty: one in-process
  bool chatLines = false;   // two clients become friends and squadmates and exchange lines in their chat windows first
};

// One client's process as the parent saw it end.
struct OnlineClientEnd {
  int pid = -1;
  bool stopped = false;            // it did not end in time
  int status = -1;                 // its exit status; 128: killed
  std::vector<std::string> lines;  // its own lines (not the progress ones) and its errors, as it logged them
  std::string resultFault;         // why its result file did not read; empty: it read
  bool played = false;             // it exited 0 with a result played to its end
  int battles = -1;                // the back end's count of its battles; -1: not read
};

struct OnlineClientsResult {
  bool ok = false;          // every client played to its end, tables and scores agree, every report stored once
  std::string failure;      // why the clients did not start (after the servers' lines); empty: none
  std::string roomServer, chatServer;  // the servers started in-process; empty: the ones given
  bool spawned = false;                // the clients' processes were started
  int playing = 0;                     // the clients that play the room
  bool storeOpen = false;              // the back end's store was read for each client's battles
  std::vector<OnlineClientEnd> ends;   // per client, in order
  std::vector<BattleResult> clients;
  bool tablesAgree = false;
  bool scoresAgree = false;  // the two sides' scores, where the mode has two
  bool alone = false;        // each client played the mode on its own offline peer (the range): nothing to agree on
  std::vector<int> reportsStored;  // per client, the back end's count of its battles
  int admits = 0;                  // the players a room of the mode admits, where fewer than the clients
  std::vector<bool> started;       // per client, whether its process started
  std::string keptIn;              // the folder of the clients' logs, kept when they did not agree
  // Per client, the other's friend's and squad lines its chat window showed.
  std::vector<std::string> friendLines, squadLines;
};

// Runs the clients and waits for them (each for at most twice its match's
// length and the start-up), answering this client's other threads meanwhile.
OnlineClientsResult RunOnlineClients(engine::World& world, const OnlineClientsOptions& options);
// Each client's lines and what came out, for the options it was run with.
void PrintOnlineClients(const OnlineClientsOptions& options, const OnlineClientsResult& result);
// The stage: the clients run, then printed.
OnlineClientsResult RunOnlineStage(engine::World& world, const OnlineClientsOptions& options);

// `RunOnlineClients` for every game type in turn (the options' mode and map
// are not used), then one summary row per type.
EveryBattleResult PlayEveryBattleOnline(engine::World& world, const OnlineClientsOptions& options);

// A client's side: its result for the parent, written to `path`.
bool WriteBattleResult(const std::string& path, const BattleResult& result);
// Not ok (and logged) when the file is missing, too large or does not read.
BattleResult ReadBattleResult(const std::string& path);
// The same, with the fault's line in `fault` instead of the log.
BattleResult ReadBattleResult(const std::string& path, std::string& fault);

}  // namespace vexel::app
