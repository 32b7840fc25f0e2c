// The battle items' templates and the weapon drop in the built-in packs, read
// as the client reads a downloaded pack and found through the catalogue's paths.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/AssetPack.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/app/AssetHolders.h"
#include "game/app/BuiltInPackTesting.h"
#include "game/app/CachedObject.h"
#include "game/app/EmptyScript.h"
#include "game/app/GameTag.h"
#include "game/app/PackPrefab.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/combat/AreaDamage.h"
#include "game/combat/AutoCanon.h"
#include "game/combat/BulletScript.h"
#include "game/combat/BulletTrace.h"
#include "game/combat/CombatLinks.h"
#include "game/combat/ExplosionScript.h"
#include "game/combat/FireUpScript.h"
#include "game/combat/HitLayers.h"
#include "game/combat/ItemPropsScript.h"
#include "game/combat/MagicItem.h"
#include "game/combat/Mines.h"
#include "game/combat/NetGrenadeScript.h"
#include "game/combat/PlacedObjects.h"
#include "game/combat/WeaponBomb.h"
#include "game/combat/WeaponParts.h"
#include "game/combat/WeaponScript.h"
#include "game/combat/WeaponWorld.h"
#include "game/data/DataLinks.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"
#include "game/net/ServerSettings.h"
#include "game/world/MapTriggerObjects.h"

namespace vexel {
namespace {

using testing::BuiltInPack;

class BattleItemTemplates : public ::testing::Test {
 protected:
  BattleItemTemplates() {
    // The templates are networked ones: the network's settings are the defaults.
    world.world().RegisterResource(DizuvoNetwork::rpcSettingsAssetFile, std::make_shared<RPCSettings>());
    world.world().RegisterResource(DizuvoNetwork::OFFLINE_SETTINGS_FILE, std::make_shared<ServerSettings>());
    PackPrefab::Install();
    InstallCombatLinks();
    // The player library registers the camera shake the blasts carry.
    PackPrefab::Register("ShakeSource", [](engine::SceneObject&, engine::record_detail::Node, PackBuild&) {});
    InstallDataLinks();
    effects = BuiltInPack("Assets3");
    weapons = BuiltInPack("Assets6");
    Vexel::RM->packs.loadedPacks = [this] { return std::vector<std::shared_ptr<engine::AssetPack>>{effects, weapons}; };
    catalogue = &world.Spawn("Catalogue").AddComponent<InventoryScript>();
  }
  ~BattleItemTemplates() override {
    Vexel::RM->packs.loadedPacks = nullptr;
    Vexel::RM->catalogue = nullptr;
    Vexel::RM->UnloadGameResources(true);
  }

  // The pack's holder as its template carries it.
  AssetsScript3* Holder() {
    auto t = effects ? effects->LoadAsset<engine::Template>("Assets3") : nullptr;
    return t ? t->Prototype().GetComponent<AssetsScript3>() : nullptr;
  }

  const ItemDescObj* Desc(const std::string& name) {
    for (const auto& d : catalogue->itemDesc)
      if (d && d->name == name) return d.get();
    return nullptr;
  }

  engine::SceneObject* Item(const std::string& name) {
    for (size_t i = 0; i < catalogue->itemDesc.size(); ++i)
      if (catalogue->itemDesc[i] && catalogue->itemDesc[i]->name == name) {
        auto t = Vexel::RM->gameItemsGO[static_cast<int>(i)];
        return t ? &t->Prototype() : nullptr;
      }
    return nullptr;
  }

  engine::testing::World world;
  engine::LogCapture log;
  std::shared_ptr<engine::AssetPack> effects, weapons;
  InventoryScript* catalogue = nullptr;
};

// Every battle item of the catalogue has its model, used as it stands; the
// grenades throw networked templates of the same pack that the holder lists.
TEST_F(BattleItemTemplates, EveryBattleItemHasItsModelWithItsEffect) {
  ASSERT_TRUE(effects && weapons);
  AssetsScript3* holder = Holder();
  ASSERT_NE(holder, nullptr);
  ASSERT_TRUE(holder->RespMat) << "the look of a character under spawn protection";
  EXPECT_GT(holder->RespMat->GetFloat("_RimAmount"), 0.0f);
  auto networked = [&](const std::shared_ptr<engine::Template>& t) {
    for (const auto& each : holder->photonObjects)
      if (each && t && each->name() == t->name()) return true;
    return false;
  };

  for (const char* name : {"Medkit", "ArmorPlate", "FragGrenade", "Flashbang", "Molotov"}) {
    SCOPED_TRACE(name);
    engine::SceneObject* item = Item(name);
    ASSERT_NE(item, nullptr);
    auto* props = item->GetComponent<ItemPropsScript>();
    ASSERT_NE(props, nullptr) << "its uses are counted only with item properties";
    EXPECT_TRUE(props->magicItem);
    EXPECT_EQ(props->placeType, ItemPlaceType::justUse);
  }
  // The record's limits of uses per life (normal modes, battle royale) and the molotov's fire.
  struct Uses {
    const char* item;
    std::vector<int> limits;
  };
  for (const Uses& row : {Uses{"Medkit", {2, 4}}, Uses{"ArmorPlate", {1, 3}}, Uses{"FragGrenade", {2, 4}},
                          Uses{"Flashbang", {2, 4}}, Uses{"Molotov", {1, 3}}}) {
    const ItemDescObj* desc = Desc(row.item);
    ASSERT_NE(desc, nullptr) << row.item;
    EXPECT_EQ(desc->maxUseCnt, row.limits) << row.item;
  }
  auto* molotov = dynamic_cast<const MolotovItemDesc*>(Desc("Molotov"));
  ASSERT_NE(molotov, nullptr);
  EXPECT_FLOAT_EQ(molotov->fireDurationRoot, 12);
  auto* health = Item("Medkit")->GetComponent<MagicHealth>();
  ASSERT_NE(health, nullptr);
  EXPECT_GT(health->amount, 0);
  auto* armor = Item("ArmorPlate")->GetComponent<MagicArmor>();
  ASSERT_NE(armor, nullptr);
  EXPECT_GT(armor->amount, 0);
  EXPECT_EQ(Item("Medkit")->GetComponent<MagicGrenade>(), nullptr);

  struct Thrown {
    const char* item;
    bool flash;
    bool fire;
  };
  for (const Thrown& row : {Thrown{"FragGrenade", false, false}, Thrown{"Flashbang", true, false},
                            Thrown{"Molotov", false, true}}) {
    SCOPED_TRACE(row.item);
    auto* magic = Item(row.item)->GetComponent<MagicGrenade>();
    ASSERT_NE(magic, nullptr);
    ASSERT_TRUE(magic->grenadeGO);
    EXPECT_TRUE(networked(magic->grenadeGO)) << magic->grenadeGO->name() << " is not made over the network";
    engine::SceneObject* copy = engine::Instantiate(*magic->grenadeGO, {0, 5, 0}, engine::Quaternion::identity);
    ASSERT_NE(copy, nullptr);
    auto* grenade = copy->GetComponent<NetGrenadeScript>();
    ASSERT_NE(grenade, nullptr);
    EXPECT_EQ(dynamic_cast<NetFlashScript*>(grenade) != nullptr, row.flash);
    EXPECT_GT(grenade->detonateTime, 0);
    EXPECT_EQ(grenade->isCollisionActivate, row.fire);
    EXPECT_EQ(grenade->_audioSource.get(), copy->GetComponent<engine::AudioSource>());
    EXPECT_NE(copy->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_NE(copy->GetComponent<engine::Collider>(), nullptr);
    auto* view = copy->GetComponent<PhotonView>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->ObservedComponents.size(), 1u) << "its flight streams";
    EXPECT_EQ(view->ObservedComponents[0].get(), grenade);
    ASSERT_TRUE(grenade->explosion);
    EXPECT_EQ(grenade->explosion->Prototype().GetComponentInChildren<GasDamageScript>(true) != nullptr, row.fire)
        << "only a molotov's effect burns";
    engine::Object::Destroy(copy);
    if (!row.fire) {
      // The blast is an effect of the pool that goes by itself.
      engine::SceneObject* blast = game::CachedObject::Instantiate(*grenade->explosion, {}, engine::Quaternion::identity);
      ASSERT_NE(blast, nullptr);
      world.StepSeconds(1);
      EXPECT_TRUE(blast->activeSelf());
      world.StepSeconds(4.5f);
      EXPECT_FALSE(blast->activeSelf()) << "removed after its time";
    }
    if (row.fire) {
      // Lit where the bottle broke, the fire lasts beyond a removal's default second.
      engine::SceneObject* fire = engine::Instantiate(*grenade->explosion, {}, engine::Quaternion::identity);
      ASSERT_NE(fire, nullptr);
      world.StepSeconds(2);
      EXPECT_TRUE(fire->activeSelf());
      engine::Object::Destroy(fire);
    }
  }

  // The battle's start hands each grenade item its catalogue entry, while the
  // pack's holder is up.
  Vexel::Register(Vexel::ASS3, holder);
  catalogue->PrepareItems();
  Vexel::Unregister(Vexel::ASS3, holder);
  for (int id : {2, 3, 4}) {
    auto t = Vexel::RM->gameItemsGO[id];
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Prototype().GetComponent<MagicGrenade>()->_itemId, id);
  }
  EXPECT_FALSE(log.Contains("has no model"));
  world.Step();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// The molotov's burst drops to the ground and spreads its flames over it as
// separate pieces, on pauses drawn from a generator of its own.
TEST_F(BattleItemTemplates, TheMolotovsFireFallsAndSpreadsOverTheGround) {
  ASSERT_TRUE(effects && weapons);
  auto& ground = world.Spawn("ground");
  ground.transform().set_position({0, -0.5f, 0});
  ground.AddComponent<engine::BoxCollider>().set_size({20, 1, 20});
  auto* magic = Item("Molotov")->GetComponent<MagicGrenade>();
  ASSERT_TRUE(magic && magic->grenadeGO);
  auto explosion = magic->grenadeGO->Prototype().GetComponent<NetGrenadeScript>()->explosion;
  ASSERT_TRUE(explosion);
  const engine::Random::State before = engine::Random::state();
  engine::SceneObject* fire = game::CachedObject::Instantiate(*explosion, {0, 3, 0}, engine::Quaternion::identity);
  ASSERT_NE(fire, nullptr);
  auto* spread = fire->GetComponent<FireUpScript>();
  ASSERT_NE(spread, nullptr) << "the burst carries the spreading fire";
  world.StepSeconds(8);
  EXPECT_TRUE(fire->activeSelf());
  EXPECT_NEAR(fire->transform().position().y, 0.3f, 1e-3f) << "fallen to the ground";
  ASSERT_GE(spread->area.size(), 5u) << "the first piece and its four neighbours";
  for (size_t k = 1; k < spread->area.size(); ++k) {
    EXPECT_NEAR(spread->area[k].y, 0.2f, 1e-3f);
    EXPECT_LT(engine::Vector3::Distance(spread->area[k], fire->transform().position()), 5.0f);
  }
  EXPECT_EQ(engine::Random::state(), before) << "the shared generator was not drawn";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  engine::Object::Destroy(fire);
}

// Each item that is set down is its own networked template, placed on the floor
// in front of the player, and carries the object it becomes: the turret with
// its head, muzzle and a bullet that hits, the laser mine with its beam.
TEST_F(BattleItemTemplates, EachPlacedItemIsItsOwnNetworkedTemplateWithItsObject) {
  ASSERT_TRUE(effects && weapons);
  AssetsScript3* holder = Holder();
  ASSERT_NE(holder, nullptr);
  using Kind = bool (*)(engine::SceneObject&);
  struct Row {
    const char* item;
    Kind kind;
  };
  for (const Row& row :
       {Row{"HealZone", [](engine::SceneObject& o) { return o.GetComponent<HealZone>() != nullptr; }},
        Row{"Shield", [](engine::SceneObject& o) { return o.GetComponent<ShieldScript>() != nullptr; }},
        Row{"BarbedWire",
            [](engine::SceneObject& o) {
              return o.GetComponent<Barbedwire>() != nullptr && o.GetComponent<GasDamageScript>() != nullptr;
            }},
        Row{"TNT", [](engine::SceneObject& o) { return o.GetComponent<TNTScript>() != nullptr; }},
        Row{"Trap", [](engine::SceneObject& o) { return o.GetComponent<TrapScript>() != nullptr; }},
        Row{"LaserMine", [](engine::SceneObject& o) { return o.GetComponent<LaserMine>() != nullptr; }},
        Row{"AutoCanon", [](engine::SceneObject& o) { return o.GetComponent<AutoCanon>() != nullptr; }}}) {
    SCOPED_TRACE(row.item);
    engine::SceneObject* item = Item(row.item);
    ASSERT_NE(item, nullptr);
    auto* props = item->GetComponent<ItemPropsScript>();
    ASSERT_NE(props, nullptr);
    EXPECT_TRUE(props->magicItem);
    EXPECT_EQ(props->placeType, ItemPlaceType::onFloor);
    EXPECT_NE(item->GetComponent<MagicThis>(), nullptr) << "it places a copy of itself";
    EXPECT_TRUE(row.kind(*item));
    const bool networked = std::any_of(holder->photonObjects.begin(), holder->photonObjects.end(),
                                       [&](const auto& t) { return t && t->name() == item->name(); });
    EXPECT_TRUE(networked) << item->name() << " is not made over the network";
    EXPECT_NE(item->GetComponent<PhotonView>(), nullptr);
  }
  auto* turret = Item("AutoCanon")->GetComponent<AutoCanon>();
  ASSERT_NE(turret, nullptr);
  ASSERT_TRUE(turret->head && turret->shotPoint && turret->bulletGO);
  EXPECT_TRUE(turret->shotPoint->transform().IsChildOf(turret->head->transform())) << "the muzzle turns with the head";
  EXPECT_NE(turret->bulletGO->Prototype().GetComponent<BulletScript>(), nullptr) << "its shots hit what they aim at";
  EXPECT_NE(Item("LaserMine")->GetComponentInChildren<engine::LineRenderer>(true), nullptr) << "the beam";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// A bullet draws its shot with the tracers under it (one per pellet for the
// shotgun); a blast throws its debris on a generator of its own, leaving the
// shared sequence that play draws from where it was.
TEST_F(BattleItemTemplates, BulletsCarryTheirTracersAndBlastsTheirDebris) {
  ASSERT_TRUE(effects && weapons);
  for (auto [name, pellets] : {std::pair{"Shots/Bullet", 1u}, std::pair{"Shots/ShotgunBullet", 10u}}) {
    SCOPED_TRACE(name);
    auto t = weapons->LoadAsset<engine::Template>(name);
    ASSERT_TRUE(t);
    engine::SceneObject* copy = engine::Instantiate(*t, {0, 1, 0}, engine::Quaternion::identity);
    auto* bullet = copy->GetComponent<BulletScript>();
    ASSERT_NE(bullet, nullptr);
    ASSERT_EQ(bullet->_bulletTraces.size(), pellets);
    for (const BulletTraces& pair : bullet->_bulletTraces) {
      ASSERT_NE(pair.BulletTrace.get(), nullptr);
      EXPECT_NE(dynamic_cast<ShardrunBulletTrace*>(pair.BulletTrace.get()), nullptr);
      EXPECT_EQ(pair.BulletTrace->transform().parent(), &copy->transform()) << "the tracer lives under the bullet";
    }
    EXPECT_EQ(pellets == 1, bullet->_bulletTraces[0].SmokeTrace.get() != nullptr) << "the rifle's smoke line";
    bullet->BulletTrace({0, 1, 30});
    world.Step();
    BulletTraceBase* streak = bullet->_bulletTraces[0].BulletTrace.get();
    EXPECT_TRUE(streak->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(streak->_dist, 30);
    engine::Object::Destroy(copy);
  }

  auto blastTemplate = effects->LoadAsset<engine::Template>("Effects/Explosion");
  ASSERT_TRUE(blastTemplate);
  engine::Random::InitState(5);
  const engine::Random::State before = engine::Random::state();
  engine::SceneObject* blast = engine::Instantiate(*blastTemplate, {}, engine::Quaternion::identity);
  const engine::Ref<engine::SceneObject> alive(blast);
  world.Step();
  EXPECT_EQ(engine::Random::state(), before) << "the shared generator was not drawn";
  const auto pieces = blast->GetComponentsInChildren<ExplosionTrailScript>();
  ASSERT_GE(pieces.size(), 2u);
  EXPECT_NE(pieces[0]->dir, pieces[1]->dir) << "each piece flies its own way";
  EXPECT_NE(blast->GetComponent<ExplosionScript>(), nullptr);
  world.StepSeconds(5.5f);
  EXPECT_FALSE(alive) << "the blast goes after its life";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// The weapon drop is a networked template of the pack: its pick-up streams
// through its view, it has a body and a collider to lie on the ground, and its
// first child stays while the dropped weapon's model is built beside it. It
// lies on its own layer, which shots and sight rays pass.
TEST_F(BattleItemTemplates, TheWeaponDropLiesWithTheDroppedWeaponsModel) {
  ASSERT_TRUE(effects && weapons);
  AssetsScript3* holder = Holder();
  ASSERT_NE(holder, nullptr);
  bool listed = false;
  for (const auto& each : holder->photonObjects) listed = listed || (each && each->name() == WeaponWorld::kTemplate);
  EXPECT_TRUE(listed);

  auto drop = effects->LoadAsset<engine::Template>(WeaponWorld::kTemplate);
  ASSERT_TRUE(drop);
  engine::SceneObject* copy = engine::Instantiate(*drop, {0, 1, 0}, engine::Quaternion::identity);
  ASSERT_NE(copy, nullptr);
  auto* pickup = copy->GetComponent<WeaponWorld>();
  ASSERT_NE(pickup, nullptr);
  auto* view = copy->GetComponent<PhotonView>();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->ObservedComponents.size(), 1u);
  EXPECT_EQ(view->ObservedComponents[0].get(), pickup);
  EXPECT_NE(copy->GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_NE(copy->GetComponent<engine::Collider>(), nullptr);
  EXPECT_EQ(pickup->_audioSource.get(), copy->GetComponent<engine::AudioSource>());
  ASSERT_EQ(copy->transform().childCount(), 1);
  EXPECT_EQ(copy->transform().GetChild(0)->gameObject().name(), "Holder");
  EXPECT_NE(copy->transform().GetChild(0)->gameObject().GetComponent<EmptyScript>(), nullptr);

  EXPECT_EQ(copy->layer(), GameLayer::WeaponDrop);
  engine::Physics::SyncTransforms();
  const engine::Vector3 above = copy->transform().position() + engine::Vector3(0, 2, 0);
  for (int mask : {hit::kHitScanMask, hit::kProjectileMask, static_cast<int>(GameLayerMask::all)})
    EXPECT_FALSE(engine::Physics::Raycast(above, engine::Vector3::down, 4, mask)) << mask;
  EXPECT_TRUE(engine::Physics::Raycast(above, engine::Vector3::down, 4, GameLayerMask::weaponDrop));

  // Twice: the second drop replaces the first model and keeps the holder.
  pickup->currentSetup = {-1};
  pickup->DropWeapon(0);
  pickup->DropWeapon(0);
  world.Step();
  ASSERT_EQ(copy->transform().childCount(), 2) << "the holder and one weapon model";
  EXPECT_EQ(copy->transform().GetChild(0)->gameObject().name(), "Holder");
  engine::SceneObject& model = copy->transform().GetChild(1)->gameObject();
  EXPECT_NE(model.transform().Find("ShootPoint"), nullptr) << "the weapon's third-person model";
  EXPECT_EQ(pickup->TryGetIndex(), 0);
  auto* parts = model.GetComponent<ThirdPersonWeaponObjectsHolder>();
  ASSERT_NE(parts, nullptr) << "the third-person model lists its parts";
  ASSERT_EQ(parts->Renderers.size(), 1u);
  ASSERT_TRUE(parts->Renderers[0]);
  EXPECT_EQ(&parts->Renderers[0]->gameObject(), &model.transform().Find("Body")->gameObject());

  // A skinned drop dresses the model's main renderer in the skin (skin 0, the P9's own).
  pickup->currentSetup = {0};
  pickup->DropWeapon(0);
  world.Step();
  ASSERT_EQ(copy->transform().childCount(), 2);
  auto* body = copy->transform().GetChild(1)->Find("Body")->gameObject().GetComponent<engine::Renderer>();
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(body->sharedMaterial());
  EXPECT_EQ(body->sharedMaterial(), Vexel::RM->weaponSkins[0]);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Pack "));
}

// The kill-streak launcher shows the rocket it has loaded: its third-person
// template's weapon is the launcher kind, whose rocket is a part of its model,
// hidden by a shot and back 0.6 s later.
TEST_F(BattleItemTemplates, TheKillStreakLauncherShowsItsLoadedRocket) {
  ASSERT_TRUE(effects && weapons);
  auto t = weapons->LoadAsset<engine::Template>("weapons/Thumper/Third");
  ASSERT_TRUE(t);
  engine::SceneObject* copy = engine::Instantiate(*t, {0, 1, 0}, engine::Quaternion::identity);
  auto* launcher = copy->GetComponent<WeaponRPGScript>();
  ASSERT_NE(launcher, nullptr);
  ASSERT_NE(launcher->rocket.get(), nullptr);
  EXPECT_EQ(launcher->rocket->transform().parent(), copy->transform().Find("Model"));
  EXPECT_TRUE(launcher->rocket->activeSelf());
  launcher->rocket->SetActive(false);
  launcher->Invoke("ReRocket", 0.6f);
  world.StepSeconds(0.5f);
  EXPECT_FALSE(launcher->rocket->activeSelf());
  world.StepSeconds(0.2f);
  EXPECT_TRUE(launcher->rocket->activeSelf());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// A weapon stand shows the weapon it hands out: the battle model's meshes alone
// (nothing to shoot, touch or run) bob about half a unit above it and turn.
TEST_F(BattleItemTemplates, AWeaponStandShowsItsWeaponFloatingAndTurningAboveIt) {
  ASSERT_TRUE(weapons);
  engine::SceneObject& stand = world.Spawn("stand");
  stand.transform().set_position({3, 0, 3});
  stand.AddComponent<WeaponStand>().WeaponId = 0;
  world.Step();
  engine::Transform* shown = stand.transform().Find("WeaponOnTheMap");
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown->gameObject().GetComponent<WeaponOnTheMapScript>(), nullptr);
  EXPECT_FALSE(shown->gameObject().GetComponentsInChildren<engine::MeshRenderer>().empty());
  EXPECT_NE(shown->Find("Model/Body"), nullptr) << "the third-person model's parts";
  EXPECT_TRUE(shown->gameObject().GetComponentsInChildren<engine::Collider>().empty());
  EXPECT_TRUE(shown->gameObject().GetComponentsInChildren<WeaponScript>().empty());

  const engine::Quaternion before = shown->rotation();
  float low = 10, high = -10;
  for (int i = 0; i < 100; ++i) {  // one period
    world.Step();
    low = std::min(low, shown->localPosition().y);
    high = std::max(high, shown->localPosition().y);
    EXPECT_NEAR(shown->localPosition().x, 0, 1e-4f);
  }
  EXPECT_NEAR(high, 0.7f, 0.01f);
  EXPECT_NEAR(low, 0.3f, 0.01f);
  EXPECT_NEAR(engine::Quaternion::Angle(before, shown->rotation()), 3, 0.2f);  // 1.5 degrees a second
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "WeaponStand"));
}

}  // namespace
}  // namespace vexel
