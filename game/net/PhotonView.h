/*
 * Declares the view component, the options that select which parts of a Transform or Rigidbody it
 * streams, and the interface for scripts that stream themselves. The view id fixes the creator for
 * good, while ownerId begins as the creator and may move to another actor. Components listed in
 * ObservedComponents are written and read in list order, so sender and receiver need the same list
 * and the same options.
 */
#pragma once
// The component that makes a scene object addressable over the network: its
// view id (owner actor × 1000 + sub id), its owner and the components whose
// state it synchronises.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/value/Value.h"
#include "game/net/NetComponent.h"
#include "game/net/NetTypes.h"
#include "game/net/PhotonMessageInfo.h"

namespace vexel {

class PhotonStream;

enum class ViewSynchronization { Off = 0, ReliableDeltaCompressed = 1, Unreliable = 2, UnreliableOnChange = 3 };
enum class OnSerializeTransform { OnlyPosition = 0, OnlyRotation = 1, OnlyScale = 2, PositionAndRotation = 3, All = 4 };
enum class OnSerializeRigidBody { OnlyVelocity = 0, OnlyAngularVelocity = 1, All = 2 };
enum class OwnershipOption { Fixed = 0, Takeover = 1, Request = 2 };

// A script that synchronises its own state.
class IPunObservable {
 public:
  virtual ~IPunObservable() = default;
  // Called for both directions. The implementation asks the stream whether it is writing, or uses
  // Serialize, and must read its values in the order it wrote them.
  virtual void OnPhotonSerializeView(PhotonStream& stream, const PhotonMessageInfo& info) = 0;
};

class PhotonView : public Photon::NetComponent {
 public:
  // Set from the view id by set_viewID, then changed separately by transfers and master switches,
  // so it may differ from CreatorActorNr.
  int32_t ownerId = 0;
  uint8_t group = 0;
  bool mixedModeIsReliable = false;
  bool OwnerShipWasTransfered = false;
  // -1 until prefix() copies the peer's level prefix or set_prefix gives one.
  int32_t prefixBackup = -1;
  std::optional<engine::ValueArray> instantiationDataField;
  std::optional<engine::ValueArray> lastOnSerializeDataSent;
  std::optional<engine::ValueArray> lastOnSerializeDataReceived;
  ViewSynchronization synchronization = ViewSynchronization::Off;
  // The receiver reads by its own setting, so this must match the sender's; a mismatch makes the
  // stream bad or leaves values over.
  OnSerializeTransform onSerializeTransformOption = OnSerializeTransform::PositionAndRotation;
  OnSerializeRigidBody onSerializeRigidBodyOption = OnSerializeRigidBody::All;
  OwnershipOption ownershipTransfer = OwnershipOption::Fixed;
  // The order is part of the wire format, because values carry no component name.
  std::vector<engine::Ref<engine::Component>> ObservedComponents;
  int32_t viewIdField = 0;
  int32_t instantiationId = 0;
  // The last master client this view was told about; -1 before the first.
  int32_t currentMasterID = -1;
  // Tells set_viewID whether Awake has already passed and registration is up to it.
  bool didAwake = false;
  bool isRuntimeInstantiated = false;
  // When true, OnDestroy returns at once and does not contact the peer.
  bool removedFromLocalViewList = false;
  std::vector<engine::Ref<engine::Component>> RpcComponents;
  // Observed scripts already reported as having no serialiser.
  std::vector<const engine::Component*> m_OnSerializeMethodInfos;

  int32_t viewID() const { return viewIdField; }
  // Sets the id and owner; a view that woke with id 0 registers with the peer.
  void set_viewID(int32_t value);
  // Not const, because the first call may store the peer's prefix.
  int32_t prefix();
  void set_prefix(int32_t value) { prefixBackup = value; }
  // The pointer refers to this view's own copy, so it is valid only until that copy is replaced or
  // the view goes away.
  const engine::ValueArray* instantiationData();
  void set_instantiationData(engine::ValueArray data) { instantiationDataField = std::move(data); }
  // Decided by the id and not by the owner, so a scene view stays one after a player takes it
  // over: id 500 gives 500 / 1000 = 0.
  bool isSceneView() const { return CreatorActorNr() == 0; }
  int32_t CreatorActorNr() const { return viewIdField / MAX_VIEW_IDS; }
  int32_t OwnerActorNr() const { return ownerId; }
  PlayerPtr owner() const;
  bool isOwnerActive() const;
  bool isMine() const;

  void RequestOwnership();
  void TransferOwnership(int32_t newOwnerId);
  void TransferOwnership(const PhotonPlayer& newOwner) { TransferOwnership(newOwner.ID()); }

  void SerializeView(PhotonStream& stream, const PhotonMessageInfo& info);
  void DeserializeView(PhotonStream& stream, const PhotonMessageInfo& info);
  void RefreshRpcComponentCache();

  void RPC(const std::string& methodName, PhotonTargets target, const engine::ValueArray& parameters = {});
  void RPC(const std::string& methodName, const PlayerPtr& targetPlayer, const engine::ValueArray& parameters = {});
  void RpcSecure(const std::string& methodName, PhotonTargets target, bool encrypt,
                 const engine::ValueArray& parameters = {});
  void RpcSecure(const std::string& methodName, const PlayerPtr& targetPlayer, bool encrypt,
                 const engine::ValueArray& parameters = {});

  static PhotonView* Get(const engine::Component& component);
  static PhotonView* Get(const engine::SceneObject& gameObject);
  static PhotonView* Find(int32_t viewID);
  std::string ToString() const;

  void Awake() override;
  void OnDestroy() override;
  void OnMasterClientSwitched(const PlayerHandle& newMasterClient);

 private:
  void NoSerialiser(engine::Component& component);
  void SerializeComponent(engine::Component& component, PhotonStream& stream, const PhotonMessageInfo& info);
  void DeserializeComponent(engine::Component& component, PhotonStream& stream, const PhotonMessageInfo& info);
  ENGINE_MESSAGES(PhotonView)
};

}  // namespace vexel
