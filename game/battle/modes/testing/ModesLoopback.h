#pragma once
// Clients of one process that quick-play a mode through the back end's
// matchmaking (a local server on 127.0.0.1) into one room of the room server
// on 127.0.0.1, each with its own registry while it is current.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/World.h"
#include "game/app/Vexel.h"
#include "game/battle/modes/BattleModes.h"
#include "game/battle/testing/BattleTestClient.h"
#include "game/battle/testing/QuickPlayBackend.h"
#include "game/net/NetTesting.h"
#include "game/net/photon/NetworkingPeer.h"
#include "servers/room/TestWorld.h"

namespace vexel::testing {

class ModesLoopback : public ::testing::Test {
 public:
  // PumpUntil, for the shared set-up helpers.
  bool Pump(const std::function<bool()>& done) { return PumpUntil(done); }

 protected:
  // `clients` clients with the players ids from `firstId`, in a room of `map`.
  ModesLoopback(int clients, int firstId, const std::string& map, const std::string& backendName)
      : count_(clients), firstId_(firstId), map_(map), match{map, backendName} {}
  static void SetUpTestSuite() { photon::InstallPhotonPeer(); }
  void SetUp() override {
    ASSERT_TRUE(server.started());
    photon::NetworkingPeer::NameServerHost = server.name();
    match.Open();
    for (int i = 0; i < count_; ++i) {
      clients.push_back(std::make_unique<BattleTestClient>(match.gameUrl(), firstId_ + i, map_));
      clients.back()->ss->streamingAssetsPath = match.packsUrl();
    }
    for (auto& c : clients) {
      c->MakeCurrent();
      InstallBattleModes();
    }
  }
  void TearDown() override {
    // The characters, pooled ones too, go in a frame of their own world first.
    for (auto& c : clients) c->DestroyCharacters();
    while (!clients.empty()) clients.pop_back();
    match.Close();
  }
  // Every client steps `delta` seconds a frame until `done` holds.
  bool PumpUntil(const std::function<bool()>& done, int ms = 30000, float delta = 0.02f) {
    return FrameUntil(
        [&] {
          for (auto& c : clients) {
            c->MakeCurrent();
            c->world.Step(delta);
          }
        },
        done, ms);
  }
  // Each client in turn quick-plays `gameType` with `row` as its settings, and
  // every match has begun. With `holdClock` the clients already in step frames
  // of no length while the next one joins, so that their match waits for every
  // player whatever the network's pace against the frames.
  bool AllBegin(GameType gameType, const GameTypeConfig& row, bool holdClock = false) {
    for (size_t k = 0; k < clients.size(); ++k) {
      BattleTestClient* client = clients[k].get();
      client->MakeCurrent();
      Vexel::GPS->gameTypeConfig = {row};
      client->manager->QuickPlay(static_cast<int32_t>(gameType));
      const auto frame = [&] {
        for (size_t i = 0; i < clients.size(); ++i) {
          clients[i]->MakeCurrent();
          clients[i]->world.Step(holdClock && i < k ? 0.0f : 0.02f);
        }
      };
      if (!FrameUntil(frame, [client] { return client->bcs() && client->bcs()->hasBegun(); }, 30000)) return false;
    }
    return true;
  }

  // The log lines of battle messages refused because they cannot have
  // happened (a kill, a hit, a move, a flag change or a round end): none in
  // an honest match.
  std::vector<std::string> ImpossibleRefused() const {
    static const char* const kLines[] = {
        "a killer whose hits brought the victim down", "beyond the weapon's reach", "out of sight of the shooter",
        "a respawn of a living character", "Refused state of view", "with the player at the flag or base",
        "with the capturer at his base", "Refused room property \"@rnd\"", "Refused room property \"@rndw\"",
        "Refused room property \"@endt\"", "Refused room property \"!sqn\"",
        "Refused room property \"endRoundTime\"", "Refused room property \"!t\"", "Refused room property \"!et\""};
    std::vector<std::string> found;
    for (const char* line : kLines)
      if (log.Contains(line)) found.emplace_back(line);
    return found;
  }

 private:
  int count_, firstId_;
  std::string map_;

 protected:
  servers::room::testing::EnetWorld server;
  QuickPlayBackend match;
  std::vector<std::unique_ptr<BattleTestClient>> clients;
  engine::LogCapture log;
};

}  // namespace vexel::testing
