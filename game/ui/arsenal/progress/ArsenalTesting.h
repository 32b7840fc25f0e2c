#pragma once
// Test support for the arsenal's screens: the cell world with the back-end
// client pointed at a local back end on 127.0.0.1 where a player is logged in,
// and the weapons room.
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/http/LocalServer.h"
#include "engine/ui/UITesting.h"
#include "game/app/BlockingScreens.h"
#include "game/backend/BackendLinks.h"
#include "game/backend/ServerScript.h"
#include "game/ui/arsenal/cells/CellTesting.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"

namespace vexel::testing {

struct ArsenalWorld {
  CellWorld w;
  ServerScript* ss = nullptr;
  engine::Http& http = w.world.world().GetSystem<engine::Http>();
  WeaponsRoom* room = nullptr;

  ArsenalWorld() {
    InstallBackendLinks();
    engine::SceneObject& root = w.world.Spawn("backend");
    root.AddComponent<BlockingScreens>();
    ss = &root.AddComponent<ServerScript>();
    MenuRoomLinks::links().setRoomCamera = [](engine::Camera*) {};
    room = &w.world.Spawn("room").AddComponent<WeaponsRoom>();
    w.world.Step();
  }
  ~ArsenalWorld() { MenuRoomLinks::links() = {}; }

  // Points the client at the back end at `url` as the player its login
  // answer `params` names, signing with `secret`.
  bool Connect(const std::string& url, const std::string& secret, const std::optional<nlohmann::json>& params) {
    if (!params || !params->contains("id") || !params->contains("token")) return false;
    ss->phpSecret = secret;
    ss->phpServer = url;
    const int id = std::stoi((*params)["id"].get<std::string>());
    ss->playerIdSource = [id] { return id; };
    ss->secret_token = (*params)["token"].get<std::string>();
    w.gps->playerId = id;
    return true;
  }
  void Settle() { SettleRequests(w.world, http, *ss); }
  bool Click(engine::SceneObject& scope, std::string_view name) {
    return engine::ui::testing::Click(w.world, scope, name);
  }
};

}  // namespace vexel::testing
