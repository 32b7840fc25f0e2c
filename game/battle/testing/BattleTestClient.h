#pragma once
// Test clients of one process that each play their own battle: each has its
// world, network, back-end client, profile with its map list, app root,
// "Assets5" holder and the map's scene. The registry's fields and the links
// are process-wide, so MakeCurrent swaps them in with the world and network.
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "game/app/AssetHolders.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PhotonPrefabPool.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleLinks.h"
#include "game/combat/CombatBattleView.h"
#include "game/data/GameParamsScript.h"
#include "game/net/PhotonView.h"
#include "game/net/online/OnlineTesting.h"
#include "game/player/PlayerLinks.h"
#include "engine/core/World.h"
#include "game/player/PlayerScript.h"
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
  PlayerBattleView* playerBattle = nullptr;
  PlayerModeView* playerMode = nullptr;
  PlayerBattleMoves* playerMoves = nullptr;
  engine::Ref<PlayerScript> localCharacter;
  ObjectsHolderLinks rootLinks;
  BattleLinks battleLinks;

  void Save() {
    OH = Vexel::OH, SS = Vexel::SS, IS = Vexel::IS, WHS = Vexel::WHS, SN = Vexel::SN, GPS = Vexel::GPS;
    BCS = Vexel::BCS, console = Vexel::console, MM = Vexel::MM;
    ASS2 = Vexel::ASS2, ASS3 = Vexel::ASS3, ASS4 = Vexel::ASS4, ASS5 = Vexel::ASS5, ASS6 = Vexel::ASS6;
    ASS8 = Vexel::ASS8;
    battleWorld = BattleWorldView::current;
    combat = CombatBattleView::current;
    playerBattle = PlayerBattleView::current;
    playerMode = PlayerModeView::current;
    playerMoves = PlayerBattleMoves::current;
    localCharacter = PlayerScript::local;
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
    PlayerBattleView::current = playerBattle;
    PlayerModeView::current = playerMode;
    PlayerBattleMoves::current = playerMoves;
    PlayerScript::local = localCharacter;
    ObjectsHolderScript::links() = rootLinks;
    BattleControllerScript::links() = battleLinks;
  }
};

struct BattleTestClient : online::testing::OnlineClient {
  // The map scene's one "Respawn" point.
  static inline const engine::Vector3 kSpawn{3, 1, 4};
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
    // The root's network gets a pool of its own, in this client's world.
    if (auto configure = ObjectsHolderScript::links().configureNetwork)
      ObjectsHolderScript::links().configureNetwork = [configure] {
        PhotonPrefabPool::ForgetInstance();
        configure();
      };
    root = &world.Spawn("root").AddComponent<ObjectsHolderScript>();
    InstallPlayerLinks();  // the character template, allowed over this client's network
    auto& holder = world.Spawn("Assets5").AddComponent<AssetBundle5>();
    holder.playerModel = engine::Templates::Find(PlayerScript::kTemplate);
    engine::DontDestroyOnLoad(holder.gameObject());
    engine::SceneManager::RegisterScene(map, [](engine::Scene&) {
      auto& spawn = engine::SceneObject::Create("spawn");
      spawn.set_tag("Respawn");
      spawn.transform().set_position(kSpawn);
      // A floor under the spawn point for the characters' motors to stand on.
      auto& floor = engine::SceneObject::Create("floor");
      floor.transform().set_position(kSpawn - engine::Vector3(0, 0.5f, 0));
      floor.AddComponent<engine::BoxCollider>().set_size({40, 1, 40});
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
  // The characters, pooled ones too, go in a frame of this client's world.
  void DestroyCharacters() {
    MakeCurrent();
    for (PlayerScript* character : engine::World::Get().FindObjectsOfType<PlayerScript>(true)) {
      engine::SceneObject* root = &character->gameObject();
      while (root->transform().parent()) root = &root->transform().parent()->gameObject();
      engine::Object::Destroy(root);
    }
    world.Step(0.02f);
  }
  static BattleTestClient*& Current() {
    static BattleTestClient* current = nullptr;
    return current;
  }

  ObjectsHolderScript* root = nullptr;
  VexelFields fields;
};

}  // namespace vexel::testing
