#pragma once
// Clients of the in-process room that each play one team mode with every
// player's character (player j in team j mod 2, the client's own one local,
// on the own-player layer with a collider the mode's triggers are handed).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/KinematicCharacterMotor.h"
#include "engine/physics/SphereCollider.h"
#include "game/app/Localize.h"
#include "game/battle/modes/testing/ModeClients.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/world/MapCharacter.h"

namespace vexel::testing {

template <class Mode>
class TeamRoom : public ::testing::Test {
 protected:
  void TearDown() override {
    BattleControllerScript::links() = {};
    PlayerBattleView::current = nullptr;
    CombatBattleView::current = nullptr;
    PlayerBattleMoves::current = nullptr;
    PlayerModeView::current = nullptr;
    PlayerScript::local = nullptr;
    clients.clear();
    DizuvoNetwork::Use(nullptr);
    Localize::Reset();
  }
  // `n` clients in one room; `map` places the mode's objects in each
  // client's world before the mode is added.
  void Start(int n, GameType type, const std::function<void(ModeClient&)>& map) {
    JoinInOrder(clients, server, n, "teamroom", [this] { PumpAll(); });
    if (::testing::Test::HasFatalFailure()) return;
    std::vector<int32_t> actors;
    for (auto& c : clients) actors.push_back(c->peer().LocalPlayer->ID());
    for (int i = 0; i < n; ++i) {
      ModeClient& c = *clients[static_cast<size_t>(i)];
      c.MakeCurrent();
      c.bcs->gameStartTime = engine::Time::realtimeSinceStartup();
      c.bcs->gameEndTime() = static_cast<int32_t>(c.bcs->gameStartTime + 600);
      auto& floor = c.world.Spawn("floor");
      floor.transform().set_position({0, -0.5f, 0});
      floor.AddComponent<engine::BoxCollider>().set_size({200, 1, 200});
      map(c);
      modes.push_back(&c.Mode<Mode>(type));
      c.Hub();
      std::vector<PlayerScript*> mine;
      for (int j = 0; j < n; ++j) mine.push_back(&AddCharacter(c, j, i == j, actors[static_cast<size_t>(j)]));
      characters.push_back(mine);
    }
    // The characters start.
    Run(0.1f);
  }
  PlayerScript& AddCharacter(ModeClient& c, int j, bool local, int32_t actor) {
    PlayerScript& ch = c.Character("p" + std::to_string(j), j % 2, local, actor);
    ch.viewType = local ? 0 : 1;
    ch.type = local ? 0 : 1;
    // The tests hand this collider to the triggers' callbacks; switched off,
    // it makes no contact of its own as characters move.
    auto& collider = ch.gameObject().AddComponent<engine::SphereCollider>();
    collider.set_radius(0.5f);
    collider.set_enabled(false);
    if (local) ch.gameObject().set_layer(MapCharacter::kOwnPlayerLayer);
    c.bcs->PlayerSpawned(ch);
    return ch;
  }
  void PumpAll() {
    for (int round = 0; round < 4; ++round)
      for (size_t i = 0; i < clients.size(); ++i) {
        Use(i);
        clients[i]->Pump();
      }
  }
  // The client's world, network and battle views become the process's.
  void Use(size_t i) {
    ModeClient& c = *clients[i];
    c.MakeCurrent();
    PlayerBattleView::current = c.bcs->combatView_.get();
    CombatBattleView::current = c.bcs->combatView_.get();
    PlayerBattleMoves::current = c.bcs->movesView_.get();
    PlayerModeView::current = i < modes.size() ? &modes[i]->playerModeView() : nullptr;
    PlayerScript::local = i < characters.size() ? characters[i][i] : nullptr;
  }
  // Every client runs its frames of `seconds`.
  void Run(float seconds) {
    for (int f = 0; f < static_cast<int>(seconds / 0.02f + 0.5f); ++f) {
      server.clockMs += 20;
      for (size_t i = 0; i < clients.size(); ++i) {
        Use(i);
        clients[i]->Pump();
        clients[i]->world.Step(0.02f);
        modes[i]->BattleUpdate();
      }
    }
    PumpAll();
  }
  // Player `p` stands at `at` on every client.
  void Place(int p, const engine::Vector3& at) {
    for (auto& mine : characters) {
      PlayerScript* c = mine[static_cast<size_t>(p)];
      c->transform().set_position(at);
      c->correctPlayerPos = at;  // a copy does not drift back to where it was streamed
      if (c->_characterMotor) c->_characterMotor->SetPosition(at);
    }
  }
  // Player `p`'s collider, as his own client's triggers see it.
  engine::Collider& ColliderOf(int p) {
    return *characters[static_cast<size_t>(p)][static_cast<size_t>(p)]->gameObject().GetComponent<engine::Collider>();
  }

  realtime::InProcessRoomServer server;
  std::vector<std::unique_ptr<ModeClient>> clients;
  std::vector<Mode*> modes;
  std::vector<std::vector<PlayerScript*>> characters;
  engine::LogCapture log;
};

}  // namespace vexel::testing
