#pragma once
// The main job's options: every flag parsed into one record, and what each
// stage takes of it.
#include <string>

#include "apps/vexel/BrowserRun.h"
#include "apps/vexel/MatchRun.h"
#include "apps/vexel/OfflineBattle.h"
#include "apps/vexel/OnlineClients.h"
#include "apps/vexel/StartupChain.h"
#include "apps/vexel/Tour.h"
#include "apps/vexel/WindowRun.h"
#include "engine/base/LogOptions.h"

namespace vexel::app {

struct JobOptions {
  JobOptions() { battle.tutorial = true; }  // the main job's new player plays the tutorial first
  int frames = 10;                  // of the first scene before the start-up
  std::string map = "terrain.map";  // loaded, lit and meshed at the end
  StartupOptions startup;
  BattleOptions battle;
  MatchOptions match;
  BrowserOptions browser;
  int onlineClients = 0;
  bool tour = false;
  std::string onlineResult;  // a client of --online: the file of its result
  bool chatLines = false;    // --online 2: the clients exchange a friend's and a squad line first
  int chatLine = 0;          // a client of --online: its index for that exchange; 0: none
  bool shots = true;
  std::string soundTo;  // empty: the audio device
  engine::LogOptions log;
  bool window = false;
  bool help = false;

  WindowOptions ForWindow() const;
  TourOptions ForTour(const StartupResult& started) const;
  OnlineClientsOptions ForOnline(const StartupResult& started) const;
};

// False, with the reason printed, for an unknown flag, a missing value or a
// bad level; --help prints the flags. The stages' shared settings (frame
// step, stores, pictures) follow from the flags here.
bool ParseJobOptions(int argc, char** argv, JobOptions& options);

}  // namespace vexel::app
