#pragma once
// The client's start-up chain in the main job: the phone platform's start-up
// (start configuration, consent, login) and then the parameters answer and
// profile, against the local back end run in-process or against another
// address. The headless shell plays the player: it allows notifications,
// accepts the consent dialog and presses the login screen's guest button.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "servers/backend/BackendServer.h"
#include "servers/chat/ChatEnetRunner.h"
#include "servers/smartfox/SmartFoxServer.h"

namespace engine {
class World;
}

namespace vexel {
class LoadParamsScript;
class PlatformMobile;
}  // namespace vexel

namespace vexel::app {

struct StartupOptions {
  std::string backendUrl;                      // empty: the local back end in-process
  std::string backendDb = "vexel-backend.db";  // its player store
  std::string keyStore = "vexel-keys";         // the device's protected key store
  std::string chatServer;                      // host:port of a running chat server; empty: one in-process
  // 0: frames in real time; above 0: frames of this step without sleeping,
  // each back-end answer awaited before the next frame, so that the same start
  // plays the same frames.
  float stepSeconds = 0;
  // A person at the window answers the consent and the login; otherwise the
  // shell plays them.
  bool person = false;
  // The local back end shares a new store with other players and their clans
  // (its fixture "community.json"), so that the clan screens have rows.
  bool community = false;
  // The in-process back end's start answer picks the SmartFox chat, served by
  // a SmartFox server started in-process beside the chat server.
  bool smartfoxChat = false;
  // The local back end's start configuration, prices and new profile; empty: the shipped one.
  std::string backendFixture;
  // The local back end also takes the logins of the local social networks' users, as the browser run's does.
  bool webLogins = false;
};

// The times the servers started in-process took.
struct StartedServers {
  double backendMs = 0, chatMs = 0, smartfoxMs = 0;
};

// The profile the login brought.
struct ProfileSummary {
  double ms = 0;      // from the login's start
  std::string scene;  // the first scene
  bool newPlayer = false;
  int playerId = 0;
  std::string name;
  int levelIndex = 0, money = 0;
  double gold = 0;
  int items = 0, weapons = 0;
};

struct StartupResult {
  bool ok = false;
  std::string failure;  // why the chain stopped
  bool backendUp = false, chatUp = false;
  std::string backend;                              // the back end's address
  bool consentShown = false, consentTaken = false;  // the shell's click on the consent dialog
  bool guest = false;                               // the shell's guest login
  ProfileSummary profile;
  bool menuPackCame = true;
  StartedServers servers;
  // The back end started in-process, kept for the rest of the run.
  std::unique_ptr<servers::backend::BackendServer> localBackend;
  // The chat server started in-process, kept for the rest of the run.
  std::unique_ptr<servers::chat::ChatEnetRunner> localChat;
  // The SmartFox chat's server started in-process (smartfoxChat), kept for the rest of the run.
  std::unique_ptr<servers::smartfox::SmartFoxServer> localSmartfox;
};

// The chain begun: what a frame of it does until the first scene.
struct StartupRun {
  StartupResult result;
  engine::Ref<LoadParamsScript> loader;
  PlatformMobile* platform = nullptr;
  bool person = false;
  bool consented = false, consentTaken = false, guest = false, finished = false;
  // After each frame: true once the loader finished, failed or went.
  bool Step();
  // The first scene the start-up loaded ("MainMenu", …).
  const std::string& scene() const;

 private:
  void PlayThePlayer();  // the consent accepted, the login as a guest
};

// Starts the back end and chat server (unless given), the key store, the
// loader and the platform object; false (the run's result says why) when one did not start.
bool BeginStartupChain(engine::World& world, const StartupOptions& options, StartupRun& run);

// Runs the chain in `world` on the first scene's back-end client and profile
// (BuildFirstScene); not ok when a stage failed, and the result says which.
StartupResult RunStartupChain(engine::World& world, const StartupOptions& options);
// The servers, the shell's clicks, what the player has and each stage's time, or where it stopped
// (after BeginStartupChain alone: its servers, or why it stopped).
void PrintStartup(const StartupOptions& options, const StartupResult& result);
// The stage: the chain run and printed.
StartupResult RunStartupStage(engine::World& world, const StartupOptions& options);

struct ProfileLoad {
  bool ok = false;
  std::string failure;
  ProfileSummary profile;
};
// The back-end login with the identity of the platform object in place and the
// profile it answers; not ok when it did not come within `seconds`.
ProfileLoad LoadProfile(engine::World& world, double seconds);
void PrintProfileLoad(const ProfileLoad& load);

}  // namespace vexel::app
