// The networked pick-up on two clients in the in-process room.
#include "game/net/PhotonItem.h"

#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "game/net/NetTesting.h"
#include "game/net/testing/FakeRoomPeer.h"
#include "game/net/testing/TwoClientRoom.h"

namespace vexel {
namespace {

constexpr const char* kItem = "NetMedkit";

// Records each user instead of having an effect, so tests can check both how often and on whom the
// item was used.
struct Medkit : engine::Behaviour, IUsableItem {
  void Use(Photon::NetComponent& character) override { users.push_back(&character); }
  std::vector<Photon::NetComponent*> users;
};

// One simulated player. Its methods call MakeCurrent first because the static network calls act on
// whichever client is current.
struct ItemClient : testing::Client {
  explicit ItemClient(testing::realtime::InProcessRoomServer& server) {
    engine::Templates::Register(kItem, [](engine::SceneObject& root) {
      root.AddComponent<PhotonView>();
      root.AddComponent<PhotonItem>();
      root.AddComponent<Medkit>();
    });
    DizuvoNetwork::S().networkedTemplates.insert(kItem);
    EXPECT_TRUE(DizuvoNetwork::ConnectUsingSettings(std::make_shared<testing::FakeRoomSettings>(server), "1"));
    Pump();
  }
  void Pump() {
    MakeCurrent();
    peer().UpdatePeer();
  }
  // This client's character: a view it owns.
  Photon::NetComponent& Character() {
    MakeCurrent();
    // Spawned on first use and then reused. The id is the actor number times 1000 plus 1, so actor
    // 2 gets view 2001.
    if (character == nullptr)
      character = SpawnView(peer().LocalPlayer->ID() * 1000 + 1, "character").GetComponent<testing::HitTarget>();
    return *character;
  }
  PhotonItem* Item(int32_t viewId) {
    MakeCurrent();
    PhotonView* v = PhotonView::Find(viewId);
    // Null means the view is gone from this client, which is how the tests see a removal.
    return v != nullptr ? v->GetComponent<PhotonItem>() : nullptr;
  }
  Photon::NetComponent* character = nullptr;
};

// Puts both clients in one room with a character each and one item that A instantiates and
// therefore owns.
class Pickup : public testing::TwoClientRoom<ItemClient> {
 protected:
  void SetUp() override {
    TwoClientRoom::SetUp();
    if (HasFatalFailure()) return;
    a->Character();
    b->Character();
    // Each client's local player is the character it owns.
    PhotonItem::localCharacter = [this]() -> Photon::NetComponent* {
      // The hook is static and shared by both clients, so it has to pick the character by the
      // client that is current at the call.
      return DizuvoNetwork::player()->ID() == a->peer().LocalPlayer->ID() ? a->character : b->character;
    };
    a->MakeCurrent();
    engine::SceneObject* item = DizuvoNetwork::Instantiate(kItem, {0, 0, 0}, engine::Quaternion::identity, 0);
    ASSERT_NE(item, nullptr);
    itemId = item->GetComponent<PhotonView>()->viewID();
    PumpAll();
    ASSERT_NE(b->Item(itemId), nullptr);
  }
  void TearDown() override {
    // The hook captures this fixture and must be cleared before the fixture is destroyed.
    PhotonItem::localCharacter = nullptr;
    TwoClientRoom::TearDown();
  }
  void PumpAll() override {
    // One exchange is not enough: B's touch must reach A, and A's removal must then travel back to
    // B. Several alternating rounds leave room for both.
    for (int round = 0; round < 4; ++round)
      for (ItemClient* c : {a.get(), b.get()}) {
        c->Pump();
        c->world.Step();
      }
  }
  static size_t Uses(PhotonItem* item) {
    return item != nullptr ? item->GetComponent<Medkit>()->users.size() : 0;
  }

  int32_t itemId = 0;
};

// Covers the path where the toucher and the owner differ: B applies the effect at once, and the
// object disappears only after messages are pumped.
TEST_F(Pickup, AnotherPlayersTouchAppliesThereAndTheOwnerRemovesIt) {
  PhotonItem* onB = b->Item(itemId);
  onB->OnTouch(b->Character());
  EXPECT_EQ(Uses(onB), 1u);
  EXPECT_EQ(onB->GetComponent<Medkit>()->users[0], b->character);
  // The object may still exist on B here, so it is the touched flag that blocks the second use.
  onB->OnTouch(b->Character());  // a second touch does nothing
  EXPECT_EQ(Uses(onB), 1u);
  PumpAll();
  EXPECT_EQ(a->Item(itemId), nullptr);  // the owner destroyed it for everybody
  EXPECT_EQ(b->Item(itemId), nullptr);
}

TEST_F(Pickup, TouchOfACharacterThisClientDoesNotOwnDoesNothing) {
  PhotonItem* onA = a->Item(itemId);
  // A copy of B's character in A's world: a view A does not own.
  engine::SceneObject& remote = a->world.Spawn("remote character");
  auto& view = remote.AddComponent<PhotonView>();
  // Numbered from B's actor, so A does not count it as its own; the final 2 keeps it apart from
  // B's real character, which ends in 1.
  view.set_viewID(b->peer().LocalPlayer->ID() * 1000 + 2);
  auto& character = remote.AddComponent<testing::HitTarget>();
  onA->OnTouch(character);
  EXPECT_FALSE(onA->touched());
  EXPECT_EQ(Uses(onA), 0u);
}

TEST_F(Pickup, OwnersTouchAppliesAndRemovesItForEverybody) {
  PhotonItem* onA = a->Item(itemId);
  // A is both toucher and owner, so its direct _Touch call already starts the removal, with no RPC
  // needed to reach the owner.
  onA->OnTouch(a->Character());
  EXPECT_EQ(Uses(onA), 1u);
  PumpAll();
  EXPECT_EQ(a->Item(itemId), nullptr);
  EXPECT_EQ(b->Item(itemId), nullptr);
}

}  // namespace
}  // namespace vexel
