/*
 * Ties a scene object to the network peer and moves the state of its observed components in and
 * out of a PhotonStream. Awake or a later set_viewID registers the view with the peer, and
 * OnDestroy takes it out again. Ownership starts from the view id and can then change through a
 * transfer or a change of master client. SerializeView and DeserializeView walk the same component
 * list in the same order, since the stream carries no tags to tell one value from another. The RPC
 * methods only forward to the facade.
 */
#include "game/net/PhotonView.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonStream.h"

namespace vexel {

using engine::Log;
using engine::Value;

PhotonView* Photon::NetComponent::photonView() {
  // A lookup that finds nothing is not remembered, so a view added later is still found on the
  // next call.
  if (!pvCache && attached()) pvCache = gameObject().GetComponent<PhotonView>();
  return pvCache.get();
}

// senderActor reads the member sender because player has already been moved from, so sender has to
// be declared before senderActor. A null sender gives actor 0.
PhotonMessageInfo::PhotonMessageInfo(PlayerPtr player, int32_t time, PhotonView* view)
    : timeInt(time), sender(std::move(player)), photonView(view), senderActor(sender ? sender->ID() : 0) {}

PhotonMessageInfo PhotonMessageInfo::Local(PhotonView* view) {
  PhotonMessageInfo info(DizuvoNetwork::player(), DizuvoNetwork::ServerTimestamp(), view);
  info.local = true;
  return info;
}

std::string PhotonMessageInfo::ToString() const {
  return "[PhotonMessageInfo: Sender='" + (sender ? sender->ToString() : std::string()) +
         "' Senttime=" + std::to_string(timestamp()) + "]";
}

void PhotonView::Awake() {
  // A view with id 0 is not registered here. Setting didAwake below is what lets set_viewID
  // register it once it gets an id.
  if (viewIdField != 0) {
    if (NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer()) {
      peer->RegisterPhotonView(*this);
      if (const engine::ValueArray* data = peer->FetchInstantiationData(instantiationId))
        instantiationDataField = *data;
    }
  }
  didAwake = true;
}

void PhotonView::OnDestroy() {
  // The flag says the view has already been taken off the peer's list, so there is nothing to
  // clean up or report.
  if (removedFromLocalViewList) return;
  NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer();
  bool was = peer != nullptr && peer->LocalCleanPhotonView(*this);
  if (was && instantiationId > 0 && DizuvoNetwork::logLevel() >= PhotonLogLevel::Informational)
    Log::Info("PUN-instantiated '" + gameObject().name() +
              "' got destroyed by engine. This is OK when loading levels. Otherwise use: DizuvoNetwork.Destroy().");
}

void PhotonView::set_viewID(int32_t value) {
  // Must be worked out before viewIdField is overwritten. A view that has not woken yet is left to
  // Awake, and one that already had an id is not registered a second time.
  bool mustRegister = didAwake && viewIdField == 0;
  // Integer division drops the sub id: 2001 / 1000 gives owner 2, and a scene id such as 5 gives
  // owner 0.
  ownerId = value / MAX_VIEW_IDS;
  viewIdField = value;
  if (mustRegister)
    if (NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer()) peer->RegisterPhotonView(*this);
}

int32_t PhotonView::prefix() {
  // -1 means no prefix has been taken yet. The peer's current level prefix is copied on the first
  // call and kept, so a later level change does not alter it. Without a peer the result stays -1
  // and the next call tries again.
  if (prefixBackup == -1)
    if (NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer()) prefixBackup = peer->currentLevelPrefix;
  return prefixBackup;
}

const engine::ValueArray* PhotonView::instantiationData() {
  // Covers callers that ask before Awake has run. After Awake only the stored copy is returned,
  // and null means there is none.
  if (!didAwake && !instantiationDataField)
    if (NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer())
      if (const engine::ValueArray* data = peer->FetchInstantiationData(instantiationId))
        instantiationDataField = *data;
  return instantiationDataField ? &*instantiationDataField : nullptr;
}

PlayerPtr PhotonView::owner() const { return PhotonPlayer::Find(ownerId); }

bool PhotonView::isOwnerActive() const {
  NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer();
  // Owner 0 stands for the scene and not for a player, so it does not count as active.
  return ownerId != 0 && peer != nullptr && peer->mActors.count(ownerId) != 0;
}

bool PhotonView::isMine() const {
  PlayerPtr local = DizuvoNetwork::player();
  // The master client also controls views whose owner is 0 or is no longer among the peer's
  // actors. Without a local player only this second test can succeed.
  return (local && ownerId == local->ID()) || (!isOwnerActive() && DizuvoNetwork::isMasterClient());
}

void PhotonView::OnMasterClientSwitched(const PlayerHandle& newMasterClient) {
  if (!newMasterClient.player) return;
  int32_t id = newMasterClient.player->ID();
  // Only scene views follow the master client, and only while their ownership has not been
  // transferred. With currentMasterID 1 and ownerId 1, a switch to actor 2 makes the owner 2; with
  // ownerId 3 the owner stays 3. The first master announced, when currentMasterID is still -1, is
  // taken in either case.
  if (CreatorActorNr() == 0 && !OwnerShipWasTransfered && (currentMasterID == -1 || ownerId == currentMasterID))
    ownerId = id;
  // Updated even when the owner was left alone, and only after the test above, which needs the
  // previous master.
  currentMasterID = id;
}

void PhotonView::RequestOwnership() {
  if (NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer()) peer->RequestOwnership(viewIdField, ownerId);
}

void PhotonView::TransferOwnership(int32_t newOwnerId) {
  if (NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer()) peer->TransferOwnership(viewIdField, newOwnerId);
  // The local owner changes at once, without waiting for an answer, and also when there is no
  // peer.
  ownerId = newOwnerId;
}

void PhotonView::RefreshRpcComponentCache() {
  // Rebuilt from nothing, so scripts added to the object afterwards are missing from the list
  // until this runs again.
  RpcComponents.clear();
  for (engine::Behaviour* b : gameObject().GetComponents<engine::Behaviour>()) RpcComponents.emplace_back(b);
}

PhotonView* PhotonView::Get(const engine::Component& component) {
  return component.attached() ? component.gameObject().GetComponent<PhotonView>() : nullptr;
}
PhotonView* PhotonView::Get(const engine::SceneObject& gameObject) { return gameObject.GetComponent<PhotonView>(); }
PhotonView* PhotonView::Find(int32_t viewID) {
  NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer();
  return peer != nullptr ? peer->GetPhotonView(viewID) : nullptr;
}

std::string PhotonView::ToString() const {
  return "View (" + std::to_string(prefixBackup) + ")" + std::to_string(viewIdField) + " on " +
         (attached() ? gameObject().name() : std::string("GO==null")) + " " + (isSceneView() ? "(scene)" : "");
}

// ------------------------------------------------------------------ serialisation

void PhotonView::SerializeView(PhotonStream& stream, const PhotonMessageInfo& info) {
  // Observed components that no longer exist are skipped and write nothing. The receiver must skip
  // the same ones, or the values after them are read by the wrong component.
  for (const auto& observed : ObservedComponents)
    if (engine::Component* c = observed.get()) SerializeComponent(*c, stream, info);
}

void PhotonView::DeserializeView(PhotonStream& stream, const PhotonMessageInfo& info) {
  for (const auto& observed : ObservedComponents)
    if (engine::Component* c = observed.get()) DeserializeComponent(*c, stream, info);
}

void PhotonView::NoSerialiser(engine::Component& c) {
  auto& seen = m_OnSerializeMethodInfos;
  // Compares addresses so that a script is reported once per view and not on each update pass.
  if (std::find(seen.begin(), seen.end(), &c) != seen.end()) return;
  seen.push_back(&c);
  Log::Error("The observed monobehaviour (" + c.name() +
             ") of this PhotonView does not implement OnPhotonSerializeView()!");
}

void PhotonView::SerializeComponent(engine::Component& component, PhotonStream& stream, const PhotonMessageInfo& info) {
  // A component that implements IPunObservable handles itself even if it would also match a later
  // branch. The plain Behaviour test comes last because it only picks out scripts without a
  // serialiser.
  if (auto* observable = dynamic_cast<IPunObservable*>(&component)) {
    observable->OnPhotonSerializeView(stream, info);
  } else if (auto* t = dynamic_cast<engine::Transform*>(&component)) {
    // The values go out as position, rotation, scale, with unselected ones left out:
    // PositionAndRotation writes two values and All writes three. DeserializeComponent must test
    // the options in the same order.
    auto o = onSerializeTransformOption;
    if (o == OnSerializeTransform::OnlyPosition || o == OnSerializeTransform::PositionAndRotation ||
        o == OnSerializeTransform::All)
      stream.SendNext(t->localPosition());
    if (o == OnSerializeTransform::OnlyRotation || o == OnSerializeTransform::PositionAndRotation ||
        o == OnSerializeTransform::All)
      stream.SendNext(t->localRotation());
    if (o == OnSerializeTransform::OnlyScale || o == OnSerializeTransform::All) stream.SendNext(t->localScale());
  } else if (auto* rb = dynamic_cast<engine::Rigidbody*>(&component)) {
    // Each test excludes only the opposite option, so All passes both and writes velocity, then
    // angular velocity.
    if (onSerializeRigidBodyOption != OnSerializeRigidBody::OnlyAngularVelocity) stream.SendNext(rb->velocity());
    if (onSerializeRigidBodyOption != OnSerializeRigidBody::OnlyVelocity) stream.SendNext(rb->angularVelocity());
  } else if (dynamic_cast<engine::Behaviour*>(&component) != nullptr) {
    NoSerialiser(component);
  } else {
    Log::Error("Observed type is not serializable: " + std::string(typeid(component).name()));
  }
}

void PhotonView::DeserializeComponent(engine::Component& component, PhotonStream& stream,
                                      const PhotonMessageInfo& info) {
  if (auto* observable = dynamic_cast<IPunObservable*>(&component)) {
    observable->OnPhotonSerializeView(stream, info);
  } else if (auto* t = dynamic_cast<engine::Transform*>(&component)) {
    auto o = onSerializeTransformOption;
    // Starting from the current values means that parts the option leaves out are written back
    // unchanged below.
    engine::Vector3 v = t->localPosition();
    engine::Quaternion q = t->localRotation();
    engine::Vector3 s = t->localScale();
    if (o == OnSerializeTransform::OnlyPosition || o == OnSerializeTransform::PositionAndRotation ||
        o == OnSerializeTransform::All)
      stream.Serialize(v);
    if (o == OnSerializeTransform::OnlyRotation || o == OnSerializeTransform::PositionAndRotation ||
        o == OnSerializeTransform::All)
      stream.Serialize(q);
    if (o == OnSerializeTransform::OnlyScale || o == OnSerializeTransform::All) stream.Serialize(s);
    if (stream.bad()) return;  // a short or mistyped record changes nothing
    t->set_localPosition(v);
    t->set_localRotation(q);
    t->set_localScale(s);
  } else if (auto* rb = dynamic_cast<engine::Rigidbody*>(&component)) {
    engine::Vector3 vel = rb->velocity(), ang = rb->angularVelocity();
    if (onSerializeRigidBodyOption != OnSerializeRigidBody::OnlyAngularVelocity) stream.Serialize(vel);
    if (onSerializeRigidBodyOption != OnSerializeRigidBody::OnlyVelocity) stream.Serialize(ang);
    // bad stays set for the rest of the stream, so a Transform or Rigidbody that comes after a
    // failed read is left alone too.
    if (stream.bad()) return;
    rb->set_velocity(vel);
    rb->set_angularVelocity(ang);
  } else if (dynamic_cast<engine::Behaviour*>(&component) != nullptr) {
    NoSerialiser(component);
  } else {
    Log::Error("Type of observed is unknown when receiving.");
  }
}

// ------------------------------------------------------------------ RPC

void PhotonView::RPC(const std::string& methodName, PhotonTargets target, const engine::ValueArray& parameters) {
  // The two RPC forms send unencrypted; RpcSecure is the same call with the choice left to the
  // caller.
  DizuvoNetwork::RPC(*this, methodName, target, false, parameters);
}
void PhotonView::RPC(const std::string& methodName, const PlayerPtr& targetPlayer,
                     const engine::ValueArray& parameters) {
  DizuvoNetwork::RPC(*this, methodName, targetPlayer, false, parameters);
}
void PhotonView::RpcSecure(const std::string& methodName, PhotonTargets target, bool encrypt,
                           const engine::ValueArray& parameters) {
  DizuvoNetwork::RPC(*this, methodName, target, encrypt, parameters);
}
void PhotonView::RpcSecure(const std::string& methodName, const PlayerPtr& targetPlayer, bool encrypt,
                           const engine::ValueArray& parameters) {
  DizuvoNetwork::RPC(*this, methodName, targetPlayer, encrypt, parameters);
}

ENGINE_MESSAGES_TABLE(PhotonView, OnMasterClientSwitched)

}  // namespace vexel
