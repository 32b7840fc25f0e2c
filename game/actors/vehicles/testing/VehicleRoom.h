#pragma once
// Two clients of the in-process room that share one networked vehicle of
// type V (a scene view, so the master owns it), built in each client's world
// by `build`; the players stand away from it.
#include <functional>

#include "game/battle/modes/testing/TeamRoom.h"
#include "game/net/PhotonView.h"

namespace vexel::testing {

template <class V>
class VehicleRoom : public TeamRoom<GameTypeControllerBase> {
 protected:
  static constexpr int32_t kViewId = 910;

  void StartWith(const std::function<V&(engine::testing::World&)>& build) {
    Start(2, GameType::shooter, [&build](ModeClient& c) {
      V& vehicle = build(c.world);
      auto& view = vehicle.gameObject().template AddComponent<PhotonView>();
      view.set_viewID(kViewId);
      view.ObservedComponents.emplace_back(&vehicle);
    });
    Place(0, {10, 0, 0});
    Place(1, {-10, 0, 0});
    Run(0.6f);
  }
  // The vehicle as that client sees it; its world becomes the current one.
  V& Vehicle(size_t client) {
    Use(client);
    return *engine::SceneObject::FindWithTag("Transport")->GetComponent<V>();
  }
  int32_t Id(int p) { return characters[0][static_cast<size_t>(p)]->onlineId; }
};

}  // namespace vexel::testing
