#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/anim/Animation.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Localize.h"
#include "game/net/DizuvoNetwork.h"
#include "game/progression/tutorial/TutorialActors.h"
#include "game/progression/tutorial/TutorialController.h"
#include "game/progression/tutorial/TutorialScene.h"
#include "game/ui/battle/TutorialHudView.h"

namespace vexel {
namespace {

// The tutorial map's scenario in an offline room for one, without a HUD.
class TutorialMap : public ::testing::Test {
 protected:
  engine::testing::World world;
  std::filesystem::path prefs =
      std::filesystem::temp_directory_path() / ("vexel-tutorial-map-" + std::to_string(::getpid()) + ".sqlite");
  TutorialController* c = nullptr;

  TutorialMap() {
    engine::Prefs::Open(prefs.string());
    TutorialHudView::source() = [] { return static_cast<TutorialHudView*>(nullptr); };
    DizuvoNetwork::set_offlineMode(true);
    EXPECT_TRUE(DizuvoNetwork::CreateRoom("tutorial"));
    c = &world.Spawn("Tutorial").AddComponent<TutorialController>();
    BuildTutorialScene(*c);
    world.StepFrames(2);
  }
  ~TutorialMap() override {
    DizuvoNetwork::Disconnect();
    DizuvoNetwork::set_offlineMode(false);
    TutorialHudView::source() = nullptr;
    Localize::Reset();
    engine::Prefs::Close();
    std::error_code ignored;
    std::filesystem::remove(prefs, ignored);
  }

  // The player walks onto a place of the floor.
  void WalkTo(engine::Vector3 at) {
    if (!player) {
      auto& o = world.Spawn("player");
      o.AddComponent<engine::BoxCollider>().set_size({0.6f, 1.8f, 0.6f});
      o.AddComponent<engine::Rigidbody>().set_isKinematic(true);
      player = &o;
    }
    player->transform().set_position(at);
    world.StepFrames(2);
  }
  void Down(const std::vector<engine::Ref<TutorialPawn>>& pawns) {
    for (const auto& pawn : pawns) {
      DamageMessage dm;
      dm.damage = 200;
      dm.id_killer = -1;
      pawn->gameObject().SendMessage("ApplyDamage", engine::Value::Custom(dm));
    }
    world.Step();
  }
  bool Active(size_t round) const { return c->kiilObjs.at(round)->activeSelf(); }
  bool AllDown(const std::vector<engine::Ref<TutorialPawn>>& pawns) const {
    for (const auto& p : pawns)
      if (!p->dead) return false;
    return true;
  }

  engine::SceneObject* player = nullptr;
};

TEST_F(TutorialMap, GivesTheControllerItsTargetsRoundsAndWeapons) {
  ASSERT_EQ(c->targets.size(), 1u);
  ASSERT_EQ(c->targetsZoom.size(), 8u) << "with the two near rounds, the ten kills of the last kill-streak threshold";
  ASSERT_EQ(c->kiilObjs.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(Active(i)) << "no round counts before the fire step";
  for (const auto& t : c->targetsZoom)
    EXPECT_FALSE(t->gameObject().activeSelf()) << "the far targets wait for the sight";
  EXPECT_EQ(c->weaponNumStart, 8);
  EXPECT_EQ(c->weaponNumShop, 4);
  ASSERT_TRUE(c->fingerTouch && c->fingerHold) << "the finger hints";
}

// A shot from the spawn row reaches the near target through the walk-in zone,
// and the target is an object of its own, as a hit is told to the struck root.
TEST_F(TutorialMap, ShotsPassTheZonesAndStrikeTheTargetsRoot) {
  const engine::Vector3 target = c->targets[0]->transform().position();
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({target.x, target.y + 1, 8}, engine::Vector3::forward, hit, 40));
  ASSERT_NE(hit.collider, nullptr);
  EXPECT_EQ(&hit.collider->gameObject(), &c->targets[0]->gameObject());
  EXPECT_EQ(hit.collider->transform().root(), &c->targets[0]->transform());
}

// The finger hints are the scene's templates: a pointing sprite that bobs.
TEST_F(TutorialMap, FingerHintsComeFromTheirTemplates) {
  engine::SceneObject& control = world.Spawn("control");
  c->SetFinger(&control, true, false);
  ASSERT_TRUE(c->_finger);
  EXPECT_NE(c->_finger->transform().Find("hand"), nullptr);
  EXPECT_NE(c->_finger->GetComponent<engine::Animation>(), nullptr);
  c->SetFinger(&control, false, true);
  EXPECT_EQ(c->_finger->transform().localScale().x, -1);
}

// The scene runs the steps in their order: the walk-in zone brings the fire
// button, the near target the shop, the shoot zone stands them up for
// the second round, which opens the door and brings the sight, and the far
// targets' round (after the kill-streak weapon) ends the tutorial.
TEST_F(TutorialMap, DrivesTheStepsFromTheFireZoneToTheEnd) {
  Down(c->targets);
  EXPECT_NE(c->tutorialUI->_str, "ui_tutorial4") << "downs before the fire step count for no round";
  c->ResetKillObj(-1, false);  // stand them up again, as the scene starts
  const int early = c->_kills;

  WalkTo({32, 3, 8});
  EXPECT_EQ(engine::Prefs::GetInt("tutorial", -2), 0) << "the spawn row lies outside the zone";
  WalkTo({32, 3, 20});
  EXPECT_EQ(engine::Prefs::GetInt("tutorial", -2), 1) << "ShowFire";
  EXPECT_TRUE(Active(0));

  Down(c->targets);
  EXPECT_EQ(c->tutorialUI->_str, "ui_tutorial4") << "ShowWeaponShop";

  c->tutorialUI->OnFireZone();
  EXPECT_TRUE(Active(1));
  EXPECT_FALSE(Active(0));
  EXPECT_FALSE(AllDown(c->targets)) << "stood up for the second round";
  auto* leaf = engine::SceneObject::Find("leaf");
  ASSERT_NE(leaf, nullptr);
  const float closed = leaf->transform().localPosition().y;
  Down(c->targets);
  EXPECT_EQ(c->tutorialUI->_str, "ui_tutorial6") << "ShowZoom";
  for (const auto& t : c->targetsZoom) EXPECT_TRUE(t->gameObject().activeSelf());
  world.StepSeconds(1.5f);
  EXPECT_GT(leaf->transform().localPosition().y, closed + 3) << "the door is open";

  Down(c->targetsZoom);
  EXPECT_EQ(c->_kills - early, 10) << "two near rounds and the far targets";
  EXPECT_EQ(engine::Prefs::GetInt("tutorial", -2), 1) << "the far round waits for the kill-streak weapon";
  c->ResetKillObj(2, true);  // as the kill-streak weapon does
  std::vector<engine::Ref<TutorialPawn>> allButOne(c->targetsZoom.begin(), c->targetsZoom.end() - 1);
  Down(allButOne);
  EXPECT_EQ(engine::Prefs::GetInt("tutorial", -2), 1);
  Down({c->targetsZoom.back()});
  EXPECT_EQ(engine::Prefs::GetInt("tutorial", -2), 99) << "onCompleted";
  EXPECT_TRUE(c->_completed);
}

}  // namespace
}  // namespace vexel
