/*
 * Runs the weapon model components in a small engine world. The first tests build objects by hand
 * and use a fake weapon and owner, so that shots and reloads happen on command. The catalogue
 * fixture then loads the same components from a pack made in memory, through the resource manager,
 * and the built-in tests load the shipped packs. Time moves only when a test steps the world, so
 * expected texts, velocities and blend weights follow from the step lengths.
 */
#include "game/data/DataLinks.h"
#include "game/world/WeaponModelParts.h"

#include <map>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/PackTesting.h"
#include "engine/base/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/app/BuiltInPackTesting.h"
#include "game/app/PackPrefab.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/InventoryScript.h"
#include "game/world/SceneMarkers.h"

namespace vexel {
namespace {

class FakeOwner : public ModelWeaponOwner {
 public:
  bool reloading = false;
  bool rechargingWeapon() const override { return reloading; }
};

// Stands in for the weapon: listeners sit in a map by key, so a second subscription under one key
// replaces the first, and a test can look at the map to see who is subscribed.
class FakeWeapon : public ModelWeapon {
 public:
  // Null stands for a weapon that no player character holds.
  ModelWeaponOwner* owner = nullptr;
  std::map<const void*, std::function<void()>> listeners;
  float DeltaShot() const override { return 0.5f; }
  ModelWeaponOwner* playerOwner() const override { return owner; }
  void AddShotListener(const void* key, std::function<void()> l) override { listeners[key] = std::move(l); }
  void RemoveShotListener(const void* key) override { listeners.erase(key); }
  void Shoot() {
    for (auto& [key, l] : listeners) l();
  }
};

struct WeaponModelPartsTest : ::testing::Test {
  engine::testing::World world;
};

TEST_F(WeaponModelPartsTest, AttachmentTextFollowsShotsAndReloads) {
  auto& owner = world.Spawn("player").AddComponent<FakeOwner>();
  auto& weapon = world.Spawn("weapon").AddComponent<FakeWeapon>();
  weapon.owner = &owner;
  auto& attachment = world.Spawn("attachment");
  auto& text = attachment.AddComponent<TextMesh>();
  auto& box = attachment.AddComponent<WeaponTextBoxUpg>();
  box._text = &text;
  world.Step(0.1f);
  EXPECT_EQ(text.text, "=WAIT=") << "no weapon bound";
  box.BindWeapon(weapon);
  world.StepFrames(6, 0.1f);
  EXPECT_EQ(text.text, "=WAIT=");

  // Four frames later 0.4 s have passed, inside the interval; two more make 0.6 s and the text
  // falls back.
  weapon.Shoot();  // fire interval 0.5 s
  world.StepFrames(4, 0.1f);
  EXPECT_EQ(text.text, "FIRE");
  world.StepFrames(2, 0.1f);
  EXPECT_EQ(text.text, "=WAIT=");

  owner.reloading = true;
  // This shot is recent enough for FIRE, so RELOAD shows that reloading is asked first.
  weapon.Shoot();
  world.Step(0.1f);
  EXPECT_EQ(text.text, "RELOAD");
  owner.reloading = false;

  // Hiding and showing run OnDisable and OnEnable at once, without a step, and the weapon bound
  // before is remembered for the new subscription.
  attachment.SetActive(false);
  EXPECT_TRUE(weapon.listeners.empty()) << "hidden: unsubscribed";
  attachment.SetActive(true);
  EXPECT_EQ(weapon.listeners.size(), 1u);

  auto& other = world.Spawn("other").AddComponent<FakeWeapon>();
  box.BindWeapon(other);
  EXPECT_TRUE(other.listeners.empty()) << "the first weapon still exists";
}

// The fake has no owner, so the text box gets no player and skips both the reload and the shot
// test, although the shot itself is fresh.
TEST_F(WeaponModelPartsTest, AttachmentOfANonPlayerWeaponAlwaysWaits) {
  auto& weapon = world.Spawn("weapon").AddComponent<FakeWeapon>();
  auto& attachment = world.Spawn("attachment");
  auto& text = attachment.AddComponent<TextMesh>();
  auto& box = attachment.AddComponent<WeaponTextBoxUpg>();
  box._text = &text;
  box.BindWeapon(weapon);
  weapon.Shoot();
  world.Step(0.1f);
  EXPECT_EQ(text.text, "=WAIT=");
}

TEST_F(WeaponModelPartsTest, CharmSwingsOnlyWhenTheWeaponMoves) {
  auto& weapon = world.Spawn("weapon");
  auto& charm = world.Spawn("charm", &weapon.transform());
  charm.transform().set_localPosition({0, -0.1f, 0});
  auto& body = world.Spawn("body", &charm.transform()).AddComponent<engine::Rigidbody>();
  // Without gravity, the charm's push is the one thing that can give the body a velocity.
  body.set_useGravity(false);
  auto& fix = charm.AddComponent<BreloqueFix>();
  world.StepFrames(3);
  EXPECT_EQ(body.velocity(), engine::Vector3::zero);

  // Sent to the weapon, received by the charm below it: the message travels down the hierarchy by
  // method name.
  weapon.BroadcastMessage("BreloqueVelocityMul", engine::Value(0.5f));
  EXPECT_EQ(fix.mul, 0.5f);
  weapon.transform().set_position({1, 0, 0});
  world.Step();
  // The weapon moved by 1 along x, so the push is (0 - 1) * 0.5.
  EXPECT_NEAR(body.velocity().x, -0.5f, 1e-4f);
}

TEST_F(WeaponModelPartsTest, CharmPoseComesBackOneFrameAfterShowing) {
  auto& weapon = world.Spawn("weapon");
  auto& charm = world.Spawn("charm", &weapon.transform());
  const auto rest = engine::Quaternion::Euler(0, 30, 0);
  charm.transform().set_localRotation(rest);
  charm.AddComponent<BreloqueFix>();
  // The initial pose was recorded when the component was added. This step gives a restore time to
  // show itself, if the first enabling had wrongly started one.
  world.Step();
  EXPECT_EQ(charm.transform().localRotation(), rest) << "the first enabling restores nothing";

  const auto swung = engine::Quaternion::Euler(20, 30, 0);
  charm.transform().set_localRotation(swung);
  charm.transform().set_localPosition({0, 0.2f, 0});
  // Hiding the parent disables the charm too, which stores the swung pose and puts back the
  // initial one, here with a position of zero.
  weapon.SetActive(false);
  EXPECT_EQ(charm.transform().localRotation(), rest);
  EXPECT_EQ(charm.transform().localPosition(), engine::Vector3::zero);
  weapon.SetActive(true);
  // Straight after showing, the initial pose still stands; the swung one returns from a routine
  // that waits for the next frame.
  EXPECT_EQ(charm.transform().localRotation(), rest);
  world.StepFrames(2);
  EXPECT_EQ(charm.transform().localRotation(), swung);
  EXPECT_EQ(charm.transform().localPosition(), engine::Vector3(0, 0.2f, 0));
}

TEST_F(WeaponModelPartsTest, StartBlendFadesOutAtItsSpeed) {
  auto& model = world.Spawn("model");
  auto& arm = world.Spawn("arm", &model.transform());
  const auto stored = engine::Quaternion::Euler(0, 90, 0);
  // Has to be set before the first step, since Start takes the stored pose from the bones as it
  // finds them.
  arm.transform().set_localRotation(stored);
  auto& blend = model.AddComponent<AnimatorStartBlending>();
  blend.speedBlending = 2;
  world.Step(0.1f);
  // One step of 0.1 s at speed 2 takes 0.2 off the starting weight of 1.
  EXPECT_FLOAT_EQ(blend.blending(), 0.8f);
  // There is no animator here, so the test writes the bone itself. The next step lowers the weight
  // to 0.6, and the result lies that far from this pose towards the stored one.
  arm.transform().set_localRotation(engine::Quaternion::identity);  // the animator's pose
  world.Step(0.1f);
  EXPECT_EQ(arm.transform().localRotation(), engine::Quaternion::Slerp(engine::Quaternion::identity, stored, 0.6f));
  // The weight passes 0.4 and 0.2 to about 0. The fourth frame takes it clearly below, so rounding
  // cannot leave a tiny rest.
  world.StepFrames(4, 0.1f);
  EXPECT_LE(blend.blending(), 0.0f);
  arm.transform().set_localRotation(engine::Quaternion::identity);
  world.Step(0.1f);
  EXPECT_EQ(arm.transform().localRotation(), engine::Quaternion::identity) << "blend over: the animator alone";

  // Nothing is taken off at speed 0, so ten frames later the weight is still exactly 1.
  auto& still = world.Spawn("still").AddComponent<AnimatorStartBlending>();
  world.StepFrames(10, 0.1f);
  EXPECT_EQ(still.blending(), 1.0f) << "speed 0 keeps the stored pose";
}

// A weapon of the catalogue whose record names its models in an asset pack,
// as the resource manager finds them.
class CatalogueWeaponModel : public WeaponModelPartsTest {
 protected:
  // Order matters: the types are registered before a model names them, the pack is in place before
  // the record refers to its paths, and the record is in the catalogue before PrepareCatalogue
  // runs.
  CatalogueWeaponModel() {
    PackPrefab::Install();
    InstallWeaponModelParts();
    auto bytes = engine::testing::BuildPack({
        {"Assets/Weapons/Scout.prefab", engine::testing::Bytes(R"({"children": [
           {"name": "Sight", "components": [{"type": "AimIndexItem",
              "fields": {"index": 42, "offset": [0, -0.02, 0.1], "SniperLens": "Sight/Lens"}}],
            "children": [{"name": "Lens"}]},
           {"name": "Charm", "components": [{"type": "BreloqueFix", "fields": {"mul": 0.5}}],
            "children": [{"name": "Bead", "components": [{"type": "Rigidbody"}]}]},
           {"name": "Counter", "components": [{"type": "TextMesh"},
              {"type": "WeaponTextBoxUpg", "fields": {"_text": "Counter"}}]}]})")},
        {"Assets/Weapons/Scout_fp.prefab", engine::testing::Bytes(R"({
           "components": [{"type": "Animator"}, {"type": "FirstPersonWeapon", "fields": {"mesh": ["Body", "Mag"]}},
                          {"type": "AnimatorStartBlending", "fields": {"animator": "", "speedBlending": 2}}],
           "children": [{"name": "Body", "components": [{"type": "MeshRenderer"}]},
                        {"name": "Mag", "components": [{"type": "MeshRenderer"}]}]})")},
    });
    std::string error;
    auto archive = engine::PackArchive::Open(std::move(bytes), error);
    EXPECT_TRUE(archive) << error;
    pack = std::make_shared<engine::AssetPack>("Weapons", std::move(*archive));
    // The resource manager asks this function for the packs to search, so the test's pack takes
    // the place of really loaded ones.
    Vexel::RM->packs.loadedPacks = [this] { return std::vector<std::shared_ptr<engine::AssetPack>>{pack}; };

    InstallDataLinks();
    catalogue = &world.Spawn("catalogue").AddComponent<InventoryScript>();
    // The size before the push is the index that the new record gets; the tests use it to find the
    // models.
    weapon = static_cast<int>(catalogue->weaponParams.size());
    catalogue->weaponParams.push_back(engine::Records::Make<WeaponParamsObj>(nlohmann::json::parse(R"({
        "$type": "WeaponParamsObj", "name": "Scout", "DeltaShot": 0.5,
        "ThirdPersonGO": "Assets/Weapons/Scout.prefab", "FirstPersonGO": "Assets/Weapons/Scout_fp.prefab"})"),
                                                                        "Scout"));
    catalogue->PrepareCatalogue();
  }
  // The resource manager outlives the fixture. The function above captures this, and the catalogue
  // lives in the world that the base class destroys next, so both have to be taken out here.
  ~CatalogueWeaponModel() override {
    Vexel::RM->packs.loadedPacks = nullptr;
    Vexel::RM->catalogue = nullptr;
    Vexel::RM->UnloadGameResources(true);
  }

  std::shared_ptr<engine::AssetPack> pack;
  InventoryScript* catalogue = nullptr;
  int weapon = 0;
};

TEST_F(CatalogueWeaponModel, ThirdPersonModelCarriesTheSightTheCharmAndTheText) {
  auto model = Vexel::RM->charWeaponsGO[weapon];
  ASSERT_NE(model, nullptr) << "the record's third-person path, found in the pack";
  // The catalogue holds a template; the components are examined on a copy placed in the world.
  engine::SceneObject& gun = *engine::Instantiate(*model);
  world.Step();

  auto* sight = gun.GetComponentInChildren<AimIndexItem>();
  ASSERT_NE(sight, nullptr);
  EXPECT_EQ(sight->index, 42);
  EXPECT_EQ(sight->offset, engine::Vector3(0, -0.02f, 0.1f));
  ASSERT_TRUE(sight->SniperLens);
  // The path in the pack must lead to the lens of this copy, not to an object of the template.
  EXPECT_EQ(&sight->SniperLens->transform(), gun.transform().Find("Sight/Lens"));

  auto* charm = gun.GetComponentInChildren<BreloqueFix>();
  ASSERT_NE(charm, nullptr);
  EXPECT_EQ(charm->mul, 0.5f);
  auto* bead = gun.transform().Find("Charm/Bead")->gameObject().GetComponent<engine::Rigidbody>();
  // With gravity off, the velocity comes from the push alone: a move of 2 with the pack's mul of
  // 0.5 gives -1.
  bead->set_useGravity(false);
  gun.transform().set_position({2, 0, 0});
  world.Step();
  EXPECT_NEAR(bead->velocity().x, -1.0f, 1e-4f) << "the charm swings its own bead";

  auto* box = gun.GetComponentInChildren<WeaponTextBoxUpg>();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->_text);
  // The text reference names the object the component itself sits on, and must find the TextMesh
  // there.
  EXPECT_EQ(&box->_text->gameObject(), &gun.transform().Find("Counter")->gameObject());
  auto& holder = world.Spawn("holder").AddComponent<FakeWeapon>();
  holder.owner = &world.Spawn("owner").AddComponent<FakeOwner>();
  // Binding is left to whoever equips the model: loading wires the text, but not the weapon.
  box->BindWeapon(holder);
  holder.Shoot();
  world.Step(0.1f);
  EXPECT_EQ(box->_text->text, "FIRE");
}

TEST_F(CatalogueWeaponModel, FirstPersonModelListsItsRenderersAndBlendsIn) {
  auto model = Vexel::RM->FPSWeaponsGO[weapon];
  ASSERT_NE(model, nullptr);
  engine::SceneObject& arms = *engine::Instantiate(*model);
  auto* fp = arms.GetComponent<FirstPersonWeapon>();
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(fp->mesh.size(), 2u);
  // Entries keep the order of the list in the pack, whatever the place of the objects in the tree.
  EXPECT_EQ(fp->mesh[0].get(), arms.transform().Find("Body")->gameObject().GetComponent<engine::MeshRenderer>());
  EXPECT_EQ(fp->mesh[1].get(), arms.transform().Find("Mag")->gameObject().GetComponent<engine::MeshRenderer>());

  auto* blend = arms.GetComponent<AnimatorStartBlending>();
  ASSERT_NE(blend, nullptr);
  EXPECT_EQ(blend->animator.get(), arms.GetComponent<engine::Animator>()) << "\"\" names the model's root";
  // Start and the first LateUpdate both run within this step, so the weight is already 1 - 0.1 *
  // 2.
  world.Step(0.1f);
  EXPECT_FLOAT_EQ(blend->blending(), 0.8f);
}

// The built-in weapons' first-person models, as the pack ships them: the stock
// sight (no skin, so always on, with no shift), the renderer list and the blend in.
TEST_F(WeaponModelPartsTest, BuiltInFirstPersonModelsCarryTheirParts) {
  PackPrefab::Install();
  InstallWeaponModelParts();
  auto pack = testing::BuiltInPack("Assets6");
  ASSERT_TRUE(pack);
  for (const char* name : {"weapons/AR7/First", "weapons/P9/First"}) {
    auto model = pack->LoadAsset<engine::Template>(name);
    ASSERT_TRUE(model) << name;
    engine::SceneObject& arms = *engine::Instantiate(*model);
    world.Step(0.1f);
    EXPECT_NE(arms.GetComponent<FirstPersonWeapon>(), nullptr) << name;
    auto* sight = arms.GetComponentInChildren<AimIndexItem>();
    ASSERT_NE(sight, nullptr) << name;
    // The stock sight carries -1, where the modification in the catalogue test carries 42.
    EXPECT_EQ(sight->index, -1);
    EXPECT_EQ(sight->offset, engine::Vector3::zero);
    auto* blend = arms.GetComponent<AnimatorStartBlending>();
    ASSERT_NE(blend, nullptr) << name;
    EXPECT_EQ(blend->animator.get(), arms.GetComponent<engine::Animator>()) << name;
    // One step of 0.1 s takes off half the weight, so the shipped models blend at speed 5 and are
    // done after about 0.2 s.
    EXPECT_FLOAT_EQ(blend->blending(), 0.5f) << name;
  }
}

// The shipped charms hang from the built-in models as modifications: hidden
// until fitted, and once shown the trinket lags behind a move of the weapon and
// stays on its joint instead of falling away.
TEST_F(WeaponModelPartsTest, BuiltInModelsCarryCharmsThatSwingAndStayOn) {
  PackPrefab::Install();
  InstallWeaponModelParts();
  auto pack = testing::BuiltInPack("Assets6");
  ASSERT_TRUE(pack);
  for (const char* name : {"weapons/AR7/First", "weapons/P9/First", "weapons/AR7/Shop", "weapons/P9/Shop"}) {
    auto model = pack->LoadAsset<engine::Template>(name);
    ASSERT_TRUE(model) << name;
    engine::SceneObject& root = *engine::Instantiate(*model);
    // The argument includes inactive objects; without it the hidden charms would not be found.
    const auto charms = root.GetComponentsInChildren<BreloqueFix>(true);
    ASSERT_EQ(charms.size(), 3u) << name;
    BreloqueFix& fix = *charms.front();
    // The charm's parent is what fitting switches on and off, so the test shows that object and
    // not the charm itself.
    engine::SceneObject& fitted = fix.transform().parent()->gameObject();
    EXPECT_FALSE(fitted.activeSelf()) << name << ": a charm shows only when fitted";
    fitted.SetActive(true);
    auto* body = fix.gameObject().GetComponentInChildren<engine::Rigidbody>(true);
    ASSERT_NE(body, nullptr) << name;
    ASSERT_FALSE(body->isKinematic()) << name << ": the first body is the swinging one";
    // The trinket first settles under gravity. Its offset from the charm, not its position in the
    // world, is kept, so that moving the weapon does not count as a difference.
    world.StepSeconds(1.0f);
    const engine::Vector3 rest = body->transform().position() - fix.transform().position();
    root.transform().set_position({0.3f, 0, 0});
    world.StepSeconds(0.02f);
    // The move went towards +x, so a trinket that lags gets a velocity towards -x.
    EXPECT_LT(body->velocity().x, 0.0f) << name << ": the trinket lags behind the weapon";
    // Enough time to swing out; by then it must hang within 0.05 of the offset it had before.
    world.StepSeconds(2.0f);
    const engine::Vector3 hanging = body->transform().position() - fix.transform().position();
    EXPECT_LT((hanging - rest).magnitude(), 0.05f) << name << ": the trinket stays on its joint";
    // The model is removed, and a step run, before the next one is placed at the same spot.
    engine::Object::Destroy(&root);
    world.Step();
  }
}

// The jacket piece the default character wears takes its wearer's team material.
TEST_F(WeaponModelPartsTest, BuiltInJacketTakesItsTeamsMaterial) {
  PackPrefab::Install();
  InstallWeaponModelParts();
  auto pack = testing::BuiltInPack("Assets5");
  ASSERT_TRUE(pack);
  auto piece = pack->LoadAsset<engine::Template>("clothes/pieces/Jacket");
  ASSERT_TRUE(piece);
  engine::SceneObject& jacket = *engine::Instantiate(*piece);
  auto* dress = jacket.GetComponentInChildren<TeamDress>();
  ASSERT_NE(dress, nullptr);
  ASSERT_EQ(dress->mat.size(), 2u);
  ASSERT_TRUE(dress->mat[0] && dress->mat[1]);
  // Two equal colours would make the teams look alike even with the right material chosen.
  EXPECT_NE(dress->mat[0]->color, dress->mat[1]->color);
  auto* renderer = jacket.GetComponentInChildren<engine::MeshRenderer>();
  // The second call has to replace the material set by the first, so a SetColor that does nothing
  // fails at least once.
  for (int team : {1, 0}) {
    dress->SetColor(team);
    EXPECT_EQ(renderer->sharedMaterial(), dress->mat[static_cast<size_t>(team)]) << team;
  }
}

// Each entry of this pack has one kind of mistake: a path that leads nowhere, a number where a
// path belongs, a type that is not text and a name that is not text. Loading must get through all
// of them.
TEST_F(CatalogueWeaponModel, BadReferencesAndNamesAreLoggedAndLeftOut) {
  engine::LogCapture log;
  auto bytes = engine::testing::BuildPack({{"Stray.prefab", engine::testing::Bytes(
      R"({"components": [{"type": "AimIndexItem", "fields": {"SniperLens": "NoSuchLens"}},
                         {"type": "FirstPersonWeapon", "fields": {"mesh": ["Nowhere", 3]}},
                         {"type": {"AimIndexItem": 1}}],
          "children": [{"name": 5}]})")}});
  std::string error;
  auto stray = std::make_shared<engine::AssetPack>("Stray", std::move(*engine::PackArchive::Open(bytes, error)));
  // The asset is asked for without the extension it has in the pack.
  engine::SceneObject& o = *engine::Instantiate(*stray->LoadAsset<engine::Template>("Stray"));
  EXPECT_FALSE(o.GetComponent<AimIndexItem>()->SniperLens);
  const auto& mesh = o.GetComponent<FirstPersonWeapon>()->mesh;
  // Bad entries keep their places as empty references, so the list has two elements and users must
  // test each before use.
  ASSERT_EQ(mesh.size(), 2u);
  EXPECT_FALSE(mesh[0] || mesh[1]);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "names no object \"NoSuchLens\""));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "should name an object"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unknown component \"\""));
  // The entry with the malformed type adds no component, although the text of a valid type stands
  // inside it.
  EXPECT_EQ(o.GetComponents<AimIndexItem>().size(), 1u);
  // A child whose name cannot be read is still created, under the default name.
  EXPECT_EQ(o.transform().GetChild(0)->name(), "GameObject");
  // The fixture's record is the last one, so the index after it has none.
  EXPECT_EQ(Vexel::RM->charWeaponsGO[weapon + 1], nullptr) << "no record, no model";
}

}  // namespace
}  // namespace vexel
