// The hit-scan trace beside the bare ray test of the same rays, and a blast
// over many colliders beside the bare overlap query, on a floor with walls of
// the block world's layer and a crowd of boxes.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "engine/core/Testing.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/combat/BulletScript.h"
#include "game/combat/Explosion.h"

namespace {

using engine::Vector3;

struct Scene {
  engine::testing::World world;
  std::vector<Vector3> aims;
  Scene() {
    // Every collider goes through here with its centre, full size and layer.
    auto box = [this](Vector3 at, Vector3 size, int layer) {
      auto& o = world.Spawn("box");
      o.set_layer(layer);
      o.transform().set_position(at);
      o.AddComponent<engine::BoxCollider>().set_size(size);
    };
    // One unit thick with its centre at -0.5, so the top of the floor lies at y = 0. The walls and
    // the crowd stand on it: a box 1.8 tall has its centre at 0.9.
    box({0, -0.5f, 0}, {200, 1, 200}, 8);
    for (int i = -5; i <= 5; ++i) box({i * 15.0f, 2, 20}, {4, 4, 1}, 8);
    // 24 x 24 = 576 boxes, 1.5 apart, from -18 to 16.5 on both axes.
    for (int x = 0; x < 24; ++x)
      for (int z = 0; z < 24; ++z) box({x * 1.5f - 18, 0.9f, z * 1.5f - 18}, {0.6f, 1.8f, 0.6f}, 0);
    world.Step();
    // The aims form 8 rows of 32 across the crowd, at heights from 1 to 1.6. i = 33 gives (-17.8,
    // 1.5, -12): column 1 and, by the integer division, row 1.
    for (int i = 0; i < 256; ++i) aims.push_back({(i % 32) * 1.2f - 19, 1 + (i % 7) * 0.1f, (i / 32) * 4.0f - 16});
  }
};

// One scene serves all four benchmarks and is built on the first call, whichever of them runs
// first.
Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_HitScanTrace(benchmark::State& state) {
  Scene& s = TheScene();
  auto& bullet = s.world.Spawn("bullet").AddComponent<vexel::BulletScript>();
  size_t i = 0;
  for (auto _ : state) {
    const Vector3 aim = s.aims[i++ % s.aims.size()];
    // One bullet is used for every shot, so its place, direction and target are set anew each
    // time. The start is the same point the bare ray uses.
    bullet.transform().set_position({0, 1.5f, -30});
    bullet.transform().LookAt(aim);
    bullet.shotPoint = aim;
    bullet.DoTraceDamage();
    benchmark::DoNotOptimize(bullet.hitPos);
  }
}
BENCHMARK(BM_HitScanTrace);

void BM_BareRayOfTheSameShots(benchmark::State& state) {
  Scene& s = TheScene();
  std::array<engine::RaycastHit, 8> hits;
  size_t i = 0;
  for (auto _ : state) {
    const Vector3 aim = s.aims[i++ % s.aims.size()];
    const Vector3 from(0, 1.5f, -30);
    const engine::Ray ray(from, aim - from);
    // The length ends the ray at the aim point, so nothing behind it is hit, and the hits go into
    // the array made before the loop.
    benchmark::DoNotOptimize(
        engine::Physics::RaycastNonAlloc(ray, hits, Vector3::Distance(aim, from), 8560897));
  }
}
BENCHMARK(BM_BareRayOfTheSameShots);

void BM_BlastOverManyColliders(benchmark::State& state) {
  // Called only so that the colliders exist; the blast is given a point and a radius, not the
  // scene.
  TheScene();
  vexel::DamageMessage dm;
  dm.damage = 100;
  for (auto _ : state) vexel::Explosion::Create({0, 1, 0}, static_cast<float>(state.range(0)), dm, nullptr);
}
BENCHMARK(BM_BlastOverManyColliders)->Arg(5)->Arg(10)->Arg(20);

void BM_BareOverlapOfTheBlast(benchmark::State& state) {
  TheScene();
  // Same centre and radii as the blast, so the difference between the two is what the explosion
  // does beyond finding the colliders.
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::Physics::OverlapSphere({0, 1, 0}, static_cast<float>(state.range(0))));
}
BENCHMARK(BM_BareOverlapOfTheBlast)->Arg(5)->Arg(10)->Arg(20);

}  // namespace
