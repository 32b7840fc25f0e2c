/*
 * Keeps the local picture of a room and sends changes to the peer. Updates arrive through
 * InternalCacheProperties, which reads the byte keys into typed fields and merges the string keys
 * into the custom properties. The setters of Room go the other way: they warn if this is not the
 * current room, clamp or filter the input, call the peer if one is in use, and mostly store the
 * new value at once. SetExpectedUsers is the exception and leaves the local list as it is.
 */
#include "game/net/RoomInfo.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PropertyTables.h"

namespace vexel {

using engine::Hashtable;
using engine::Log;
using engine::Value;

// The initialiser list takes precedence over the default of true given with the member.
RoomOptions::RoomOptions() : cleanupCacheOnLeaveField(DizuvoNetwork::autoCleanUpPlayerObjects()) {}

RoomInfo::RoomInfo(std::string name, const Hashtable* properties)
    : autoCleanUpField(DizuvoNetwork::autoCleanUpPlayerObjects()) {
  InternalCacheProperties(properties);
  nameField = std::move(name);
}

bool RoomInfo::IsPasswordProtected() const {
  NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer();
  return peer != nullptr && peer->IsRoomProtectedWithPassword(*this);
}

void RoomInfo::InternalCacheProperties(const Hashtable* properties) {
  // Passing the room's own table would merge it into itself while iterating it, so that case is
  // turned away along with null and empty.
  if (properties == nullptr || properties->empty() || properties == &customPropertiesField) return;
  using K = GamePropertyKey;
  auto find = [properties](uint8_t key) { return properties->Find(Value(key)); };
  // The type is checked as well as the key; a value of another type is ignored and the field keeps
  // what it had. The same holds for the keys below.
  if (const Value* v = find(K::Removed); v && v->Is<bool>()) {
    removedFromList = *v->TryGet<bool>();
    // An entry marked as removed needs no further data, so the other fields keep their last
    // values.
    if (removedFromList) return;
  }
  if (const Value* v = find(K::MaxPlayers); v && v->Is<uint8_t>()) maxPlayersField = *v->TryGet<uint8_t>();
  if (const Value* v = find(K::IsOpen); v && v->Is<bool>()) openField = *v->TryGet<bool>();
  if (const Value* v = find(K::IsVisible); v && v->Is<bool>()) visibleField = *v->TryGet<bool>();
  if (const Value* v = find(K::PlayerCount); v && v->Is<uint8_t>()) PlayerCountField = *v->TryGet<uint8_t>();
  if (const Value* v = find(K::CleanupCacheOnLeave); v && v->Is<bool>()) autoCleanUpField = *v->TryGet<bool>();
  if (const Value* v = find(K::MasterClientId); v && v->Is<int32_t>()) {
    serverSideMasterClient = true;
    int32_t previous = masterClientIdField;
    masterClientIdField = *v->TryGet<int32_t>();
    // Reported only when one known master replaces another: 0 to 1 is silent, 1 to 2 calls the
    // peer with (1, 2). The field is already updated by then, so the peer's handler sees the new
    // id.
    if (previous != 0 && previous != masterClientIdField) {
      if (NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer())
        peer->OnMasterClientChanged(previous, masterClientIdField);
    }
  }
  if (const Value* v = find(K::ExpectedUsers); v && v->Is<engine::StringArray>())
    expectedUsersField = *v->TryGet<engine::StringArray>();
  if (const Value* v = find(K::EmptyRoomTtl); v && v->Is<int32_t>()) emptyRoomTtlField = *v->TryGet<int32_t>();
  if (const Value* v = find(K::PlayerTtl); v && v->Is<int32_t>()) playerTtlField = *v->TryGet<int32_t>();
  // Nulls are merged in on purpose and stripped afterwards, which is how an update deletes a key:
  // {"map": null} overwrites "map" and the next call removes it.
  MergeStringKeys(customPropertiesField, *properties);
  StripKeysWithNullValues(customPropertiesField);
}

std::string RoomInfo::ToString() const {
  // The placeholders are out of order so that the count comes before the maximum, as in
  // "visible,open 2/8 players." The cast makes the byte print as a number.
  return engine::Format("Room: '{0}' {1},{2} {4}/{3} players.", nameField, visibleField ? "visible" : "hidden",
                        openField ? "open" : "closed", static_cast<int>(maxPlayersField), PlayerCountField);
}

std::string RoomInfo::ToStringFull() const {
  return ToString() + "\ncustomProps: " + Value(customPropertiesField).ToString();
}

Room::Room(std::string name, const RoomOptions* options) : RoomInfo(std::move(name), nullptr) {
  // Declared at this level because options may point to it until the end of the constructor.
  RoomOptions defaults;
  if (options == nullptr) options = &defaults;
  visibleField = options->isVisibleField;
  openField = options->isOpenField;
  maxPlayersField = options->MaxPlayers;
  autoCleanUpField = options->cleanupCacheOnLeaveField;
  // Runs after the plain options, so a recognised byte key in this table overrides the option set
  // above.
  if (options->CustomRoomProperties) InternalCacheProperties(&*options->CustomRoomProperties);
  PropertiesListedInLobby = options->CustomRoomPropertiesForLobby;
}

int32_t Room::PlayerCount() const { return static_cast<int32_t>(DizuvoNetwork::playerList().size()); }

namespace {
// Returns null in offline mode, so the setters below then change only the local field.
NetworkingPeerBase* OnlinePeer() { return DizuvoNetwork::offlineMode() ? nullptr : DizuvoNetwork::networkingPeer(); }
void WarnIfNotCurrent(const Room* room, const char* warning) {
  if (DizuvoNetwork::room() != room) Log::Warning(warning);
}
}  // namespace

void Room::SetIsOpen(bool value) {
  WarnIfNotCurrent(this, "Can't set open when not in that room.");
  // The peer is called only for a real change, so this test has to come before the assignment.
  if (value != openField)
    if (NetworkingPeerBase* peer = OnlinePeer()) peer->SetRoomOpenStatus(value);
  openField = value;
}

void Room::SetIsVisible(bool value) {
  WarnIfNotCurrent(this, "Can't set visible when not in that room.");
  if (value != visibleField)
    if (NetworkingPeerBase* peer = OnlinePeer()) peer->SetRoomVisibleStatus(value);
  visibleField = value;
}

void Room::SetMaxPlayers(int32_t value) {
  WarnIfNotCurrent(this, "Can't set MaxPlayers when not in that room.");
  // Clamped before the cast to a byte, which would otherwise wrap: 256 would become 0. So 300 is
  // stored as 255 and -1 as 0.
  if (value > 255) {
    Log::Warning("Can't set Room.MaxPlayers to: " + std::to_string(value) + ". Using max value: 255.");
    value = 255;
  }
  if (value < 0) value = 0;
  if (value != maxPlayersField)
    if (NetworkingPeerBase* peer = OnlinePeer())
      peer->OpSetPropertiesOfRoom(Hashtable{{Value(GamePropertyKey::MaxPlayers), Value(static_cast<uint8_t>(value))}},
                                  nullptr, false);
  maxPlayersField = static_cast<uint8_t>(value);
}

void Room::SetPlayerTtl(int32_t value) {
  if (DizuvoNetwork::room() != this) Log::Warning("Can't set PlayerTtl when not in a room.");
  playerTtlField = value;
}

void Room::SetEmptyRoomTtl(int32_t value) {
  if (DizuvoNetwork::room() != this) Log::Warning("Can't set EmptyRoomTtl when not in a room.");
  emptyRoomTtlField = value;
}

void Room::SetCustomProperties(const Hashtable* propertiesToSet, const Hashtable* expectedValues, bool webForward) {
  if (propertiesToSet == nullptr) return;
  // Byte keys are dropped, so callers cannot change the built-in room fields through this method.
  Hashtable update = StripToStringKeys(propertiesToSet);
  Hashtable expected = StripToStringKeys(expectedValues);
  // An expected table holding only byte keys is empty after the strip and counts as no condition.
  const bool unchecked = expected.empty();
  const bool offline = DizuvoNetwork::offlineMode();
  NetworkingPeerBase* peer = offline ? nullptr : DizuvoNetwork::networkingPeer();
  // A peer that applies and reports the write itself has done the rest.
  if (peer != nullptr && peer->AppliesPropertiesLocally()) {
    peer->OpSetPropertiesOfRoom(update, unchecked ? nullptr : &expected, webForward);
    return;
  }
  // An online write with expected values is not applied here, since it may not be accepted.
  // Offline there is no peer to decide, so the update is applied directly.
  if (offline || unchecked) {
    customPropertiesField.Merge(update);
    StripKeysWithNullValues(customPropertiesField);
  }
  if (peer != nullptr) peer->OpSetPropertiesOfRoom(update, unchecked ? nullptr : &expected, webForward);
  // Sent after the merge, so listeners already see the new table. The message carries only the
  // update, including its nulls, which shows listeners which keys were removed.
  if (offline || unchecked)
    NetworkingPeerBase::SendMonoMessage(DizuvoNetworkingMessage::OnPhotonCustomRoomPropertiesChanged, Value(update));
}

void Room::SetPropertiesListedInLobby(const engine::StringArray& keys) {
  if (NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer())
    peer->OpSetPropertiesOfRoom(Hashtable{{Value(GamePropertyKey::PropsListedInLobby), Value(keys)}}, nullptr, false);
  PropertiesListedInLobby = keys;
}

void Room::SetExpectedUsers(const engine::StringArray& userIds) {
  if (NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer()) {
    // The list known here is sent as the expected value, making this a compare-and-set.
    // expectedUsersField changes only when an update with that key reaches
    // InternalCacheProperties.
    Hashtable expected{{Value(GamePropertyKey::ExpectedUsers), Value(expectedUsersField)}};
    peer->OpSetPropertiesOfRoom(Hashtable{{Value(GamePropertyKey::ExpectedUsers), Value(userIds)}}, &expected, false);
  }
}

}  // namespace vexel
