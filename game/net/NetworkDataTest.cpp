// The records every peer fills, the peer core's actor table and view
// registry, and the settings assets.
#include <gtest/gtest.h>

#include "game/net/AuthenticationValues.h"
#include "game/net/NetTesting.h"
#include "game/net/RoomInfo.h"
#include "game/net/ServerSettings.h"

namespace vexel {
namespace {

using engine::Hashtable;
using engine::LogCapture;
using engine::Value;
using testing::Client;

// Before a room assigns a number, the local player is filed under -1. ChangeLocalID moves that
// entry to the new key, so the table still holds one player and not a stale second one.
TEST(PeerCore, FreshPeerHasTheLocalPlayerUnderMinusOne) {
  Client client;
  auto peer = NetworkingPeerBase::Make<NetworkingPeerBase>("me");
  ASSERT_EQ(peer->mActors.size(), 1u);
  EXPECT_EQ(peer->mActors.begin()->first, -1);
  EXPECT_EQ(peer->ClientState, ClientStateValue::PeerCreated);
  EXPECT_EQ(peer->LocalPlayer->NickName(), "me");
  peer->LocalPlayer->UserId = "u";
  // UserId is set beforehand to show that passing "-1" as the user id leaves the existing one in
  // place.
  peer->ChangeLocalID(1, "-1");
  ASSERT_EQ(peer->mActors.size(), 1u);
  EXPECT_EQ(peer->mActors.begin()->first, 1);
  EXPECT_EQ(peer->LocalPlayer->UserId, "u");
}

// The first player registered under a number wins. The test compares pointers, since both
// candidates have ID 2 and only identity tells them apart.
TEST(PeerCore, ActorTableKeepsTheFirstPlayerAndListsFollowRemovals) {
  Client client;
  auto peer = NetworkingPeerBase::Make<NetworkingPeerBase>("me");
  peer->ChangeLocalID(1, "-1");
  auto second = std::make_shared<PhotonPlayer>(false, 2, "b");
  peer->AddNewPlayer(2, second);
  LogCapture log;
  peer->AddNewPlayer(2, std::make_shared<PhotonPlayer>(false, 2, "c"));
  EXPECT_TRUE(log.Contains("Adding player twice: 2"));
  EXPECT_EQ(peer->mActors.at(2), second);
  // One list holds everyone, here actors 1 and 2; the other leaves out the local player.
  EXPECT_EQ(peer->mPlayerListCopy.size(), 2u);
  EXPECT_EQ(peer->mOtherPlayerListCopy.size(), 1u);
  peer->RemovePlayer(1, peer->LocalPlayer.get());
  EXPECT_EQ(peer->mPlayerListCopy.size(), 1u) << "the lists drop the local player too";
  EXPECT_EQ(peer->mPlayerListCopy[0], second);
}

// A room can be set before the client is inside it, but the getter returns null until
// IsLocalClientInside is true. The qualified calls bypass virtual dispatch, so the base behaviour
// is tested even if the client's peer overrides it.
TEST(PeerCore, BaseCurrentRoomOnlyWhileInside) {
  Client client;
  NetworkingPeerBase& peer = client.peer();
  auto room = std::make_shared<Room>("r", nullptr);
  peer.NetworkingPeerBase::SetCurrentRoom(room);
  EXPECT_EQ(peer.NetworkingPeerBase::CurrentRoom(), nullptr);
  room->IsLocalClientInside = true;
  EXPECT_EQ(peer.NetworkingPeerBase::CurrentRoom(), room.get());
}

// The later registration takes over the id, and the earlier object is removed rather than left
// without a registry entry.
TEST(PeerCore, DuplicateViewIdReplacesTheOldObject) {
  Client client;
  PhotonView& first = client.SpawnView(1005, "first");
  PhotonView& second = client.SpawnView(1005, "second");
  // Taken while the object is alive. After the step, `first` may dangle, whereas the Ref turns
  // false once its target is destroyed.
  engine::Ref<engine::SceneObject> firstObject = &first.gameObject();
  EXPECT_EQ(client.peer().GetPhotonView(1005), &second);
  client.world.Step();
  EXPECT_FALSE(firstObject) << "the old view's object is destroyed locally";
}

// The creator is the id divided by 1000, rounded down: 2005 gives actor 2, and 7 gives 0, the
// room. A view whose owner is absent falls to the master, so someone always controls it.
TEST(PeerCore, ViewIdRuleAndOwnership) {
  Client client;
  PhotonView& player = client.SpawnView(2005);
  PhotonView& scene = client.SpawnView(7);
  EXPECT_EQ(player.CreatorActorNr(), 2);
  EXPECT_EQ(player.ownerId, 2);
  EXPECT_TRUE(scene.isSceneView());
  DizuvoNetwork::set_offlineMode(true);  // offline the local client is the master
  EXPECT_TRUE(scene.isMine());
  EXPECT_TRUE(player.isMine()) << "owner 2 is not in the room: the master controls it";
}

// With actors 1, 4 and 7, the next after 1 is 4, the nearest higher number present, and after 7
// the search starts again at the lowest.
TEST(PhotonPlayerRecord, CachingTextFormsAndNextPlayer) {
  Client client;
  NetworkingPeerBase& peer = client.peer();
  peer.ChangeLocalID(1, "-1");
  for (int id : {4, 7}) peer.AddNewPlayer(id, std::make_shared<PhotonPlayer>(false, id, ""));
  EXPECT_EQ(PhotonPlayer::GetNextFor(7)->ID(), 1) << "wraps to the lowest number";
  EXPECT_EQ(PhotonPlayer::GetNextFor(1)->ID(), 4);

  PhotonPlayer& p = *peer.mActors.at(4);
  Hashtable update{{Value(ActorProperties::PlayerName), Value("Neo")},
                   {Value("a"), Value(int32_t{1})},
                   {Value(ActorProperties::IsInactive), Value(true)}};
  // Byte keys update the player's own fields and string keys go into CustomProperties. That is why
  // the map is empty once "a" is removed below, although name and inactivity came in the same
  // update.
  p.InternalCacheProperties(&update);
  EXPECT_EQ(p.NickName(), "Neo");
  EXPECT_TRUE(p.IsInactive);
  EXPECT_EQ(p.ToString(), "'Neo' (inactive)");
  // Without a nickname, the text falls back to the number, padded to two digits.
  EXPECT_EQ(peer.mActors.at(7)->ToString(), "#07 ");
  // A null value deletes its key instead of being stored as null.
  Hashtable remove{{Value("a"), Value()}};
  p.InternalCacheProperties(&remove);
  EXPECT_TRUE(p.CustomProperties.empty());
  LogCapture log;
  // This player was created as remote, so both changes are refused with a log entry, and its ID
  // stays 4.
  p.SetNickName("x");
  p.InternalChangeLocalID(9, "u");
  EXPECT_TRUE(log.Contains("Error: Cannot change the name of a remote player!"));
  EXPECT_TRUE(log.Contains("ERROR You should never change PhotonPlayer IDs!"));
  EXPECT_EQ(p.ID(), 4);

  // The table may hold the last reference to this player, so `p` must not be used afterwards. The
  // next call passes no player: the number is enough to remove one.
  peer.RemovePlayer(4, &p);
  peer.RemovePlayer(7, nullptr);
  EXPECT_EQ(PhotonPlayer::GetNextFor(1), nullptr) << "one actor: no next";
}

// Follows one room record from its options through a list update to a local setter.
TEST(RoomRecord, PropertiesSettersAndTextForm) {
  Client client;
  RoomOptions options;
  options.MaxPlayers = 8;
  options.CustomRoomProperties = Hashtable{{Value("m"), Value(int32_t{3})}};
  Room room("arena", &options);
  EXPECT_EQ(room.CustomProperties().Get(Value("m")), Value(int32_t{3}));
  EXPECT_EQ(room.ToString(), "Room: 'arena' visible,open 0/8 players.");

  Hashtable removed{{Value(GamePropertyKey::Removed), Value(true)},
                    {Value(GamePropertyKey::MaxPlayers), Value(uint8_t{2})}};
  // The flag wins over the rest of the update, so the limit stays at 8 even though the same table
  // says 2.
  room.InternalCacheProperties(&removed);
  EXPECT_TRUE(room.removedFromList);
  EXPECT_EQ(room.MaxPlayers(), 8) << "a removed entry ignores every other key";

  LogCapture log;
  // The limit has to fit in a byte, so 300 is cut to 255. The record takes that value although the
  // client isn't in the room, which is why two messages are logged.
  room.SetMaxPlayers(300);
  EXPECT_EQ(room.MaxPlayers(), 255);
  EXPECT_TRUE(log.Contains("Can't set Room.MaxPlayers to: 300. Using max value: 255."));
  EXPECT_TRUE(log.Contains("Can't set MaxPlayers when not in that room."));
}

// Values are percent-encoded before they are joined. A raw "&" in "x&y" would otherwise read as
// the start of another parameter.
TEST(Records, AuthenticationAndFriendTexts) {
  AuthenticationValues auth("u1");
  auth.AddAuthParameter("id", "a b");
  auth.AddAuthParameter("token", "x&y");
  EXPECT_EQ(auth.AuthGetParameters, "id=a%20b&token=x%26y");
  auth.Token = "secret";
  // The text says only that a token exists; "secret" itself must not reach a log.
  EXPECT_EQ(auth.ToString(),
            "AuthenticationValues UserId: u1, GetParameters: id=a%20b&token=x%26y Token available: True");
  // Empty post data is stored as null, the same as none at all.
  auth.SetAuthPostData(std::string());
  EXPECT_TRUE(auth.AuthPostData.IsNull());
  // For an online friend, a non-empty room means playing, and an empty one means on the master
  // server.
  EXPECT_EQ((FriendInfo{"f", true, "R"}).ToString(), "f\t is: playing");
  EXPECT_EQ((FriendInfo{"f", true, ""}).ToString(), "f\t is: on master");
  EXPECT_EQ(TypedLobby::Default.ToString(), "lobby ''[Default]");
}

// Offline settings are the same for every region and return themselves. The cloud settings return
// a new object per call, so changing one result can't affect another.
TEST(Settings, RegionSettingsAndAppIds) {
  Client client;
  auto offline = DizuvoNetwork::S()._offlineSettings;
  EXPECT_EQ(offline->GetRegionSettings(CloudRegionCode::us), offline);
  auto pun = std::make_shared<PUNServerSettings>();
  pun->HostType = HostingOption::BestRegion;
  auto a = std::dynamic_pointer_cast<PUNServerSettings>(pun->GetRegionSettings(CloudRegionCode::jp));
  auto b = pun->GetRegionSettings(CloudRegionCode::jp);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->PreferredRegion, CloudRegionCode::jp);
  // Asking for a specific region replaces BestRegion with PhotonCloud; otherwise the choice of jp
  // would be left to the best-region search.
  EXPECT_EQ(a->HostType, HostingOption::PhotonCloud);
  // With a null application id, "master" is filled in.
  pun->UseMyServer("127.0.0.1", 5055, nullptr);
  EXPECT_EQ(pun->AppID, "master");
  EXPECT_EQ(pun->ToString(), "ServerSettings: SelfHosted 127.0.0.1");
  EXPECT_TRUE(PUNServerSettings::IsAppId("0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d"));
  EXPECT_FALSE(PUNServerSettings::IsAppId("not-a-guid"));
  EXPECT_EQ(ParseCloudRegion("EU"), CloudRegionCode::eu);
  EXPECT_EQ(ParseCloudRegion("mars"), CloudRegionCode::none);
}

}  // namespace
}  // namespace vexel
