/*
 * Answers the battle's respawn and ownership questions from whichever world is current: a spawn
 * point is found by its index in the map holder's list, a vehicle by the number it carries among
 * the objects tagged "Transport". Nothing is cached between calls, so one static object serves
 * every client's world. InstallVehicles publishes that object, registers the vehicle components by
 * name for pack templates and sets the hook that puts spawn points into map scenes, so it has to
 * run before such templates or scenes are built.
 */
#include "game/actors/vehicles/VehicleLinks.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/physics/WheelCollider.h"
#include "game/actors/vehicles/AntiRollScript.h"
#include "game/actors/vehicles/SimpleCarScript.h"
#include "game/actors/vehicles/SimpleTurelScript.h"
#include "game/actors/vehicles/TransportRespawnScript.h"
#include "game/actors/vehicles/TransportScript.h"
#include "game/app/PackPrefab.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleTransports.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"
#include "game/world/MapScenes.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

namespace {

// The map holder's list of points, by index; vehicles by the number they carry.
class MapTransports final : public BattleTransports {
 public:
  int32_t PointCount() const override {
    return Vexel::WHS ? static_cast<int32_t>(Vexel::WHS->transportRespawnS.size()) : 0;
  }
  bool PointExists(int32_t index) const override { return Point(index) != nullptr; }
  // No value means there is no such point; a point that never respawns still gives a number, a
  // very large one.
  std::optional<float> RespawnSeconds(int32_t index) const override {
    const TransportRespawnScript* p = Point(index);
    if (p == nullptr) return std::nullopt;
    return p->RespawnSeconds();
  }
  // A wreck keeps its number until it is gone: a new vehicle would give itself up to it.
  bool Serves(int32_t index) const override { return Vehicle(index, true) != nullptr; }
  // Wrecks are left out here, unlike in Serves: a vehicle stops counting for its owner as soon as
  // isDead is set.
  bool Owns(int32_t actor, int32_t index) const override {
    TransportScript* v = Vehicle(index);
    PhotonView* view = v != nullptr ? v->photonView() : nullptr;
    if (view == nullptr) return false;
    // A room object is owned by the master.
    if (view->OwnerActorNr() == 0) return DizuvoNetwork::masterClient() && DizuvoNetwork::masterClient()->ID() == actor;
    return view->OwnerActorNr() == actor;
  }
  void OrderToCreateTransport(int32_t index) override {
    if (TransportRespawnScript* p = Point(index)) p->OrderToCreateTransport(index);
  }

 private:
  // Null stands for no map holder, an index outside the list or an entry that is not a
  // TransportRespawnScript; callers turn it into false, no value or no action.
  static TransportRespawnScript* Point(int32_t index) {
    if (!Vexel::WHS || index < 0 || static_cast<size_t>(index) >= Vexel::WHS->transportRespawnS.size()) return nullptr;
    return dynamic_cast<TransportRespawnScript*>(Vexel::WHS->transportRespawnS[static_cast<size_t>(index)].get());
  }
  static TransportScript* Vehicle(int32_t index, bool wrecks = false) {
    for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("Transport"))
      if (auto* v = o->GetComponent<TransportScript>(); v != nullptr && (wrecks || !v->isDead) && v->transportId_ == index)
        return v;
    return nullptr;
  }
};

// A vehicle of a pack's template speaks through its object's view.
template <class V>
void RegisterVehicle(const char* name) {
  PackPrefab::Register(name, [](engine::SceneObject& o, engine::record_detail::Node fields, PackBuild& build) {
    PhotonView* view = o.GetComponent<PhotonView>();
    // The template may have brought a view already; reusing it keeps one view per object.
    if (view == nullptr) view = &o.AddComponent<PhotonView>();
    V& vehicle = o.AddComponent<V>();
    view->ObservedComponents.emplace_back(&vehicle);
    PackFieldReader reader(fields, build, o.name());
    vehicle.Fields(reader);
  });
}

}  // namespace

void InstallVehicles() {
  // Lives until the program ends, so the published pointer stays valid; a repeated call only
  // publishes the same object again.
  static MapTransports transports;
  BattleTransports::current = &transports;
  RegisterVehicle<SimpleCarScript>("SimpleCarScript");
  RegisterVehicle<SimpleTurelScript>("SimpleTurelScript");
  // Registered without RegisterVehicle, so a bar is not added to the view's observed components.
  PackPrefab::RegisterType<AntiRollScript>("AntiRollScript");
  MapSceneHooks().vehicleSpawnPoint = [](engine::SceneObject& object, uint16_t respawnChoice) {
    object.AddComponent<TransportRespawnScript>().respawnTime = respawnChoice;
  };
}

}  // namespace vexel
