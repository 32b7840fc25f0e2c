#pragma once
// A map's loot point as a map scene makes it: a scene view (the master owns
// it) that streams the point's content. Make the client current first.
#include "engine/core/Testing.h"
#include "game/net/PhotonView.h"
#include "game/world/RespLootPoint.h"

namespace vexel::testing {

constexpr int32_t kLootView = 9;

inline RespLootPoint& SpawnLootPoint(engine::testing::World& world, const engine::Vector3& at = engine::Vector3::zero) {
  auto& o = world.Spawn("loot");
  o.transform().set_position(at);
  auto& view = o.AddComponent<PhotonView>();
  view.set_viewID(kLootView);
  view.synchronization = ViewSynchronization::ReliableDeltaCompressed;
  auto& point = o.AddComponent<RespLootPoint>();
  view.ObservedComponents.emplace_back(&point);
  return point;
}

}  // namespace vexel::testing
