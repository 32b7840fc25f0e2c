/*
 * Holds a player's identity, name and custom properties, and moves players in and out of network
 * values. Local writes enter through SetCustomProperties, which passes them to the peer and may
 * cache them here; InternalCacheProperties does the caching, also for the constructor that takes a
 * table. Lookups go through the active peer's actor table and yield null when there is no peer.
 */
#include "game/net/PhotonPlayer.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PropertyTables.h"

namespace vexel {

using engine::Hashtable;
using engine::Value;

PhotonPlayer::PhotonPlayer(bool isLocal, int32_t actorID, std::string name)
    : actorID(actorID), nameField(std::move(name)), IsLocal(isLocal) {}

PhotonPlayer::PhotonPlayer(bool isLocal, int32_t actorID, const Hashtable& properties)
    : actorID(actorID), IsLocal(isLocal) {
  InternalCacheProperties(&properties);
}

void PhotonPlayer::SetNickName(const std::string& value) {
  if (!IsLocal) {
    engine::Log::Error("Error: Cannot change the name of a remote player!");
    return;
  }
  // An empty or unchanged name is ignored without an error.
  if (value.empty() || value == nameField) return;
  nameField = value;
  DizuvoNetwork::set_playerName(value);
}

bool PhotonPlayer::IsMasterClient() const {
  NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer();
  return peer != nullptr && peer->mMasterClientId() == actorID;
}

Hashtable PhotonPlayer::AllProperties() const {
  // Works on a copy, so the name entry never ends up in CustomProperties.
  Hashtable all = CustomProperties;
  all.Set(Value(ActorProperties::PlayerName), Value(nameField));
  return all;
}

void PhotonPlayer::SetCustomProperties(const Hashtable* propertiesToSet, const Hashtable* expectedValues,
                                       bool webForward) {
  if (propertiesToSet == nullptr) return;
  Hashtable update = StripToStringKeys(propertiesToSet);
  Hashtable expected = StripToStringKeys(expectedValues);
  // Decided after stripping, so expected values without a single string key count as an unchecked
  // write.
  const bool unchecked = expected.empty();
  const bool online = actorID > 0 && !DizuvoNetwork::offlineMode();
  if (unchecked) {
    CustomProperties.Merge(update);
    // A null value deletes its key: merging {a: null} into {a: 1, b: 2} leaves {b: 2}.
    StripKeysWithNullValues(CustomProperties);
  }
  // A record of actor 0 (a bot's) is known to no server: its properties stay here.
  NetworkingPeerBase* peer = IsLocal || actorID != 0 ? DizuvoNetwork::networkingPeer() : nullptr;
  if (peer != nullptr) peer->OpSetPropertiesOfActor(actorID, update, unchecked ? nullptr : &expected, webForward);
  // A peer that applies and reports the write itself has done this already.
  if ((!online || unchecked) && !(peer != nullptr && peer->AppliesPropertiesLocally())) {
    // An online write with expected values does not get here, since the server may still refuse
    // it.
    InternalCacheProperties(&update);
    // shared_from_this requires this record to be owned by a shared_ptr already.
    NetworkingPeerBase::SendMonoMessage(DizuvoNetworkingMessage::OnPhotonPlayerPropertiesChanged,
                                        engine::ValueArray{ToValue(shared_from_this()), Value(update)});
  }
}

PlayerPtr PhotonPlayer::Find(int32_t id) {
  NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer();
  return peer != nullptr ? peer->GetPlayerWithId(id) : nullptr;
}

PlayerPtr PhotonPlayer::GetNextFor(int32_t currentId) {
  NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer();
  // With fewer than two actors there is nobody else to hand over to.
  if (peer == nullptr || peer->mActors.size() < 2) return nullptr;
  PlayerPtr next, lowest;
  // One pass finds both the nearest higher id and the lowest id, whatever the table's order. With
  // actors 1, 3 and 7, the next after 3 is 7, and after 7 it wraps round to 1.
  for (const auto& [id, player] : peer->mActors) {
    if (!lowest || id < lowest->ID()) lowest = player;
    if (id > currentId && (!next || id < next->ID())) next = player;
  }
  return next ? next : lowest;
}

void PhotonPlayer::InternalCacheProperties(const Hashtable* properties) {
  // The last test stops the table from being merged into itself.
  if (properties == nullptr || properties->empty() || properties == &CustomProperties) return;
  // This and the next two fields change only when the entry exists and has the expected type;
  // otherwise the old value stays.
  if (const Value* v = properties->Find(Value(ActorProperties::PlayerName)); v && v->AsString())
    nameField = *v->AsString();
  if (const Value* v = properties->Find(Value(ActorProperties::UserId)); v && v->AsString()) UserId = *v->AsString();
  if (const Value* v = properties->Find(Value(ActorProperties::IsInactive)); v && v->Is<bool>())
    IsInactive = *v->TryGet<bool>();
  MergeStringKeys(CustomProperties, *properties);
  StripKeysWithNullValues(CustomProperties);
}

void PhotonPlayer::InternalChangeLocalID(int32_t newID, const std::string& userId) {
  if (!IsLocal) {
    engine::Log::Error("ERROR You should never change PhotonPlayer IDs!");
    return;
  }
  actorID = newID;
  // The text "-1" means no user id was given and keeps the current one.
  if (userId != "-1") UserId = userId;
}

std::string PhotonPlayer::ToString() const {
  // A nameless master with actor number 3 prints as "#03 (master)"; a named inactive player prints
  // as "'Ann' (inactive)".
  if (nameField.empty())
    return engine::Format("#{0:00}{1}{2}", actorID, IsInactive ? " (inactive)" : " ",
                          IsMasterClient() ? "(master)" : "");
  return engine::Format("'{0}'{1}{2}", nameField, IsInactive ? " (inactive)" : " ", IsMasterClient() ? "(master)" : "");
}

void PlayerHandle::Serialize(std::vector<uint8_t>& out) const {
  // A null player is written as -1, which is four 0xFF bytes.
  uint32_t id = static_cast<uint32_t>(player ? player->ID() : -1);
  // The highest byte goes first: id 258 becomes 0, 0, 1, 2.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(id >> shift));
}

std::optional<PlayerHandle> PlayerHandle::Deserialize(std::span<const uint8_t> bytes) {
  // A wrong length is a failed read, unlike an unknown actor number, which gives a valid handle
  // with no player.
  if (bytes.size() != 4) return std::nullopt;
  int32_t id = static_cast<int32_t>(uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
                                    uint32_t(bytes[3]));
  NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer();
  if (peer == nullptr) return PlayerHandle{};
  auto it = peer->mActors.find(id);
  return PlayerHandle{it != peer->mActors.end() ? it->second : nullptr};
}

// A null player becomes an empty Value, which PlayerOf turns back into null.
Value ToValue(const PlayerPtr& player) { return player ? Value::Custom(PlayerHandle{player}) : Value(); }

PlayerPtr PlayerOf(const Value& value) {
  const PlayerHandle* h = value.TryGetCustom<PlayerHandle>();
  return h != nullptr ? h->player : nullptr;
}

}  // namespace vexel
