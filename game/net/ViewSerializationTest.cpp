// View records: compression, tolerances, batching, and streams read past
// their end.
#include <gtest/gtest.h>

#include "game/net/NetTesting.h"
#include "game/net/PhotonStream.h"

namespace vexel {
namespace {

using engine::LogCapture;
using engine::Quaternion;
using engine::Value;
using engine::ValueArray;
using engine::Vector3;
using testing::Client;
using Peer = NetworkingPeerBase;

// Builds a full record: the view id, the compressed flag (false) and an empty slot for the list of
// nulled values. The values therefore start at index 3, which the indices in the compression test
// rely on.
ValueArray Record(int32_t id, std::initializer_list<Value> values) {
  ValueArray r{Value(id), Value(false), Value()};
  r.insert(r.end(), values);
  return r;
}

TEST(DeltaCompression, UnchangedValuesTravelAsNullAndComeBack) {
  Client client;
  // Slot 3 moves within the tolerance, slot 4 changes from 2.0 to 2.5, and slot 5 turns from 3 to
  // null, so each of the three outcomes occurs once.
  ValueArray previous = Record(1001, {Value(Vector3(1, 0, 0)), Value(2.0f), Value(int32_t{3})});
  ValueArray current = Record(1001, {Value(Vector3(1.005f, 0, 0)), Value(2.5f), Value()});
  auto sent = Peer::DeltaCompressionWrite(previous, current);
  ASSERT_TRUE(sent);
  EXPECT_EQ((*sent)[1], Value(true));
  EXPECT_TRUE((*sent)[3].IsNull()) << "moved by 0.005: squared 2.5e-5 is below the precision";
  EXPECT_EQ((*sent)[4], Value(2.5f));
  EXPECT_EQ((*sent)[2], Value(engine::IntArray{5})) << "a value that became null is listed";

  // A null in the sent record means "unchanged" unless its index is in the list at slot 2. Slot 3
  // is thus filled from the previous record and gives x = 1, not 1.005, while slot 5 is listed and
  // stays null.
  auto read = Peer::DeltaCompressionRead(previous, *sent);
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)[3], Value(Vector3(1, 0, 0)));
  EXPECT_EQ((*read)[4], Value(2.5f));
  EXPECT_TRUE((*read)[5].IsNull()) << "stays null instead of taking the old value";

  EXPECT_FALSE(Peer::DeltaCompressionWrite(previous, previous)) << "all unchanged: nothing is sent";
  EXPECT_FALSE(Peer::DeltaCompressionRead(std::nullopt, *sent)) << "no full record yet";
}

TEST(DeltaCompression, RotationAndFloatTolerances) {
  Client client;
  Quaternion q = Quaternion::identity;
  // Half a degree counts as equal and two degrees do not; for floats a difference of 0.005 passes
  // and 0.02 fails. The exact limits between them are not pinned here.
  EXPECT_TRUE(Peer::AlmostEquals(Value(q), Value(Quaternion::Euler(0, 0.5f, 0))));
  EXPECT_FALSE(Peer::AlmostEquals(Value(q), Value(Quaternion::Euler(0, 2, 0))));
  EXPECT_TRUE(Peer::AlmostEquals(Value(1.0f), Value(1.005f)));
  EXPECT_FALSE(Peer::AlmostEquals(Value(1.0f), Value(1.02f)));
  // Values of different kinds are unequal even when their numbers match.
  EXPECT_FALSE(Peer::AlmostEquals(Value(int32_t{1}), Value(int16_t{1})));
}

// Puts exactly one float into the stream, so each view in the batching test has a single value
// that the test controls.
class Counted : public engine::Behaviour, public IPunObservable {
 public:
  float value = 0;
  void OnPhotonSerializeView(PhotonStream& stream, const PhotonMessageInfo&) override { stream.Serialize(value); }
};

// A peer that records what the update pass raises.
class RecordingPeer : public NetworkingPeerBase {
 public:
  bool OpRaiseEvent(uint8_t code, const Value& content, bool reliable, const RaiseEventOptions&) override {
    // The content has to be a Hashtable, since the result of TryGet is dereferenced unchecked. The
    // table is copied, so the test can inspect it after the pass has ended.
    sent.push_back({code, reliable, *content.TryGet<engine::Hashtable>()});
    return true;
  }
  struct Sent {
    uint8_t code;
    bool reliable;
    engine::Hashtable table;
  };
  std::vector<Sent> sent;
};

TEST(ViewUpdatePass, BatchesTenRecordsPerEvent) {
  Client client;
  auto owned = NetworkingPeerBase::Make<RecordingPeer>("me");
  // The raw pointer is taken before ownership moves to DizuvoNetwork, and is valid only as long as
  // that keeps the peer.
  RecordingPeer* peer = owned.get();
  DizuvoNetwork::S().SetPeer(std::move(owned));
  peer->ClientState = ClientStateValue::Joined;
  peer->ChangeLocalID(1, "-1");
  // A second player is needed for the pass to send at all; the next test leaves it out and expects
  // silence.
  peer->AddNewPlayer(2, std::make_shared<PhotonPlayer>(false, 2, ""));
  // Twelve views with ids 1001 to 1012 exceed one batch of ten, so the pass has to raise two
  // events, with ten and two records.
  for (int i = 0; i < 12; ++i) {
    auto& o = client.world.Spawn();
    auto& view = o.AddComponent<PhotonView>();
    auto& counted = o.AddComponent<Counted>();
    counted.value = static_cast<float>(i);
    view.synchronization = ViewSynchronization::ReliableDeltaCompressed;
    view.ObservedComponents.emplace_back(&counted);
    view.set_viewID(1001 + i);
  }
  peer->RunViewUpdatePass();
  // Stops the test here on a wrong count, because the lines below index both events.
  ASSERT_EQ(peer->sent.size(), 2u);
  EXPECT_EQ(peer->sent[0].code, DozEvent::SendSerializeReliable);
  EXPECT_EQ(peer->sent[0].table.size(), 12u) << "the time, the prefix and 10 records";
  // The second batch, by its keys: time, prefix 0 (sent although it is 0), two records.
  const engine::Hashtable& last = peer->sent[1].table;
  EXPECT_EQ(last.size(), 4u);
  // Records are keyed from 10 in each event: the second batch uses 10 and 11 again rather than
  // going on at 20.
  for (uint8_t key : {0, 1, 10, 11}) EXPECT_TRUE(last.Contains(Value(key))) << int(key);
  EXPECT_EQ(last.Get(Value(uint8_t{1})), Value(int16_t{0}));
  // Drops the first pass's events, so whatever is found afterwards comes from the second pass, in
  // which the delta-compressed values equal those already sent.
  peer->sent.clear();
  peer->RunViewUpdatePass();
  EXPECT_TRUE(peer->sent.empty()) << "nothing changed: nothing sent";
}

// The peer is joined and has an observed view, but no other player was added, so there is nobody
// to send to.
TEST(ViewUpdatePass, AloneInTheRoomNothingIsSent) {
  Client client;
  auto owned = NetworkingPeerBase::Make<RecordingPeer>("me");
  RecordingPeer* peer = owned.get();
  DizuvoNetwork::S().SetPeer(std::move(owned));
  peer->ClientState = ClientStateValue::Joined;
  auto& view = client.SpawnView(1001);
  view.synchronization = ViewSynchronization::Unreliable;
  view.ObservedComponents.emplace_back(&view.transform());
  peer->RunViewUpdatePass();
  EXPECT_TRUE(peer->sent.empty());
}

TEST(PhotonStream, ReadingPastTheEndGivesDefaultsAndMarksTheStreamBad) {
  // The stream holds a single value: the first read takes the 4, and the second finds nothing,
  // leaves b at 7 and marks the stream bad. A further ReceiveNext yields null.
  PhotonStream stream(false, ValueArray{Value(int32_t{4})});
  int32_t a = 0, b = 7;
  stream.Serialize(a);
  EXPECT_FALSE(stream.bad());
  stream.Serialize(b);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 7) << "left as it was";
  EXPECT_TRUE(stream.bad());
  EXPECT_TRUE(stream.ReceiveNext().IsNull());

  // A value of the wrong kind is treated like a missing one: the target keeps its 9 and the stream
  // turns bad, although a value was there.
  PhotonStream typed(false, ValueArray{Value(int16_t{1})});
  int32_t wide = 9;
  typed.Serialize(wide);
  EXPECT_EQ(wide, 9) << "a short is not read into an int";
  EXPECT_TRUE(typed.bad());

  // Reading from a writing stream logs an error and returns null. The capture has to exist before
  // that read to see the message.
  PhotonStream writing(true, {});
  LogCapture log;
  EXPECT_TRUE(writing.ReceiveNext().IsNull());
  EXPECT_TRUE(log.Contains("Error: you cannot read this stream that you are writing!"));
  writing.SendNext(Value(1));
  // Resetting discards the value just queued, so the count drops from 1 to 0.
  writing.ResetWriteStream();
  EXPECT_EQ(writing.Count(), 0);
}

TEST(PhotonViewSerialisation, TransformWithAllWritesThreeValues) {
  Client client;
  PhotonView& view = client.SpawnView(1001);
  view.onSerializeTransformOption = OnSerializeTransform::All;
  view.ObservedComponents.emplace_back(&view.transform());
  PhotonStream stream(true, {});
  view.SerializeView(stream, {});
  // The count is asserted first because the lines below index the array; they check the order of
  // the kinds, vector, quaternion, vector, not the values.
  ASSERT_EQ(stream.Count(), 3);
  EXPECT_TRUE(stream.ToArray()[0].Is<Vector3>());
  EXPECT_TRUE(stream.ToArray()[1].Is<Quaternion>());
  EXPECT_TRUE(stream.ToArray()[2].Is<Vector3>());
}

TEST(PhotonViewSerialisation, ViewIdRegistersOnce) {
  Client client;
  auto& o = client.world.Spawn();
  // The view wakes here, still with id 0, which is what lets the first set_viewID register it
  // under 3001. The second call finds a nonzero id and adds no entry for 3002.
  auto& view = o.AddComponent<PhotonView>();
  view.set_viewID(3001);
  EXPECT_EQ(client.peer().photonViewList.count(3001), 1u);
  LogCapture log;
  view.set_viewID(3002);
  EXPECT_EQ(client.peer().photonViewList.count(3002), 0u) << "only a view that woke with id 0 registers";
}

}  // namespace
}  // namespace vexel
