/*
 * Turns the command line into one JobOptions record and cuts from it the options of the later
 * stages. A single table of flags drives both the parsing and the help text; each entry carries a
 * setter that writes straight into the record. Once the arguments are read, SettleShared copies
 * the values that several stages need, so the order of the flags doesn't matter to it. The For...
 * methods then combine the settled record with what the start-up produced.
 */
#include "apps/vexel/JobOptions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "apps/vexel/MatchShots.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"

namespace vexel::app {

namespace {

// A flag of the main job, what it does and its default, for parsing and --help.
struct Flag {
  // Compared with the whole argument, so "--map=NAME" in one piece is an unknown flag.
  const char* name;
  // Also decides the parsing: a text here makes the flag consume the next argument, an empty one
  // doesn't.
  const char* value;  // "" for a switch
  const char* what;
  // An empty text or "off" prints no default in the help.
  const char* byDefault;
  // Gets the value's text, or null for a switch, whose setter therefore must not read its
  // argument.
  std::function<void(const char*)> set;
};

// The setters hold references into `o`, so the list must not outlive the record it was made for.
// Numbers go through atoi and atof, which give 0 for text that is no number; a setter with a limit
// applies it itself, as --frames does with its minimum of 1.
std::vector<Flag> Flags(JobOptions& o) {
  auto& b = o.battle;
  return {
      {"--battle", "MODE", "the offline match's game type by name, or all (each in turn)", "shooter",
       [&](const char* v) { b.mode = v; }},
      {"--map", "NAME", "a built-in map of the mode", "one of the mode's, drawn by the seed",
       [&](const char* v) { b.map = v; }},
      {"--minutes", "M", "caps the match (each round of bomb)", "the mode's length",
       [&](const char* v) { b.minutes = std::atof(v); }},
      {"--seed", "N", "the match's random numbers", "1", [&](const char* v) { b.seed = std::atoi(v); }},
      {"--frames-per-second", "F", "the fixed step of every frame", "50",
       [&](const char* v) { b.framesPerSecond = std::atof(v); }},
      {"--idle", "", "the local player stands still instead of the autopilot", "off",
       [&](const char*) { b.autopilot = false; }},
      {"--no-battle", "", "skips the offline match", "off", [&](const char*) { b.play = false; }},
      {"--no-shots", "", "draws no pictures of the match", "off", [&](const char*) { o.shots = false; }},
      {"--online", "N", "N clients, each a process, play one online room and compare their tables", "off",
       [&](const char* v) { o.onlineClients = std::atoi(v); }},
      {"--chat-lines", "",
       "with --online 2: the clients first become friends, then squadmates, and exchange a line on each chat page",
       "off", [&](const char*) { o.chatLines = true; }},
      {"--no-match", "", "skips the online quick play after the offline match", "off",
       [&](const char*) { o.match.play = false; }},
      {"--name-server", "HOST:PORT", "the room server to play on", "one in-process",
       [&](const char* v) { o.match.nameServer = v; }},
      {"--backend", "URL", "the back end to talk to", "one in-process",
       [&](const char* v) { o.startup.backendUrl = v; }},
      {"--backend-db", "PATH", "the in-process back end's players", "vexel-backend.db (scripts/run: in build/run)",
       [&](const char* v) { o.startup.backendDb = v; }},
      {"--key-store", "PATH", "the device's key store (the login)", "vexel-keys (scripts/run: in build/run)",
       [&](const char* v) { o.startup.keyStore = v; }},
      {"--chat-server", "HOST:PORT", "the chat server of the menu's chat", "one in-process",
       [&](const char* v) { o.startup.chatServer = v; }},
      {"--smartfox-chat", "", "the in-process back end picks the SmartFox chat, on a SmartFox server in-process",
       "the start answer's chat", [&](const char*) { o.startup.smartfoxChat = true; }},
      {"--build-map", "FILE", "the map of assets/maps loaded, lit and meshed at the end", "terrain.map",
       [&](const char* v) { o.map = v; }},
      {"--frames", "N", "frames of the first scene before the start-up", "10",
       [&](const char* v) { o.frames = std::max(1, std::atoi(v)); }},
      {"--tour", "", "walks every menu screen and plays a short match of each mode instead", "off",
       [&](const char*) { o.tour = true; }},
      {"--browser", "NET", "the browser start-up of vk, ok, mm or fb instead of the phone's", "off",
       [&](const char* v) { o.browser.network = v; }},
      {"--sound-to", "FILE.wav", "records the sound instead of playing it", "the audio device",
       [&](const char* v) { o.soundTo = v; }},
      {"--log-level", "LEVEL", "what is printed: error, warning, info or debug", "warning",
       [&](const char* v) { o.log.level = engine::ParseLogLevel(v).value_or(engine::LogLevel::Warning); }},
      {"-v", "", "prints the info lines too (--log-level info)", "off",
       [&](const char*) { o.log.level = engine::LogLevel::Info; }},
      {"--log-file", "PATH", "also writes the whole log, info and above, to PATH",
       "none (scripts/run: build/run/vexel.log)", [&](const char* v) { o.log.file = v; }},
      {"--online-client", "FILE", "used by --online: plays as one of its clients, result to FILE", "off",
       [&](const char* v) { o.onlineResult = v; }},
      {"--chat-line", "N", "used by --online: as its client N (1 or 2), first exchanges a friend's and a squad line",
       "off", [&](const char* v) { o.chatLine = std::atoi(v); }},
      {"--device", "ID", "used by --online: the device's id, one per client", "this machine's",
       [&](const char* v) { engine::Application::device.uniqueIdentifier = v; }},
      {"--players", "N", "used by --online: the clients the back end pairs into one room", "0",
       [&](const char* v) { b.players = std::atoi(v); }},
      {"--clan-side", "N", "used by --online: the clan war's side (0 or 1) whose made-up clan the client lends", "own",
       [&](const char* v) { b.clanSide = std::atoi(v) == 1 ? 1 : 0; }},
      {"--window", "", "opens a window and lets a person play from the start-up on (keys and mouse)", "off",
       [&](const char*) { o.window = true; }},
      {"--help", "", "prints these flags", "", [&](const char*) { o.help = true; }},
  };
}

void PrintHelp(const std::vector<Flag>& flags) {
  engine::Log::Print("usage: vexel [flags]: start-up, offline match, online quick play, then a map\n");
  for (const Flag& f : flags) {
    // Joins flag and value for the padded column, for example "--map NAME"; a switch stands alone.
    const std::string name = *f.value ? std::string(f.name) + " " + f.value : f.name;
    const bool shown = *f.byDefault && std::string_view(f.byDefault) != "off";
    engine::Log::Print("  %-26s %s%s%s\n", name.c_str(), f.what, shown ? "; default: " : "", shown ? f.byDefault : "");
  }
  engine::Log::Print("MODE: %s\n", BattleModeNames().c_str());
}

// What the stages share, once every flag is read.
void SettleShared(JobOptions& o) {
  // The shell steps every frame, so the same seed plays the same run.
  o.startup.stepSeconds = static_cast<float>(1.0 / std::clamp(o.battle.framesPerSecond, 1.0, 1000.0));
  // Assigned from the tour flag whatever it held before.
  o.startup.community = o.tour;  // the tour walks the clan screens
  o.browser.backendDb = o.startup.backendDb;
  // The battle gets the store's path only when no --backend is given, since the path belongs to
  // the in-process back end.
  if (o.startup.backendUrl.empty()) o.battle.backendDb = o.startup.backendDb;
  // A client started by --online has a result file, and so gets no pictures folder here even with
  // shots on.
  if (o.shots && o.onlineResult.empty()) o.battle.shotsFolder = MatchShots::FolderBeside(o.startup.backendDb);
  // Just the battle of an --online client takes the --name-server address; for an ordinary offline
  // match battle.nameServer is left alone.
  if (!o.onlineResult.empty()) o.battle.nameServer = o.match.nameServer;
}

}  // namespace

// Works from left to right and stops at the first bad argument. The flags before it have then
// already been written to `options`, but the shared settings haven't been settled, so the record
// is of use only after true.
bool ParseJobOptions(int argc, char** argv, JobOptions& options) {
  const std::vector<Flag> flags = Flags(options);
  // Starts at 1 because argv[0] is the program's own name.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto flag = std::find_if(flags.begin(), flags.end(), [&](const Flag& f) { return arg == f.name; });
    // The end test must come first, as the second half dereferences `flag`. A flag that takes a
    // value fails here when it is the last argument, which is why argv[i + 1] may be read further
    // down.
    if (flag == flags.end() || (*flag->value && i + 1 >= argc)) {
      std::fprintf(stderr, "vexel: %s %s (vexel --help lists the flags)\n", arg.c_str(),
                   flag == flags.end() ? "is no flag" : "needs a value");
      return false;
    }
    // Checked before the setter runs, because the setter turns an unknown level into Warning
    // without a word.
    if (arg == "--log-level" && !engine::ParseLogLevel(argv[i + 1])) {
      std::fprintf(stderr, "vexel: --log-level takes error, warning, info or debug, not \"%s\"\n", argv[i + 1]);
      return false;
    }
    // The increment consumes the value: for "--map NAME --idle", i = 1 hands over argv[2] and the
    // loop goes on at 3. The next argument is taken whatever it looks like, so "--map --idle" asks
    // for a map called "--idle". When a flag is repeated, the last one wins.
    flag->set(*flag->value ? argv[++i] : nullptr);
  }
  // Printed after the whole line has parsed, so a bad flag anywhere gives the error and no help.
  // The result is still true; the caller has to look at `help` itself.
  if (options.help) PrintHelp(flags);
  SettleShared(options);
  return true;
}

WindowOptions JobOptions::ForWindow() const {
  WindowOptions window;
  window.nameServer = match.nameServer;
  window.startup = startup;
  // Replaces the fixed step that SettleShared worked out, which is 1 / 50 = 0.02 seconds by
  // default.
  window.startup.stepSeconds = 0;  // a person plays in real time
  window.soundTo = soundTo;
  return window;
}

// The tour borrows the back end: `started` keeps the ownership and must outlive the returned
// options. The pointer is null when the start-up holds no back end of its own.
TourOptions JobOptions::ForTour(const StartupResult& started) const {
  TourOptions touring;
  touring.stepSeconds = startup.stepSeconds;
  touring.backendDb = battle.backendDb;
  touring.backend = started.localBackend.get();
  // With no --minutes, or with 0 or less, the tour keeps its own match length.
  if (battle.minutes > 0) touring.matchMinutes = battle.minutes;
  return touring;
}

// Call it after the start-up, since the addresses of servers run in-process are known only then.
OnlineClientsOptions JobOptions::ForOnline(const StartupResult& started) const {
  OnlineClientsOptions online;
  online.clients = onlineClients;
  online.battle = battle;
  std::error_code error;
  // On Linux this link names the running executable, so the clients are started from the same
  // program. With the error code passed in, a failed read gives an empty path and throws nothing.
  online.program = std::filesystem::read_symlink("/proc/self/exe", error).string();
  // The address the running client uses comes first; the flag's value serves only when there is no
  // server script.
  online.backendUrl = Vexel::SS ? Vexel::SS->phpServer : startup.backendUrl;
  online.backendDb = battle.backendDb;
  online.nameServer = match.nameServer;
  // A chat server started in-process wins over the --chat-server address.
  online.chatServer = started.localChat ? started.localChat->Address() : startup.chatServer;
  online.chatLines = chatLines;
  return online;
}

}  // namespace vexel::app
