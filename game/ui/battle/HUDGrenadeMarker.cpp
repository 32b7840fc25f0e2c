/*
 * Hands out a fixed pool of markers to nearby grenades and turns each towards its grenade. Update
 * first takes back markers of grenades that are no longer listed, then goes through the active
 * ones to attach, turn or release. A marker is either in _unusedMarkers or in the map under its
 * grenade, and Remove is the one way back to the pool.
 */
#include "game/ui/battle/HUDGrenadeMarker.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/combat/ActiveGrenades.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"

namespace vexel {
namespace {

// An id outside the item table, or an item that is not a GrenadeItemDesc, gives no warning.
bool WarnedOf(int32_t itemId) {
  if (itemId < 0 || !Vexel::IS || itemId >= static_cast<int32_t>(Vexel::IS->itemDesc.size())) return false;
  const auto* desc = dynamic_cast<const GrenadeItemDesc*>(Vexel::IS->itemDesc[static_cast<size_t>(itemId)].get());
  return desc != nullptr && desc->NeedWarnByMarker;
}

void SetActive(const engine::Ref<engine::Transform>& t, bool on) {
  if (t) t->gameObject().SetActive(on);
}

}  // namespace

void HUDGrenadeMarker::Awake() {
  for (const GrenadeMarker& m : _markers) _unusedMarkers.push_back(m);
}

// Works in the player's own space, so the arrow follows the player's turning too. A grenade
// straight ahead has d = (0, 0, 5) and gives 90 degrees; one to the right has d = (5, 0, 0) and
// gives 0.
void HUDGrenadeMarker::Turn(const GrenadeMarker& marker, const PlayerScript& own, const ActiveGrenadeView& grenade) {
  const engine::Vector3 d = own.transform().InverseTransformPoint(grenade.Position());
  const float a = std::atan2(d.z, d.x) * engine::Mathf::Rad2Deg;
  if (marker.SpriteTransform) marker.SpriteTransform->set_localRotation(engine::Quaternion::Euler(0, 0, a));
  if (marker.GrenadeSprite) marker.GrenadeSprite->set_localRotation(engine::Quaternion::Euler(0, 0, -a));
}

// Does nothing for a grenade without a marker, so the explosion callback and Update may both call
// it for the same grenade.
void HUDGrenadeMarker::Remove(const ActiveGrenadeView* grenade) {
  auto it = _attachedMarkers.find(grenade);
  if (it == _attachedMarkers.end()) return;
  SetActive(it->second.SpriteTransform, false);
  _unusedMarkers.push_back(it->second);
  _attachedMarkers.erase(it);
}

void HUDGrenadeMarker::Update() {
  PlayerScript* own = Vexel::BCS ? Vexel::BCS->ps.get() : nullptr;
  const float now = engine::Time::time();
  // A grenade that left the list without exploding gives its marker back.
  for (auto it = _attachedMarkers.begin(); it != _attachedMarkers.end();) {
    // The pointer is only compared here, never followed, since the grenade may be gone already.
    const ActiveGrenadeView* g = it->first;
    const bool listed = std::any_of(ActiveGrenades::Grenades.begin(), ActiveGrenades::Grenades.end(),
                                    [g](const ActiveGrenade& a) { return a.Grenade == g; });
    // Step on before Remove erases the entry; a map erase leaves the other iterators valid.
    ++it;
    if (!listed) Remove(g);
  }
  for (const ActiveGrenade& active : ActiveGrenades::Grenades) {
    ActiveGrenadeView* grenade = active.Grenade;
    if (grenade == nullptr || !WarnedOf(grenade->ItemId())) continue;
    const int32_t team = own ? own->facts.team : -1;
    // Team -1 matches nobody, so without a team each marked grenade in reach warns.
    if (active.OwnerTeam == team && team != -1 && (active.OwnerType != 0 || now - active.ActivationTime < 0.5f))
      continue;
    const float radius = grenade->ExplosionRadius();
    // Compares squares to spare the root: at distance 4 and radius 5, 16 < 25 is near. Without a
    // player nothing is near, so attached markers are released below.
    const bool near =
        own != nullptr && (own->transform().position() - grenade->Position()).sqrMagnitude() < radius * radius;
    auto attached = _attachedMarkers.find(grenade);
    if (near && attached != _attachedMarkers.end()) {
      Turn(attached->second, *own, *grenade);
    } else if (near && !_unusedMarkers.empty()) {
      // With the pool empty a further grenade gets no marker until one is returned.
      GrenadeMarker marker = _unusedMarkers.back();
      _unusedMarkers.pop_back();
      SetActive(marker.SpriteTransform, true);
      _attachedMarkers[grenade] = marker;
      // The callback may run after this widget is destroyed, so it holds a Ref and tests it.
      engine::Ref<HUDGrenadeMarker> self(this);
      grenade->OnExplode.push_back([self, grenade] {
        if (self) self->Remove(grenade);
      });
      Turn(marker, *own, *grenade);
    } else if (!near && attached != _attachedMarkers.end()) {
      Remove(grenade);
    }
  }
}

}  // namespace vexel
