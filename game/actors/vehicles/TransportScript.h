#pragma once
// The networked part every vehicle and turret shares: the seat table and its
// protocol (the master decides, every client applies), health kept by the
// view's owner, damage passed on to the occupants, the destruction, and the
// seat table for clients that see the vehicle later.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/value/Value.h"
#include "game/app/pawn/DamageMessage.h"
#include "game/net/NetComponent.h"
#include "game/net/RpcMethods.h"
#include "game/player/PlayerMoveLinks.h"

namespace engine {
class SceneObject;
class Template;
class Transform;
}  // namespace engine

namespace vexel {

class PhotonStream;
class PlayerScript;

class TransportScript : public Photon::NetComponent, public IRpcReceiver, public PlayerVehicle {
 public:
  // The number of the spawn point that made it (its index in the map's list); -1 for none.
  int32_t transportId_ = -1;
  int32_t transportType = 0, transportOwner = 0;
  float transportHealth = 0;
  int32_t maxDrivers = 1;
  std::vector<engine::Ref<engine::SceneObject>> driversGO;
  std::vector<int32_t> driversId;  // 0: a free seat
  std::vector<engine::Ref<engine::Transform>> driverTransform;
  std::vector<engine::Vector3> driverExitVector;
  std::vector<bool> canUseOwnWeapon, hidesDriver;
  // Per seat, where the local occupant's camera is put after each frame; none: left alone.
  std::vector<engine::Ref<engine::Transform>> driverCameraTransform;
  float defenceRate = 3;
  int32_t initMaxHealth = 100;
  int32_t pointsForKillMe = 30;
  std::shared_ptr<engine::Template> ragDoll;  // the wreck shown on destruction; none: no wreck
  bool initialized = false, isDead = false;
  engine::Ref<engine::SceneObject> _ragDoll;

  // The template's settings, as a pack gives them.
  template <class F>
  void Fields(F& f) {
    f("transportType", transportType);
    f("transportOwner", transportOwner);
    f("transportHealth", transportHealth);
    f("maxDrivers", maxDrivers);
    f("driverTransform", driverTransform);
    f("driverExitVector", driverExitVector);
    ReadFlags(f, "driverCanUseOwnWeapon", canUseOwnWeapon);
    ReadFlags(f, "driverIsHidden", hidesDriver);
    f("driverCameraTransform", driverCameraTransform);
    f("defenceRate", defenceRate);
    f("initMaxHealth", initMaxHealth);
    f("pointsForKillMe", pointsForKillMe);
    f("ragDoll", ragDoll);
  }

  int32_t health();
  void set_health(int32_t value);
  int32_t maxHealth();

  // PlayerVehicle.
  int32_t transportId() const override { return transportId_; }
  bool driverIsHidden(int32_t seat) const override;
  bool driverCanUseOwnWeapon(int32_t seat) const override;
  engine::Transform* GetDriveTransform(int32_t seat) override;
  void ExitDrive(int32_t playerId) override;

  void Init();
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // Senders; each runs its handler directly outside a room.
  void TryToDrive(int32_t playerId);
  void GetInTransport(int32_t playerId, int32_t place);
  void TryChangePlace(int32_t oldPlace, int32_t newPlace);
  void ChangePlace(int32_t oldPlace, int32_t newPlace, int32_t playerId);
  void SendNoPlaceToDrive(int32_t playerId);
  void SendMeParams();
  // Also reached by the call by name "ApplyDamage".
  void ApplyDamage(const DamageMessage& dm);
  void Die(int32_t idKiller, int32_t myPoints);
  // From the spawn point that made it, by name; the multipliers change nothing.
  void SetRespawnNum(const engine::Value& id);
  void SetHealthMultiplier(const engine::Value&) {}
  void SetDamageMultiplier(const engine::Value&) {}
  // dst takes src's world pose (a body on it is put to sleep), and so on for
  // each child of dst with a child of the same name under src.
  static void CopyTransformsRecurse(const engine::Transform& src, engine::Transform& dst);
  void ExitAll();
  void ClearEmptyDrivers();
  // For each seat this client speaks for (its local player's, or a free one
  // on the view's owner), the state message of that seat.
  void TransportNetSend();
  // From a detonating flash grenade, by name: passed on to every occupant.
  void ApplyFlash(const engine::Value& pos);
  // The local player's seat, or -1.
  int32_t LocalSeat() const;
  // Each immediate-mode GUI pass: the vehicle's GUI for the local player's seat, when he sits in one.
  void GUIPass();
  // The state as a view stream would carry it. The view stream carries
  // nothing of a vehicle (its state travels by "_NS"), so nothing calls them.
  virtual void SerializeWrite(PhotonStream& /*stream*/) {}
  virtual void SerializeRead(PhotonStream& /*stream*/) {}
  // How near the local player must stand for the use key to ask for a seat.
  static constexpr float kUseDistance = 3;

  // Handlers.
  void _TryToDrive(int32_t playerId, const PhotonMessageInfo& info);
  void _GetInTransport(int32_t playerId, int32_t place, const PhotonMessageInfo& info);
  void _TryChangePlace(int32_t oldPlace, int32_t newPlace, const PhotonMessageInfo& info);
  void _ChangePlace(int32_t oldPlace, int32_t newPlace, int32_t playerId, const PhotonMessageInfo& info);
  void _SendNoPlaceToDrive(int32_t playerId, const PhotonMessageInfo& info);
  void _ExitDrive(int32_t playerId, const PhotonMessageInfo& info);
  void _SendMeParams(const PhotonMessageInfo& info);
  void _HereAreMyParams(int32_t id, int32_t owner, float healthValue, const engine::IntArray& drivers,
                        const PhotonMessageInfo& info);
  void _ApplyDamage(int16_t damage, int32_t idKiller, int32_t team, int16_t weaponType, const PhotonMessageInfo& info);
  void _Die(int32_t idKiller, int32_t myPoints, const PhotonMessageInfo& info);
  const RpcMethodTable& RpcMethods() const override;

 protected:
  virtual void TransportInit() {}
  virtual void TransportDrive(int32_t /*seat*/) {}
  virtual void TransportUpdate(int32_t /*seat*/) {}
  virtual void NetSender(int32_t /*seat*/) {}
  virtual void TransportGUI(int32_t /*seat*/) {}
  // After each frame, with the local player's seat or -1: the camera to the seat's camera point.
  virtual void TransportLateUpdate(int32_t seat);

  // A list of flags of a pack's template.
  template <class F>
  static void ReadFlags(F& f, const char* name, std::vector<bool>& out) {
    const auto node = f.Find(name);
    if (!node || !node.IsArray()) return;
    out.clear();
    for (size_t i = 0; i < node.Size(); ++i) out.push_back(node[i].IsBool() && node[i].Bool());
  }

  static bool InRoom();
  // The view's owner; true without a view or outside a room (a vehicle of this client alone).
  bool IsMine();
  // This client follows the received state: its player is not the driver,
  // and while the driver's seat is free it does not own the view either.
  bool Follows(int32_t seat);
  // The client that speaks for the vehicle's state: the driver's, or the
  // owner's while the driver's seat is free.
  bool FromController(const PhotonMessageInfo& info) const;
  bool Drives(const PhotonMessageInfo& info, int32_t playerId) const;
  bool FromOwner(const PhotonMessageInfo& info) const;
  void Refuse(const std::string& name, const PhotonMessageInfo& info, const std::string& why) const;
  // Inside a room only: the message to every other client.
  void SendToOthers(const std::string& name, const engine::ValueArray& args);
  // Runs the handler here outside a room, else sends it on the view.
  void Send(const std::string& name, bool toMaster, const engine::ValueArray& args);

 private:
  bool Seat(int32_t place) const { return place >= 0 && place < maxDrivers && static_cast<size_t>(place) < driversId.size(); }
  bool FromMaster(const PhotonMessageInfo& info) const;
  void EngineSound(bool on);
  engine::Routine DestroyLater();
  void SeatKeys(int32_t seat);
  // The camera this vehicle moved goes back to its pose on the character.
  void RestoreCamera();

  int32_t _health = 0, _maxHealth = 0;
  float nextNetSend_ = 0, nextClear_ = 0;
  engine::Ref<engine::Transform> movedCamera_;
  engine::Vector3 cameraLocalPosition_;
  engine::Quaternion cameraLocalRotation_;
  ENGINE_MESSAGES(TransportScript)
};

}  // namespace vexel
