// Two or three clients, each with its own world and facade, joined through
// the in-process room: views streaming, RPCs, instantiation and destruction,
// a late joiner's buffered state, and the refusals of forged messages.
#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "game/net/NetTesting.h"
#include "game/net/testing/FakeRoomPeer.h"
#include "game/net/testing/TwoClientRoom.h"

namespace vexel {
namespace {

using engine::Hashtable;
using engine::LogCapture;
using engine::Value;
using engine::ValueArray;
using testing::Client;
using testing::HitTarget;

constexpr const char* kCube = "NetCube";

// A client on the shared room, with the game's networked template.
struct RoomClient : Client {
  // The template is registered and listed as networked before connecting, so the client can
  // already build the cube when the first instantiation event reaches it.
  explicit RoomClient(testing::realtime::InProcessRoomServer& server) {
    engine::Templates::Register(kCube, [](engine::SceneObject& root) {
      auto& view = root.AddComponent<PhotonView>();
      view.synchronization = ViewSynchronization::Unreliable;
      // With the default transform option this makes the view stream two values, position and then
      // rotation. The hand-made records further down rely on that.
      view.ObservedComponents.emplace_back(&root.transform());
      root.AddComponent<HitTarget>();
    });
    // Registering a template is not enough for receipt; a name missing from this set is refused
    // when it comes from another client.
    DizuvoNetwork::S().networkedTemplates.insert(kCube);
    recorder = &Recorder();
    EXPECT_TRUE(DizuvoNetwork::ConnectUsingSettings(std::make_shared<testing::FakeRoomSettings>(server), "1"));
    Pump();
  }
  void Pump() {
    // The facade acts for whichever client is current, so the switch has to come before the peer
    // runs.
    MakeCurrent();
    peer().UpdatePeer();
  }
  // The object of view `viewId` here, or null.
  engine::SceneObject* Object(int32_t viewId) {
    // The client stays current after the call, so facade calls that follow go to it. The same goes
    // for Target.
    MakeCurrent();
    PhotonView* v = PhotonView::Find(viewId);
    return v != nullptr ? &v->gameObject() : nullptr;
  }
  HitTarget* Target(int32_t viewId) {
    engine::SceneObject* o = Object(viewId);
    // Null means either that the view is unknown here or that its object has no HitTarget.
    return o != nullptr ? o->GetComponent<HitTarget>() : nullptr;
  }
  testing::CallbackRecorder* recorder = nullptr;
};

// Adds an optional third client to the pair a and b from the base fixture, along with helpers to
// spawn a cube and to raise raw events.
class Room2 : public testing::TwoClientRoom<RoomClient> {
 protected:
  void PumpAll() override {
    // Several rounds are needed because a message handled by one client can cause another that its
    // receiver only sees on a later turn. The last client pumped is left current, so code that
    // follows has to call MakeCurrent for the client it wants.
    for (int round = 0; round < 4; ++round)
      for (RoomClient* c : {a.get(), b.get(), c_.get()})
        if (c != nullptr) c->Pump();
  }
  RoomClient& JoinThird() {
    // Stored in c_ before joining, so that PumpAll includes the new client.
    c_ = std::make_unique<RoomClient>(server);
    c_->MakeCurrent();
    EXPECT_TRUE(DizuvoNetwork::JoinRoom("arena"));
    PumpAll();
    return *c_;
  }
  // A's networked cube, made through the facade.
  int32_t SpawnCubeOnA(const engine::Vector3& at = {1, 2, 3}) {
    a->MakeCurrent();
    engine::SceneObject* cube = DizuvoNetwork::Instantiate(kCube, at, engine::Quaternion::identity, 0);
    EXPECT_NE(cube, nullptr);
    PumpAll();
    // EXPECT_NE does not stop the function, so a failed spawn has to return something; 0 is not an
    // id a spawned view can have.
    return cube != nullptr ? cube->GetComponent<PhotonView>()->viewID() : 0;
  }
  // What B would raise if its client were modified.
  void ForgeFromB(uint8_t code, Value content, RaiseEventOptions options = {}) {
    b->MakeCurrent();
    // Goes straight to the peer and not through the facade, so the sender's own checks do not
    // apply and the result depends on the receivers.
    b->peer().OpRaiseEvent(code, content, true, options);
    PumpAll();
  }

  std::unique_ptr<RoomClient> c_;
};

TEST_F(Room2, JoinCallbacksActorsAndMaster) {
  // A created the room and was there when B came in, so it has all three callbacks. B hears only
  // of its own join.
  EXPECT_EQ(a->recorder->calls, (std::vector<std::string>{"OnCreatedRoom", "OnJoinedRoom", "OnPhotonPlayerConnected"}));
  EXPECT_EQ(b->recorder->calls, (std::vector<std::string>{"OnJoinedRoom"}));
  a->MakeCurrent();
  EXPECT_EQ(DizuvoNetwork::player()->ID(), 1);
  EXPECT_TRUE(DizuvoNetwork::isMasterClient());
  EXPECT_EQ(DizuvoNetwork::playerList().size(), 2u);
  b->MakeCurrent();
  EXPECT_EQ(DizuvoNetwork::player()->ID(), 2);
  EXPECT_FALSE(DizuvoNetwork::isMasterClient());
  EXPECT_EQ(DizuvoNetwork::masterClient()->ID(), 1);
  EXPECT_TRUE(DizuvoNetwork::room()->serverSideMasterClient);
}

TEST_F(Room2, PropertiesReachTheOtherClientAndForgedWritesAreRefused) {
  a->MakeCurrent();
  Hashtable map{{Value("wrmu"), Value(0.0f)}};
  // No expected values are given, so the write is unconditional and also applied to A's own copy
  // at once.
  DizuvoNetwork::room()->SetCustomProperties(&map);
  Hashtable team{{Value("t"), Value(int32_t{1})}};
  DizuvoNetwork::SetPlayerCustomProperties(&team);
  PumpAll();
  b->MakeCurrent();
  EXPECT_EQ(DizuvoNetwork::room()->CustomProperties().Get(Value("wrmu")), Value(0.0f));
  // B looks up A as actor 1, so this reads B's copy of A's properties and not A's own object.
  EXPECT_EQ(PhotonPlayer::Find(1)->CustomProperties.Get(Value("t")), Value(int32_t{1}));

  // B writes A's team: A and B both keep A's own value.
  LogCapture log;
  b->peer().OpSetPropertiesOfActor(1, Hashtable{{Value("t"), Value(int32_t{0})}}, nullptr, false);
  PumpAll();
  a->MakeCurrent();
  EXPECT_EQ(DizuvoNetwork::player()->CustomProperties.Get(Value("t")), Value(int32_t{1}));
  EXPECT_TRUE(log.Contains("Refused player property \"t\" from actor 2"));

  // The master hands the role over by compare-and-set on key 248.
  a->MakeCurrent();
  EXPECT_TRUE(DizuvoNetwork::SetMasterClient(*PhotonPlayer::Find(2)));
  PumpAll();
  b->MakeCurrent();
  EXPECT_TRUE(DizuvoNetwork::isMasterClient());
  // The recorder has been listening since B connected, so a count of 1 also shows that joining did
  // not raise this callback.
  EXPECT_EQ(b->recorder->Count("OnMasterClientSwitched"), 1);
}

TEST_F(Room2, ViewsStreamFromTheOwnerOnly) {
  int32_t id = SpawnCubeOnA();
  // Actor 1 and its first sub id give 1 * 1000 + 1.
  ASSERT_EQ(id, 1001);
  engine::SceneObject* copy = b->Object(id);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().position(), engine::Vector3(1, 2, 3));
  EXPECT_EQ(copy->GetComponent<PhotonView>()->ownerId, 1);

  a->MakeCurrent();
  // Object makes A current again. The move is local until the update pass below sends it and
  // PumpAll delivers it to B.
  a->Object(id)->transform().set_localPosition({4, 5, 6});
  a->peer().RunViewUpdatePass();
  PumpAll();
  EXPECT_EQ(b->Object(id)->transform().localPosition(), engine::Vector3(4, 5, 6));

  // B claims A's view in a view update: A's object stays, owner unchanged.
  LogCapture log;
  // The first entry is the view id and the last two are the position and rotation that the
  // observed Transform reads. The record is complete, so only the ownership check can stop it.
  ValueArray record{Value(id), Value(false), Value(), Value(engine::Vector3(9, 9, 9)),
                    Value(engine::Quaternion::identity)};
  ForgeFromB(DozEvent::SendSerialize,
             Value(Hashtable{{Value(uint8_t{0}), Value(int32_t{0})}, {Value(uint8_t{10}), Value(record)}}));
  EXPECT_EQ(a->Object(id)->transform().localPosition(), engine::Vector3(4, 5, 6));
  EXPECT_EQ(a->Object(id)->GetComponent<PhotonView>()->ownerId, 1);
  EXPECT_TRUE(log.Contains("Refused view update from actor 2: sender is not the view's owner"));

  // A short record from the owner changes nothing either.
  a->MakeCurrent();
  // The rotation is missing. DeserializeComponent reads (7, 7, 7) into a local variable, then
  // finds the end of the stream and returns before setting anything, so B's copy stays at (4, 5,
  // 6).
  ValueArray shortRecord{Value(id), Value(false), Value(), Value(engine::Vector3(7, 7, 7))};
  a->peer().OpRaiseEvent(
      DozEvent::SendSerialize,
      Value(Hashtable{{Value(uint8_t{0}), Value(int32_t{0})}, {Value(uint8_t{10}), Value(shortRecord)}}), false, {});
  PumpAll();
  EXPECT_EQ(b->Object(id)->transform().localPosition(), engine::Vector3(4, 5, 6));
}

TEST_F(Room2, RpcsToAllOthersMasterAndBuffered) {
  int32_t id = SpawnCubeOnA();
  a->MakeCurrent();
  PhotonView& view = *PhotonView::Find(id);
  view.RPC("Hit", PhotonTargets::All, {Value(int32_t{1})});
  view.RPC("Hit", PhotonTargets::Others, {Value(int32_t{2})});
  view.RPC("Hit", PhotonTargets::AllViaServer, {Value(int32_t{3})});
  view.RPC("Hit", PhotonTargets::AllBuffered, {Value(int32_t{4})});
  PumpAll();
  auto amounts = [](HitTarget* t) {
    std::vector<int> out;
    for (auto& h : t->hits) out.push_back(h.amount);
    return out;
  };
  // All and AllBuffered run on the caller at once, giving 1 and 4. AllViaServer comes back only
  // with the pump, so 3 is last, and Others skips A altogether. B receives the four calls in the
  // order they were sent.
  EXPECT_EQ(amounts(a->Target(id)), (std::vector<int>{1, 4, 3}));
  EXPECT_EQ(amounts(b->Target(id)), (std::vector<int>{1, 2, 3, 4}));

  b->MakeCurrent();
  PhotonView::Find(id)->RPC("Hit", PhotonTargets::MasterClient, {Value(int32_t{5})});
  PumpAll();
  EXPECT_EQ(a->Target(id)->hits.back().amount, 5);
  EXPECT_EQ(a->Target(id)->hits.back().sender, 2);
  // B's last hit is still 4, which shows that a call to the master client does not also run on the
  // caller.
  EXPECT_EQ(b->Target(id)->hits.back().amount, 4);

  // A late joiner gets the object and the buffered call, in order.
  RoomClient& c = JoinThird();
  ASSERT_NE(c.Target(id), nullptr);
  // Only the AllBuffered call is replayed. Hits 1, 2, 3 and 5 were sent to those present at the
  // time.
  EXPECT_EQ(amounts(c.Target(id)), (std::vector<int>{4}));
}

TEST_F(Room2, BufferedRpcsOfAPlayerCanBeWithdrawn) {
  int32_t id = SpawnCubeOnA();
  b->MakeCurrent();
  PhotonView::Find(id)->RPC("Hit", PhotonTargets::OthersBuffered, {Value(int32_t{7})});
  PumpAll();
  b->MakeCurrent();
  // Withdraws the calls B sent, not the calls on B's objects. The cube was created by A, so its
  // instantiation stays buffered and C still gets the object.
  DizuvoNetwork::RemoveRPCs(DizuvoNetwork::player().get());
  PumpAll();
  RoomClient& c = JoinThird();
  ASSERT_NE(c.Target(id), nullptr);
  EXPECT_TRUE(c.Target(id)->hits.empty());
}

TEST_F(Room2, InstantiationIsCheckedOnReceipt) {
  // Key 0 holds the template name and key 7 the view id; these two are what the cases below vary.
  auto content = [](const char* name, int32_t id) {
    return Value(Hashtable{
        {Value(uint8_t{0}), Value(name)}, {Value(uint8_t{6}), Value(int32_t{0})}, {Value(uint8_t{7}), Value(id)}});
  };
  LogCapture log;
  // B is actor 2, so its ids lie between 2001 and 2999. Here 1500 / 1000 = 1 points to A, and 500
  // / 1000 = 0 points to the scene.
  ForgeFromB(DozEvent::Instantiation, content(kCube, 1500));     // in A's range
  ForgeFromB(DozEvent::Instantiation, content(kCube, 500));      // a scene id, not from the master
  ForgeFromB(DozEvent::Instantiation, content("Secret", 2001));  // not a networked template
  EXPECT_EQ(a->Object(1500), nullptr);
  EXPECT_EQ(a->Object(500), nullptr);
  EXPECT_EQ(a->Object(2001), nullptr);
  // The three refusals share sender 2 and event 202, so they add up to a single warning.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << "one warning per sender and kind";
  EXPECT_TRUE(log.Contains("Refused event 202 from actor 2"));

  ForgeFromB(DozEvent::Instantiation, content(kCube, 2001));
  EXPECT_NE(a->Object(2001), nullptr) << "B's own range is fine";
  // Same id again. The list holds one view afterwards, which also shows that none of the refused
  // ids above was registered.
  ForgeFromB(DozEvent::Instantiation, content(kCube, 2001));
  EXPECT_EQ(a->peer().photonViewList.size(), 1u) << "an id in use is refused";
}

TEST_F(Room2, DestructionByTheOwnerOnlyAndLateJoinersSeeNoDestroyedObject) {
  int32_t id = SpawnCubeOnA();
  LogCapture log;
  ForgeFromB(DozEvent::Destroy, Value(Hashtable{{Value(uint8_t{0}), Value(id)}}));
  // The world is stepped before the check so that a destruction still pending would show.
  a->world.Step();
  EXPECT_NE(a->Object(id), nullptr);
  EXPECT_TRUE(log.Contains("Refused event 204 from actor 2: sender is not the object's owner"));

  b->MakeCurrent();
  // Now through the facade, where B is turned down on its own side because it is neither the owner
  // nor the master client.
  DizuvoNetwork::Destroy(PhotonView::Find(id));
  EXPECT_TRUE(log.Contains("neither owner nor masterClient"));

  a->MakeCurrent();
  DizuvoNetwork::Destroy(PhotonView::Find(id));
  PumpAll();
  // Both worlds are stepped so that the destruction has taken effect before the lookups.
  a->world.Step();
  b->world.Step();
  EXPECT_EQ(a->Object(id), nullptr);
  EXPECT_EQ(b->Object(id), nullptr);
  RoomClient& c = JoinThird();
  EXPECT_EQ(c.Object(id), nullptr);
  // An empty cache means that the buffered instantiation was withdrawn as well, which is why C
  // does not build the cube.
  EXPECT_TRUE(server.cache().empty());
}

TEST_F(Room2, ViewIdExhaustionFailsCleanlyAndMissesAreNotCached) {
  a->MakeCurrent();
  // Marks 1001 to 1999 as taken, which is every sub id actor 1 has, so the next allocation finds
  // none.
  for (int sub = 1; sub < MAX_VIEW_IDS; ++sub) DizuvoNetwork::S().manuallyAllocatedViewIds.push_back(1000 + sub);
  LogCapture log;
  EXPECT_EQ(DizuvoNetwork::Instantiate(kCube, {}, engine::Quaternion::identity, 0), nullptr);
  EXPECT_EQ(DizuvoNetwork::AllocateViewID(), -1);
  EXPECT_TRUE(log.Contains("AllocateViewID() failed. User 1 is out of subIds, as all viewIDs are used."));
  PumpAll();
  EXPECT_TRUE(server.cache().empty()) << "nothing was sent";
  // Frees the ids again, so that a failure in the second half can only come from the template.
  DizuvoNetwork::S().manuallyAllocatedViewIds.clear();

  EXPECT_EQ(DizuvoNetwork::Instantiate("Later", {}, engine::Quaternion::identity, 0), nullptr);
  // Had the failed lookup been cached, the last Instantiate would still return null although the
  // template is registered by then.
  EXPECT_EQ(DizuvoNetwork::S().PrefabCache.count("Later"), 0u);
  engine::Templates::Register("Later", [](engine::SceneObject& root) { root.AddComponent<PhotonView>(); });
  EXPECT_NE(DizuvoNetwork::Instantiate("Later", {}, engine::Quaternion::identity, 0), nullptr);
}

TEST(ViewIds, RoundRobinAndSceneIds) {
  Client client;
  DizuvoNetwork::set_offlineMode(true);
  // The local player is actor 1 in the offline room, so its ids start at 1001.
  DizuvoNetwork::EnterOfflineRoom("r", nullptr, true);
  EXPECT_EQ(DizuvoNetwork::AllocateViewID(), 1001);
  EXPECT_EQ(DizuvoNetwork::AllocateViewID(), 1002);
  // Takes 1003 without going through the allocator, so the next allocation has to step over it.
  client.SpawnView(1003);
  EXPECT_EQ(DizuvoNetwork::AllocateViewID(), 1004) << "ids of registered views are skipped";
  // Scene ids belong to owner 0 and count separately from the player's: 1 here, then 2 and 3.
  EXPECT_EQ(DizuvoNetwork::AllocateSceneViewID(), 1);
  EXPECT_EQ(DizuvoNetwork::AllocateSceneViewIDs(2), (engine::IntArray{2, 3}));
  DizuvoNetwork::UnAllocateViewID(1001);
  // 1001 was given back, 1003 came from SpawnView, and the 2 and 3 handed out as an array are not
  // in this list.
  EXPECT_EQ(DizuvoNetwork::S().manuallyAllocatedViewIds, (std::vector<int32_t>{1002, 1004, 1}));
}

TEST(OfflineFacade, RoomsPlayedLocally) {
  Client client;
  auto& recorder = client.Recorder();
  DizuvoNetwork::set_offlineMode(true);
  // There is nothing to search offline, so a local room is entered and its callbacks have already
  // run when the call returns, with no pumping.
  EXPECT_TRUE(DizuvoNetwork::JoinRandomRoom());
  EXPECT_EQ(DizuvoNetwork::room()->Name(), "offline room");
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"OnCreatedRoom", "OnJoinedRoom"}));
  LogCapture log;
  // The client is still in the offline room, so a second room is refused until LeaveRoom is
  // called.
  EXPECT_FALSE(DizuvoNetwork::CreateRoom("x"));
  EXPECT_TRUE(log.Contains("CreateRoom failed. In offline mode you still have to leave a room to enter another."));
  EXPECT_TRUE(DizuvoNetwork::isMasterClient());
  EXPECT_TRUE(DizuvoNetwork::LeaveRoom());
  EXPECT_EQ(DizuvoNetwork::room(), nullptr);
  EXPECT_EQ(recorder.calls.back(), "OnLeftRoom");
  EXPECT_FALSE(DizuvoNetwork::ReJoinRoom("x"));
}

TEST(OnlineFacade, RoomOperationsNeedTheMasterServer) {
  Client client;
  LogCapture log;
  // A new client has not connected, so the state check fails before the room name matters.
  EXPECT_FALSE(DizuvoNetwork::JoinRoom("x"));
  EXPECT_TRUE(log.Contains("JoinRoom failed. Client is not on Master Server or not yet ready"));
  client.peer().ConnectAsSetup(*DizuvoNetwork::S()._offlineSettings);
  // Puts the peer on the master server by hand to get past the state check. The empty name is then
  // what fails, as the different log text shows.
  client.peer().Server = ServerConnection::MasterServer;
  EXPECT_FALSE(DizuvoNetwork::JoinOrCreateRoom("", nullptr, nullptr));
  EXPECT_TRUE(log.Contains("JoinOrCreateRoom failed. A roomname is required."));
}

TEST(FacadePlayers, ClearingAndRemovingCustomProperties) {
  Client client;
  PlayerPtr me = DizuvoNetwork::player();
  me->CustomProperties = Hashtable{{Value("a"), Value(1)}, {Value("b"), Value(2)}};
  auto& recorder = client.Recorder();
  // Null clears every custom property and raises the callback once.
  DizuvoNetwork::SetPlayerCustomProperties(nullptr);
  EXPECT_TRUE(me->CustomProperties.empty());
  ASSERT_EQ(recorder.Count("OnPhotonPlayerPropertiesChanged"), 1);
  me->CustomProperties = Hashtable{{Value("a"), Value(1)}};
  engine::StringArray none;
  // An empty key list removes all the properties, as null does above, but without a callback, so
  // the count stays at 1.
  DizuvoNetwork::RemovePlayerCustomProperties(&none);
  EXPECT_TRUE(me->CustomProperties.empty());
  EXPECT_EQ(recorder.Count("OnPhotonPlayerPropertiesChanged"), 1) << "removal is local only";
}

}  // namespace
}  // namespace vexel
