#pragma once
// Clients of one process, each with its own world, profile, catalogue and a
// match controller driven by the test (never started as a battle), joined to
// the in-process room. The registry is process-wide, so MakeCurrent swaps in
// the client's entries with its world and network.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Testing.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/testing/RecordingHud.h"
#include "game/battle/testing/TestPlayers.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetTesting.h"
#include "game/net/NetworkObject.h"
#include "game/net/RoomInfo.h"
#include "game/net/testing/FakeRoomPeer.h"

namespace vexel::testing {

struct Weapon {
  int32_t id;
  WeaponGroup group;
  int order = 0;
  bool hidden = false;
  RareType rare = RareType::standart;
};

struct ModeClient : Client {
  explicit ModeClient(realtime::InProcessRoomServer* server) {
    if (server != nullptr) DizuvoNetwork::ConnectUsingSettings(std::make_shared<FakeRoomSettings>(*server), "1");
    gps = &world.Spawn("profile").AddComponent<GameParamsScript>();
    is = &world.Spawn("catalogue").AddComponent<InventoryScript>();
    is->weaponParams.clear();
    bcs = &world.Spawn("BattleController").AddComponent<BattleControllerScript>();
    bcs->set_enabled(false);
    MakeCurrent();
  }
  ~ModeClient() {
    Vexel::BCS = {};
    Vexel::GPS = {};
    Vexel::IS = {};
  }
  void MakeCurrent() {
    Client::MakeCurrent();
    Vexel::BCS = engine::Ref<BattleControllerScript>(bcs);
    Vexel::GPS = engine::Ref<GameParamsScript>(gps);
    Vexel::IS = engine::Ref<InventoryScript>(is);
  }
  void Pump() {
    MakeCurrent();
    peer().UpdatePeer();
  }
  void Catalogue(const std::vector<Weapon>& weapons) {
    is->weaponParams.clear();
    for (const Weapon& w : weapons) {
      auto p = std::make_shared<WeaponParamsObj>();
      p->id = w.id;
      p->weaponGroup = w.group;
      p->order = w.order;
      p->hidden = w.hidden;
      p->rareType = w.rare;
      p->clipSize = {30};
      if (is->weaponParams.size() <= static_cast<size_t>(w.id)) is->weaponParams.resize(static_cast<size_t>(w.id) + 1);
      is->weaponParams[static_cast<size_t>(w.id)] = p;
    }
  }
  // The mode controller of `type`, added as the battle's own would be.
  template <class T>
  T& Mode(GameType type) {
    MakeCurrent();
    bcs->gameType = type;
    bcs->gameMode_ = GameModeFromGameType(type);
    T& mode = bcs->gameObject().AddComponent<T>();
    bcs->gameTypeController_ = &mode;
    mode.hud = &hud;
    return mode;
  }
  // The battle message hub bound to the mode, and the room's events to the controller.
  void Hub() {
    MakeCurrent();
    bcs->NO = std::make_unique<NetworkObject>(bcs->hubHost());
    bcs->NO->Bind(*bcs->gameTypeController_);
    BattleControllerScript* controller = bcs;
    events = DizuvoNetwork::SubscribeEvent(
        [controller](uint8_t code, const engine::Value& content, int32_t sender) { controller->OnEvent(code, content, sender); });
  }
  std::shared_ptr<EventCallback> events;
  // A character of an actor of this client's room (the local player's own with `local`).
  PlayerScript& Character(const std::string& name, int32_t team, bool local = false, int32_t actor = 0) {
    MakeCurrent();
    if (actor == 0) actor = local ? peer().LocalPlayer->ID() : nextActor++;
    PlayerScript& c = SpawnCharacter(world, peer(), name, actor, team);
    c.health = c.maxHealth();
    PlayerInfo& row = bcs->InternPlayerInfo(c.owner());
    row.ps = &c;
    row.onlineId = c.onlineId;
    row.Team = team;
    bcs->playersInfo.push_back(&row);
    if (team >= 0 && team < 8) ++bcs->playersInTeam[static_cast<size_t>(team)];
    if (local) bcs->ps = &c;
    return c;
  }

  GameParamsScript* gps = nullptr;
  InventoryScript* is = nullptr;
  BattleControllerScript* bcs = nullptr;
  RecordingHud hud;
  int32_t nextActor = 50;
};

// `n` clients join the room `name` in order, the first one making it; `pump`
// runs every client a while after each step.
inline void JoinInOrder(std::vector<std::unique_ptr<ModeClient>>& clients, realtime::InProcessRoomServer& server, int n,
                        const char* name, const std::function<void()>& pump) {
  for (int i = 0; i < n; ++i) {
    clients.push_back(std::make_unique<ModeClient>(&server));
    pump();
    clients.back()->MakeCurrent();
    if (i == 0) {
      ASSERT_TRUE(DizuvoNetwork::CreateRoom(name, std::make_shared<RoomOptions>(), nullptr));
    } else {
      ASSERT_TRUE(DizuvoNetwork::JoinRoom(name));
    }
    pump();
  }
}

}  // namespace vexel::testing
