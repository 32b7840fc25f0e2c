#pragma once
// Test clients of one process that each play their own battle: each has its
// world, network, back-end client, profile with its map list, app root,
// "Assets5" holder and the map's scene. The registry's fields and the links
// are process-wide, so MakeCurrent swaps them in with the world and network.
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/app/AssetHolders.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleLinks.h"
#include "game/battle/testing/TestCharacter.h"
#include "game/combat/CombatBattleView.h"
#include "game/data/GameParamsScript.h"
#include "game/net/PhotonView.h"
#include "game/net/online/OnlineTesting.h"
#include "game/world/BattleWorldView.h"

namespace vexel::testing {

// What a client keeps of the process-wide registry and links while another
// client is current.
struct VexelFields {
  engine::Ref<ObjectsHolderScript> OH;
  engine::Ref<ServerScript> SS;
  engine::Ref<InventoryScript> IS;
  engine::Ref<WorldHolderScript> WHS;
  engine::Ref<IPlatform> SN;
  engine::Ref<GameParamsScript> GPS;
  engine::Ref<BattleControllerScript> BCS;
  engine::Ref<GUIConsole> console;
  engine::Ref<MusicManagerScript> MM;
  engine::Ref<AssetsScript2> ASS2;
  engine::Ref<AssetsScript3> ASS3;
  engine::Ref<AssetBundle4> ASS4;
  engine::Ref<AssetBundle5> ASS5;
  engine::Ref<AssetsScript6> ASS6;
  engine::Ref<AssetsScript8> ASS8;
  BattleWorldView* battleWorld = nullptr;
  CombatBattleView* combat = nullptr;
  ObjectsHolderLinks rootLinks;
  BattleLinks battleLinks;

  void Save() {
    OH = Vexel::OH, SS = Vexel::SS, IS = Vexel::IS, WHS = Vexel::WHS, SN = Vexel::SN, GPS = Vexel::GPS;
    BCS = Vexel::BCS, console = Vexel::console, MM = Vexel::MM;
    ASS2 = Vexel::ASS2, ASS3 = Vexel::ASS3, ASS4 = Vexel::ASS4, ASS5 = Vexel::ASS5, ASS6 = Vexel::ASS6;
    ASS8 = Vexel::ASS8;
    battleWorld = BattleWorldView::current;
    combat = CombatBattleView::current;
    rootLinks = ObjectsHolderScript::links();
    battleLinks = BattleControllerScript::links();
  }
  void Load() const {
    Vexel::OH = OH, Vexel::SS = SS, Vexel::IS = IS, Vexel::WHS = WHS, Vexel::SN = SN, Vexel::GPS = GPS;
    Vexel::BCS = BCS, Vexel::console = console, Vexel::MM = MM;
    Vexel::ASS2 = ASS2, Vexel::ASS3 = ASS3, Vexel::ASS4 = ASS4, Vexel::ASS5 = ASS5, Vexel::ASS6 = ASS6;
    Vexel::ASS8 = ASS8;
    BattleWorldView::current = battleWorld;
    CombatBattleView::current = combat;
    ObjectsHolderScript::links() = rootLinks;
    BattleControllerScript::links() = battleLinks;
  }
};

struct BattleTestClient : online::testing::OnlineClient {
  // The one map of every client's list: scene `map`, for every game type.
  BattleTestClient(const std::string& backendUrl, int playerId, const std::string& map)
      : OnlineClient(backendUrl, playerId) {
    Current() = this;
    InstallBattleLinks();  // the battle scene is registered per world
    for (engine::SceneObject* o : {&ss->gameObject(), &manager->gameObject(), manager->popup.get()})
      engine::DontDestroyOnLoad(*o);
    auto& gp = world.Spawn("profile").AddComponent<GameParamsScript>();
    gp.Init();
    gp.playerLevelIndex = 5;  // old enough for online matches
    gp.playerId = playerId;
    gp.builtInMaps.assign(1, BuiltInMap());
    gp.builtInMaps[0].sceneName = map;
    gp.builtInMaps[0].gameTypesFlags = -1;
    gp.builtInMaps[0].AvailableLevelFlags = -1;
    engine::DontDestroyOnLoad(gp.gameObject());
    root = &world.Spawn("root").AddComponent<ObjectsHolderScript>();
    auto model = std::make_shared<engine::Template>("TestPlayer", [](engine::SceneObject& o) {
      o.AddComponent<PhotonView>();
      o.AddComponent<TestCharacter>();
    });
    world.world().RegisterResource("TestPlayer", model);
    auto& holder = world.Spawn("Assets5").AddComponent<AssetBundle5>();
    holder.playerModel = model;
    engine::DontDestroyOnLoad(holder.gameObject());
    engine::SceneManager::RegisterScene(map, [](engine::Scene&) {
      engine::SceneObject::Create("spawn").set_tag("Respawn");
    });
    fields.Save();
  }
  ~BattleTestClient() {
    if (Current() == this) Current() = nullptr;
  }
  void MakeCurrent() {
    if (Current() != this) {
      if (Current() != nullptr) Current()->fields.Save();
      fields.Load();
      Current() = this;
    InstallBattleLinks();  // the battle scene is registered per world
    }
    OnlineClient::MakeCurrent();
  }
  void Frame() {
    MakeCurrent();
    world.Step(0.02f);
  }
  BattleControllerScript* bcs() {
    MakeCurrent();
    return Vexel::BCS.get();
  }
  static BattleTestClient*& Current() {
    static BattleTestClient* current = nullptr;
    return current;
  }

  ObjectsHolderScript* root = nullptr;
  VexelFields fields;
};

}  // namespace vexel::testing
