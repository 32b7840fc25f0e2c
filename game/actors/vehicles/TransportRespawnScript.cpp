/*
 * Turns a map spawn point into a source of vehicles. Init reads the point's id and rounded
 * position once, RespawnSeconds turns the point's choice into a delay, and OrderToCreateTransport
 * makes the vehicle over the network and then hands it its number and multipliers by name. A
 * failure to make one is logged and returned as null, so the caller has to test the result.
 */
#include "game/actors/vehicles/TransportRespawnScript.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "game/app/AssetHolders.h"
#include "game/app/Vexel.h"
#include "game/net/DizuvoNetwork.h"
#include "game/world/MapItemProps.h"

namespace vexel {

void TransportRespawnScript::Init() {
  if (initialized) return;
  if (const auto* props = GetComponent<MapItemProps>()) id = props->id;
  const engine::Vector3 p = transform().position();
  // Rounded, not cut off: 4.7 becomes 5.
  x = engine::Mathf::RoundToInt(p.x);
  y = engine::Mathf::RoundToInt(p.y);
  z = engine::Mathf::RoundToInt(p.z);
  initialized = true;
}

float TransportRespawnScript::RespawnSeconds() const {
  // The sign is tested before the cast, which would turn -1 into a huge index. Choice 2 gives 60
  // seconds; choice 8 is past the eight entries and gives 99999999.
  if (respawnTime < 0 || static_cast<size_t>(respawnTime) >= secToRespawn.size()) {
    engine::Log::Error("Vehicle spawn point with respawn choice " + std::to_string(respawnTime) + ": never");
    return static_cast<float>(secToRespawn.back());
  }
  return static_cast<float>(secToRespawn[static_cast<size_t>(respawnTime)]);
}

engine::SceneObject* TransportRespawnScript::OrderToCreateTransport(int32_t index) {
  type = 0;
  // The test for an empty list also keeps index 0 below in range.
  if (!Vexel::ASS3 || Vexel::ASS3->transportPrefabs.empty()) {
    engine::Log::Error("No vehicle template: spawn point " + std::to_string(index) + " makes nothing");
    return nullptr;
  }
  const std::string name = Vexel::ASS3->transportPrefabs[static_cast<size_t>(type)].name();
  // A room object, so the master gets the vehicle back to number it.
  engine::SceneObject* vehicle =
      DizuvoNetwork::InstantiateSceneObject(name, transform().position(), transform().rotation(), 0);
  if (vehicle == nullptr) {
    engine::Log::Error("Vehicle \"" + name + "\" could not be made at spawn point " + std::to_string(index));
    return nullptr;
  }
  using engine::SendMessageOptions;
  vehicle->SendMessage("SetRespawnNum", engine::Value(index), SendMessageOptions::RequireReceiver);
  vehicle->SendMessage("SetHealthMultiplier", engine::Value(healthMultiplier), SendMessageOptions::RequireReceiver);
  vehicle->SendMessage("SetDamageMultiplier", engine::Value(damageMultiplier), SendMessageOptions::RequireReceiver);
  return vehicle;
}

}  // namespace vexel
