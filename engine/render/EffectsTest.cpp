/*
 * Exercises particles, lines, trails, levels of detail and material keywords through their public
 * calls. Each test but the material one builds a small world, sets the few values that matter and
 * advances time by explicit steps, so counts can be worked out by hand. Particle tests advance
 * either with Simulate on one system or by stepping the whole world. Timings are chosen so that
 * bursts, lifetimes and cut-offs fall at known points.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LODGroup.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {

TEST(ParticleSystem, EmitsAgesStopsAndReportsAlive) {
  testing::World world;
  auto& root = world.Spawn("blast");
  auto& ps = root.AddComponent<ParticleSystem>();
  ps.playOnAwake = false;
  ps.loop = false;
  ps.duration = 1;
  ps.startLifetime = 0.5f;
  ps.rateOverTime = 20;
  ps.bursts = {{0, 5}};
  ps.maxParticles = 12;
  auto& sparks = world.Spawn("sparks", &root.transform()).AddComponent<ParticleSystem>();
  sparks.playOnAwake = false;
  sparks.loop = true;
  world.Step();
  EXPECT_TRUE(ps.isStopped());
  EXPECT_FALSE(ps.IsAlive());

  ps.Play();
  EXPECT_TRUE(sparks.isPlaying()) << "play reaches the children";
  ps.Simulate(0.25f);
  // 5 from the burst plus 20 * 0.25 = 5 from the rate.
  EXPECT_EQ(ps.particleCount(), 10) << "the burst and a quarter second of the rate";
  ps.Simulate(0.25f);
  // Another 5 would make 15, over the limit of 12.
  EXPECT_EQ(ps.particleCount(), 12) << "capped at maxParticles";
  ps.Simulate(0.5f);
  // The steps so far add up to exactly the duration of 1; this small one moves past it.
  ps.Simulate(0.01f);
  EXPECT_FALSE(ps.isEmitting()) << "a one-shot stops emitting after its duration";
  // Rules out one state only: particles still present while the system reports itself dead.
  EXPECT_TRUE(ps.IsAlive(false) || ps.particleCount() == 0);
  // Longer than the 0.5 lifetime, so whatever was emitted before the stop has expired.
  ps.Simulate(0.6f);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.IsAlive(false));
  EXPECT_TRUE(ps.IsAlive(true)) << "the looping child still plays";
  ps.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(ps.IsAlive(true));

  ps.Emit(3);
  EXPECT_EQ(ps.particleCount(), 3);
  ps.Emit(-4);
  // Three live particles plus 100 requested still end at the cap of 12, even on a stopped system.
  ps.Emit(100);
  EXPECT_EQ(ps.particleCount(), 12);
  ps.Clear();
  EXPECT_EQ(ps.particleCount(), 0);
}

// A pooled effect is switched off and on again: each activation replays it.
TEST(ParticleSystem, PlayOnAwakeReplaysOnEveryActivation) {
  testing::World world;
  auto& puff = world.Spawn("puff");
  auto& ps = puff.AddComponent<ParticleSystem>();
  ps.loop = false;
  ps.duration = 0.2f;
  ps.startLifetime = 0.1f;
  ps.rateOverTime = 0;
  ps.bursts = {{0, 4}};
  for (int activation = 1; activation <= 3; ++activation) {
    world.Step();
    EXPECT_TRUE(ps.isPlaying()) << activation;
    // Emission ends after 0.2 s and the particles live 0.1 s, so half a second outlasts the whole
    // effect.
    world.StepSeconds(0.5);
    EXPECT_FALSE(ps.IsAlive()) << activation;
    // The count runs on across replays: 4, 8, then 12.
    EXPECT_EQ(ps.emittedCount(), 4 * activation);
    puff.SetActive(false);
    puff.SetActive(true);
  }
}

TEST(ParticleSystem, LoopingBurstsFireOncePerCycle) {
  testing::World world;
  auto& ps = world.Spawn("smoke").AddComponent<ParticleSystem>();
  ps.duration = 0.5f;
  ps.rateOverTime = 0;
  ps.startLifetime = 100;
  ps.bursts = {{0.1f, 2}};
  world.Step(0.02f);  // Start plays on awake
  ASSERT_TRUE(ps.isPlaying());
  world.StepSeconds(2.0);
  // Bursts fall at 0.1, 0.6, 1.1 and 1.6 s, two particles each. The next is due at 2.1 s, just
  // after the 2.02 s run so far.
  EXPECT_EQ(ps.emittedCount(), 8);
  ps.Pause();
  world.StepSeconds(1.0);
  EXPECT_EQ(ps.emittedCount(), 8);
  EXPECT_TRUE(ps.isPaused());
}

TEST(LineRenderer, PositionsWidthAndBadIndices) {
  testing::World world;
  auto& line = world.Spawn("laser").AddComponent<LineRenderer>();
  line.set_positionCount(2);
  line.SetPosition(0, {0, 1, 0});
  line.SetPosition(1, {0, 1, 30});
  // Writing past the end must neither grow the line nor fail; reading at a bad index gives zero.
  line.SetPosition(5, {9, 9, 9});
  EXPECT_EQ(line.positionCount(), 2);
  EXPECT_EQ(line.GetPosition(1), (Vector3{0, 1, 30}));
  EXPECT_EQ(line.GetPosition(-1), Vector3::zero);
  line.set_positionCount(3);
  // A point added by growing the line starts as a copy of the last one.
  EXPECT_EQ(line.GetPosition(2), (Vector3{0, 1, 30}));
  line.startWidth = 0.2f;
  line.endWidth = 0;
  EXPECT_FLOAT_EQ(line.WidthAt(0.5f), 0.1f);
  line.set_positionCount(-1);
  EXPECT_EQ(line.positionCount(), 0);
}

TEST(TrailRenderer, LaysPointsAsItMovesAndDropsOldOnes) {
  testing::World world;
  auto& obj = world.Spawn("rocket");
  auto& trail = obj.AddComponent<TrailRenderer>();
  trail.time = 0.5f;
  trail.minVertexDistance = 0.5f;
  for (int i = 0; i < 10; ++i) {
    obj.transform().set_position({i * 0.25f, 0, 0});
    world.Step(0.1f);
  }
  // Steps of 0.25 lay a point at every 0.5: x = 0, 0.5, 1, 1.5 and 2. By the last frame those at 0
  // and 0.5 are too old, leaving three; the object itself stands at 2.25, too close to add
  // another.
  EXPECT_EQ(trail.positionCount(), 3) << "one every other frame, the last 0.5 s";
  EXPECT_EQ(trail.GetPosition(trail.positionCount() - 1), (Vector3{2, 0, 0}));
  trail.emitting = false;
  // With emitting off nothing replaces the old points, and 1 s outlasts the trail's 0.5 s.
  world.StepSeconds(1.0, 0.1f);
  EXPECT_EQ(trail.positionCount(), 0);
}

TEST(LODGroup, LevelsFollowTheShareOfTheView) {
  testing::World world;
  auto& cam = world.Spawn("cam").AddComponent<Camera>();
  auto& model = world.Spawn("model");
  auto& near = world.Spawn("lod0", &model.transform()).AddComponent<MeshRenderer>();
  auto& far = world.Spawn("lod1", &model.transform()).AddComponent<MeshRenderer>();
  auto& lod = model.AddComponent<LODGroup>();
  lod.size = 2;
  lod.SetLODs({{0.5f, {&near}}, {0.1f, {&far}}});
  cam.fieldOfView = 90;  // the view is 2 * distance high
  // Size 2 over a view 2 * distance high makes the share 1 / distance. Distances 2 and 10 hit the
  // thresholds 0.5 and 0.1 exactly and still count as inside; 11 gives about 0.09, below the last
  // level, hence -1.
  struct Case {
    float distance;
    int level;
  } cases[] = {{1, 0}, {2, 0}, {3, 1}, {10, 1}, {11, -1}};
  for (const Case& c : cases) {
    model.transform().set_position({0, 0, c.distance});
    EXPECT_EQ(lod.Apply(cam), c.level) << c.distance;
    EXPECT_EQ(near.enabled, c.level == 0);
    EXPECT_EQ(far.enabled, c.level == 1);
  }
  // The model still stands at distance 11, where Apply gave -1, so level 0 can only come from the
  // override.
  lod.ForceLOD(0);
  EXPECT_EQ(lod.Apply(cam), 0);
}

TEST(Material, KeywordsSwitchAndTravelWithInstances) {
  Material shared("Skin");
  shared.EnableKeyword("_EMISSION");
  Material instance(shared);
  instance.DisableKeyword("_EMISSION");
  // Disabling a keyword that was not enabled must be harmless.
  instance.DisableKeyword("_NEVER_SET");
  EXPECT_TRUE(shared.IsKeywordEnabled("_EMISSION"));
  EXPECT_FALSE(instance.IsKeywordEnabled("_EMISSION"));
  // The copy has its own shader name as well as its own keywords, so shared stays as it was.
  instance.shader = "Skin/Gold";
  EXPECT_EQ(shared.shader, "Skin");
}

}  // namespace
}  // namespace engine
