#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "engine/assets/PackCache.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "engine/http/Http.h"
#include "engine/http/LocalServer.h"
#include "engine/prefs/Prefs.h"
#include "engine/anim/Animator.h"
#include "engine/render/LODGroup.h"
#include "engine/render/VirtualCamera.h"
#include "game/app/AssetHolders.h"
#include "game/app/AssetBundle4.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PackPrefab.h"
#include "game/app/ResourceManager.h"
#include "game/combat/WeaponBomb.h"
#include "game/combat/WeaponParts.h"
#include "game/combat/WeaponScript.h"
#include "game/combat/WeaponVariants.h"
#include "game/data/InventoryScript.h"
#include "game/app/Vexel.h"
#include "game/backend/AssetPackList.h"
#include "game/backend/BackendLinks.h"
#include "game/backend/ServerMapBytes.h"
#include "game/backend/ServerScript.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleScenes.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"
#include "game/net/ServerSettings.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerMapCharacter.h"
#include "game/player/PlayerScript.h"
#include "game/world/WeaponModelParts.h"
#include "game/world/MapScenes.h"
#include "game/world/WorldCubes.h"
#include "game/world/WorldHolderScript.h"
#include "servers/backend/BackendTesting.h"

namespace vexel {
namespace {

namespace fs = std::filesystem;

// A client whose pack list is the content's and whose asset base is the
// back end's "/packs/", with a fresh pack cache and preference file.
class MapPacks : public ::testing::Test {
 protected:
  MapPacks() {
    PackPrefab::Install();
    InstallWeaponModelParts();
    // The character's template is a networked one: the network's settings are the defaults.
    world.world().RegisterResource(DizuvoNetwork::rpcSettingsAssetFile, std::make_shared<RPCSettings>());
    world.world().RegisterResource(DizuvoNetwork::OFFLINE_SETTINGS_FILE, std::make_shared<ServerSettings>());
    InstallPlayerLinks();
    InstallBackendLinks();
    InstallMapScenes();
    dir_ = fs::temp_directory_path() / ("vexel-mappacks-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::PackCache::SetFolder(dir_ / "cache");
    engine::Prefs::Open((dir_ / "prefs.sqlite").string());
    auto& root = world.Spawn("Root");
    engine::DontDestroyOnLoad(root);
    root.AddComponent<ObjectsHolderScript>();  // takes the packs' networked templates
    ss = &root.AddComponent<ServerScript>();
    ss->debugDownloadWWW = true;  // read packs as a device does
    ss->phpServer = backend.server().Url();
    ss->streamingAssetsPath = backend.server().Url() + "packs/";
    ss->downloadInfo = AssetPackList::Read();
    world.Step();
  }
  ~MapPacks() override {
    engine::Prefs::Close();
    fs::remove_all(dir_);
  }

  bool RunUntil(const std::function<bool()>& done, int frames = 3000) {
    for (int i = 0; i < frames && !done(); ++i) {
      engine::testing::PumpUntil(http, [&] { return http.activeCount() == 0; });
      world.Step();
    }
    return done();
  }

  static std::vector<uint8_t> AssetFile(const std::string& name) {
    std::ifstream in(fs::path(servers::backend::AssetsFile("maps")) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  servers::backend::testing::TestBackend backend;
  engine::testing::World world;
  engine::Http& http = world.world().GetSystem<engine::Http>();
  ServerScript* ss = nullptr;
  engine::LogCapture log;
  fs::path dir_;
};

TEST_F(MapPacks, PacksThreeToSixArriveWithTheirHolders) {
  ASSERT_TRUE(backend.started());
  ASSERT_EQ(ss->downloadInfo.size(), 7u);  // packs 2 to 8
  for (const char* pack : {"Assets3", "Assets4", "Assets5", "Assets6"}) ss->require(pack);
  ASSERT_TRUE(RunUntil([&] { return Vexel::ASS3 && Vexel::ASS4 && Vexel::ASS5 && Vexel::ASS6 && !ss->isPending(); }));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  ASSERT_TRUE(Vexel::ASS5->playerModel);
  EXPECT_EQ(Vexel::ASS5->playerModel->name(), "Player");
  {
    // The pack's character: its view streams the character, with the look
    // pivot's camera and impulse source, the death camera, the humanoid
    // skeleton, the weapon hand, the name plate and the body's levels of detail.
    engine::SceneObject& c = *engine::Instantiate(*Vexel::ASS5->playerModel, {}, engine::Quaternion::identity);
    auto* character = c.GetComponent<PlayerScript>();
    auto* view = c.GetComponent<PhotonView>();
    ASSERT_NE(character, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->ObservedComponents.size(), 1u);
    EXPECT_EQ(view->ObservedComponents[0].get(), character);
    EXPECT_EQ(view->synchronization, ViewSynchronization::ReliableDeltaCompressed);
    EXPECT_NE(c.GetComponent<PlayerMapCharacter>(), nullptr);
    EXPECT_EQ(c.tag(), "Player");
    for (const char* path : {"CameraPivot/MainCamera", "DeadCamera"}) {
      engine::Transform* camera = c.transform().Find(path);
      ASSERT_NE(camera, nullptr) << path;
      EXPECT_NE(camera->gameObject().GetComponent<engine::VirtualCamera>(), nullptr) << path;
    }
    EXPECT_NE(c.transform().Find("CameraPivot/MainCamera")->gameObject().GetComponent<engine::CameraImpulseSource>(),
              nullptr);
    auto* animator = c.GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    for (auto bone : {engine::HumanBodyBones::Chest, engine::HumanBodyBones::Spine, engine::HumanBodyBones::Neck,
                      engine::HumanBodyBones::Head})
      EXPECT_NE(animator->GetBoneTransform(bone), nullptr);
    EXPECT_NE(c.transform().Find("Bones/Hips/Spine/Chest/WeaponHand"), nullptr);
    EXPECT_NE(c.transform().Find("TextName/TextMesh"), nullptr);
    auto* lods = c.GetComponent<engine::LODGroup>();
    ASSERT_NE(lods, nullptr);
    EXPECT_EQ(lods->GetLODs().size(), 2u);
  }
  ASSERT_EQ(Vexel::ASS6->Bullets.size(), 1u);
  EXPECT_EQ(Vexel::ASS6->Bullets[0].Count, 8);
  EXPECT_TRUE(Vexel::ASS6->Bullets[0].Prefab);
  EXPECT_TRUE(Vexel::ASS3->explosion);
  EXPECT_TRUE(Vexel::ASS4->soundPrefab);
  // The resource manager finds the packs' assets by their path.
  EXPECT_TRUE(ResourceManager::LoadAsset<engine::Template>("Shots/Bullet.prefab"));
  EXPECT_FALSE(ResourceManager::LoadAsset<engine::Template>("Shots/Missing.prefab"));
}

// Every catalogue weapon has its third-person model (with its weapon component,
// the bomb's its own) and its first-person rig in the packs, found by the
// catalogue's resource paths.
TEST_F(MapPacks, EveryCatalogueWeaponHasItsModelsInThePacks) {
  ASSERT_TRUE(backend.started());
  InstallWeaponParts();  // the weapon components the templates name
  auto& catalogue = world.Spawn("Catalogue").AddComponent<InventoryScript>();
  ASSERT_EQ(catalogue.weaponParams.size(), 23u);
  ss->require("Assets6");
  ASSERT_TRUE(RunUntil([&] { return Vexel::ASS6 && !ss->isPending(); }));
  for (const auto& weapon : catalogue.weaponParams) {
    SCOPED_TRACE(weapon->name);
    auto third = ResourceManager::LoadAsset<engine::Template>(weapon->ThirdPersonGO);
    ASSERT_TRUE(third);
    engine::SceneObject* copy = engine::Instantiate(*third, {}, engine::Quaternion::identity);
    ASSERT_NE(copy, nullptr);
    auto* script = copy->GetComponentInChildren<WeaponScript>(true);
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->thirdPersonGO);
    EXPECT_EQ(dynamic_cast<WeaponBomb*>(script) != nullptr, weapon->name == "Bomb");
    EXPECT_EQ(dynamic_cast<MeleeWeapon*>(script) != nullptr, weapon->weaponGroup == WeaponGroup::melee);
    engine::Object::Destroy(copy);
    EXPECT_TRUE(ResourceManager::LoadAsset<engine::Template>(weapon->FirstPersonGO));
  }
  world.Step();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(MapPacks, AMapArrivesAndItsSceneIsBuiltFromItsRecord) {
  ASSERT_TRUE(backend.started());
  RegisterBattleScene();
  std::string answer;
  ss->downloadMap("arena", [&](const std::string& a) { answer = a; });
  ASSERT_TRUE(RunUntil([&] { return !answer.empty(); }));
  EXPECT_EQ(answer, "ok");
  ASSERT_NE(ServerMapBytes::Get(), nullptr);
  EXPECT_EQ(*ServerMapBytes::Get(), AssetFile("arena.map"));
  ASSERT_TRUE(engine::SceneManager::HasScene("arena"));

  // The battle scene, then the map added to it as the battle's load does.
  engine::SceneManager::LoadScene("HUDMob");
  world.Step();
  engine::SceneManager::LoadScene("arena", engine::LoadSceneMode::Additive);
  world.Step();
  EXPECT_EQ(engine::SceneObject::FindGameObjectsWithTag("Respawn").size(), 6u);
  EXPECT_EQ(engine::SceneObject::FindGameObjectsWithTag("RespawnRed").size(), 4u);
  EXPECT_EQ(engine::SceneObject::FindGameObjectsWithTag("RespawnBlue").size(), 4u);
  EXPECT_EQ(engine::SceneObject::FindGameObjectsWithTag("Flag").size(), 2u);
  EXPECT_EQ(engine::SceneObject::FindGameObjectsWithTag("BombPlant").size(), 2u);
  EXPECT_EQ(engine::SceneObject::FindGameObjectsWithTag("DominatingPoint").size(), 3u);
  EXPECT_EQ(engine::SceneObject::FindGameObjectsWithTag("Loot").size(), 4u);
  ASSERT_TRUE(Vexel::WHS);
  EXPECT_EQ(Vexel::WHS->waypointsObjs.size(), 9u);
  // The holder built the block world from the downloaded map.
  world.Step();
  ASSERT_NE(Vexel::WHS->world(), nullptr);
  EXPECT_EQ(Vexel::WHS->loadStatus(), WorldCubes::kLoadOk);
  EXPECT_EQ(Vexel::WHS->sizeX, 64);
  EXPECT_EQ(Vexel::WHS->sizeY, 32);
  // The map's camera place moved the battle's overview camera.
  auto controllers = world.world().FindObjectsOfType<BattleControllerScript>();
  ASSERT_EQ(controllers.size(), 1u);
  BattleControllerScript* controller = controllers[0];
  ASSERT_TRUE(controller->battleCamera());
  ASSERT_TRUE(Vexel::WHS->battleCameraPos);
  EXPECT_EQ(controller->battleCamera()->position(), Vexel::WHS->battleCameraPos->position());
}

// A map the back end has no pack for fails its read; the client registers no scene.
TEST_F(MapPacks, AnUnknownMapGetsNoScene) {
  ASSERT_TRUE(backend.started());
  std::string answer;
  ss->downloadMap("nowhere", [&](const std::string& a) { answer = a; });
  ASSERT_TRUE(RunUntil([&] { return !answer.empty(); }));
  EXPECT_NE(answer, "ok");
  EXPECT_FALSE(engine::SceneManager::HasScene("nowhere"));
}

// A map pack without its record, or with a damaged one, ends the battle's
// load on its missing-scene path: logged, back to the main menu.
TEST_F(MapPacks, ABattleOnAMapWithoutASoundRecordGoesBackToTheMenu) {
  const fs::path maps = dir_ / "maps";
  fs::create_directories(maps);
  for (const char* name : {"bare", "broken"}) std::ofstream(maps / (std::string(name) + ".map")) << "blocks";
  const std::string cut("VXMS\x01\x06" "broken\x05\x00", 14);  // five objects announced, none there
  std::ofstream(maps / "broken.scene", std::ios::binary) << cut;
  servers::backend::BackendConfig config;
  config.mapsFolder = maps.string();
  servers::backend::testing::TestBackend other(config);
  ASSERT_TRUE(other.started());
  ss->streamingAssetsPath = other.server().Url() + "packs/";
  for (const char* name : {"bare", "broken"}) {
    SCOPED_TRACE(name);
    // The main menu's loads asked for.
    auto menus = [this] {
      int n = 0;
      for (const auto& e : log.entries()) n += e.message == "LoadMainMenu" ? 1 : 0;
      return n;
    };
    const int before = menus();
    auto& object = world.Spawn("BattleController");
    auto& bcs = object.AddComponent<BattleControllerScript>();
    bcs.roomChoice.GameType = static_cast<int>(GameType::shooter);
    bcs.roomChoice.mapName = name;
    ASSERT_TRUE(RunUntil([&] { return menus() > before; }, 500));
    EXPECT_FALSE(engine::SceneManager::HasScene(name));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Map \"" + std::string(name) + "\" has no scene"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Map \"" + std::string(name) + "\" not loaded: no scene"));
    engine::SceneObject::Destroy(&object);
    world.Step();
  }
}

}  // namespace
}  // namespace vexel
