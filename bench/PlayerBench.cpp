// One serialisation frame of 32 armed characters: each state record written,
// read back and its copy's target smoothed, beside a bare loop that only reads
// and moves the same 32 transforms.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "game/net/PhotonStream.h"
#include "game/player/PlayerStreams.h"

namespace {

using engine::Vector3;

constexpr int kCharacters = 32;

struct Crowd {
  engine::testing::World world;
  std::vector<engine::Transform*> bodies;
  Crowd() {
    for (int i = 0; i < kCharacters; ++i) {
      auto& o = world.Spawn("character");
      o.transform().set_position({i * 1.5f, 1, (i % 8) * 2.0f});
      bodies.push_back(&o.transform());
    }
  }
};

// Built on the first call and kept until exit, so both benchmarks move the same 32 transforms, and
// whichever runs second starts from the positions the first left. Each calls this before its loop,
// which keeps the spawning out of the timing.
Crowd& TheCrowd() {
  static Crowd crowd;
  return crowd;
}

void BM_StateFrameOf32ArmedCharacters(benchmark::State& state) {
  Crowd& c = TheCrowd();
  // Never reset between characters or frames: it grows by 0.7 per record, 22.4 per frame, so
  // successive records encode different yaws.
  float yaw = 0;
  for (auto _ : state) {
    for (engine::Transform* t : c.bodies) {
      vexel::CharacterState s;
      s.position = t->position();
      s.moveDir = {0, 0, 4};
      s.yaw = vexel::EncodeYaw(yaw += 0.7f);
      s.pitch = vexel::EncodePitch(-12.5f);
      s.health = 87;
      s.setup = "c;5;130;-1;13;-1;-1;-1";
      vexel::PhotonStream out(true, {});
      vexel::WriteCharacterState(out, s);
      // TakeArray hands over what was written, so the reader must be made after the write.
      vexel::PhotonStream in(false, out.TakeArray());
      const auto read = vexel::ReadCharacterState(in);
      const Vector3 v = vexel::LimitCopySpeed(read->moveDir, {0, 0, 3}, 5.9f, 8.0f, 0.0f);
      t->set_position(Vector3::Lerp(t->position(), read->position + v * 0.02f, 0.08f));
    }
  }
  // Counts characters, not frames, so items per second compares directly with the bare loop.
  state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_StateFrameOf32ArmedCharacters);

void BM_BareLoopOverTheirTransforms(benchmark::State& state) {
  Crowd& c = TheCrowd();
  for (auto _ : state) {
    for (engine::Transform* t : c.bodies) {
      const Vector3 p = t->position();
      // The target lies 0.08 ahead, as a speed of 4 gives over 0.02; the 0.08 blend then moves z
      // by about 0.0064.
      t->set_position(Vector3::Lerp(p, p + Vector3{0, 0, 0.08f}, 0.08f));
    }
  }
  state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_BareLoopOverTheirTransforms);

}  // namespace
