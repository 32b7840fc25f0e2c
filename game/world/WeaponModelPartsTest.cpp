#include "game/world/WeaponModelParts.h"

#include <map>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Testing.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

namespace vexel {
namespace {

class FakeOwner : public ModelWeaponOwner {
 public:
  bool reloading = false;
  bool rechargingWeapon() const override { return reloading; }
};

class FakeWeapon : public ModelWeapon {
 public:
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

  weapon.Shoot();  // fire interval 0.5 s
  world.StepFrames(4, 0.1f);
  EXPECT_EQ(text.text, "FIRE");
  world.StepFrames(2, 0.1f);
  EXPECT_EQ(text.text, "=WAIT=");

  owner.reloading = true;
  weapon.Shoot();
  world.Step(0.1f);
  EXPECT_EQ(text.text, "RELOAD");
  owner.reloading = false;

  attachment.SetActive(false);
  EXPECT_TRUE(weapon.listeners.empty()) << "hidden: unsubscribed";
  attachment.SetActive(true);
  EXPECT_EQ(weapon.listeners.size(), 1u);

  auto& other = world.Spawn("other").AddComponent<FakeWeapon>();
  box.BindWeapon(other);
  EXPECT_TRUE(other.listeners.empty()) << "the first weapon still exists";
}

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
  body.set_useGravity(false);
  auto& fix = charm.AddComponent<BreloqueFix>();
  world.StepFrames(3);
  EXPECT_EQ(body.velocity(), engine::Vector3::zero);

  weapon.BroadcastMessage("BreloqueVelocityMul", engine::Value(0.5f));
  EXPECT_EQ(fix.mul, 0.5f);
  weapon.transform().set_position({1, 0, 0});
  world.Step();
  EXPECT_NEAR(body.velocity().x, -0.5f, 1e-4f);
}

TEST_F(WeaponModelPartsTest, CharmPoseComesBackOneFrameAfterShowing) {
  auto& weapon = world.Spawn("weapon");
  auto& charm = world.Spawn("charm", &weapon.transform());
  const auto rest = engine::Quaternion::Euler(0, 30, 0);
  charm.transform().set_localRotation(rest);
  charm.AddComponent<BreloqueFix>();
  world.Step();
  EXPECT_EQ(charm.transform().localRotation(), rest) << "the first enabling restores nothing";

  const auto swung = engine::Quaternion::Euler(20, 30, 0);
  charm.transform().set_localRotation(swung);
  charm.transform().set_localPosition({0, 0.2f, 0});
  weapon.SetActive(false);
  EXPECT_EQ(charm.transform().localRotation(), rest);
  EXPECT_EQ(charm.transform().localPosition(), engine::Vector3::zero);
  weapon.SetActive(true);
  EXPECT_EQ(charm.transform().localRotation(), rest);
  world.StepFrames(2);
  EXPECT_EQ(charm.transform().localRotation(), swung);
  EXPECT_EQ(charm.transform().localPosition(), engine::Vector3(0, 0.2f, 0));
}

TEST_F(WeaponModelPartsTest, StartBlendFadesOutAtItsSpeed) {
  auto& model = world.Spawn("model");
  auto& arm = world.Spawn("arm", &model.transform());
  const auto stored = engine::Quaternion::Euler(0, 90, 0);
  arm.transform().set_localRotation(stored);
  auto& blend = model.AddComponent<AnimatorStartBlending>();
  blend.speedBlending = 2;
  world.Step(0.1f);
  EXPECT_FLOAT_EQ(blend.blending(), 0.8f);
  arm.transform().set_localRotation(engine::Quaternion::identity);  // the animator's pose
  world.Step(0.1f);
  EXPECT_EQ(arm.transform().localRotation(), engine::Quaternion::Slerp(engine::Quaternion::identity, stored, 0.6f));
  world.StepFrames(4, 0.1f);
  EXPECT_LE(blend.blending(), 0.0f);
  arm.transform().set_localRotation(engine::Quaternion::identity);
  world.Step(0.1f);
  EXPECT_EQ(arm.transform().localRotation(), engine::Quaternion::identity) << "blend over: the animator alone";

  auto& still = world.Spawn("still").AddComponent<AnimatorStartBlending>();
  world.StepFrames(10, 0.1f);
  EXPECT_EQ(still.blending(), 1.0f) << "speed 0 keeps the stored pose";
}

}  // namespace
}  // namespace vexel
