#pragma once
// Arrows at the screen's edge that warn of grenades about to explode near
// the own player: enemies' at once, the own after half a second, team-mates'
// never; a marker goes back to the pool when its grenade explodes or the
// player is out of its reach.
#include <map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace vexel {

class ActiveGrenadeView;
class PlayerScript;

class HUDGrenadeMarker : public engine::Behaviour {
 public:
  struct GrenadeMarker {
    engine::Ref<engine::Transform> SpriteTransform;  // turned towards the grenade
    engine::Ref<engine::Transform> GrenadeSprite;    // counter-turned, so it stays upright
  };
  std::vector<GrenadeMarker> _markers;

  size_t attached() const { return _attachedMarkers.size(); }

  void Awake() override;
  void Update() override;

 private:
  void Turn(const GrenadeMarker& marker, const PlayerScript& own, const ActiveGrenadeView& grenade);
  void Remove(const ActiveGrenadeView* grenade);
  std::vector<GrenadeMarker> _unusedMarkers;
  std::map<const ActiveGrenadeView*, GrenadeMarker> _attachedMarkers;
};

}  // namespace vexel
