#pragma once
// The bomb mode of loopback matches: a plain model in place of the
// catalogue's bomb weapon, and the match begun through the competitive lobby.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/BoxCollider.h"
#include "game/battle/modes/BombController.h"
#include "game/battle/modes/testing/ModesLoopback.h"
#include "game/net/RoomInfo.h"
#include "game/net/online/OnlineManager.h"

namespace vexel::testing {

class PlainBombController : public BombController {
 protected:
  engine::SceneObject* InstantiateBombModel() override {
    auto& bomb = engine::SceneObject::Create("bomb");
    auto& body = engine::SceneObject::Create("body", &bomb.transform());
    body.AddComponent<engine::BoxCollider>().set_size({0.4f, 0.3f, 0.4f});
    return &bomb;
  }
};

// Every client plays the bomb mode with `row`, `freeze` seconds of freeze
// and a warm-up of `wait` seconds. The mode is matched through the
// competitive lobby, so the first client makes the room and the others join
// it by name; each match has begun.
inline void BeginBombMatch(ModesLoopback& test, std::vector<std::unique_ptr<BattleTestClient>>& clients,
                           const GameTypeConfig& row, int freeze, float wait) {
  for (auto& c : clients) {
    c->MakeCurrent();
    Vexel::GPS->playerConfig.FreezeTime = freeze;
    Vexel::GPS->matchmakeConfig.waitLobbyTime = wait;
    BattleControllerScript::links().createModeController = [](engine::SceneObject& host, GameType, int32_t) {
      return &host.AddComponent<PlainBombController>();
    };
    Vexel::GPS->gameTypeConfig = {row};
    c->manager->Connect();
  }
  ASSERT_TRUE(test.Pump([&] {
    for (auto& c : clients)
      if (c->manager->currentProcess() != nullptr) return false;
    return true;
  }));
  clients[0]->MakeCurrent();
  clients[0]->manager->createRoom("", static_cast<int32_t>(GameType::bomb), 0, online::SubGameType::auto_);
  ASSERT_TRUE(test.Pump([&] { return clients[0]->bcs() && clients[0]->bcs()->hasBegun(); }));
  clients[0]->MakeCurrent();
  const std::string roomName = DizuvoNetwork::room()->Name();
  for (size_t i = 1; i < clients.size(); ++i) {
    BattleTestClient* c = clients[i].get();
    c->MakeCurrent();
    c->manager->joinRoom(roomName);
    ASSERT_TRUE(test.Pump([c] { return c->bcs() && c->bcs()->hasBegun(); })) << i;
  }
}

}  // namespace vexel::testing
