// Two clients in one room of the room server on 127.0.0.1, each with its own
// player character, the first also running a bot: the roles, the state stream
// between them, who may respawn, restart and teleport a character, and the
// weapon slots as the other client and a rejoin see them.
#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/app/AssetBundle4.h"
#include "game/app/PhotonPrefabPool.h"
#include "game/app/PlayerConfig.h"
#include "game/app/VexelInput.h"
#include "game/combat/BulletScript.h"
#include "game/combat/WeaponBomb.h"
#include "game/data/GameParamsScript.h"
#include "game/data/PlayerSettings.h"
#include "game/data/WSkinDescObj.h"
#include "game/player/FPSCamera.h"
#include "game/player/testing/PlayerTesting.h"
#include "game/world/WeaponModelParts.h"

namespace vexel {
namespace {

using engine::Value;
using engine::Vector3;

using namespace player_testing;

// Drives two clients through real messages and compares a character on its owner's client with its
// copy on the other. A test typically makes one client current, acts on its character, then pumps
// both until the copy shows the result; a refusal is checked by pumping for a set time and finding
// the old state. The later fixtures build on each other: Shots puts a rifle with fixed numbers
// into Alice's hands, and Aiming adds a profile to that. Pumping changes which client is current,
// so a test has to call MakeCurrent again before it acts for a given one.
TEST_F(CharactersOnTheRoomServer, EachClientKnowsItsPlayerItsBotAndTheCopies) {
  struct Role {
    PlayerScript* character;
    int type, viewType;
    // `brain` tells whether localBot must be set: the client that owns the bot has it, the copy of
    // the same bot on the other client must not.
    bool bot, brain;
  };
  const Role roles[] = {
      {alice, 0, 0, false, false},        // the local player
      {bot, 1, 0, true, true},            // an own bot: driven by its brain
      {a->Copy(bobId), 1, 1, false, false},  // a copy of the other's player
      {b->Copy(aliceId), 1, 1, false, false},
      {b->Copy(botId), 1, 1, true, false},   // a copy of the other's bot
  };
  for (const Role& r : roles) {
    ASSERT_NE(r.character, nullptr);
    EXPECT_EQ(r.character->type, r.type) << r.character->onlineId;
    EXPECT_EQ(r.character->viewType, r.viewType) << r.character->onlineId;
    EXPECT_EQ(r.character->bot, r.bot) << r.character->onlineId;
    EXPECT_EQ(r.character->localBot != nullptr, r.brain) << r.character->onlineId;
  }
  // Both clients run in one process, so the static PlayerScript::local can hold just one of the
  // two players, while each battle keeps its own.
  EXPECT_EQ(a->battle.local, alice);
  EXPECT_EQ(PlayerScript::local.get(), bobs) << "the last started local player";
}

// A character removed over the network is not kept in the networked-object
// pool: the next one the pool gives is the new owner's alone.
TEST_F(CharactersOnTheRoomServer, ACharacterFromThePoolAfterARemovalBelongsToItsNewOwnerOnly) {
  a->MakeCurrent();
  // The pool is put in for this test alone; the last two lines take it out of the network again
  // and forget the instance.
  PhotonPrefabPool::ForgetInstance();
  DizuvoNetwork::set_PrefabPool(PhotonPrefabPool::CreateInstance());
  auto first = std::make_shared<PhotonPlayer>(false, -8, "Bot8");
  auto second = std::make_shared<PhotonPlayer>(false, -9, "Bot9");
  a->battle.bots["8"] = first;
  a->battle.bots["9"] = second;
  // The second value is the key under which the bot's record was put into battle.bots, and it
  // decides the owner: "8" must lead to Bot8 and "9" to Bot9.
  const engine::ValueArray firstData{Value(int32_t{1}), Value(std::string("8")), Value(std::string("Bot8"))};
  const engine::ValueArray secondData{Value(int32_t{1}), Value(std::string("9")), Value(std::string("Bot9"))};
  // Compares by address. The character is cast to engine::Object first because the handle holds a
  // pointer of that base type, and an empty handle counts as no reference.
  auto refersTo = [](const PhotonPlayer& record, const PlayerScript* character) {
    const engine::ObjectHandle h = record.TagObject.AsObject();
    return character != nullptr && h && h->object == static_cast<const engine::Object*>(character);
  };

  PlayerScript* removed = a->Spawn({8, 1, 8}, &firstData);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->owner(), first);
  EXPECT_TRUE(refersTo(*first, removed));
  DizuvoNetwork::Destroy(&removed->gameObject());
  a->Frame();
  a->Frame();  // the pool takes back what it keeps a frame later

  // Same place and same kind of data, only the bot differs, so a character that kept anything of
  // its former life would still name the first record as its owner.
  PlayerScript* next = a->Spawn({8, 1, 8}, &secondData);
  ASSERT_NE(next, nullptr);
  a->Frame();
  EXPECT_EQ(next->owner(), second);
  EXPECT_TRUE(next->bot);
  EXPECT_TRUE(refersTo(*second, next));
  // An empty handle and a handle whose object is gone both count as referring to nothing.
  EXPECT_FALSE(first->TagObject.AsObject() && first->TagObject.AsObject()->object != nullptr)
      << "the old record refers to no character";
  DizuvoNetwork::set_PrefabPool(nullptr);
  PhotonPrefabPool::ForgetInstance();
}

// The owner's fields are written directly and read off the copy, so the test sees what the stream
// does to a value and not what the movement code makes of it.
TEST_F(CharactersOnTheRoomServer, TheStreamCarriesAnglesSpeedAndKeepAlive) {
  PlayerScript* copy = b->Copy(aliceId);
  a->MakeCurrent();
  alice->set_enabled(false);  // its input and movement steps would overwrite what the test writes
  // The angles arrive as whole degrees: 10.5 as 10 and -89.6 as -90. A yaw of 40000 comes out as
  // 40000 - 65536 = -25536, as it does in a signed 16-bit number.
  struct Case {
    float yaw, pitch;
    float yawRead, pitchRead;
  } cases[] = {{10.5f, -89.6f, 10, -90}, {40000.0f, 90.0f, -25536, 90}};
  for (const Case& c : cases) {
    alice->rotationYmouseX = c.yaw;
    alice->rotationXmouseY = c.pitch;
    // An exact comparison works here because the expected values are whole numbers, which a float
    // of this size holds without error.
    EXPECT_TRUE(PumpUntil([&] { return copy->rotationYmouseX == c.yawRead && copy->rotationXmouseY == c.pitchRead; }))
        << c.yaw << " arrived as " << copy->rotationYmouseX << ", " << copy->rotationXmouseY;
  }
  // A copy that stood still may start at half its walking speed.
  alice->moveDir = {0, 0, 12};
  // The wait ends as soon as the copy moves at all, so the next check sees the speed it starts
  // with and not one it may reach later.
  ASSERT_TRUE(PumpUntil([&] { return copy->moveDir.z > 0.01f; }));
  EXPECT_NEAR(copy->moveDir.z, 2.95f, 1e-3f);

  // Standing still, the owner still sends every 2 s of game time.
  alice->moveDir = Vector3::zero;
  // Lets the records of the stop itself arrive first, so that the time read below is taken after
  // them and the next late update can come from the keep-alive.
  PumpFor(300);
  b->MakeCurrent();
  const float since = copy->lastUpdateTime;
  // 1.5 s is less than the 2 s period, so one keep-alive is enough to pass, while a leftover
  // record of the stop would come too early to count.
  EXPECT_TRUE(PumpUntil([&] { return copy->lastUpdateTime > since + 1.5f; }));
  EXPECT_GT(copy->lagBufferCnt, 0);
}

TEST_F(CharactersOnTheRoomServer, ARespawnIsAppliedOnceOnTheOwnerAndAForgedOneIsDropped) {
  int applied = 0;
  alice->OnRespawnEvent.push_back([&] { ++applied; });
  a->MakeCurrent();
  alice->Respawn();
  EXPECT_EQ(applied, 1) << "at once, on the owner";
  EXPECT_EQ(alice->transform().position(), a->mode.place);
  // Added after the local respawn, so it counts just what comes later: the echo of the owner's own
  // message and the forged one must both leave it at 0.
  int again = 0;
  alice->OnRespawnEvent.push_back([&] { ++again; });
  PlayerScript* copy = b->Copy(aliceId);
  // Waits for both ends: the stamp shows that the echo came back to the owner, the position that
  // the copy took the respawn.
  ASSERT_TRUE(PumpUntil([&] { return alice->respawnTimeStamp > 0 && copy->correctPlayerPos == a->mode.place; }));
  EXPECT_EQ(again, 0) << "the echo only stamps";

  // The yaw of 10 is within range, so the sender, who does not own Alice, is the reason left for
  // refusing this one.
  b->SendOn(aliceId, "_Respawn", {Value(Vector3{50, 1, 50}), Value(10.0f)});
  PumpFor(400);
  a->MakeCurrent();
  EXPECT_NE(alice->transform().position(), (Vector3{50, 1, 50}));
  EXPECT_EQ(again, 0);
  EXPECT_TRUE(log.Contains("_Respawn")) << "a refusal is logged";

  // A yaw out of 0..360 is refused even from the owner.
  a->SendOn(aliceId, "_Respawn", {Value(Vector3{8, 1, 8}), Value(400.0f)});
  PumpFor(300);
  b->MakeCurrent();
  // Checked on the receiving client: the sender owns the character this time, so the bad yaw has
  // to be caught where the message arrives.
  EXPECT_NE(copy->correctPlayerPos, (Vector3{8, 1, 8}));
}

// The same message is sent twice from the first client. While battle.restart is false on Bob's
// client it is treated like any stranger's call and dropped; once the flag is set there, it moves
// him.
TEST_F(CharactersOnTheRoomServer, OnlyTheMasterRestartsAnothersCharacterAndOnlyBetweenRounds) {
  const Vector3 start{12, 1, 12};
  a->SendOn(bobId, "_Restart", {Value(start), Value(0.0f)});
  PumpFor(400);
  b->MakeCurrent();
  EXPECT_NE(bobs->transform().position(), start);
  EXPECT_TRUE(log.Contains("dropped: not its owner"));

  b->battle.restart = true;
  a->SendOn(bobId, "_Restart", {Value(start), Value(0.0f)});
  // Pumping may leave the other client current, so the condition selects Bob's client again before
  // it reads his transform.
  EXPECT_TRUE(PumpUntil([&] {
    b->MakeCurrent();
    return bobs->transform().position() == start;
  }));
}

// The owner respawns its living character at a round's start; this client
// may have begun the round a moment before that respawn comes.
TEST_F(CharactersOnTheRoomServer, ARoundStartRespawnThatComesJustAfterThisClientsRestartIsApplied) {
  PlayerScript* copy = b->Copy(aliceId);
  // Waits until the copy has taken at least one stream record, so that the respawn below meets a
  // copy already known to be living.
  ASSERT_TRUE(PumpUntil([&] { return copy->lagBufferCnt > 0; }));
  b->battle.restart = true;
  PumpFor(100);
  // The flag is down again before the owner's message is sent, so it is the recent restart, and
  // not the flag itself, that has to let the respawn through.
  b->battle.restart = false;
  // Emptied so that the last check sees only what this respawn caused.
  log.Clear();
  a->MakeCurrent();
  alice->Respawn();
  EXPECT_TRUE(PumpUntil([&] {
    b->MakeCurrent();
    return copy->correctPlayerPos == a->mode.place;
  }));
  EXPECT_FALSE(log.Contains("a respawn of a living character"));
}

// A round that restarts the match respawns the living, each of its owner's
// restart requests again; the living copy's stream read in between is no
// reason to refuse the owner's respawn of it.
TEST_F(CharactersOnTheRoomServer, ARestartedMatchsRespawnsAreAppliedThoughTheLivingCopysStreamCameFirst) {
  PlayerScript* copy = b->Copy(aliceId);
  ASSERT_TRUE(PumpUntil([&] { return copy->lagBufferCnt > 0; }));
  for (int request = 0; request < 2; ++request) {
    SCOPED_TRACE(request);
    b->MakeCurrent();
    // Noted while the receiving client is current, since that is where the respawn is judged, and
    // noted again for each request.
    PlayerScript::NoteRoundStart();
    a->MakeCurrent();
    // Each request uses a place of its own, z = 20 and then z = 22, so that the copy reaching it
    // proves a stream record sent after this request and not one left from the last.
    alice->transform().set_position(Vector3{20, 1, 20 + 2.0f * request});
    ASSERT_TRUE(PumpUntil([&] { return copy->correctPlayerPos == alice->transform().position(); }))
        << "the living copy's stream comes before the owner's respawn";
    log.Clear();
    a->MakeCurrent();
    alice->Respawn();
    EXPECT_TRUE(PumpUntil([&] {
      b->MakeCurrent();
      return copy->correctPlayerPos == a->mode.place;
    }));
    EXPECT_FALSE(log.Contains("a respawn of a living character"));
  }
}

// The same call is made twice and only the game type differs, so the refusal of the first one
// cannot come from the place or the angles.
TEST_F(CharactersOnTheRoomServer, ATeleportMovesACharacterOnlyInBunnyHop) {
  const Vector3 to{30, 2, 30};
  b->MakeCurrent();
  bobs->Teleport(to, {0, 45, 0});
  PumpFor(300);
  b->MakeCurrent();
  EXPECT_NE(bobs->transform().position(), to);

  // Set on both clients, since each has a battle of its own and the character's message passes
  // from one to the other.
  a->battle.type = b->battle.type = GameType::bunnyhop;
  b->MakeCurrent();
  bobs->Teleport(to, {0, 45, 0});
  EXPECT_TRUE(PumpUntil([&] {
    b->MakeCurrent();
    return bobs->transform().position() == to;
  }));
}

TEST_F(CharactersOnTheRoomServer, PropertiesGoOutOnceAndCopiesReadThem) {
  testing::CallbackRecorder* seen = nullptr;
  b->MakeCurrent();
  // The recorder belongs to the receiving client, so its count rises only with properties that
  // have crossed the server.
  seen = &b->Recorder();
  a->MakeCurrent();
  alice->facts.team = 1;
  alice->facts.points = 30;
  alice->SynhronizePlayer();
  ASSERT_TRUE(PumpUntil([&] { return seen->Count("OnPhotonPlayerPropertiesChanged") >= 1; }));
  const int before = seen->Count("OnPhotonPlayerPropertiesChanged");
  a->MakeCurrent();
  alice->SynhronizePlayer();
  PumpFor(400);
  EXPECT_EQ(seen->Count("OnPhotonPlayerPropertiesChanged"), before) << "nothing new, nothing sent";

  PlayerScript* copy = b->Copy(aliceId);
  ASSERT_NE(copy->textGO(), nullptr) << "the built-in character's name plate";
  const TextMesh& text = *copy->textGO();
  // Team and points are taken from the player's properties, which the wait above has already
  // brought to this client.
  copy->_ReadSynhronizePlayer(nullptr);
  EXPECT_EQ(copy->facts.team, 1);
  EXPECT_EQ(copy->facts.points, 30);
  // Two empty strings would pass the comparison below, so the plate is first checked to hold some
  // text.
  EXPECT_FALSE(text.text.empty());
  EXPECT_EQ(text.text, copy->playerName()) << "the name plate shows the player's name";

  // A rejoin takes the published team back and shows it on the HUD's team bar.
  a->MakeCurrent();
  a->battle.rejoining = true;
  a->hud.teams.clear();
  // With `rejoining` set the call works the other way round: the local -1 gives way to the team 1
  // published above.
  alice->facts.team = -1;
  alice->SynhronizePlayer();
  a->battle.rejoining = false;
  EXPECT_EQ(alice->facts.team, 1);
  EXPECT_EQ(a->hud.teams, (std::vector<int32_t>{1}));
}

// Follows one slot through its life: the rifle is picked up into slot 0, the pistol replaces it in
// the hand, and choosing slot 0 again must bring back the stored setup and ammunition. Setups are
// compared as whole strings, so a change in one part other than the skin is noticed too.
TEST_F(ArmedCharacters, APickedUpWeaponKeepsItsSetupAndEachChangeReachesTheCopy) {
  a->MakeCurrent();
  // Picked up (not the profile's) with skin 4, then a pistol of the profile.
  alice->GetNewWeapon(kRifle, 60, 30, std::vector<int>{4, -1, -1, -1, -1, -1, -1}, false, false, true);
  ASSERT_NE(alice->currentWeapon(), nullptr);
  // Remembered while the rifle is in the hand; after the pistol, this same string has to come back
  // on both clients.
  const std::string picked = alice->currentWeaponSetup();
  EXPECT_EQ(alice->currentWeapon()->currentWeaponSkin(), 4);
  EXPECT_FALSE(alice->currentWeapon()->isLocal);
  PlayerScript* copy = b->Copy(aliceId);
  ASSERT_TRUE(PumpUntil([&] { return copy->heldWeaponId() == kRifle; }));
  ASSERT_NE(copy->currentWeapon(), nullptr);
  EXPECT_EQ(copy->currentWeaponSetup(), picked);
  EXPECT_EQ(copy->currentWeapon()->currentWeaponSkin(), 4);

  a->MakeCurrent();
  alice->GetNewWeapon(kPistol, 20, 10, std::vector<int>{-1, -1, -1, -1, -1, -1, -1}, false, true, true);
  ASSERT_TRUE(PumpUntil([&] { return copy->heldWeaponId() == kPistol; }));
  // Back to the picked-up slot: its setup, not a fresh one.
  a->MakeCurrent();
  alice->ChoseFastInventar(0);
  EXPECT_EQ(alice->currentWeaponSetup(), picked);
  EXPECT_EQ(alice->currentWeapon()->bullets, 60);
  ASSERT_TRUE(PumpUntil([&] { return copy->heldWeaponId() == kRifle; }));
  EXPECT_EQ(copy->currentWeaponSetup(), picked);
}

// Pumping both clients leaves the last one's world current; a weapon given to
// Alice then must still be built in her world, under her, or freeing her
// world corrupts memory (the teardown frees Alice's world first).
TEST_F(ArmedCharacters, AWeaponGivenWhileAnotherClientsWorldIsCurrentIsBuiltInTheCharactersWorld) {
  a->MakeCurrent();
  alice->GetNewWeapon(kRifle, 60, 30, std::vector<int>{-1, -1, -1, -1, -1, -1, -1}, false, false, true);
  b->MakeCurrent();
  // Counted while Bob's client is current and before Alice gets her weapons, so a rise means that
  // one of her objects was created in his world.
  const size_t bobsObjects = b->world.world().objectCount();
  // First the weapon she already holds, then a new one, so that both cases run while Bob's world
  // is current.
  alice->GetNewWeapon(kRifle, 60, 30, std::vector<int>{-1, -1, -1, -1, -1, -1, -1}, false, false, true);
  alice->GetNewWeapon(kPistol, 20, 10, std::vector<int>{-1, -1, -1, -1, -1, -1, -1}, false, true, true);
  EXPECT_EQ(b->world.world().objectCount(), bobsObjects) << "nothing of Alice's in Bob's world";
  ASSERT_NE(alice->currentWeapon(), nullptr);
  EXPECT_TRUE(alice->currentWeapon()->transform().IsChildOf(alice->transform()));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "another world"));
  // Steps both worlds once more before the teardown, so that an object tied to the wrong world
  // would be met while it runs.
  PumpFor(100);
}

TEST_F(ArmedCharacters, TheRejoinSnapshotGivesBackSlotsAmmunitionAndSetups) {
  a->MakeCurrent();
  // 60 and 25 must come back below as `bullets`, the reserve, and `clips`, the magazine. 25 is
  // short of the 30 that a reload gives, so a magazine refilled by mistake would show.
  alice->GetNewWeapon(kRifle, 60, 25, std::vector<int>{4, -1, -1, -1, -1, -1, -1}, false, false, true);
  alice->GetNewWeapon(kPistol, 20, 10, std::vector<int>{-1, -1, -1, -1, -1, -1, -1}, false, true, true);
  // The rifle's setup is read from its slot, because the pistol is in the hand now and
  // currentWeaponSetup() would describe that.
  const std::string picked = alice->_weaponPickup.at(0);
  PhotonStream out(true, {});
  alice->OnReconnectSerialize(out);

  // The snapshot crosses to the other client, whose new character of the
  // same player takes it back.
  b->MakeCurrent();
  auto& o = b->world.Spawn("rejoined");
  auto& view = o.AddComponent<PhotonView>();
  PlayerScript& rejoined = o.AddComponent<PlayerScript>();
  view.ObservedComponents.emplace_back(&rejoined);
  // OnReconnectSerialize both writes and reads, depending on the stream: `true` above made a
  // writing one, `false` makes a reading one over the values just written. Both directions must
  // therefore handle the fields in the same order.
  PhotonStream in(false, out.ToArray());
  rejoined.OnReconnectSerialize(in);
  EXPECT_EQ(rejoined.fastInventar()[0], (FastInventar{InventarType::weapons, kRifle}));
  EXPECT_EQ(rejoined.fastInventar()[1], (FastInventar{InventarType::weapons, kPistol}));
  // Slot 1 was in the hand when the snapshot was written, so the pistol is the one held after
  // reading.
  EXPECT_EQ(rejoined.ChosenFastInventar(), 1);
  // The rifle was not in the hand on either side, so choosing it now proves that its ammunition
  // and setup were kept with the slot.
  rejoined.ChoseFastInventar(0);
  ASSERT_NE(rejoined.currentWeapon(), nullptr);
  EXPECT_EQ(rejoined.currentWeapon()->bullets, 60);
  EXPECT_EQ(rejoined.currentWeapon()->clips, 25);
  EXPECT_EQ(rejoined.currentWeaponSetup(), picked);
}

// A bot's weapon is read from its player property "@w", which holds either a number, taken as a
// weapon id, or a string, taken as a setup code. Each case spawns a new bot under an id of its
// own, 21, 22 and 23, so that nothing left from an earlier case can answer for it.
TEST_F(ArmedCharacters, ABotsCopyHoldsTheWeaponItsPlayerKeyNames) {
  struct Case {
    Value w;
    int32_t held;
  } cases[] = {
      {Value(int32_t{kRifle}), kRifle},  // the brain's bare weapon id: that weapon, no setup
      {Value(int32_t{99}), -1},          // not a catalogue weapon
      {Value(std::string("e;-1;0;0;0;0;0;0;")), kRifle},  // a setup code
  };
  int index = 20;
  for (const Case& c : cases) {
    const std::string id = std::to_string(++index);
    // Each client gets its own record, with the property already set, before the character is
    // spawned; the id in the spawn data then finds it on either side.
    for (Player* p : {a.get(), b.get()}) {
      auto botPlayer = std::make_shared<PhotonPlayer>(false, -index, "Bot" + id);
      botPlayer->CustomProperties.Set(Value("@w"), c.w);
      p->battle.bots[id] = botPlayer;
    }
    const engine::ValueArray data{Value(int32_t{1}), Value(id), Value("Bot" + id)};
    PlayerScript* own = a->Spawn({4, 1, 8}, &data);
    ASSERT_NE(own, nullptr);
    const int32_t viewId = own->photonView()->viewID();
    ASSERT_TRUE(PumpUntil([&] { return b->Copy(viewId) != nullptr; }));
    // The copy may have appeared just as the wait ended, so it gets one more frame before its
    // weapon is read.
    b->Frame();
    PlayerScript* copy = b->Copy(viewId);
    EXPECT_EQ(copy->heldWeaponId(), c.held) << c.w.ToString();
    if (c.held == kRifle) {
      ASSERT_NE(copy->currentWeapon(), nullptr);
      EXPECT_EQ(copy->currentWeapon()->currentWeaponSkin(), -1);
    }
  }
}

// The string from cachedStr() serves as the record of the last dressing, in the order skin, team,
// clothes: "1;0;-1;0" is skin 1, team 0 and the clothes "-1;0". One comparison thus covers all
// three, and an unchanged string shows that a call was refused.
TEST_F(ArmedCharacters, TheOwnerPublishesItsTeamAndEveryCopyIsDressedByIt) {
  catalogue->skins.clear();
  catalogue->dressItems.clear();
  // Two skins and two clothes, so that indexes 0 and 1 exist and the 7 and 9 used further down do
  // not.
  for (int i = 0; i < 2; ++i) catalogue->skins.push_back(std::make_shared<SkinDescObj>());
  for (int i = 0; i < 2; ++i) {
    auto d = std::make_shared<DressDescObj>();
    d->id = i;
    catalogue->dressItems.push_back(d);
  }
  testing::CallbackRecorder& seen = b->Recorder();
  // Adds a DressScript if the character was built without one, so that it can be dressed and read
  // in the same way whatever its template holds.
  auto dressOf = [](PlayerScript* p) -> DressScript& {
    DressScript* d = p->gameObject().GetComponent<DressScript>();
    return d != nullptr ? *d : p->gameObject().AddComponent<DressScript>();
  };
  PlayerScript* aliceThere = b->Copy(aliceId);
  PlayerScript* bobHere = a->Copy(bobId);
  // Called for its side effect: the component has to be there before the first dressing, not just
  // when the result is read.
  for (PlayerScript* p : {alice, aliceThere, bobHere}) dressOf(p);

  // A team outside 0..2 is stored and nothing else.
  a->MakeCurrent();
  // The base for the counts that follow: the refused team must leave it as it is, and the two
  // accepted calls must raise it by two.
  const int before = seen.Count("OnPhotonPlayerPropertiesChanged");
  alice->SetTeam(5);
  EXPECT_EQ(alice->getTeam(), 5);
  PumpFor(300);
  EXPECT_EQ(seen.Count("OnPhotonPlayerPropertiesChanged"), before);
  EXPECT_TRUE(a->hud.teams.empty());

  // The owner publishes "t" at every call; a copy's team is its own business.
  a->MakeCurrent();
  // The same team twice must give two updates and two HUD entries, whereas SynhronizePlayer stays
  // silent when nothing has changed.
  alice->SetTeam(1);
  alice->SetTeam(1);
  EXPECT_TRUE(PumpUntil([&] { return seen.Count("OnPhotonPlayerPropertiesChanged") >= before + 2; }));
  EXPECT_EQ(a->hud.teams, (std::vector<int32_t>{1, 1}));
  const int published = seen.Count("OnPhotonPlayerPropertiesChanged");
  a->MakeCurrent();
  bobHere->SetTeam(1);
  EXPECT_EQ(dressOf(bobHere).cachedStr(), "0;1;") << "a copy is dressed again with its team";
  PumpFor(300);
  EXPECT_EQ(seen.Count("OnPhotonPlayerPropertiesChanged"), published) << "a copy sends nothing";
  b->MakeCurrent();
  aliceThere->_ReadSynhronizePlayer(nullptr);
  EXPECT_EQ(aliceThere->getTeam(), 1);

  // Without a team, a copy dresses as team 0 and the local player as -1.
  a->MakeCurrent();
  // The second number shows the team used: a stored -1 turns into 0 for the copy, giving
  // "1;0;-1;0", but stays -1 for Alice on her own client, giving "1;-1;".
  bobHere->facts.team = -1;
  bobHere->_PlayerDressSkin(1, "-1;0", PhotonMessageInfo{});
  EXPECT_EQ(dressOf(bobHere).cachedStr(), "1;0;-1;0");
  alice->facts.team = -1;
  alice->_PlayerDressSkin(1, "", PhotonMessageInfo{});
  EXPECT_EQ(dressOf(alice).cachedStr(), "1;-1;");
  // Back to team 1, so that an accepted call below would give exactly the skin, ";1;" and the
  // clothes that the loop compares with.
  alice->facts.team = 1;

  // Only the owner dresses its character, and only with skins and clothes that exist.
  struct Forged {
    Player* from;
    int32_t skin;
    std::string clothes;
  };
  // One reason to refuse per row: a sender who is not the owner, a skin that does not exist, a
  // piece of clothing that does not exist, a list of nine entries, and an entry that is not a
  // number.
  for (const Forged& f : {Forged{b.get(), 1, "-1;1"}, Forged{a.get(), 7, "-1;1"}, Forged{a.get(), 1, "-1;9"},
                          Forged{a.get(), 1, "-1;1;-1;-1;-1;-1;-1;-1;-1"}, Forged{a.get(), 1, "-1;x"}}) {
    f.from->MakeCurrent();
    PhotonView::Find(aliceId)->RPC("_PlayerDressSkin", PhotonTargets::All, {Value(f.skin), Value(f.clothes)});
    PumpFor(300);
    // The receivers: the owner for a stranger's call, the copy for the owner's.
    PlayerScript* receiver = f.from == b.get() ? alice : aliceThere;
    EXPECT_NE(dressOf(receiver).cachedStr(), std::to_string(f.skin) + ";1;" + f.clothes) << f.skin << " " << f.clothes;
  }
  a->MakeCurrent();
  // A valid call from the owner comes last. It shows that the strings above stayed unchanged
  // because the calls were refused, and not because such calls fail to arrive.
  PhotonView::Find(aliceId)->RPC("_PlayerDressSkin", PhotonTargets::All, {Value(int32_t{1}), Value(std::string("-1;1"))});
  EXPECT_TRUE(PumpUntil([&] { return dressOf(aliceThere).cachedStr() == "1;1;-1;1"; }));

  // A teammate's plate shows in third person, never while dead.
  a->MakeCurrent();
  engine::Transform* name = bobHere->transform().Find("TextName");
  engine::SceneObject& plate = name != nullptr ? name->gameObject() : a->world.Spawn("TextName", &bobHere->transform());
  // Alice is in team 1 as well, which makes Bob's copy a teammate on her client.
  bobHere->facts.team = 1;
  bobHere->_view3face = true;
  bobHere->ShowName(true);
  EXPECT_TRUE(plate.activeSelf());
  bobHere->dead = true;
  bobHere->ShowName(true);
  EXPECT_FALSE(plate.activeSelf());
}

// The own character's respawn sends its look to every copy again and takes the
// killer mark off the character that last killed it.
TEST_F(ArmedCharacters, ARespawnSendsTheLookAgainAndClearsTheLastKillersOutline) {
  catalogue->skins.clear();
  // Three skins, because the look set below is index 2 and would not exist in a shorter list.
  for (int i = 0; i < 3; ++i) catalogue->skins.push_back(std::make_shared<SkinDescObj>());
  PlayerScript* aliceThere = b->Copy(aliceId);
  PlayerScript* bobHere = a->Copy(bobId);
  ASSERT_TRUE(aliceThere != nullptr && bobHere != nullptr);
  a->MakeCurrent();
  // Two marks are set, so that clearing the killer's bit can be told from clearing the whole mask.
  bobHere->set_HighlightingFlags(PlayerScript::killer | PlayerScript::ally);
  alice->deathInfo.LastKiller = engine::Ref<Pawn>(bobHere);
  alice->facts.playerSkin = 2;  // changed while dead, as the profile's look may be
  alice->Respawn();
  EXPECT_EQ(bobHere->HighlightingFlags(), PlayerScript::ally) << "only the killer mark goes";
  EXPECT_TRUE(PumpUntil([&] { return aliceThere->facts.playerSkin == 2; })) << "the copy wears the new look";
}

// The shots of alice's rifle (accuracy 2, kick (1, 2, 3)), seen on both clients.
class Shots : public ArmedCharacters {
 protected:
  void SetUp() override {
    ArmedCharacters::SetUp();
    // A fatal failure inside the base SetUp only returns from that function, so this one has to
    // stop by itself instead of going on without characters.
    if (HasFatalFailure()) return;
    // All weapons of the catalogue get the same numbers, and the expected values in the tests are
    // worked out from them.
    for (auto& w : catalogue->weaponParams) {
      w->Accuracy = 2;
      w->DeltaShot = 0.1f;
      w->Distance = 100;
      w->UsingBullets = 1;
    }
    a->MakeCurrent();
    alice->ChangeWeapon(kRifle);
    // The tests read the copy's weapon and count the shots it draws, so the copy must hold the
    // rifle before they begin.
    ASSERT_TRUE(PumpUntil([&] { return b->Copy(aliceId)->heldWeaponId() == kRifle; }));
    a->MakeCurrent();
    rifle = alice->weaponGOScript.get();
    ASSERT_NE(rifle, nullptr);
    // Both kicks are made equal, so that a shot's kick does not depend on which of the two it
    // takes.
    rifle->recoil = rifle->noAimRecoil = {1, 2, 3};
  }
  // The weapon in Alice's hand at the end of SetUp. It is not updated when a test puts something
  // else there, as the bomb test does.
  WeaponScript* rifle = nullptr;
};

// Sets by hand the state that SetRecoilAndAccuracy reads and calls it once per row. In a burst the
// accuracy factor goes 0, 0.5, 1 and then stays at 1, and the first kick is three quarters: with
// accuracy 2 and a y kick of 2, shot 1 gives 0 and -1.5, shot 2 gives 1 and -2. A non-automatic
// weapon has the full values from its first shot.
TEST_F(Shots, BurstFactorsCrouchAndAimAndTheSniperStates) {
  struct Case {
    bool nonAuto, crouch, aim;
    int shot;
    float accuracy, kick;
  };
  // Crouching and aiming each take 15 percent off and multiply: 0.85 * 0.85 = 0.7225, so an
  // accuracy of 2 becomes 1.445.
  const float both = 0.85f * 0.85f;
  for (const Case& c : {Case{false, false, false, 1, 0, 0.75f}, Case{false, false, false, 2, 0.5f, 1},
                        Case{false, false, false, 3, 1, 1}, Case{false, false, false, 4, 1, 1},
                        Case{true, false, false, 1, 1, 1}, Case{false, true, true, 3, both, both}}) {
    SCOPED_TRACE("shot " + std::to_string(c.shot) + (c.nonAuto ? " non-auto" : "") + (c.crouch ? " crouched" : ""));
    catalogue->weaponParams[kRifle]->weaponFlags = c.nonAuto ? WeaponFlags::NonAuto : WeaponFlags::none;
    alice->_isCrouch = c.crouch;
    alice->_aimMode = c.aim;
    // The field counts the shots before this one, so the first shot is tested with 0.
    alice->_shotsInRow = c.shot - 1;
    alice->SetRecoilAndAccuracy();
    EXPECT_NEAR(rifle->WeaponAccuracy, 2 * c.accuracy, 1e-5f);
    EXPECT_NEAR(rifle->accuracy, 2 * c.accuracy, 1e-5f);
    EXPECT_NEAR(alice->rotationShotOffset.y, -2 * c.kick, 1e-5f);
    // The sideways kick has no fixed value, so only its size is bounded, by the x kick of 1 times
    // the factor.
    EXPECT_LE(std::fabs(alice->rotationShotOffset.x), 1 * c.kick + 1e-5f);
  }
  alice->_isCrouch = alice->_aimMode = false;

  // A sniper: without aim, raising the sight, fully raised.
  rifle->sniper = true;
  const float noAim = PlayerConfig::playerConfig().sniperNoAimAccuracy;
  struct Sniper {
    bool aim, aimed;
    float accuracy;
  };
  // Until the sight is fully up, the configured no-aim accuracy counts, halved once aiming has
  // begun. After that it is the weapon's own value with the aim factor, 2 * 0.85 = 1.7.
  for (const Sniper& s : {Sniper{false, false, noAim}, Sniper{true, false, noAim * 0.5f}, Sniper{true, true, 2 * 0.85f}}) {
    alice->_aimMode = s.aim;
    rifle->aimed = s.aimed;
    // Five shots in, the burst factor has long reached 1 and does not mix into the sniper's
    // values.
    alice->_shotsInRow = 5;
    alice->SetRecoilAndAccuracy();
    EXPECT_NEAR(rifle->accuracy, s.accuracy, 1e-5f) << s.aim << s.aimed;
  }
}

// The roll is the z kick of 3 with a sign that flips at each call, starting positive when
// ZLeftRecoil is false. At 29 frames a second it is left out entirely, and 30 is the first rate
// that has it.
TEST_F(Shots, TheViewRollsAlternatelyFromThirtyFramesASecond) {
  auto& app = a->world.Spawn("app").AddComponent<ObjectsHolderScript>();
  struct Case {
    float fps;
    float first, second;
  };
  for (const Case& c : {Case{29, 0, 0}, Case{30, 3, -3}}) {
    SCOPED_TRACE(c.fps);
    a->MakeCurrent();
    // 1.1 s is a little more than the one second between two readings, so the rate checked next is
    // the one of this row.
    a->world.StepSeconds(1.1, 1.0f / c.fps);  // the app's rate, taken once a second
    ASSERT_EQ(Vexel::OH->CurrentFPS(), static_cast<int>(c.fps));
    alice->ZLeftRecoil = false;
    alice->_shotsInRow = 5;
    alice->SetRecoilAndAccuracy();
    EXPECT_NEAR(alice->rotationShotOffset.z, c.first, 1e-5f);
    alice->SetRecoilAndAccuracy();
    EXPECT_NEAR(alice->rotationShotOffset.z, c.second, 1e-5f);
  }
  engine::Object::Destroy(&app);
}

// The limit of 0.3 s is exclusive: 0.3 still counts as fast and 0.31 as slow. A weapon of the
// special group is not accurate even at 1 s between shots.
TEST_F(Shots, OnlySlowWeaponsOutsideTheSpecialGroupAreAccurate) {
  struct Case {
    WeaponGroup group;
    float delta;
    bool accurate;
  };
  for (const Case& c : {Case{WeaponGroup::assault, 0.3f, false}, Case{WeaponGroup::assault, 0.31f, true},
                        Case{WeaponGroup::special, 1.0f, false}}) {
    WeaponParamsObj p;
    p.weaponGroup = c.group;
    p.DeltaShot = c.delta;
    EXPECT_EQ(PlayerScript::IsAccurateWeapon(&p), c.accurate) << c.delta;
  }
}

TEST_F(Shots, AFastShotSnapsToTheReliableTraceWithinItsTolerances) {
  a->MakeCurrent();
  // Without spread, the point depends only on the ray and the trace, so it can be compared with a
  // computed one.
  rifle->accuracy = 0;
  const engine::Transform* eye = alice->transform().Find("CameraPivot/MainCamera");
  ASSERT_NE(eye, nullptr);
  EXPECT_EQ(static_cast<CombatCharacter*>(alice)->CameraTransform(), eye) << "weapons and the bomb aim from the eye";
  const Vector3 origin = eye->position();
  alice->_localReliableTrace.pos = alice->transform().position();
  // The trace looks along yaw 90 and pitch 5. Here a positive pitch points up, while in Euler it
  // points down, which is why the directions below are built with -5.
  alice->_localReliableTrace.rot = {90, 5};
  const auto direction = [](float yaw, float pitch) { return engine::Quaternion::Euler(pitch, yaw, 0) * Vector3::forward; };
  struct Case {
    Vector3 shift;
    float yaw, distance;
    bool snaps;
  };
  // A snapped shot is rebuilt from the trace in steps of 0.1: a yaw of 90.04 becomes 90 and a
  // shift of 0.33 becomes 0.3. A shift of 13, or a yaw 20 degrees off at range 10, is beyond the
  // tolerance and stays as it was shot, yet the same 20 degrees at range 4 are accepted.
  for (const Case& c : {Case{{}, 90.04f, 10, true}, Case{{0.33f, 0, 0}, 90, 10, true}, Case{{13, 0, 0}, 90, 10, false},
                        Case{{}, 110, 10, false}, Case{{}, 110, 4, true}}) {
    SCOPED_TRACE(std::to_string(c.shift.x) + " yaw " + std::to_string(c.yaw) + " range " + std::to_string(c.distance));
    const Vector3 from = origin + c.shift;
    const Vector3 point = alice->calcShotPoint(from, direction(c.yaw, -5), c.distance, false);
    const Vector3 rebuilt = origin + Vector3(engine::Mathf::Round(c.shift.x * 10) / 10, 0, 0) +
                            direction(c.snaps ? 90 + engine::Mathf::Round((c.yaw - 90) * 10) / 10 : c.yaw, -5) * c.distance;
    if (c.snaps) {
      // At range 10 the 0.04 degrees amount to about 0.007, well above the 0.001 allowed here, so
      // a point that was not snapped would fail.
      EXPECT_LT((point - rebuilt).magnitude(), 1e-3f);
    } else {
      EXPECT_LT((point - (from + direction(c.yaw, -5) * c.distance)).magnitude(), 1e-3f);
    }
  }
  EXPECT_LT((alice->calcShotPoint(origin, direction(90.04f, -5), 10, true) - (origin + direction(90.04f, -5) * 10))
                .magnitude(),
            1e-4f)
      << "an accurate weapon is never snapped";
}

TEST_F(Shots, TheCopyDrawsCosmeticShotsPacedByTheIntervalAndAForgedOneIsDropped) {
  PlayerScript* copy = b->Copy(aliceId);
  b->MakeCurrent();
  WeaponScript* copyRifle = copy->weaponGOScript.get();
  ASSERT_NE(copyRifle, nullptr);
  int drawn = 0;
  // The test's own address is the key under which the listener is removed at the end. It has to go
  // before the test returns, because it writes to the local `drawn`.
  copyRifle->AddShotListener(this, [&] { ++drawn; });
  a->MakeCurrent();
  const engine::Ray ray = alice->getCamRay();
  alice->CreateShot(ray.origin, ray.direction, kRifle);
  alice->CreateShot(ray.origin, ray.direction, kRifle);  // faster than its 0.1 s
  ASSERT_TRUE(PumpUntil([&] { return drawn >= 1; }));
  // Longer than the shot interval, so that a second shot that was merely delayed, and not dropped,
  // would still be counted.
  PumpFor(300);
  EXPECT_EQ(drawn, 1) << "one shot per interval";
  a->MakeCurrent();
  alice->CreateShot(ray.origin, ray.direction, kRifle);
  EXPECT_TRUE(PumpUntil([&] { return drawn == 2; }));

  log.Clear();
  b->MakeCurrent();
  // Sent from Bob's client in Alice's name. If it were accepted, the copy would draw a third shot.
  PhotonView::Find(aliceId)->RPC("_CreateShotMin", PhotonTargets::All, {});
  PumpFor(400);
  EXPECT_TRUE(log.Contains("_CreateShotMin"));
  EXPECT_EQ(drawn, 2);
  copyRifle->RemoveShotListener(this);
}

// Firing with the bomb in hand starts its plant through the shot, and the
// held button drops the bomb 5 s later.
TEST_F(Shots, FiringTheBombInHandPlantsItThroughTheShot) {
  a->MakeCurrent();
  a->battle.bomb = true;
  engine::SceneObject& floor = a->world.Spawn("floor");
  floor.AddComponent<engine::BoxCollider>().set_size({4, 0.1f, 4});
  engine::Transform* eye = alice->transform().Find("CameraPivot/MainCamera");
  ASSERT_NE(eye, nullptr);
  // A floor one unit below the eye gives the shot straight down something to hit.
  floor.transform().set_position(eye->position() + Vector3::down * 1.0f);
  engine::SceneObject& o = a->world.Spawn("bomb", &alice->transform());
  auto& bomb = o.AddComponent<WeaponBomb>();
  bomb.Prepare(*alice, kPistol, false);
  bomb._startPassed = true;
  bomb.clips = 5;
  // The script and the id are changed together, so that the shot finds the bomb in the hand under
  // the id it was prepared with.
  alice->weaponGOScript = &bomb;
  alice->currentWeapon_ = kPistol;
  a->Frame();
  // Stays held for the whole plant, as letting go is not what is tested. The last line clears it,
  // because the input system is shared with the tests that follow.
  engine::Input::System().SetAxis("Fire1", 1);
  // The up direction is given as forward, since the usual up would be parallel to a look straight
  // down and leave the rotation undefined.
  eye->set_rotation(engine::Quaternion::LookRotation(Vector3::down, Vector3::forward));
  alice->controlFire1 = true;
  alice->FireDecision(true);
  alice->controlFire1 = false;
  EXPECT_TRUE(bomb._init) << "the shot reached the bomb's attack";
  EXPECT_EQ(bomb.clips, 4);
  // 4.9 s and then 0.2 s more put the two checks on either side of the 5 s, so a drop that comes
  // too early fails just as one that comes too late.
  PumpSeconds(4.9f);
  EXPECT_FALSE(log.Contains("drop bomb"));
  PumpSeconds(0.2f);
  EXPECT_TRUE(log.Contains("drop bomb"));
  engine::Input::System().ClearAxis("Fire1");
}

TEST_F(Shots, AnEmptyMagazineIsReportedOnceASecondAndReloads) {
  a->MakeCurrent();
  rifle->clips = 0;
  rifle->_startPassed = true;
  alice->controlFire1 = true;
  const float start = engine::Time::time();
  alice->FireDecision(true);
  EXPECT_NEAR(alice->nextShotTime, start + 1, 1e-4f);
  EXPECT_TRUE(alice->rechargingWeapon()) << "a reload started";
  // Cleared so that the second call can be seen asking for the reload again, while an unchanged
  // nextShotTime shows that the notice was not repeated.
  alice->set_rechargingWeapon(false);
  alice->FireDecision(true);  // within the second: nothing more
  EXPECT_NEAR(alice->nextShotTime, start + 1, 1e-4f);
  EXPECT_TRUE(alice->rechargingWeapon()) << "the reload is asked again; the notice waits for its second";
  alice->controlFire1 = false;
}

// Each row switches on one source of spread and leaves the others at rest, so the result can be
// laid to that source alone. An angle turns into a spread as spreadSize * tan(angle): for an
// accuracy of 2 degrees that is about 0.035 times the size.
TEST_F(Shots, TheDynamicCrosshairSpreadsWithTheKickTheAccuracyMovingAndJumping) {
  a->MakeCurrent();
  const PlayerConfig& config = PlayerConfig::playerConfig();
  const float size = config.spreadSize;
  auto tanOf = [](float degrees) { return std::tan(degrees * engine::Mathf::Deg2Rad); };
  struct Case {
    const char* what;
    float kick, accuracy;
    bool justShot, showAccuracy, moving, grounded;
    float spread;
  } cases[] = {
      {"standing long after a shot", 0, 2, false, false, false, true, 0},
      {"the accuracy within 0.2 s of a shot", 0, 2, true, false, false, true, size * tanOf(2)},
      {"an accuracy the weapon always shows", 0, 2, false, true, false, true, size * tanOf(2)},
      {"a shot's kick", 1, 0, false, false, false, true, size * tanOf(config.additionalSpread)},
      {"moving", 0, 0, false, false, true, true, size * 0.017455066f},
      {"in the air", 0, 0, false, false, false, false, size * tanOf(config.accuracyOnJump)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alice->_additionalSpreadCoef = c.kick;
    rifle->WeaponAccuracy = c.accuracy;
    // 0.1 s ago lies within the 0.2 s in which the weapon's accuracy shows in the crosshair; 1 s
    // ago lies outside it.
    alice->_lastShotTime = engine::Time::time() - (c.justShot ? 0.1f : 1.0f);
    catalogue->weaponParams[kRifle]->showAccuracy = c.showAccuracy;
    alice->controlForward = c.moving;
    alice->grounded = c.grounded;
    alice->CalculateCrosshairSpread(0.01f);
    ASSERT_FALSE(a->hud.spreads.empty());
    EXPECT_NEAR(a->hud.spreads.back(), c.spread, 1e-3f);
  }
  alice->controlForward = false;
  alice->grounded = true;
  catalogue->weaponParams[kRifle]->showAccuracy = false;
  // The kick fades by the frame time times its speed.
  alice->_additionalSpreadCoef = 1;
  // The frame time is chosen so that time * speed is 0.5 whatever the configured speed is, which
  // takes the kick from 1 to 0.5.
  alice->CalculateCrosshairSpread(0.5f / config.SpreadDecreaseSpeed);
  EXPECT_NEAR(alice->_additionalSpreadCoef, 0.5f, 1e-5f);
}

TEST_F(Shots, TheBulletOfAShotStrikesTheOtherCharactersBoxAndHurtsItOnBothClients) {
  a->MakeCurrent();
  rifle->bulletGo = std::make_shared<engine::Template>("bullet", [](engine::SceneObject& o) { o.AddComponent<BulletScript>(); });
  rifle->accuracy = 0;
  rifle->Damage = 25;
  // A slow weapon's hit travels with its exact points (a fast one's is judged by the streamed aim).
  catalogue->weaponParams[kRifle]->DeltaShot = 0.5f;
  catalogue->weaponParams[kRifle]->Damage = {25};
  rifle->fatalDistance = 100;
  // The body's hit box, on the layer hit-scan rays strike.
  auto& part = a->world.Spawn("hitbox", &a->Copy(bobId)->transform());
  part.set_layer(13);
  auto& box = part.AddComponent<engine::BoxCollider>();
  box.set_size({0.6f, 1.8f, 0.6f});
  // With a height of 1.8 and its centre raised by 0.9, the box reaches from the feet to 1.8. The
  // shot is aimed at a height of 1, well inside it.
  box.set_center({0, 0.9f, 0});
  a->Frame();
  const Vector3 from = alice->transform().position() + Vector3(0, 1.5f, 0);
  const Vector3 at = a->Copy(bobId)->transform().position() + Vector3(0, 1, 0);
  alice->CreateShot(from, (at - from).normalized(), kRifle);
  // Waits for the damage on both clients: on the shooter's side it is Bob's copy that is hurt, on
  // his own side the character itself.
  ASSERT_TRUE(PumpUntil([&] { return a->Copy(bobId)->damageTaken > 0 && b->Copy(bobId)->damageTaken > 0; }))
      << "the bullet struck the box";
  EXPECT_EQ(a->Copy(bobId)->damageTaken, b->Copy(bobId)->damageTaken);
  // The shot starts 1.5 above Alice's own feet, within her body, and must not count as a hit on
  // herself.
  EXPECT_EQ(alice->damageTaken, 0);
}

TEST_F(Shots, TheOwnShotsDropShellsWithTheSoundOfTheWeaponsGroup) {
  a->MakeCurrent();
  auto& sounds = a->world.Spawn("sounds").AddComponent<AssetBundle4>();
  sounds.ShellsSounds = {{static_cast<int>(WeaponGroup::assault), {std::make_shared<engine::AudioClip>("shell", 0.2f)}}};
  rifle->_startPassed = true;
  // Called directly as a local message, so neither the network nor the sender's timing comes
  // between, and two calls must give exactly two sounds.
  for (int i = 0; i < 2; ++i) alice->_CreateShot(Vector3::zero, Vector3(0, 0, 50), PhotonMessageInfo::Local(nullptr));
  ASSERT_TRUE(alice->ShellAudioSource);
  EXPECT_EQ(alice->ShellAudioSource->playCount(), 2);
  b->MakeCurrent();
  PlayerScript* copy = b->Copy(aliceId);
  copy->_CreateShot(Vector3::zero, Vector3(0, 0, 50), PhotonMessageInfo::Local(nullptr));
  EXPECT_FALSE(copy->ShellAudioSource) << "a copy drops no shell sound";
  a->MakeCurrent();
  engine::Object::Destroy(&sounds.gameObject());
}

// The held fire button shoots along the look pivot, which the pitch tilts
// before the shot; the weapon's late step runs after each frame in first person.
TEST_F(Shots, TheFireButtonShootsAlongThePitchOfTheLook) {
  a->MakeCurrent();
  std::vector<engine::Ref<BulletScript>> bullets;
  rifle->bulletGo = std::make_shared<engine::Template>(
      "probe", [&bullets](engine::SceneObject& o) { bullets.emplace_back(&o.AddComponent<BulletScript>()); });
  // Kick and spread are taken out, so that the bullet's direction shows the look alone.
  rifle->recoil = rifle->noAimRecoil = Vector3::zero;
  catalogue->weaponParams[kRifle]->Accuracy = 0;
  rifle->weaponConfig.emplace();
  rifle->_currentAnimatorLayersWeight = 0;
  a->Frame();
  EXPECT_GT(rifle->_currentAnimatorLayersWeight, 0) << "the late step eases the hands' layers back";
  const engine::Transform* eye = alice->CameraTransform();
  ASSERT_NE(eye, nullptr);
  for (const float pitch : {30.0f, -30.0f}) {
    SCOPED_TRACE("pitch " + std::to_string(pitch));
    bullets.clear();
    alice->rotationXmouseY = pitch;
    VexelInput::Press("Fire1", true, false);
    a->Frame();
    VexelInput::Press("Fire1", false, false);
    ASSERT_FALSE(bullets.empty()) << "the held button fired";
    const Vector3 direction = (bullets.front()->shotPoint - eye->position()).normalized();
    // The direction has length 1, so its height is the sine of the pitch: 0.5 for 30 degrees and
    // -0.5 for -30. The sideways part stays 0 because the yaw is not touched.
    EXPECT_NEAR(direction.y, std::sin(pitch * engine::Mathf::Deg2Rad), 1e-3f);
    EXPECT_NEAR(direction.x, 0, 1e-3f);
    for (int i = 0; i < 10; ++i) a->Frame();  // past the shot interval
  }
}

// The R key reloads an empty magazine from the reserve once the reload time
// has passed; until then the weapon does not fire, afterwards it does.
TEST_F(Shots, TheReloadKeyFillsTheMagazineFromTheReserveAfterTheReloadTime) {
  a->MakeCurrent();
  catalogue->weaponParams[kRifle]->reloadTime = {2};
  rifle->clips = 0;
  rifle->bullets = 60;
  engine::Input::System().PressKey(engine::KeyCode::R);
  a->Frame();
  engine::Input::System().ReleaseKey(engine::KeyCode::R);
  ASSERT_TRUE(alice->rechargingWeapon());
  const float start = alice->rechargingWeaponStart;
  // Held through the whole reload, so that rounds arriving too early would be fired at once, and
  // so that firing starts by itself afterwards.
  VexelInput::Press("Fire1", true, false);
  while (engine::Time::time() < start + 1.9f) a->Frame();
  EXPECT_TRUE(alice->rechargingWeapon());
  EXPECT_EQ(rifle->clips, 0) << "no shot and no rounds during the reload";
  while (engine::Time::time() < start + 2.1f && alice->rechargingWeapon()) a->Frame();
  EXPECT_FALSE(alice->rechargingWeapon());
  // The magazine was empty, so a full 30 rounds move over: 60 - 30 leaves 30 in reserve.
  EXPECT_EQ(rifle->bullets, 30);
  EXPECT_EQ(rifle->clips, 30);
  // The loop above stops in the frame that ends the reload, where the magazine is still full
  // although the button is held. This further frame fires the first round, 30 to 29.
  a->Frame();
  VexelInput::Press("Fire1", false, false);
  EXPECT_EQ(rifle->clips, 29) << "firing works again";
}

// A move-only character, and one behind a menu, neither reloads nor fires; it still walks.
TEST_F(Shots, AMoveOnlyCharacterOrOneBehindAMenuNeitherReloadsNorFires) {
  a->MakeCurrent();
  auto& app = a->world.Spawn("app").AddComponent<ObjectsHolderScript>();
  // A part-filled magazine and a reserve give the R key something to reload and the fire button
  // something to shoot, so an unchanged count means that both were refused.
  rifle->clips = 10;
  rifle->bullets = 60;
  for (bool menu : {false, true}) {
    SCOPED_TRACE(menu ? "behind a menu" : "move only");
    alice->onlyMove = !menu;
    app.set_isMenu(menu);
    engine::Input::System().PressKey(engine::KeyCode::R);
    a->Frame();
    engine::Input::System().ReleaseKey(engine::KeyCode::R);
    if (!menu) {
      // Both hooks are static. They are taken out again after the 30 frames, as they would
      // otherwise go on feeding the menu case and later tests.
      VexelInput::inBattle = [] { return true; };
      VexelInput::desktopAxes = [](std::string_view name) { return name == "Vertical" ? 1.0f : 0.0f; };
    }
    VexelInput::Press("Fire1", true, false);
    float forward = 0;  // the fastest walk asked of the body
    for (int i = 0; i < 30; ++i) {
      a->Frame();
      // Keeps the highest value, since the walk need not be at full speed in a particular frame.
      forward = std::max(forward, alice->moveDir.z);
    }
    VexelInput::Press("Fire1", false, false);
    VexelInput::inBattle = nullptr;
    VexelInput::desktopAxes = nullptr;
    EXPECT_FALSE(alice->rechargingWeapon());
    EXPECT_EQ(rifle->clips, 10);
    if (!menu) {
      EXPECT_GT(forward, 1) << "the stick still walks it";
    }
    for (int i = 0; i < 10; ++i) a->Frame();  // comes to a stop
    alice->onlyMove = false;
    app.set_isMenu(false);
  }
}

// Aiming Alice's rifle with the profile's field of view at 75.
class Aiming : public Shots {
 protected:
  void SetUp() override {
    Shots::SetUp();
    if (HasFatalFailure()) return;
    a->MakeCurrent();
    params = &a->world.Spawn("profile").AddComponent<GameParamsScript>();
    Vexel::GPS = engine::Ref<GameParamsScript>(params);
    // The profile gets its first frame before the setting is written, so that nothing done at its
    // start can replace the 75.
    a->Frame();
    params->settings().FieldOfView = 75;
    rifle->_startPassed = true;
  }
  void TearDown() override {
    // Cleared before the base takes the world down, so that the global no longer refers to a
    // profile that goes with it.
    Vexel::GPS = nullptr;
    Shots::TearDown();
  }
  GameParamsScript* params = nullptr;
};

// A restart (a new round) takes the sights down and keeps them down for a second.
TEST_F(Aiming, ARestartLeavesAimAndBlocksItForASecond) {
  alice->set_aimMode(true);
  ASSERT_TRUE(alice->_aimMode);
  alice->Restart({2, 1, 2}, 0);
  EXPECT_FALSE(alice->_aimMode);
  alice->set_aimMode(true);
  EXPECT_FALSE(alice->_aimMode) << "within the second after the restart";
}

// Enters and leaves aim with a rifle and then with a sniper on the same character, so each step
// starts from the state the last one left. What the setter does is read off the HUD, the tutorial
// counter, the zoom targets and the weapon's renderer.
TEST_F(Aiming, TheSetterEntersAndLeavesAimWithItsZoomTargetsAndCrosshair) {
  const PlayerConfig& config = PlayerConfig::playerConfig();
  std::vector<bool> told;
  alice->OnAimModeChanged.push_back([&](bool on) { told.push_back(on); });
  // Refused: while reloading, and before the aim may change again.
  alice->set_rechargingWeapon(true);
  alice->set_aimMode(true);
  alice->set_rechargingWeapon(false);
  alice->_nextAimTime = engine::Time::time() + 1;
  alice->set_aimMode(true);
  // Lifts the block again, because the steps below would otherwise be refused for the same reason.
  alice->_nextAimTime = 0;
  EXPECT_FALSE(alice->_aimMode);
  EXPECT_TRUE(told.empty());
  // The third-person weapon, hidden by someone while aiming, shows again on leaving aim.
  if (!rifle->thirdPersonGO) rifle->thirdPersonGO = &a->world.Spawn("third person", &rifle->transform());
  auto& body = a->world.Spawn("body", &rifle->thirdPersonGO->transform()).AddComponent<engine::MeshRenderer>();

  // The main camera goes from the profile's 75 to 60 with a rifle or to the configured sniper
  // value, and leaving aim must bring back 75 in both cases.
  struct Step {
    bool aim, sniper;
    float main, firstPerson, spread;
  } steps[] = {
      {true, false, 60, config.FPSAimFieldOfView, 16},
      {false, false, 75, config.FPSFieldOfView, -1},
      {true, true, config.SniperFieldOfView, config.FPSSniperFieldOfView, -1},
      {false, true, 75, config.FPSFieldOfView, -1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.aim ? "enter" : "leave") + (s.sniper ? " with a sniper" : " with a rifle"));
    rifle->sniper = s.sniper;
    const int zooms = a->battle.tutorialZooms;
    // Hidden anew before each step: leaving aim has to switch it on, entering has to leave it off.
    body.enabled = false;
    alice->set_aimMode(s.aim);
    EXPECT_EQ(alice->_aimMode, s.aim);
    EXPECT_EQ(body.enabled, !s.aim);
    EXPECT_EQ(a->battle.tutorialZooms, zooms + (s.aim ? 1 : 0)) << "entering aim tells a running tutorial";
    EXPECT_FLOAT_EQ(alice->_mainCameraZoomValue, s.main);
    EXPECT_FLOAT_EQ(alice->_firstPersonCameraZoomValue, s.firstPerson);
    ASSERT_FALSE(a->hud.aims.empty());
    EXPECT_EQ(a->hud.aims.back().aiming, s.aim);
    EXPECT_EQ(a->hud.aims.back().sniper, s.sniper) << "a sniper keeps the crosshair lines hidden out of aim";
    EXPECT_FLOAT_EQ(a->hud.aims.back().spread, s.spread);
  }
  // Two entries and two exits; the refused calls at the start told nobody.
  EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));
  // A copy shown in third person only stores the flag.
  PlayerScript* copy = b->Copy(aliceId);
  b->MakeCurrent();
  copy->set_aimMode(true);
  EXPECT_TRUE(copy->_aimMode);
  EXPECT_TRUE(b->hud.aims.empty());
}

// The settings screens' "ApplyConfig": out of aim the own character takes the
// new field of view, and its HUD the hand; in aim the sight's zoom stays.
TEST_F(Aiming, ChangedSettingsReachTheOwnCharacterOutOfAim) {
  if (!Vexel::OH) a->world.Spawn("app").AddComponent<ObjectsHolderScript>();
  ASSERT_TRUE(Vexel::OH);
  params->settings().FieldOfView = 90;
  Vexel::OH->lefthanded = true;
  Vexel::SendMonoMessage("ApplyConfig");
  EXPECT_FLOAT_EQ(alice->_mainCameraZoomValue, 90);
  EXPECT_EQ(a->hud.leftHanded, std::vector<bool>{true});
  alice->set_aimMode(true);
  const float aimed = alice->_mainCameraZoomValue;
  // 70 differs from the earlier 90 and from the sight's zoom, so a setting that got through in aim
  // would show.
  params->settings().FieldOfView = 70;
  Vexel::OH->lefthanded = false;
  Vexel::SendMonoMessage("ApplyConfig");
  EXPECT_FLOAT_EQ(alice->_mainCameraZoomValue, aimed);
  // The hand is passed on in aim as well; it is only the zoom that is held back.
  EXPECT_EQ(a->hud.leftHanded, (std::vector<bool>{true, false}));

  // The first material takes the body's current (quality) shader.
  engine::Transform* skin = alice->transform().Find(PlayerScript::kBodySkinPath);
  if (skin == nullptr) {
    auto& model = a->world.Spawn("pl_Model", &alice->transform());
    skin = &a->world.Spawn("skin", &model.transform()).transform();
  }
  auto* body = skin->gameObject().GetComponent<engine::SkinnedMeshRenderer>();
  if (body == nullptr) body = &skin->gameObject().AddComponent<engine::SkinnedMeshRenderer>();
  body->set_sharedMaterial(std::make_shared<engine::Material>("Mobile/Low"));
  alice->_initialPlayerMaterial = std::make_shared<engine::Material>("Standard");
  Vexel::SendMonoMessage("ApplyConfig");
  EXPECT_EQ(alice->_initialPlayerMaterial->shader, "Mobile/Low");
}

// The next shot is set 1 s ahead and aim has to begin 0.25 s before it, so 0.75 s after the
// request. The 0.05 s allowed covers the frame in which the wait notices it.
TEST_F(Aiming, ADeferredAimEntersAQuarterSecondBeforeTheNextShot) {
  a->MakeCurrent();
  alice->dead = true;
  alice->set_aimModeRequested(true);
  EXPECT_FALSE(alice->aimModeRequested()) << "dropped while dead";
  alice->dead = false;
  const float asked = engine::Time::time();
  alice->nextShotTime = asked + 1;
  alice->set_aimModeRequested(true);
  EXPECT_FALSE(alice->_aimMode);
  EXPECT_TRUE(alice->aimModeRequested());
  float entered = 0;
  ASSERT_TRUE(PumpUntil([&] {
    // The time must be read with Alice's client current, as the start time was, or the difference
    // would compare two clients.
    a->MakeCurrent();
    entered = engine::Time::time();
    return alice->_aimMode;
  }));
  EXPECT_NEAR(entered - asked, 0.75f, 0.05f);
  EXPECT_FALSE(alice->aimModeRequested());
}

// Takes the same 1 - 0.25 = 0.75 s as a request made in code, but through the button: while the
// button is held before that moment, the wish to aim is stored and aim itself stays off.
TEST_F(Aiming, HoldingTheAimButtonWithASlowTacticalWeaponAimsAQuarterSecondBeforeItsShot) {
  auto& app = a->world.Spawn("app").AddComponent<ObjectsHolderScript>();
  app.holdAimButton = true;
  catalogue->weaponParams[kRifle]->weaponGroup = WeaponGroup::tactical;
  a->MakeCurrent();
  const float asked = engine::Time::time();
  alice->nextShotTime = asked + 1;
  VexelInput::Press("Fire2", true, false);
  a->Frame();
  EXPECT_FALSE(alice->_aimMode);
  EXPECT_TRUE(alice->aimModeRequested());
  float entered = 0;
  ASSERT_TRUE(PumpUntil([&] {
    a->MakeCurrent();
    VexelInput::Press("Fire2", true, false);  // still held
    entered = engine::Time::time();
    return alice->_aimMode;
  }));
  EXPECT_NEAR(entered - asked, 0.75f, 0.05f);
  // No longer held, with the third argument set for this one frame to tell of the release; the
  // last line clears both.
  VexelInput::Press("Fire2", false, true);
  a->Frame();
  EXPECT_FALSE(alice->_aimMode) << "released: aim left";
  VexelInput::Press("Fire2", false, false);
}

TEST_F(Aiming, AHoloSightLowersTheWeaponCameraByItsOwnFieldOfViewToo) {
  constexpr int kHolo = 4;
  auto holo = std::make_shared<PricelUpgObj>();
  holo->type = WeaponUpgradeItemPricel::holo;
  holo->fovCamFps = 5;
  catalogue->weaponSkins[kHolo] = holo;
  // Called after the catalogue has changed, so that the new sight is found when the weapon's
  // upgrade index is looked up.
  WeaponSkins::Reset();
  catalogue->weaponParams[kRifle]->fov = 10;
  auto* fps = alice->gameObject().GetComponentInChildren<FPSCamera>(true);
  ASSERT_TRUE(fps != nullptr && fps->playerView);
  struct Case {
    int sight;
    float lowered;  // beyond the camera's own _fov and the weapon's fov
  } cases[] = {{-1, 0}, {kHolo, 5}};
  // The expected view is the configured aim value less the camera's own _fov, less the weapon's 10
  // and, with the holo sight, less its 5 as well. Index -1 stands for no sight.
  for (const Case& c : cases) {
    rifle->AimUpgradeIndex = c.sight;
    alice->set_aimMode(true);
    // The view needs time to reach its target, hence the long pump and the tolerance in the check.
    PumpFor(1500);
    EXPECT_NEAR(fps->playerView->fieldOfView,
                PlayerConfig::playerConfig().FPSAimFieldOfView - fps->_fov - 10 - c.lowered, 0.05f)
        << c.sight;
    alice->set_aimMode(false);
  }
}

// Each setting has a factor of its own, so the result tells which one was used. X is 10 times the
// factor and Y half of that through aimVerticalMul: a rifle in the simple mode gives 10 * 0.4 = 4
// and 2. Out of aim the factor is 1 and the halving still applies.
TEST_F(Aiming, TheLookSensitivityFollowsTheSightOfTheHeldWeapon) {
  constexpr int kHolo = 4, kPlainSkin = 5;
  auto holo = std::make_shared<PricelUpgObj>();
  holo->type = WeaponUpgradeItemPricel::holo;
  catalogue->weaponSkins[kHolo] = holo;
  WeaponSkins::Reset();
  params->mouseSens = 10;
  PlayerSettings& s = params->settings();
  s.aimVerticalMul = 0.5f;
  s.SimpleAimSightSensitivity = 0.4f;
  s.SimpleSniperSightSensitivity = 0.2f;
  s.aim.Default = 0.3f;
  s.aim.Holo = 0.6f;
  s.aim.SniperMul = 0.1f;
  s.SimpleGyroAimSightSensitivity = 0.7f;
  s.SimpleGyroSniperSightSensitivity = 0.8f;
  struct Case {
    const char* what;
    // The two sniper flags act separately. In the simple mode originalSniper alone gives the mouse
    // the sniper's 0.2, while the gyroscope goes by `sniper` and keeps 0.7 until that is set too.
    bool advanced, aim, sniper, originalSniper;
    int sight;
    float mouse, gyro;  // gyro < 0: not checked
  } cases[] = {
      {"out of aim", false, false, false, false, -1, 1, -1},
      {"simple, a rifle", false, true, false, false, -1, 0.4f, 0.7f},
      {"simple, a sniper", false, true, true, true, -1, 0.2f, 0.8f},
      {"simple, an original sniper without its flag", false, true, false, true, -1, 0.2f, 0.7f},
      {"advanced, an original sniper without a sight", true, true, false, true, -1, 0.1f, -1},
      {"advanced, the same with a holo sight", true, true, false, true, kHolo, 0.6f, -1},
      {"advanced, a skin of another kind is no sight", true, true, false, false, kPlainSkin, 0.3f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.AdvancedSettingsEnabled = s.GyroAdvancedSettingsEnabled = c.advanced;
    alice->_aimMode = c.aim;
    rifle->sniper = c.sniper;
    rifle->originalSniper = c.originalSniper;
    rifle->AimUpgradeIndex = c.sight;
    alice->SetSensitivity();
    EXPECT_NEAR(alice->sensitivityX, 10 * c.mouse, 1e-5f);
    EXPECT_NEAR(alice->sensitivityY, 5 * c.mouse, 1e-5f);
    if (c.gyro >= 0) {
      EXPECT_NEAR(alice->GetGyroscopeSensitivityMul(), c.gyro, 1e-5f);
    }
  }
  // The last row left the advanced settings on, aim on and no valid sight, so aim.Default is the
  // factor in use. At 0 it is raised to 0.01, which gives 10 * 0.01 = 0.1.
  s.aim.Default = 0;
  rifle->originalSniper = false;
  alice->SetSensitivity();
  EXPECT_NEAR(alice->sensitivityX, 10 * 0.01f, 1e-6f) << "a factor of 0 still gives a hundredth";
  alice->_aimMode = false;
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

using namespace player_testing;

// The code is a set of bits: 1 forward, 2 backward, 4 left and 8 right. Alice's own steps are
// switched off, so that what moves the copy can only be the code sent here.
TEST_F(CharactersOnTheRoomServer, TheInputCodeReachesTheCopyOnlyOnChange) {
  PlayerScript* copy = b->Copy(aliceId);
  a->MakeCurrent();
  alice->set_enabled(false);  // the test sets the flags its input step would
  alice->photonView()->synchronization = ViewSynchronization::Off;  // its records would carry its own moveDir
  alice->controlForward = true;
  alice->SendInputCode();
  ASSERT_TRUE(PumpUntil([&] { return copy->controlForward; }));
  EXPECT_NEAR(copy->moveDir.z, copy->runSpeed, 1e-4f);
  // Taken back by hand on the copy. A second message would raise it again, so its staying false
  // shows that none was sent.
  copy->controlForward = false;
  a->MakeCurrent();
  alice->SendInputCode();  // unchanged: nothing is sent
  PumpFor(300);
  EXPECT_FALSE(copy->controlForward);

  // A weight other than 0 makes its share visible: it is added to the signed speed and not scaled
  // with it, so left gives -strafe + 0.5 and right strafe + 0.5. With both keys down, left wins.
  copy->_weaponWeight = 0.5f;
  const float strafe = PlayerConfig::playerConfig().strafeSpeed;
  struct Case {
    int32_t code;
    Vector3 move;
  } cases[] = {
      {1 | 2, {0, 0, copy->runSpeed + 0.5f}},  // forward and backward: forward
      {4, {0.5f - strafe, 0, 0}},               // left and right differ by twice the weight
      {8, {strafe + 0.5f, 0, 0}},
      {4 | 8 | (1 << 10), {0.5f - strafe, 0, 0}},  // bits above 9 change nothing
  };
  for (const Case& c : cases) {
    a->MakeCurrent();
    // Sent as a raw call, since SendInputCode builds its code from the flags and could not produce
    // the extra bit of the last row.
    PhotonView::Find(aliceId)->RPC("_RcvInput", PhotonTargets::Others, {Value(c.code)});
    EXPECT_TRUE(PumpUntil([&] { return copy->moveDir == c.move; })) << c.code << ": " << copy->moveDir.x;
  }

  const Vector3 own = alice->moveDir;
  b->SendOn(aliceId, "_RcvInput", {Value(int32_t{1})});
  PumpFor(300);
  EXPECT_EQ(alice->moveDir, own) << "only the owner sends its character's code";
  EXPECT_TRUE(log.Contains("_RcvInput"));
}

TEST_F(CharactersOnTheRoomServer, ChatLinesAreNamedByTheReceiverAndBurstsAreCut) {
  a->MakeCurrent();
  DizuvoNetwork::set_playerName("[ff0000]al[-]");
  PlayerScript* copy = b->Copy(aliceId);
  // The receiver puts the name in front of the line, so the new name has to be there before the
  // first one is sent.
  ASSERT_TRUE(PumpUntil([&] { return b->Copy(aliceId)->playerName() == "[ff0000]al[-]"; }));
  a->MakeCurrent();
  alice->ChatPlayerMessage("[b]hi[/b] there", false);
  ASSERT_TRUE(PumpUntil([&] { return !b->hud.lines.empty(); }));
  // Each "[" of the name becomes "[[]", so its tags are shown and not obeyed, while the tags
  // inside the message are removed.
  EXPECT_EQ(b->hud.lines[0], "[[]ff0000]al[[]-]: hi there") << "the name shows as typed";
  EXPECT_EQ(b->moves.log, b->hud.lines);
  a->MakeCurrent();
  // Nothing is left of this line once its tags are gone, and the next holds only blanks; a burst
  // count that included them would cut the lines below too early.
  alice->ChatPlayerMessage("[ff0000][-]", false);
  alice->ChatPlayerMessage("   ", false);

  b->MakeCurrent();
  // The receiver takes the mark from its own copy, so setting `dead` there is enough to get
  // "(RIP)" into the line.
  copy->dead = true;
  PumpSeconds(2.2f);
  a->MakeCurrent();
  for (int i = 0; i < 4; ++i) alice->ChatPlayerMessage("line " + std::to_string(i), false);
  PumpFor(500);
  ASSERT_EQ(b->hud.lines.size(), 4u) << "the fourth of a fast burst is dropped; blank lines are not sent";
  EXPECT_EQ(b->hud.lines[1], "[[]ff0000]al[[]-](RIP): line 0");
  EXPECT_EQ(b->hud.lines[3], "[[]ff0000]al[[]-](RIP): line 2");
  EXPECT_EQ(a->hud.lines.size(), 5u) << "the speaker's own lines are not counted";
  PumpSeconds(2.2f);
  a->MakeCurrent();
  alice->ChatPlayerMessage("after a pause", false);
  EXPECT_TRUE(PumpUntil([&] { return b->hud.lines.size() == 5u; }));

  // A line for a character the sender does not own.
  b->SendOn(aliceId, "_ChatMessage", {Value(std::string("forged"))});
  PumpFor(300);
  // The forged line would have been added to Alice's HUD after her own last one, so that one still
  // being at the end shows the refusal.
  EXPECT_EQ(a->hud.lines.back(), "[[]ff0000]al[[]-]: after a pause");
  EXPECT_TRUE(log.Contains("_ChatMessage"));
}

// The line carries the speaker's team, and each receiver compares it with what it knows itself, so
// the teams must be set on the characters and on their copies before anything is said.
TEST_F(CharactersOnTheRoomServer, ATeamLineReachesOnlyItsTeam) {
  a->MakeCurrent();
  alice->facts.team = 0;
  alice->SynhronizePlayer();
  b->MakeCurrent();
  bobs->facts.team = 1;
  bobs->SynhronizePlayer();
  // The battle reads the copies' teams from the properties; here they are set.
  b->Copy(aliceId)->facts.team = 0;
  a->Copy(bobId)->facts.team = 1;
  PumpFor(300);
  a->MakeCurrent();
  alice->ChatPlayerMessage("go left", true);
  ASSERT_TRUE(PumpUntil([&] { return !a->hud.lines.empty(); }));
  EXPECT_EQ(a->hud.lines[0], "[FF0000] [Team]alice: go left[-]");
  // The move log gets the plain line, without the colour and the team tag that the HUD shows.
  EXPECT_EQ(a->moves.log, std::vector<std::string>{"alice: go left"});
  PumpFor(300);
  EXPECT_TRUE(b->hud.lines.empty());
  EXPECT_TRUE(b->moves.log.empty());

  // Bob's line claiming Alice's team is dropped where it arrives.
  b->SendOn(bobId, "_ChatTeamMessage", {Value(std::string("psst")), Value(int32_t{0})});
  PumpFor(300);
  EXPECT_EQ(a->hud.lines.size(), 1u);
  EXPECT_TRUE(log.Contains("not the speaker's team"));
}

}  // namespace
}  // namespace vexel
