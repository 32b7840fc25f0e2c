/*
 * Builds a weapon with a first-person and a third-person model in code, dresses it with skins,
 * sights, lasers and gloves, and checks the resulting renderers and HUD calls. Wear is the usual
 * entry: it writes the skin into the setup, shows one of the two models and runs CustomizeWeapon,
 * after which Parts and MeshOf read back what is drawn. The skins, meshes and clothes come from
 * resource caches that are filled in advance, so nothing is loaded from disk for them. Laser and
 * hand tests also call the weapon's own steps directly, since they need states that Wear does not
 * set.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/LODGroup.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/app/AssetHolders.h"
#include "game/combat/ShaderColorChanger.h"
#include "game/combat/WSkinMeshResources.h"
#include "game/combat/WeaponScript.h"
#include "game/combat/WeaponTesting.h"
#include "game/data/DressDescObj.h"
#include "game/ui/arsenal/dressing/CharSkinMeshRes.h"
#include "game/ui/arsenal/dressing/DressItemsScript.h"

namespace vexel {
namespace {

using engine::Vector3;
using testing::FakeCharacter;
using testing::WeaponWorld;

// Meshes are told apart by name in these tests, so an empty mesh with a name is enough.
std::shared_ptr<engine::Mesh> MeshNamed(const std::string& name) { return std::make_shared<engine::Mesh>(name); }

// Weapon 12 built in code: a first-person rig with two skin parts and an
// attachment place, a third-person model with two renderers and two levels of
// detail; skin 5 brings its own meshes and an attachment, skin 8 only a
// material, skin 7 belongs to weapon 3.
class Look : public ::testing::Test {
 protected:
  static constexpr int kMeshSkin = WeaponWorld::kSkin, kPlainSkin = 8, kOtherWeaponSkin = 7;

  Look() {
    // Layer names outlive a fixture, so the name is registered just once and an existing number is
    // kept.
    if (engine::LayerMask::NameToLayer("FPSWeapon") < 0) engine::LayerMask::SetLayerName(11, "FPSWeapon");
    // A skin is tied to a weapon through weaponParams. The next line ties its skin to weapon 3,
    // which is what makes it foreign to the weapon under test.
    w.skin(kPlainSkin).weaponParams = &w.weapon(WeaponWorld::kWeapon);
    w.skin(kOtherWeaponSkin).weaponParams = &w.weapon(3);
    plain = std::make_shared<engine::Material>("Plain");
    Vexel::RM->weaponSkins.Preset(kMeshSkin, skinA);
    Vexel::RM->weaponSkins.Preset(kPlainSkin, skinB);
    Vexel::RM->weaponSkins.Preset(kOtherWeaponSkin, skinOther);
    auto res = std::make_shared<WSkinMeshResources>();
    res->Meshes = {MeshNamed("skin0"), MeshNamed("skin1")};
    // The resource carries the plain meshes beside the skinned ones. Once this skin has been worn,
    // taking it off leads to these and not to the meshes the parts were built with.
    res->DefaultMeshes = {MeshNamed("plain0"), MeshNamed("plain1")};
    res->LODs = {MeshNamed("skinLod1")};
    res->DefaultLODs = {MeshNamed("plainLod1")};
    res->OptionalAttachmentPrefab = std::make_shared<engine::Template>(
        "Charm", [](engine::SceneObject& root) { root.AddComponent<engine::SkinnedMeshRenderer>(); });
    meshes = res;
    Vexel::RM->weaponsMeshRes.Preset(kMeshSkin, res);

    engine::SceneObject& gun = w.client.world.Spawn("gun", &player->camera.get()->transform());
    // The template keeps its own reference to the material through this copy, so its lambda does
    // not have to capture the fixture.
    auto shared = plain;
    gun.AddComponent<engine::AudioSource>();
    weapon = &gun.AddComponent<WeaponScript>();
    // The shop model is where the weapon's plain material comes from: the same object is expected
    // on the parts whenever no fitting skin is worn.
    weapon->shopGoPrefab = std::make_shared<engine::Template>("Shop", [shared](engine::SceneObject& root) {
      root.AddComponent<engine::MeshFilter>();
      root.AddComponent<engine::MeshRenderer>().set_sharedMaterial(shared);
    });

    engine::SceneObject& fp = w.client.world.Spawn("fp", &gun.transform());
    auto& parts = fp.AddComponent<WeaponCameraFollow>();
    for (int k = 0; k < 2; ++k) {
      engine::SceneObject& part = w.client.world.Spawn("part" + std::to_string(k), &fp.transform());
      part.AddComponent<engine::MeshFilter>().sharedMesh = MeshNamed("editor" + std::to_string(k));
      part.AddComponent<engine::MeshRenderer>();
      parts.Skin.emplace_back(&part);
    }
    parts.AdditionalMeshPosition = &w.client.world.Spawn("charmPlace", &fp.transform());
    parts.AdditionalMeshPosition->SetActive(false);
    weapon->firstPersonGO = &fp;

    engine::SceneObject& tp = w.client.world.Spawn("tp", &gun.transform());
    auto& holder = tp.AddComponent<ThirdPersonWeaponObjectsHolder>();
    std::vector<engine::LOD> lods(2);
    // Models 0 and 1 go into the holder's list and into level 0, model 2 into level 1 alone. A
    // skin therefore has to reach model 2 through the LODGroup, which the third entry of Parts
    // checks.
    for (int k = 0; k < 3; ++k) {
      engine::SceneObject& part = w.client.world.Spawn("model" + std::to_string(k), &tp.transform());
      part.AddComponent<engine::MeshFilter>().sharedMesh = MeshNamed("editorModel" + std::to_string(k));
      auto& r = part.AddComponent<engine::MeshRenderer>();
      if (k < 2) holder.Renderers.emplace_back(&r);
      lods[k < 2 ? 0 : 1].renderers.emplace_back(&r);
    }
    holder.LODGroup = &tp.AddComponent<engine::LODGroup>();
    holder.LODGroup->SetLODs(lods);
    holder.AdditionalMeshPosition = &w.client.world.Spawn("charmPlace3", &tp.transform());
    weapon->thirdPersonGO = &tp;

    // Prepare runs after both models and their holders are in place, because the weapon looks at a
    // rig that must already be complete.
    weapon->Prepare(*player, WeaponWorld::kWeapon, false);
    w.battle.local = player;
  }

  // The skin is written both to slot 0 of the setup and to _skinId, so the two agree when
  // CustomizeWeapon runs; -1 means no skin. The other slots are left as they are, which lets a
  // test fit a sight in slot 1 or a laser in slot 3 and call this again to apply it.
  void Wear(int skin, bool third) {
    (*weapon->currentSetup)[0] = skin;
    weapon->_skinId = skin;
    weapon->firstPersonGO->SetActive(!third);
    weapon->thirdPersonGO->SetActive(third);
    weapon->CustomizeWeapon(third);
  }
  // The skin parts of the shown model, and the first renderer of level 1 in third person.
  std::vector<engine::Renderer*> Parts(bool third) {
    std::vector<engine::Renderer*> out;
    if (!third) {
      for (auto& o : weapon->weaponCameraFollow->Skin) out.push_back(o->GetComponent<engine::Renderer>());
    } else {
      for (auto& r : weapon->thirdPersonHolder->Renderers) out.push_back(r.get());
      out.push_back(weapon->thirdPersonHolder->LODGroup->GetLODs()[1].renderers[0].get());
    }
    return out;
  }
  // A renderer without a filter or a mesh gives an empty name, so a missing mesh shows up as a
  // failed comparison and not as a crash.
  static std::string MeshOf(engine::Renderer* r) {
    auto* f = r->gameObject().GetComponent<engine::MeshFilter>();
    return f && f->sharedMesh ? f->sharedMesh->name() : "";
  }
  engine::SceneObject& Place(bool third) {
    return third ? *weapon->thirdPersonHolder->AdditionalMeshPosition : *weapon->weaponCameraFollow->AdditionalMeshPosition;
  }

  WeaponWorld w;
  FakeCharacter* player = &w.Character();
  WeaponScript* weapon = nullptr;
  std::shared_ptr<engine::Material> plain;
  std::shared_ptr<engine::Material> skinA = std::make_shared<engine::Material>("A"),
                                    skinB = std::make_shared<engine::Material>("B"),
                                    skinOther = std::make_shared<engine::Material>("Other");
  std::shared_ptr<WSkinMeshResources> meshes;
};

TEST_F(Look, SkinsMeshesAndTheAttachmentInBothViews) {
  for (bool third : {false, true}) {
    SCOPED_TRACE(third ? "third person" : "first person");
    // In first person Parts returns two entries, so the third name in the lists below is never
    // compared and may stay empty.
    const std::string lod = third ? "editorModel2" : "";
    auto expect = [&](const std::vector<std::string>& names, const std::shared_ptr<engine::Material>& m) {
      std::vector<engine::Renderer*> parts = Parts(third);
      for (size_t k = 0; k < parts.size(); ++k) {
        EXPECT_EQ(MeshOf(parts[k]), names[k]) << "part " << k;
        EXPECT_EQ(parts[k]->sharedMaterial(), m) << "part " << k;
      }
    };
    const std::string e0 = third ? "editorModel0" : "editor0", e1 = third ? "editorModel1" : "editor1";

    Wear(kOtherWeaponSkin, third);
    // No mesh skin has been worn in this pass yet, so the parts still carry the meshes they were
    // built with.
    expect({e0, e1, lod}, plain);  // another weapon's skin: the plain look

    Wear(kMeshSkin, third);
    expect({"skin0", "skin1", "skinLod1"}, skinA);
    ASSERT_EQ(Place(third).transform().childCount(), 1);
    // The reference is kept through the following changes of skin: the attachment is switched off
    // and on through its renderer and is not destroyed by them.
    engine::SceneObject& charm = Place(third).transform().GetChild(0)->gameObject();
    EXPECT_TRUE(Place(third).activeSelf());
    EXPECT_TRUE(charm.GetComponent<engine::SkinnedMeshRenderer>()->enabled);
    if (!third) {
      EXPECT_EQ(charm.layer(), engine::LayerMask::NameToLayer("FPSWeapon"));
    }

    Wear(kPlainSkin, third);  // a skin without meshes: the plain meshes under its material
    expect({"plain0", "plain1", third ? "plainLod1" : ""}, skinB);
    EXPECT_FALSE(charm.GetComponent<engine::SkinnedMeshRenderer>()->enabled);

    // The mesh skin goes on first so that its removal has something to undo: both the meshes and
    // the material must return to the plain ones.
    Wear(kMeshSkin, third);
    Wear(-1, third);
    expect({"plain0", "plain1", third ? "plainLod1" : ""}, plain);
    EXPECT_FALSE(charm.GetComponent<engine::SkinnedMeshRenderer>()->enabled);

    Wear(kMeshSkin, third);
    EXPECT_EQ(Place(third).transform().childCount(), 1) << "the same attachment, enabled again";
    EXPECT_TRUE(charm.GetComponent<engine::SkinnedMeshRenderer>()->enabled);
    if (third) break;
    // The attachment renderer is one per weapon: start the third-person pass as a fresh weapon would.
    engine::Object::Destroy(&charm);
    // Destruction is completed by a step, so the attachment place is empty before the next pass
    // counts its children.
    w.client.world.Step();
    // The remembered plain meshes would otherwise carry over from the first-person parts, and the
    // next pass could not expect the third-person models to start with their own.
    weapon->_defaultMeshes.clear();
    weapon->_defaultLODs.clear();
  }
}

TEST_F(Look, ColourEffectsFollowTheSkinAndAreReplacedNotStacked) {
  // The colour mode is changed before the skin is worn because the effect is attached while the
  // weapon is being customised.
  w.skin(kMeshSkin).ShaderColorMode = SpecialColorMode::transfusion;
  Wear(kMeshSkin, false);
  engine::SceneObject& part = *weapon->weaponCameraFollow->Skin[0];
  EXPECT_NE(part.GetComponent<TransfusionColor>(), nullptr);
  Wear(kPlainSkin, false);
  w.client.world.Step();
  // The lookup goes by ShaderColorChanger, the type shared by the effects, so it would also find
  // one of another class. The step before it lets the removal finish.
  EXPECT_EQ(part.GetComponent<ShaderColorChanger>(), nullptr);

  auto& renderer = *part.GetComponent<engine::Renderer>();
  TransfusionColor& first = WeaponScript::AddColorChanger<TransfusionColor>(part);
  // Asking again for the class already present returns the existing component, so its running
  // state is not restarted.
  EXPECT_EQ(&WeaponScript::AddColorChanger<TransfusionColor>(part), &first) << "the same class is kept";
  WSkinDescObj mover;
  mover.ShaderColorMode = SpecialColorMode::detailMapMover;
  mover.ShaderMoverSpeed = {0.5f, 0};
  WeaponScript::AddShaderColorModeComponent(part, renderer, mover);
  ASSERT_NE(part.GetComponent<ShaderTextureMover>(), nullptr);
  // One mover class serves several textures; the detail mode is told apart by the property it
  // moves.
  EXPECT_EQ(part.GetComponent<ShaderTextureMover>()->_propertyId, "_DetailTex");
  EXPECT_TRUE(first.disposed()) << "another class is replaced";
  mover.ShaderColorMode = SpecialColorMode::alphaAccumulator;
  // The showcase has its own choice of component: the accumulating mode gets a class here that
  // pulses by itself.
  WeaponScript::AddShaderShowcaseComponent(part, renderer, mover);
  EXPECT_NE(part.GetComponent<ShaderAccumulatorShowcase>(), nullptr) << "the showcase pulses instead";
  w.client.world.Step();
  // Three classes have been put on this part in turn, and one effect is left after the step.
  EXPECT_EQ(part.GetComponents<ShaderColorChanger>().size(), 1u);
}

TEST_F(Look, ASightMovesTheAimRestAndTheHudLearnsTheSight) {
  constexpr int kSight = WeaponWorld::kSight;
  w.skin(kSight).group = WeaponUpgradeGroup::pricel;
  engine::SceneObject& fp = *weapon->firstPersonGO;
  auto& sightObject = w.client.world.Spawn("sight", &fp.transform());
  // A sight object is matched to the setup by this index: it is shown when slot 1 holds the same
  // id, and the default sight is shown when none is fitted.
  auto& sight = sightObject.AddComponent<AimIndexItem>();
  sight.index = kSight;
  sight.offset = {0, 0.01f, 0};
  auto& impoint = w.client.world.Spawn("impoint", &sightObject.transform());
  auto& iron = w.client.world.Spawn("iron", &fp.transform());
  // The holder is assigned by hand because the default sight has to be set before the first Wear
  // of this test.
  weapon->weaponCameraFollow = fp.GetComponent<WeaponCameraFollow>();
  weapon->weaponCameraFollow->defaultSight = &iron;

  Wear(-1, false);
  EXPECT_FALSE(sightObject.activeSelf()) << "not fitted";
  EXPECT_TRUE(iron.activeSelf());
  EXPECT_FALSE(weapon->needAimMove);
  ASSERT_FALSE(w.hud.sights.empty());
  EXPECT_EQ(w.hud.sights.back().id, -1);

  (*weapon->currentSetup)[1] = kSight;
  Wear(-1, false);
  EXPECT_TRUE(sightObject.activeSelf());
  EXPECT_FALSE(iron.activeSelf());
  EXPECT_TRUE(weapon->needAimMove);
  EXPECT_EQ(w.hud.sights.back().id, kSight);
  // The HUD panel is attached to the child of the fitted sight, not to the sight object itself.
  EXPECT_EQ(w.hud.sightPanelTarget, &impoint.transform());

  weapon->weaponConfig.emplace().aimOffsetTime = 10;
  player->aim = true;
  // Twenty steps of 0.05 s give one second of aiming. FirstPersonLateUpdate is called by hand
  // after each step, and the rest height has to come within 0.0001 of the offset of 0.01.
  for (int i = 0; i < 20; ++i) {
    w.client.world.Step(0.05f);
    weapon->FirstPersonLateUpdate();
  }
  EXPECT_NEAR(weapon->initialSwayPosition.y, 0.01f, 1e-4f) << "the rest position moved toward the sight's offset";

  weapon->originalSniper = true;
  Wear(-1, false);
  // Slot 1 still holds kSight here, so the id 201 shows that the sniper flag takes precedence over
  // the setup.
  EXPECT_EQ(w.hud.sights.back().id, 201) << "a sniper shows its own sight whatever is fitted";

  // Only the character the battle camera follows is fitted.
  const size_t told = w.hud.sights.size();
  w.battle.local = nullptr;
  Wear(-1, false);
  // The number of HUD calls is compared, since the last entry alone could not show that a repeated
  // call was left out.
  EXPECT_EQ(w.hud.sights.size(), told);
}

TEST_F(Look, TheFirstPersonLaserByFlagsAndItsLineEnd) {
  constexpr int kLaser = WeaponWorld::kLaser;
  // The cast to a reference throws if the skin is not a light upgrade, so a wrong setup ends the
  // test here.
  auto& light = dynamic_cast<LightUpgObj&>(w.skin(kLaser));
  light.group = WeaponUpgradeGroup::light;
  light.laserLength = 10;
  auto& assets = w.client.world.Spawn("assets3").AddComponent<AssetsScript3>();
  Vexel::ASS3 = &assets;
  assets.laserDot = std::make_shared<engine::Template>("dot", [](engine::SceneObject& o) {
    o.AddComponent<engine::MeshRenderer>();
  });
  assets.LaserLine = std::make_shared<engine::Template>("line", [](engine::SceneObject& o) {
    o.AddComponent<engine::LineRenderer>();
  });
  engine::SceneObject& fp = *weapon->firstPersonGO;
  w.client.world.Spawn("weapon", &fp.transform());
  auto& mount = w.client.world.Spawn("laserMount", &fp.transform()).AddComponent<TransformIndexItem>();
  // The mount is found by the id of the fitted laser, and TransformPoint gives the place the beam
  // starts from.
  mount.index = kLaser;
  mount.TransformPoint = &mount.transform();
  (*weapon->currentSetup)[3] = kLaser;
  // Prepare has to run again because the laser was put into the setup after the fixture's call. It
  // sets isLaser, and the Wear that follows makes the dot and the line.
  weapon->Prepare(*player, WeaponWorld::kWeapon, false);
  ASSERT_TRUE(weapon->isLaser);
  Wear(-1, false);
  ASSERT_TRUE(weapon->_laserDot);
  ASSERT_TRUE(weapon->_laserLineRenderer);

  // A wall across the aim line, 1 unit from the eye.
  engine::Transform& eye = *player->camera;
  auto& wall = w.client.world.Spawn("wall");
  // The centre lies 1.1 ahead and the wall is 0.2 thick, so its near face is at 1.1 - 0.1 = 1.0.
  // Taking the eye's rotation keeps that face square to the aim line.
  wall.transform().set_position(eye.position() + eye.forward() * 1.1f);
  wall.transform().set_rotation(eye.rotation());
  wall.AddComponent<engine::BoxCollider>().set_size({4, 4, 0.2f});
  w.client.world.Step();

  struct Case {
    int flags;
    bool aim, shown;
  };
  // Bit 1 shows the laser in aim and bit 2 out of aim, so 3 shows it in both. Zero also shows it
  // in both states in first person, unlike the third-person rule tested below.
  for (const Case& c : {Case{0, false, true}, Case{0, true, true}, Case{1, false, false}, Case{1, true, true},
                        Case{2, false, true}, Case{2, true, false}, Case{3, false, true}, Case{3, true, true}}) {
    SCOPED_TRACE("flags " + std::to_string(c.flags) + (c.aim ? " in aim" : ""));
    light.VisibilityFlags = c.flags;
    weapon->_aim = c.aim;
    weapon->HandleFirstPersonLaser();
    EXPECT_EQ(weapon->_laserLineRenderer->gameObject().activeSelf(), c.shown);
    EXPECT_EQ(weapon->_laserDot->activeSelf(), c.shown);
  }
  weapon->_aim = false;
  light.VisibilityFlags = 0;
  weapon->HandleFirstPersonLaser();
  const Vector3 end = weapon->_laserLineRenderer->GetPosition(1);
  // The wall is hit at 1.0, but the line keeps its minimum of 1.8 and runs on behind it. The dot
  // uses the hit itself and sits about 0.01 in front of the face, at 0.99.
  EXPECT_NEAR((end - eye.position()).magnitude(), 1.8f, 1e-3f) << "the line reaches at least 1.8 ahead";
  EXPECT_NEAR((weapon->_laserDot->transform().position() - eye.position()).magnitude(), 0.99f, 0.02f);

  // The flags are 0 here, which would show the laser, so the reload alone hides it.
  weapon->_isRecharging = true;  // reloading hides it
  weapon->HandleFirstPersonLaser();
  EXPECT_FALSE(weapon->_laserLineRenderer->gameObject().activeSelf());
  // The global points to a component of this fixture's world and must not outlast it.
  Vexel::ASS3 = nullptr;
}

TEST_F(Look, TheThirdPersonLaserByFlagsRunningAndReloading) {
  constexpr int kLaser = WeaponWorld::kLaser;
  auto& light = dynamic_cast<LightUpgObj&>(w.skin(kLaser));
  light.laserLength = 10;
  auto& assets = w.client.world.Spawn("assets3").AddComponent<AssetsScript3>();
  Vexel::ASS3 = &assets;
  assets.LaserLine = std::make_shared<engine::Template>("line", [](engine::SceneObject& o) {
    o.AddComponent<engine::LineRenderer>();
  });
  auto& point = w.client.world.Spawn("Flashlight", &weapon->thirdPersonGO->transform());
  (*weapon->currentSetup)[3] = kLaser;
  weapon->Prepare(*player, WeaponWorld::kWeapon, false);
  // The beam's origin is set by hand and must be known before InitThirdPersonLaser, which makes
  // one line for it.
  weapon->flashlightTr = &point.transform();
  weapon->InitThirdPersonLaser();
  ASSERT_EQ(weapon->_lasersObjects.size(), 1u);
  engine::SceneObject& line = weapon->_lasersObjects[0]->gameObject();

  struct Case {
    int flags;
    bool aim, shown;
  };
  // The bits mean the same as in first person, but zero hides the laser in both states. Aim is
  // read from the character here and not from the weapon's _aim.
  for (const Case& c : {Case{0, false, false}, Case{0, true, false}, Case{1, false, false}, Case{1, true, true},
                        Case{2, false, true}, Case{2, true, false}, Case{3, false, true}, Case{3, true, true}}) {
    SCOPED_TRACE("flags " + std::to_string(c.flags) + (c.aim ? " in aim" : ""));
    light.VisibilityFlags = c.flags;
    player->aim = c.aim;
    weapon->HandleThirdPersonLaser();
    EXPECT_EQ(line.activeSelf(), c.shown);
  }
  player->aim = false;
  // With both bits set the aim no longer matters, so what hides the line next is the running
  // alone.
  light.VisibilityFlags = 3;
  auto& body = w.client.world.Spawn("body").AddComponent<engine::Animator>();
  player->body = &body;
  player->speed = player->walk;  // running at walk speed
  weapon->HandleThirdPersonLaser();
  EXPECT_FALSE(line.activeSelf());
  player->speed = 1;
  weapon->HandleThirdPersonLaser();
  EXPECT_TRUE(line.activeSelf());
  // No wall stands in the way in this test, so the line runs the full laserLength of 10 from its
  // origin.
  EXPECT_NEAR((weapon->_lasersObjects[0]->GetPosition(1) - point.transform().position()).magnitude(), 10, 1e-3f);
  Vexel::ASS3 = nullptr;
}

TEST_F(Look, HandsTakeTheTeamMaterialAndGlovesMayHideTheFingers) {
  engine::SceneObject& fp = *weapon->firstPersonGO;
  auto& parts = *fp.GetComponent<WeaponCameraFollow>();
  weapon->weaponCameraFollow = &parts;
  parts.Hands = &w.client.world.Spawn("hands", &fp.transform()).AddComponent<engine::SkinnedMeshRenderer>();
  // The order matters: entry 0 takes the glove mesh and material, entry 1 holds the bare fingers
  // that some gloves hide.
  parts.Gloves = {&w.client.world.Spawn("gloves", &fp.transform()).AddComponent<engine::SkinnedMeshRenderer>(),
                  &w.client.world.Spawn("fingers", &fp.transform()).AddComponent<engine::SkinnedMeshRenderer>()};
  auto hands = std::make_shared<CharSkinMeshRes>();
  hands->HandsMesh = MeshNamed("hands");
  hands->FingersMesh = MeshNamed("fingers");
  hands->HandMaterialRed = std::make_shared<engine::Material>("red");
  hands->HandMaterialBlue = std::make_shared<engine::Material>("blue");
  Vexel::RM->charSkinRes.Preset(2, hands);

  // Dress items are found by using the id as an index, so the list is grown to id + 1 entries when
  // it is too short.
  auto dress = [this](int id, DressGroup group, bool hide) {
    auto d = std::make_shared<DressDescObj>();
    d->id = id;
    d->group = group;
    d->_hideHandsFingers = hide;
    if (w.catalogue->dressItems.size() <= static_cast<size_t>(id)) w.catalogue->dressItems.resize(id + 1);
    w.catalogue->dressItems[static_cast<size_t>(id)] = d;
  };
  dress(0, DressGroup::hand, true);
  dress(1, DressGroup::hand, false);
  auto piece = std::make_shared<engine::Template>("glovePiece", [](engine::SceneObject& o) {
    o.AddComponent<engine::SkinnedMeshRenderer>().sharedMesh = std::make_shared<engine::Mesh>("gloveMesh");
  });
  // Gloves 0 bring a material per team, gloves 1 one for both.
  for (int id : {0, 1})
    Vexel::RM->playerDress.Preset(id, std::make_shared<engine::Template>("dress", [piece, id](engine::SceneObject& o) {
                                    auto& d = o.AddComponent<DressItemsScript>();
                                    d.dressItemsPrefabs = {piece};
                                    if (id == 0)
                                      d.FBX_material = {std::make_shared<engine::Material>("gloveRed"),
                                                        std::make_shared<engine::Material>("gloveBlue")};
                                    else
                                      d.FBX_material = {std::make_shared<engine::Material>("glove")};
                                  }));

  struct Case {
    std::string clothes;
    int team;
    const char* material;
    bool fingers;
    const char* gloves;  // the gloves' material after the call
  };
  // The clothes are ids separated by semicolons, and the second is the gloves. Team 0 takes red;
  // 1, 2 and -1 take blue. An entry that is no number or not in the catalogue counts as no gloves,
  // so the fingers show. The cases share one weapon in sequence, so the sixth also proves that
  // fingers hidden by the case before come back.
  for (const Case& c : {Case{"", 0, "red", true, nullptr}, Case{"", 1, "blue", true, nullptr},
                        Case{"-1;0;-1", 2, "blue", false, "gloveBlue"}, Case{"-1;0", 0, "red", false, "gloveRed"},
                        Case{"-1;0", -1, "blue", false, "gloveBlue"}, Case{"-1;1", 0, "red", true, "glove"},
                        Case{"-1;1", 1, "blue", true, "glove"}, Case{"-1;x;-1", 1, "blue", true, nullptr},
                        Case{"-1;99999", 1, "blue", true, nullptr}}) {
    SCOPED_TRACE("clothes \"" + c.clothes + "\" team " + std::to_string(c.team));
    weapon->DressHands(c.clothes, 2, c.team);
    // A material built from a name reports that name as its shader, which is how the materials are
    // told apart here.
    EXPECT_EQ(parts.Hands->sharedMaterial()->shader, c.material);
    EXPECT_EQ(parts.Hands->sharedMesh->name(), "hands");
    EXPECT_EQ(parts.Gloves[1]->enabled, c.fingers);
    if (c.gloves != nullptr) {
      ASSERT_NE(parts.Gloves[0]->sharedMaterial(), nullptr);
      EXPECT_EQ(parts.Gloves[0]->sharedMaterial()->shader, c.gloves);
    }
  }
  // The last two cases wore no gloves, yet the renderer still holds the mesh given by the earlier
  // ones.
  EXPECT_EQ(parts.Gloves[0]->sharedMesh->name(), "gloveMesh");
  weapon->SniperLeensHide(true);  // the scope view hides the rig
  EXPECT_FALSE(parts.Hands->enabled);
  EXPECT_FALSE(parts.Gloves[1]->enabled);
  // The gloves change while the scope hides the rig. Leaving the scope must then restore the hands
  // but respect the newer choice for the fingers, not the state from before the scope.
  weapon->DressHands("-1;0", 2, 0);
  weapon->SniperLeensHide(false);
  EXPECT_TRUE(parts.Hands->enabled);
  EXPECT_FALSE(parts.Gloves[1]->enabled) << "fingers stay hidden under gloves that hide them";
}

}  // namespace
}  // namespace vexel
