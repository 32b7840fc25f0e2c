/*
 * Builds small packs in memory from JSON records and checks what comes out when their templates
 * are loaded, instantiated and stepped. The Templates fixture carries the shared path: Pack turns
 * entries into an archive and wraps it as an asset pack, Make loads a template from it by name and
 * instantiates it into the world, and the tests then step that world and read the components back.
 * Pack must come before Make or a direct LoadAsset, since both read the pack it stores. The log
 * capture is the second output: good records must leave no error in it, bad ones must leave a
 * message that says what was refused.
 */
#include "game/app/PackPrefabEngine.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetPack.h"
#include "engine/assets/PackTesting.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Sprite.h"
#include "game/app/PackPrefab.h"

namespace vexel {
namespace {

using engine::testing::Bytes;

// Counts the animation events that reach it. The Walk clip fires an event with the functionName
// "Step", so the method's name and its entry in the message list must match that string; rename
// one and the count stays at 0.
struct StepCounter : engine::Behaviour {
  int steps = 0;
  void Step() { ++steps; }
  ENGINE_MESSAGES_INLINE(StepCounter, Step)
};

// Templates written as a pack's records, built the way the client builds them.
struct Templates : ::testing::Test {
  // Members are built in this order and destroyed in reverse, so the world exists before the pack
  // and outlives the fixture's hold on it. The log capture is ready before the constructor body
  // runs, so it also sees what registration logs.
  engine::testing::World world;
  std::shared_ptr<engine::AssetPack> pack;
  engine::LogCapture logs;

  // Runs again for each test, so Install and RegisterType must bear being called repeatedly in one
  // process. The registered string is what a record's "type" is matched with: "StepCounter" in
  // kCharacter finds this component.
  Templates() {
    PackPrefab::Install();
    PackPrefab::RegisterType<StepCounter>("StepCounter");
  }
  // Stays a void function because ASSERT_TRUE returns from it on failure. Open reports the reason
  // through error, which is printed with the failed assert. A second call replaces the pack.
  void Pack(const std::vector<engine::testing::PackEntry>& entries) {
    std::string error;
    auto archive = engine::PackArchive::Open(engine::testing::BuildPack(entries), error);
    ASSERT_TRUE(archive) << error;
    pack = std::make_shared<engine::AssetPack>("Battle", std::move(*archive));
  }
  // Instantiates the named template at a position. It returns a reference, so it uses EXPECT
  // rather than ASSERT, and on a failed load it hands back a fresh empty object so that the caller
  // still has something valid to read.
  engine::SceneObject& Make(std::string_view name, engine::Vector3 at = engine::Vector3::zero) {
    auto t = pack->LoadAsset<engine::Template>(name);
    EXPECT_TRUE(t) << name;
    engine::SceneObject* made = t ? engine::Instantiate(*t, at) : nullptr;
    EXPECT_TRUE(made);
    return made ? *made : world.Spawn("missing");
  }
  // A flat static floor at y = 0.
  void Floor() {
    // The box is 1 high and centred at -0.5, so its top face lies at y = 0. It gets no Rigidbody,
    // which is what keeps it still.
    auto& floor = world.Spawn("floor");
    floor.transform().set_position({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().set_size({200, 1, 200});
  }
};

// Body comes before Hips among the children, yet its rootBone and bones name Hips and what lies
// under it, so these names can't be resolved while the children are being made in order. The paths
// start at the template's root, not at Body. The humanBones entries and connectedBody use a bare
// name instead: "Head" is the object at Hips/Spine/Head.
const char* kCharacter = R"({"layer": 8, "tag": "Player",
  "components": [
    {"type": "Animator", "fields": {"controller": "Player",
                                    "humanBones": {"Hips": "Hips", "Spine": "Spine", "Head": "Head"}}},
    {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "radius": 0.3, "height": 1.8}},
    {"type": "AudioSource", "fields": {"playOnAwake": false, "spatialBlend": 1, "rolloffMode": 1}},
    {"type": "StepCounter"}],
  "children": [
    {"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "fields": {
        "sharedMesh": "Body", "rootBone": "Hips", "bones": ["Hips", "Hips/Spine", "Hips/Spine/Head"],
        "localBounds": {"center": [0, 0.9, 0], "size": [1, 1.8, 1]}}}]},
    {"name": "Hips", "components": [
        {"type": "Transform", "fields": {"localPosition": [0, 1, 0]}},
        {"type": "Rigidbody", "fields": {"mass": 10, "isKinematic": true}},
        {"type": "BoxCollider", "fields": {"size": [0.3, 0.2, 0.2]}}],
     "children": [{"name": "Spine", "components": [
        {"type": "Transform", "fields": {"localPosition": [0, 0.3, 0]}},
        {"type": "Rigidbody", "fields": {"mass": 5, "isKinematic": true}},
        {"type": "SphereCollider", "fields": {"radius": 0.15}},
        {"type": "CharacterJoint", "fields": {"connectedBody": "Hips", "swing1Limit": {"limit": 30},
                                              "lowTwistLimit": {"limit": -10}}}],
       "children": [{"name": "Head", "components": [
           {"type": "Transform", "fields": {"localPosition": [0, 0.4, 0]}}]}]}]}]})";

// X and Y place a point between the blend tree's motions: (0, 0) is Idle and (0, 1) is Walk, so Y
// = 1 plays Walk in full. LocoMul defaults to 1 and scales the pace of Locomotion. Shoot enters
// Fire from whatever state is current with no blend, and Fire goes back to Locomotion once its
// clip has played through.
const char* kPlayerController = R"({
  "parameters": [{"name": "X", "type": "Float"}, {"name": "Y", "type": "Float"},
                 {"name": "LocoMul", "type": "Float", "default": 1}, {"name": "Shoot", "type": "Trigger"}],
  "layers": [
    {"name": "Base Layer", "states": [
      {"name": "Locomotion", "speedParameter": "LocoMul", "blendTree": {
         "blendType": "FreeformCartesian2D", "blendParameter": "X", "blendParameterY": "Y",
         "children": [{"motion": "Idle", "position": [0, 0]}, {"motion": "Walk", "position": [0, 1]}]}},
      {"name": "Fire", "motion": "Idle",
       "transitions": [{"destinationState": "Locomotion", "hasExitTime": true, "exitTime": 1, "duration": 0}]}],
     "anyStateTransitions": [{"destinationState": "Fire", "duration": 0,
                              "conditions": [{"mode": "If", "parameter": "Shoot"}]}]},
    {"name": "Upper", "defaultWeight": 0.5, "states": [{"name": "Aim", "motion": "Aim"}]}]})";

TEST_F(Templates, ACharacterIsWrittenLoadedInstantiatedAndRun) {
  // Entries are found by file name without folder or extension: the Animator's "Player" is
  // Anim/Player.controller, and its motion "Walk" is Anim/Walk.anim. Stems of the same kind
  // therefore have to differ for a name to be clear.
  Pack({
      {"Character.prefab", Bytes(kCharacter)},
      {"Anim/Player.controller", Bytes(kPlayerController)},
      {"Anim/Idle.anim", Bytes(R"({"length": 1, "wrapMode": "Loop", "curves": [
          {"path": "Hips/Spine", "property": "localEulerAngles.x", "keys": [[0, 0], [1, 0]]},
          {"path": "Hips/Spine", "property": "localEulerAngles.y", "keys": [[0, 0], [1, 0]]},
          {"path": "Hips/Spine", "property": "localEulerAngles.z", "keys": [[0, 0], [1, 0]]}]})")},
      {"Anim/Walk.anim", Bytes(R"({"length": 1, "wrapMode": "Loop", "curves": [
          {"path": "Hips/Spine", "property": "localEulerAngles.x", "keys": [[0, 20], [1, 20]]},
          {"path": "Hips/Spine", "property": "localEulerAngles.y", "keys": [[0, 0], [1, 0]]},
          {"path": "Hips/Spine", "property": "localEulerAngles.z", "keys": [[0, 0], [1, 0]]}],
        "events": [{"time": 0.5, "functionName": "Step"}]})")},
      {"Anim/Aim.anim", Bytes(R"({"length": 1, "wrapMode": "Loop", "curves": [
          {"path": "Hips/Spine", "property": "localEulerAngles.y", "keys": [[0, 40], [1, 40]]}]})")},
      {"Meshes/Body.mesh", Bytes(R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]})")},
  });
  // Two copies of one template. Just the first is driven below, so a reference or a parameter
  // shared between them would show up as a wrong pointer or as steps counted on the second.
  auto& a = Make("Character", {5, 0, 5});
  auto& b = Make("Character", {-5, 0, 5});
  // A bad field is logged and left out while the load goes on, so a non-null object doesn't prove
  // a clean load. This loop does, and prints the message of whatever went wrong.
  for (const auto& e : logs.entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.message;
  EXPECT_EQ(a.layer(), 8);
  EXPECT_TRUE(a.CompareTag("Player"));
  engine::Transform* hips = a.transform().Find("Hips");
  engine::Transform* spine = a.transform().Find("Hips/Spine");
  engine::Transform* head = a.transform().Find("Hips/Spine/Head");
  ASSERT_TRUE(hips && spine && head);
  EXPECT_EQ(hips->localPosition(), (engine::Vector3{0, 1, 0}));

  // The skeleton, the skinned body and the joints point into their own copy.
  auto* animator = a.GetComponent<engine::Animator>();
  ASSERT_TRUE(animator && animator->runtimeAnimatorController());
  // The head compared here was looked up under the first copy, so a bone bound to the template or
  // to the second copy would fail, though it has the same name.
  EXPECT_EQ(animator->GetBoneTransform(engine::HumanBodyBones::Head), head);
  auto* skin = a.transform().Find("Body")->gameObject().GetComponent<engine::SkinnedMeshRenderer>();
  ASSERT_TRUE(skin);
  ASSERT_EQ(skin->bones.size(), 3u);
  EXPECT_EQ(skin->bones[2].get(), head);
  EXPECT_EQ(skin->rootBone.get(), hips);
  ASSERT_TRUE(skin->sharedMesh);
  EXPECT_EQ(skin->sharedMesh->vertices.size(), 3u);
  EXPECT_EQ(skin->localBounds.size(), (engine::Vector3{1, 1.8f, 1}));
  auto* joint = spine->gameObject().GetComponent<engine::CharacterJoint>();
  ASSERT_TRUE(joint);
  EXPECT_EQ(joint->connectedBody(), hips->gameObject().GetComponent<engine::Rigidbody>());
  EXPECT_FLOAT_EQ(joint->swing1Limit().limit, 30);
  EXPECT_FLOAT_EQ(joint->lowTwistLimit().limit, -10);
  EXPECT_FLOAT_EQ(spine->gameObject().GetComponent<engine::Rigidbody>()->mass(), 5);
  EXPECT_TRUE(spine->gameObject().GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_FLOAT_EQ(spine->gameObject().GetComponent<engine::SphereCollider>()->radius(), 0.15f);
  EXPECT_FLOAT_EQ(a.GetComponent<engine::CapsuleCollider>()->height(), 1.8f);
  // The record gives rolloffMode as the number 1, and this pins that number to Linear.
  EXPECT_EQ(a.GetComponent<engine::AudioSource>()->rolloffMode, engine::AudioRolloffMode::Linear);

  // Run: walking blends the spine forward, the upper layer turns it by half its weight.
  animator->SetFloat("Y", 1);
  world.StepSeconds(1.2);
  // Walk lasts 1 s and fires Step at 0.5 s. After 1.2 s it has passed 0.5 once, and the next event
  // is due at 1.5. The second copy still has Y = 0 and plays Idle, which carries no events.
  EXPECT_EQ(a.GetComponent<StepCounter>()->steps, 1);
  EXPECT_EQ(b.GetComponent<StepCounter>()->steps, 0) << "the other copy stands";
  // Walk holds x at 20 degrees. Aim holds y at 40 on a layer of weight 0.5, which adds 40 * 0.5 =
  // 20, and leaves x alone as it has no curve for it.
  EXPECT_LT(engine::Quaternion::Angle(spine->localRotation(), engine::Quaternion::Euler(20, 20, 0)), 0.1f);
  animator->SetFloat("LocoMul", 2);
  world.StepSeconds(1.0);
  // At double speed 1 s of world time moves the clip by 2 s, from 1.2 to 3.2. That passes the
  // events at 1.5 and 2.5, so the count goes from 1 to 3.
  EXPECT_EQ(a.GetComponent<StepCounter>()->steps, 3) << "twice the pace";
  animator->SetTrigger("Shoot");
  // One step is enough because the transition into Fire has a duration of 0; with a blend time the
  // current state could still be Locomotion here.
  world.Step();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Fire"));
}

const char* kWheel = R"({"type": "WheelCollider", "fields": {"radius": 0.35, "suspensionDistance": 0.3,
                        "suspensionSpring": {"spring": 35000, "damper": 4500}}})";

// Puts the prefab text together from four wheel children that differ just in position. Their order
// matters: the first two sit at z = 1.5 and the last two at z = -1.5, and the test picks the
// driven pair by index. The comma goes before each wheel but the first, since the text ahead of
// them already ends in one.
std::string Car() {
  std::string wheels;
  for (const char* at : {"[-0.9, -0.2, 1.5]", "[0.9, -0.2, 1.5]", "[-0.9, -0.2, -1.5]", "[0.9, -0.2, -1.5]"})
    wheels += std::string(wheels.empty() ? "" : ",") + R"({"name": "Wheel", "components": [
        {"type": "Transform", "fields": {"localPosition": )" + at + "}}, " + kWheel + "]}";
  return R"({"components": [
      {"type": "Rigidbody", "fields": {"mass": 1000, "centerOfMass": [0, -0.2, 0]}},
      {"type": "BoxCollider", "fields": {"size": [2, 0.5, 4]}},
      {"type": "LODGroup", "fields": {"size": 4, "lods": [
          {"screenRelativeTransitionHeight": 0.3, "renderers": ["Body"]},
          {"screenRelativeTransitionHeight": 0.05, "renderers": ["Low"]}]}}],
    "children": [
      {"name": "Body", "components": [{"type": "MeshFilter", "fields": {"sharedMesh": "Body"}},
                                      {"type": "MeshRenderer"}]},
      {"name": "Low", "components": [{"type": "MeshRenderer"}]},
      {"name": "Exhaust", "components": [{"type": "ParticleSystem", "fields": {
          "loop": true, "rateOverTime": 20, "startLifetime": 0.5, "bursts": [{"time": 0, "count": 5}]}}]},)" +
         wheels + "]}";
}

TEST_F(Templates, ACarDrivesOnItsWheels) {
  Pack({{"Car.prefab", Bytes(Car())},
        {"Body.mesh", Bytes(R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]})")}});
  Floor();
  auto& car = Make("Car", {0, 1, 0});
  for (const auto& e : logs.entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.message;
  auto* body = car.GetComponent<engine::Rigidbody>();
  ASSERT_TRUE(body);
  EXPECT_FLOAT_EQ(body->mass(), 1000);
  // The wheels share one name, so Find could not tell them apart; they are collected by type, in
  // the order Car() lists them.
  auto wheels = car.GetComponentsInChildren<engine::WheelCollider>();
  ASSERT_EQ(wheels.size(), 4u);
  EXPECT_FLOAT_EQ(wheels[0]->radius(), 0.35f);
  auto* lod = car.GetComponent<engine::LODGroup>();
  ASSERT_TRUE(lod);
  ASSERT_EQ(lod->lodCount(), 2);
  EXPECT_EQ(lod->GetLODs()[0].renderers.at(0).get(), car.transform().Find("Body")->gameObject().GetComponent<engine::Renderer>());
  auto* exhaust = car.transform().Find("Exhaust")->gameObject().GetComponent<engine::ParticleSystem>();

  // Time for the car to drop from y = 1 and for the springs to come to rest before the height is
  // read.
  world.StepSeconds(2.0);
  for (auto* w : wheels) EXPECT_TRUE(w->isGrounded());
  float y = car.transform().position().y;
  // A wheel hangs from y = -0.2 with radius 0.35 and up to 0.3 of travel, so the car's origin
  // should rest between 0.55 (springs fully pressed) and 0.85 (fully extended). Without working
  // wheels the body's box, 0.5 high, would lie on the floor with its origin near 0.25.
  EXPECT_GT(y, 0.5f);
  EXPECT_LT(y, 0.95f);
  // The burst alone gives 5 at time 0. The steady rate of 20 a second comes on top, so the check
  // is a lower bound.
  EXPECT_GE(exhaust->emittedCount(), 5);
  // Indices 2 and 3 are the pair at z = -1.5. The bounds below are loose: 600 at a radius of 0.35
  // pushes with about 1700 N a wheel, or some 3.4 m/s² on 1000 kg, which would cover nearly 7 m in
  // 2 s if nothing were lost.
  wheels[2]->set_motorTorque(600);
  wheels[3]->set_motorTorque(600);
  world.StepSeconds(2.0);
  EXPECT_GT(car.transform().position().z, 1) << "driven forward";
  EXPECT_GT(body->velocity().z, 0.5f);
}

// The Output camera has its own field of view of 70 and sits at the origin, so a result of 55 at
// (0, 2, -5) can come just from Main. Main beats Death by priority, 20 against 0.
const char* kCameraRig = R"({"children": [
    {"name": "Output", "tag": "MainCamera", "components": [
        {"type": "Camera", "fields": {"fieldOfView": 70, "depth": -1}},
        {"type": "CameraBrain", "fields": {"defaultBlend": 0.5}}]},
    {"name": "Main", "components": [
        {"type": "Transform", "fields": {"localPosition": [0, 2, -5]}},
        {"type": "VirtualCamera", "fields": {"priority": 20, "fieldOfView": 55}},
        {"type": "CameraImpulseListener", "fields": {"gain": 1}},
        {"type": "CameraImpulseSource", "fields": {"defaultVelocity": [0, -1, 0], "sustainTime": 0.1,
                                                   "decayTime": 0.3, "frequency": 0}}]},
    {"name": "Death", "components": [{"type": "VirtualCamera", "fields": {"priority": 0}}]}]})";

TEST_F(Templates, ACameraRigFollowsItsVirtualCameraAndShakesOnImpulses) {
  Pack({{"CameraRig.prefab", Bytes(kCameraRig)}});
  auto& rig = Make("CameraRig");
  for (const auto& e : logs.entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.message;
  // The brain picks its virtual camera while the world steps, so the pose can't be read before
  // this. The first pick is expected to take hold at once, despite the defaultBlend of 0.5.
  world.Step();
  engine::Camera* camera = engine::Camera::main();
  ASSERT_TRUE(camera);
  EXPECT_EQ(&camera->gameObject(), &rig.transform().Find("Output")->gameObject());
  auto* main = rig.transform().Find("Main")->gameObject().GetComponent<engine::VirtualCamera>();
  EXPECT_EQ(camera->GetComponent<engine::CameraBrain>()->activeVirtualCamera(), main);
  EXPECT_EQ(camera->transform().position(), (engine::Vector3{0, 2, -5}));
  EXPECT_FLOAT_EQ(camera->fieldOfView, 55);

  main->GetComponent<engine::CameraImpulseSource>()->GenerateImpulse(0.5f);
  world.Step();
  // The default velocity (0, -1, 0) times the force 0.5 and the listener's gain of 1 gives an
  // offset of -0.5, so y goes from 2 to 1.5.
  EXPECT_NEAR(camera->transform().position().y, 1.5f, 1e-3f) << "shaken down by the impulse";
  // Sustain and decay last 0.1 + 0.3 = 0.4 s together, so after 1 s the impulse is over and the
  // camera must be back at its own height.
  world.StepSeconds(1.0);
  EXPECT_NEAR(camera->transform().position().y, 2, 1e-4f) << "and settled";
}

// A hit marker's cross fades out by a clip of the pack animating its alpha.
TEST_F(Templates, AClipFadesAWidget) {
  Pack({{"HitMarker.prefab", Bytes(R"({"components": [{"type": "Animation", "fields": {"clip": "Fade"}}],
                                        "children": [{"name": "Cross"}]})")},
        {"Fade.anim", Bytes(R"({"length": 0.5, "curves": [
            {"path": "Cross", "type": "UIRect", "property": "alpha", "keys": [[0, 1, -2, -2], [0.5, 0, -2, -2]]}]})")}});
  auto& marker = Make("HitMarker");
  // The sprite is added after the template is instantiated, so the clip has to find its target
  // later than that. The curve asks for the type UIRect, and the Sprite answers to it.
  auto& cross = marker.transform().Find("Cross")->gameObject().AddComponent<engine::ui::Sprite>();
  world.StepSeconds(0.26);
  // The keys' slopes of -2 make a straight line from 1 to 0 over 0.5 s. At 0.26 s it stands at 1 -
  // 0.52 = 0.48, inside the tolerance.
  EXPECT_NEAR(cross.alpha(), 0.5f, 0.05f);
  world.StepSeconds(0.5);
  // By now 0.76 s have passed, beyond the clip's 0.5 s. With no wrapMode given the clip must hold
  // its last value; looping would bring the cross back.
  EXPECT_FLOAT_EQ(cross.alpha(), 0);
}

// Each bad value costs just itself: layer 40 leaves the object on layer 0, the mass "heavy" leaves
// the body at 1, and the state whose clip is missing stays in the controller with a null motion.
// The mesh is the exception, as triangles that point past its single vertex make the whole load
// return null.
TEST_F(Templates, BadRecordsAreLoggedAndLeftOut) {
  Pack({{"Bad.prefab", Bytes(R"({"layer": 40, "components": [
            {"type": "Animator", "fields": {"controller": "Broken", "humanBones": {"Tail": "x", "Head": 3}}},
            {"type": "Rigidbody", "fields": {"mass": "heavy"}}]})")},
        {"Broken.controller", Bytes(R"({"layers": [{"states": [{"name": "A", "motion": "Nowhere",
            "transitions": [{"conditions": [{"mode": "Sideways"}]}]}, {"name": "B", "motion": "Clip"}]}]})")},
        {"Clip.anim", Bytes(R"({"curves": [{"property": "colour", "keys": [[0]]}]})")},
        {"Mesh.mesh", Bytes(R"({"vertices": [[0, 0, 0]], "triangles": [0, 1, 2]})")}});
  auto& bad = Make("Bad");
  EXPECT_EQ(bad.layer(), 0);
  auto* animator = bad.GetComponent<engine::Animator>();
  ASSERT_TRUE(animator && animator->runtimeAnimatorController());
  EXPECT_EQ(animator->runtimeAnimatorController()->layers.at(0).states.at(0).motion, nullptr);
  // Neither bone entry survives, since "Tail" is no known bone and "Head" is given a number, so
  // the animator ends up without a human skeleton.
  EXPECT_FALSE(animator->isHuman());
  EXPECT_FLOAT_EQ(bad.GetComponent<engine::Rigidbody>()->mass(), 1);
  EXPECT_EQ(pack->LoadAsset<engine::Mesh>("Mesh"), nullptr);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "layer of"));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "no clip \"Nowhere\""));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "mode names no known value"));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "no bone \"Tail\""));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "\"Head\" should name an object"));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "mass"));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "no transform property \"colour\""));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "a key should be [time, value]"));
  // Runs the state with the null motion, to show that playing it does no harm.
  world.StepSeconds(0.1);
}

// A mesh's bones and colours come from the pack: bad ones are logged and dropped, and the mesh stays.
TEST_F(Templates, AMeshsBonesAndColoursAreCheckedAndBadOnesDropped) {
  const std::string triangle = R"("vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2])";
  // What a row adds to the shared triangle, and what should be left after loading. The first row
  // is good throughout; the others have one bad list, and their other counts are 0 because those
  // lists aren't given. The triangle has 3 vertices, so 2 bone numbers or a single colour are too
  // few.
  struct Case {
    const char* extra;
    size_t bones, poses, colours;
    const char* error;  // null: none
  } cases[] = {
      {R"("boneIndices": [0, 1, 1], "bindposes": [[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-1,0,1]],
          "colors": [[255, 0, 0, 255], [0, 255, 0, 255], [0, 0, 255, 255]])",
       3, 1, 3, nullptr},
      {R"("boneIndices": [0, 1])", 0, 0, 0, "one bone for each vertex"},
      {R"("boneIndices": [0, -1, 300])", 0, 0, 0, "bone numbers 0 to 255"},
      {R"("bindposes": [[1, 0, 0]])", 0, 0, 0, "lists of 16 finite numbers"},
      {R"("colors": [[255, 0, 0, 255]])", 0, 0, 0, "one colour for each vertex"},
      {R"("colors": [[256, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0]])", 0, 0, 0, "4 numbers 0 to 255"},
  };
  int n = 0;
  std::vector<engine::testing::PackEntry> files;
  for (const Case& c : cases)
    files.push_back({"M" + std::to_string(n++) + ".mesh", Bytes("{" + triangle + ", " + c.extra + "}")});
  Pack(files);
  // Back to 0 so that this loop asks for the same M0, M1 and so on that the first loop wrote, in
  // the same order.
  n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    // Must come before the load: an error kept from an earlier row could satisfy this row's check
    // or spoil a row that expects none.
    logs.Clear();
    auto mesh = pack->LoadAsset<engine::Mesh>("M" + std::to_string(n++));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->boneIndices.size(), c.bones);
    EXPECT_EQ(mesh->bindposes.size(), c.poses);
    EXPECT_EQ(mesh->colors32.size(), c.colours);
    if (c.error)
      EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, c.error));
    else
      EXPECT_FALSE(logs.Contains(engine::LogLevel::Error, "mesh"));
  }
}

}  // namespace
}  // namespace vexel
