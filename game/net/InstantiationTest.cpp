// Networked instantiation and destruction on one client: the announced
// content, the pool, scene objects and a player's objects.
#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "game/net/NetTesting.h"

namespace vexel {
namespace {

using engine::Hashtable;
using engine::LogCapture;
using engine::Value;
using testing::Client;

// A peer that keeps what it raises.
class RaisingPeer : public NetworkingPeerBase {
 public:
  // Keeps each event in call order instead of sending it, and returns true so the caller goes on
  // as after a successful send. The unnamed flag is dropped, so tests can't check it.
  bool OpRaiseEvent(uint8_t code, const Value& content, bool, const RaiseEventOptions& options) override {
    raised.push_back({code, content, options});
    return true;
  }
  struct Raised {
    uint8_t code;
    Value content;
    RaiseEventOptions options;
  };
  std::vector<Raised> raised;
};

// Runs each test as the only player of an offline room, with the peer swapped for a RaisingPeer.
// The local actor is number 1, so the view ids it allocates start at 1001 (1 × 1000 + 1).
class Instantiation : public ::testing::Test {
 protected:
  // The raw pointer is taken before the move, which leaves `owned` empty. The peer goes in before
  // the room is entered, so that everything from then on runs through the recording one.
  void SetUp() override {
    auto owned = NetworkingPeerBase::Make<RaisingPeer>("me");
    peer = owned.get();
    DizuvoNetwork::S().SetPeer(std::move(owned));
    DizuvoNetwork::set_offlineMode(true);
    DizuvoNetwork::EnterOfflineRoom("r", nullptr, true);
    // Two views, one of them on an inactive child, which a search of active objects alone would
    // miss.
    engine::Templates::Register("Pair", [](engine::SceneObject& root) {
      root.AddComponent<PhotonView>();
      auto& child = engine::SceneObject::Create("child", &root.transform());
      child.SetActive(false);
      child.AddComponent<PhotonView>();
    });
    engine::Templates::Register("Single", [](engine::SceneObject& root) { root.AddComponent<PhotonView>(); });
  }
  // Usable only for events whose content is a Hashtable. An index beyond the raised events throws
  // from at(), which fails the test.
  const Hashtable& Content(size_t i) { return *peer->raised.at(i).content.TryGet<Hashtable>(); }

  Client client;
  RaisingPeer* peer = nullptr;
};

// A key is written only when its value differs from what the receiver would assume, so the absent
// keys matter as much as the present ones.
TEST_F(Instantiation, AnnouncedContentLeavesDefaultsOut) {
  engine::SceneObject* single = DizuvoNetwork::Instantiate("Single", {}, engine::Quaternion::identity, 0);
  ASSERT_NE(single, nullptr);
  const Hashtable& c = Content(0);
  EXPECT_EQ(peer->raised[0].code, DozEvent::Instantiation);
  EXPECT_EQ(peer->raised[0].options.CachingOption, EventCaching::AddToRoomCache);
  EXPECT_FALSE(c.Contains(Value(uint8_t{1}))) << "origin";
  EXPECT_FALSE(c.Contains(Value(uint8_t{2}))) << "identity";
  EXPECT_FALSE(c.Contains(Value(uint8_t{4}))) << "one view";
  EXPECT_EQ(c.Get(Value(uint8_t{7})), Value(int32_t{1001}));
  EXPECT_EQ(single->GetComponent<PhotonView>()->viewID(), 1001);

  // The second object continues the id count: the root gets 1002 and its child 1003. With more
  // than one view, key 4 carries the whole list.
  engine::SceneObject* pair = DizuvoNetwork::Instantiate("Pair", {1, 0, 0}, engine::Quaternion::identity, 0);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(Content(1).Get(Value(uint8_t{4})), Value(engine::IntArray{1002, 1003})) << "the inactive child counts";
  EXPECT_EQ(pair->GetComponentsInChildren<PhotonView>(true)[1]->viewID(), 1003);
  EXPECT_EQ(peer->GetPhotonView(1003)->gameObject().name(), "child");
}

// Takes one scene object through creation in the offline room and destruction in a joined one. Its
// view id is 1 because the room owns it: 0 × 1000 + 1.
TEST_F(Instantiation, SceneObjectsAreMasterOnlyAndTheirDestructionIsCachedGlobally) {
  engine::SceneObject* box = DizuvoNetwork::InstantiateSceneObject("Single", {}, engine::Quaternion::identity, 0);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetComponent<PhotonView>()->viewID(), 1);
  EXPECT_EQ(peer->raised[0].options.CachingOption, EventCaching::AddToRoomCacheGlobal);
  box->GetComponent<PhotonView>()->isRuntimeInstantiated = false;  // as if it came with the scene
  LogCapture log;
  // Drops the instantiation event, so that index 0 below is the first event of the destruction.
  peer->raised.clear();
  DizuvoNetwork::S().offlineModeRoom.reset();  // destruction reaches the network only in a room
  DizuvoNetwork::S().isOfflineMode = false;
  peer->ClientState = ClientStateValue::Joined;
  // Stands in for a room joined online. The base peer hides its room until IsLocalClientInside is
  // set, and naming actor 1 master gives the local client the right to destroy scene objects.
  auto room = std::make_shared<Room>("r", nullptr);
  room->IsLocalClientInside = true;
  room->SetMasterClientId(1);
  peer->SetCurrentRoom(room);
  DizuvoNetwork::Destroy(box);
  ASSERT_EQ(peer->raised.size(), 2u + 1u) << "cache removal, destroy, and our buffered RPCs of the view";
  EXPECT_EQ(peer->raised[0].options.CachingOption, EventCaching::RemoveFromRoomCache);
  EXPECT_EQ(peer->raised[1].code, DozEvent::Destroy);
  // The destroy event stays cached because later joiners would load the object with the scene and
  // have to be told that it is gone.
  EXPECT_EQ(peer->raised[1].options.CachingOption, EventCaching::AddToRoomCacheGlobal);
  EXPECT_TRUE(log.Contains("Destroying GO as global. ID: 1"));
}

TEST_F(Instantiation, DestroyingAPlayersObjectsLeavesNoViewOfTheirs) {
  DizuvoNetwork::Instantiate("Pair", {}, engine::Quaternion::identity, 0);
  // Id 9 is below 1000, so its creator is the room. Setting the owner to 1 by hand imitates a
  // scene object that a player has taken over, which has to survive that player's cleanup.
  PhotonView& scene = client.SpawnView(9);
  scene.ownerId = 1;
  peer->DestroyPlayerObjects(1, true);
  // Lets pending destruction finish before the registry is checked.
  client.world.Step();
  for (auto& [id, view] : peer->photonViewList) EXPECT_NE(view->ownerId, 1) << id;
  EXPECT_EQ(scene.ownerId, 0) << "falls back to its creator, the room";
  LogCapture log;
  // Owner 0 means the room, not a player, so the call is refused with a log entry.
  peer->DestroyPlayerObjects(0, true);
  EXPECT_TRUE(log.Contains("Failed to Destroy objects of playerId: 0"));
}

// A pool that knows one id, and records the view id each object has at the moment it is handed
// back.
class Pool : public IPunPrefabPool {
 public:
  // Counts refused requests too, since `made` goes up before the id is checked. The new view is
  // left without an id, for the network layer to assign. The rotation is ignored.
  engine::SceneObject* Instantiate(std::string_view id, const engine::Vector3& at, const engine::Quaternion&) override {
    ++made;
    if (id != "Single") return nullptr;
    auto& o = engine::SceneObject::Create("pooled");
    o.AddComponent<PhotonView>();
    o.transform().set_position(at);
    return &o;
  }
  // Deactivates the object instead of destroying it, so the test's pointers stay usable.
  void Destroy(engine::SceneObject& o) override {
    returned.push_back(o.GetComponent<PhotonView>()->viewID());
    o.SetActive(false);
  }
  int made = 0;
  std::vector<int32_t> returned;
};

TEST_F(Instantiation, PoolCopiesGetFreshViewsAndGoBackWithoutIds) {
  auto pool = std::make_shared<Pool>();
  DizuvoNetwork::set_PrefabPool(pool);
  engine::SceneObject* o = DizuvoNetwork::Instantiate("Single", {2, 0, 0}, engine::Quaternion::identity, 0);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->name(), "pooled");
  PhotonView& view = *o->GetComponent<PhotonView>();
  EXPECT_EQ(view.viewID(), 1001);
  EXPECT_TRUE(view.isRuntimeInstantiated);
  EXPECT_EQ(peer->GetPhotonView(1001), &view);
  DizuvoNetwork::Destroy(o);
  // The recorded 0 shows that the view lost its id before the pool got the object. A reused copy
  // therefore can't come back with a stale 1001.
  EXPECT_EQ(pool->returned, (std::vector<int32_t>{0}));
  EXPECT_EQ(peer->photonViewList.count(1001), 0u);
}

// Key 7 announces the single id 2001, but "Pair" has two views, so the ids can't be matched up.
// The second table lacks key 0, the template name. Both calls return null and log instead of
// throwing.
TEST_F(Instantiation, MismatchedViewCountsAreALoggedDrop) {
  Hashtable content{{Value(uint8_t{0}), Value("Pair")},
                    {Value(uint8_t{6}), Value(int32_t{0})},
                    {Value(uint8_t{7}), Value(int32_t{2001})}};
  LogCapture log;
  EXPECT_EQ(peer->DoInstantiate(content, nullptr, nullptr), nullptr);
  EXPECT_TRUE(
      log.Contains("Error in Instantiation! The resource's PhotonView count is not the same as in incoming data."));
  Hashtable noName{{Value(uint8_t{6}), Value(int32_t{0})}, {Value(uint8_t{7}), Value(int32_t{2001})}};
  EXPECT_EQ(peer->DoInstantiate(noName, nullptr, nullptr), nullptr);
  EXPECT_TRUE(log.Contains("Malformed instantiation"));
}

}  // namespace
}  // namespace vexel
