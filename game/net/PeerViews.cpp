// The peer core's view updates: records, delta compression, the update pass
// and the checked reading of received records.
#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkingPeerBase.h"
#include "game/net/PhotonStream.h"
#include "game/net/PhotonView.h"

namespace vexel {

using engine::Hashtable;
using engine::Log;
using engine::Value;
using engine::ValueArray;

// Decides whether a value changed enough to be sent. Kinds without a precision setting must be
// exactly equal, and two different kinds are not compared by tolerance.
bool NetworkingPeerBase::AlmostEquals(const Value& one, const Value& two) {
  if (one.IsNull() && two.IsNull()) return true;
  // Going to or from null is always a change, however small the other value is.
  if (one.IsNull() || two.IsNull()) return false;
  if (one == two) return true;
  const NetworkState& s = DizuvoNetwork::S();
  if (const auto* a = one.TryGet<engine::Vector3>(); a && two.Is<engine::Vector3>())
    return (*a - *two.TryGet<engine::Vector3>()).sqrMagnitude() < s.precisionForVectorSynchronization;
  if (const auto* a = one.TryGet<engine::Vector2>(); a && two.Is<engine::Vector2>())
    return (*a - *two.TryGet<engine::Vector2>()).sqrMagnitude() < s.precisionForVectorSynchronization;
  if (const auto* a = one.TryGet<engine::Quaternion>(); a && two.Is<engine::Quaternion>())
    return engine::Quaternion::Angle(*a, *two.TryGet<engine::Quaternion>()) < s.precisionForQuaternionSynchronization;
  if (const auto* a = one.TryGet<float>(); a && two.Is<float>())
    return std::fabs(*a - *two.TryGet<float>()) < s.precisionForFloatSynchronization;
  return false;
}

// Two missing records count as equal, one missing record or a different length as a change.
bool NetworkingPeerBase::AlmostEquals(const ValueArray* lastData, const ValueArray* currentContent) {
  if (lastData == nullptr && currentContent == nullptr) return true;
  if (lastData == nullptr || currentContent == nullptr || lastData->size() != currentContent->size()) return false;
  for (size_t i = 0; i < lastData->size(); ++i)
    if (!AlmostEquals((*lastData)[i], (*currentContent)[i])) return false;
  return true;
}

// Returns the full record when there is no base of equal length, none when nothing changed, and
// otherwise a record with null in the unchanged places. Values A, B, C followed by A, X, C go out
// as null, X, null with the compressed flag set.
std::optional<ValueArray> NetworkingPeerBase::DeltaCompressionWrite(const std::optional<ValueArray>& previous,
                                                                    const ValueArray& current) {
  if (!previous || previous->size() != current.size()) return current;
  if (current.size() <= static_cast<size_t>(SyncFirstValue)) return std::nullopt;
  ValueArray out = *previous;
  // The copy still holds the old header, so the flag is reset here and the view id rewritten at
  // the end.
  out[SyncCompressed] = Value(false);
  int compressed = 0;
  engine::IntArray nulls;
  for (size_t i = SyncFirstValue; i < current.size(); ++i) {
    if (AlmostEquals(current[i], (*previous)[i])) {
      out[i] = Value();
      ++compressed;
    } else {
      out[i] = current[i];
      // A value that really became null looks like an unchanged one, so its index is noted for
      // DeltaCompressionRead.
      if (current[i].IsNull()) nulls.push_back(static_cast<int32_t>(i));
    }
  }
  // If every value changed, the flag stays false and the reader takes the record as it is, so real
  // nulls need no list.
  if (compressed > 0) {
    if (compressed == static_cast<int>(current.size()) - SyncFirstValue) return std::nullopt;
    out[SyncCompressed] = Value(true);
    if (!nulls.empty()) out[SyncNullValues] = Value(nulls);
  }
  out[SyncViewId] = current[SyncViewId];
  return out;
}

// Undoes DeltaCompressionWrite: null, X, null on top of A, B, C gives A, X, C. A null named in the
// list stays null.
std::optional<ValueArray> NetworkingPeerBase::DeltaCompressionRead(const std::optional<ValueArray>& last,
                                                                   ValueArray incoming) {
  if (!incoming[SyncCompressed].GetOr(false)) return incoming;
  // A compressed record means nothing without a base; OnSerializeRead then skips it and waits for
  // a full one.
  if (!last) return std::nullopt;
  const engine::IntArray* nulls = incoming[SyncNullValues].TryGet<engine::IntArray>();
  for (size_t i = SyncFirstValue; i < incoming.size(); ++i) {
    bool reallyNull =
        nulls != nullptr && std::find(nulls->begin(), nulls->end(), static_cast<int32_t>(i)) != nulls->end();
    // Positions the last record lacks stay null.
    if (!reallyNull && incoming[i].IsNull() && i < last->size()) incoming[i] = (*last)[i];
  }
  return incoming;
}

// Collects the view's values and decides by its mode whether they are worth sending. None means
// that this pass sends nothing for the view.
std::optional<ValueArray> NetworkingPeerBase::OnSerializeWrite(PhotonView& view) {
  if (view.synchronization == ViewSynchronization::Off) return std::nullopt;
  PhotonStream stream(true, {});
  // Placeholders keep the header slots free, so the view's own values start at SyncFirstValue. The
  // header is filled in after the stream has been written.
  for (int i = 0; i < SyncFirstValue; ++i) stream.SendNext(Value());
  view.SerializeView(stream, PhotonMessageInfo(LocalPlayer, ServerTimeInMilliSeconds(), &view));
  // A count no larger than the header means the view wrote no values.
  if (stream.Count() <= SyncFirstValue) return std::nullopt;
  ValueArray record = stream.TakeArray();
  record[SyncViewId] = Value(view.viewID());
  record[SyncCompressed] = Value(false);
  record[SyncNullValues] = Value();
  switch (view.synchronization) {
    case ViewSynchronization::Unreliable:
      return record;
    case ViewSynchronization::UnreliableOnChange:
      // Once the values stop changing, one more record goes out reliably and then nothing until
      // the next change. A move followed by three idle passes yields one unreliable record, one
      // reliable record and two empty passes.
      if (AlmostEquals(view.lastOnSerializeDataSent ? &*view.lastOnSerializeDataSent : nullptr, &record)) {
        if (view.mixedModeIsReliable) return std::nullopt;
        view.mixedModeIsReliable = true;
      } else {
        view.mixedModeIsReliable = false;
      }
      view.lastOnSerializeDataSent = record;
      return record;
    case ViewSynchronization::ReliableDeltaCompressed: {
      auto out = DeltaCompressionWrite(view.lastOnSerializeDataSent, record);
      // The base moves on to the new full record only after the delta has been worked out against
      // the old one.
      view.lastOnSerializeDataSent = std::move(record);
      return out;
    }
    default:
      return std::nullopt;
  }
}

void NetworkingPeerBase::RunViewUpdatePass() {
  if (!DizuvoNetwork::connected() || DizuvoNetwork::offlineMode()) return;
  CheckLevelInRoom();
  // Alone in the room there is nobody to receive updates.
  if (mActors.size() < 2) return;
  // Per group: the reliable and the unreliable table.
  std::map<uint8_t, std::pair<Hashtable, Hashtable>> tables;
  // Dead entries are erased after the loop, since erasing while iterating would invalidate the
  // loop's iterator.
  std::vector<int32_t> gone;
  for (auto& [id, ref] : photonViewList) {
    PhotonView* view = ref.get();
    if (view == nullptr) {
      Log::Error("PhotonView with ID " + std::to_string(id) +
                 " wasn't properly unregistered! Please report this case to the network team.");
      gone.push_back(id);
      continue;
    }
    if (view->synchronization == ViewSynchronization::Off || !view->isMine() ||
        !view->gameObject().activeInHierarchy() || blockSendingGroups.count(view->group) != 0)
      continue;
    auto record = OnSerializeWrite(*view);
    if (!record) continue;
    // Must be read after OnSerializeWrite, which may just have changed mixedModeIsReliable.
    bool reliable = view->synchronization == ViewSynchronization::ReliableDeltaCompressed || view->mixedModeIsReliable;
    auto& pair = tables[view->group];
    Hashtable& table = reliable ? pair.first : pair.second;
    int records = 0;
    // Records are numbered from 10 upward and lower keys belong to the header. With records at 10
    // and 11 the next one goes under 12.
    for (const auto& [k, v] : table) records += k.GetOr<uint8_t>(0) >= 10 ? 1 : 0;
    table.Set(Value(static_cast<uint8_t>(10 + records)), Value(std::move(*record)));
    // A full batch leaves at once; sending empties the table, so the following record starts at 10
    // again.
    if (records + 1 >= ObjectsInOneUpdate) SendGroupSerialze(table, reliable, view->group);
  }
  for (int32_t id : gone) photonViewList.erase(id);
  for (auto& [group, pair] : tables) {
    // Sends what is left of the incomplete batches; tables just emptied by a full batch are
    // skipped.
    if (!pair.first.empty()) SendGroupSerialze(pair.first, true, group);
    if (!pair.second.empty()) SendGroupSerialze(pair.second, false, group);
  }
}

// Adds the header to the records, sends them and empties the caller's table so that it can be
// filled again.
void NetworkingPeerBase::SendGroupSerialze(Hashtable& groupHashtable, bool sendReliable, uint8_t group) {
  groupHashtable.Set(Value(uint8_t{0}), Value(ServerTimeInMilliSeconds()));
  // Sent whenever set (0 or more); receivers compare it only when above 0.
  if (currentLevelPrefix >= 0)
    groupHashtable.Set(Value(uint8_t{1}), Value(static_cast<int16_t>(currentLevelPrefix)));
  RaiseEventOptions options;
  options.InterestGroup = group;
  OpRaiseEvent(sendReliable ? DozEvent::SendSerializeReliable : DozEvent::SendSerialize, Value(groupHashtable),
               sendReliable, options);
  groupHashtable.clear();
}

void NetworkingPeerBase::OnSerializeTable(const Hashtable& table, int32_t sender) {
  const int32_t time = table.Get(Value(uint8_t{0})).GetOr<int32_t>(0);
  // Minus 1 means that no prefix came along; it cannot match a view whose prefix is above 0.
  int16_t prefix = -1;
  if (const Value* p = table.Find(Value(uint8_t{1}))) prefix = static_cast<int16_t>(p->AsInteger().value_or(-1));
  // Records sit under 10, 11, …; at most one batch is read.
  for (uint8_t key = 10; key < 10 + ObjectsInOneUpdate; ++key) {
    const Value* record = table.Find(Value(key));
    // Records are numbered without gaps, so the first missing key ends the batch.
    if (record == nullptr) break;
    const ValueArray* values = record->TryGet<ValueArray>();
    // OnSerializeRead uses the header slots without further checks, so their presence and kinds
    // are settled here. A bad record is skipped and the next ones are still read.
    if (values == nullptr || values->size() <= static_cast<size_t>(SyncFirstValue) ||
        !(*values)[SyncViewId].Is<int32_t>() || !(*values)[SyncCompressed].Is<bool>()) {
      PeerMessages::Refuse({*this, sender}, "view update", "malformed record");
      continue;
    }
    OnSerializeRead(*values, sender, time, prefix);
  }
}

// The record is taken by value because it gets completed and moved into the stream. Each check
// returns before the view's stored state or its components are touched.
void NetworkingPeerBase::OnSerializeRead(ValueArray record, int32_t sender, int32_t time, int16_t prefix) {
  const int32_t viewId = *record[SyncViewId].TryGet<int32_t>();
  PhotonView* view = GetPhotonView(viewId);
  if (view == nullptr) {
    Log::Warning("Received OnSerialization for view ID " + std::to_string(viewId) +
                 ". We have no such PhotonView! Ignored this if you're leaving a room. State: " +
                 std::string(ToString(ClientState)));
    return;
  }
  MessageContext ctx{*this, sender, false, viewId, 0};
  // Only the view's owner (the master for scene views) sends its state; a
  // record never changes the owner.
  if (!SenderRule::ViewOwner().Admits(ctx)) {
    PeerMessages::Refuse(ctx, "view update", "sender is not the view's owner");
    return;
  }
  // Compared only when the view has a prefix above 0; a record without one then carries -1 and is
  // dropped.
  if (view->prefix() > 0 && view->prefix() != prefix) {
    Log::Error("Received OnSerialization for view ID " + std::to_string(viewId) + " with prefix " +
               std::to_string(prefix) + ". Our prefix is " + std::to_string(view->prefix()));
    return;
  }
  if (view->group != 0 && allowedReceivingGroups.count(view->group) == 0) return;
  const auto& last = view->lastOnSerializeDataReceived;
  // The first accepted record sets the length and later ones must match it, so
  // DeltaCompressionRead finds a base value for each position.
  if (last && record.size() != last->size()) {
    PeerMessages::Refuse(ctx, "view update", "record length differs from the view's");
    return;
  }
  if (const Value& nulls = record[SyncNullValues]; !nulls.IsNull()) {
    const engine::IntArray* list = nulls.TryGet<engine::IntArray>();
    // Indices must point at values, past the header and inside the record. With a header of 3 in a
    // record of 6, only 3, 4 and 5 pass.
    bool ok = list != nullptr && list->size() <= record.size();
    for (size_t i = 0; ok && i < list->size(); ++i)
      ok = (*list)[i] >= SyncFirstValue && static_cast<size_t>((*list)[i]) < record.size();
    if (!ok) {
      PeerMessages::Refuse(ctx, "view update", "bad null index list");
      return;
    }
  }
  if (view->synchronization == ViewSynchronization::ReliableDeltaCompressed) {
    auto full = DeltaCompressionRead(view->lastOnSerializeDataReceived, std::move(record));
    if (!full) {
      if (DizuvoNetwork::logLevel() >= PhotonLogLevel::Informational)
        Log::Info("Skipping packet for " + view->gameObject().name() + " [" + std::to_string(viewId) +
                  "] as we haven't received a full packet for delta compression yet. This is OK if it happens for "
                  "the first few frames after joining a game.");
      return;
    }
    record = std::move(*full);
    // The completed record becomes the base for the next delta, never the compressed one. It is
    // copied here because the stream takes the record itself below.
    view->lastOnSerializeDataReceived = record;
  } else if (!view->lastOnSerializeDataReceived) {
    view->lastOnSerializeDataReceived = record;  // fixes the record length
  }
  PhotonStream stream(false, {});
  // Reading starts behind the header, so the components see just the values that the sending view
  // wrote.
  stream.SetReadStream(std::move(record), SyncFirstValue);
  view->DeserializeView(stream, PhotonMessageInfo(GetPlayerWithId(sender), time, view));
  // Whether the values fit is known only after the components have read them.
  if (stream.bad()) PeerMessages::Refuse(ctx, "view update", "values do not fit the view's components");
}

}  // namespace vexel
