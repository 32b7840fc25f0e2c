// Damage and death through the room server on 127.0.0.1: what a hit found on
// one client sends, what every client applies in the server's order, who
// announces a death and what each client then runs, and forged messages.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Template.h"
#include "game/app/AssetBundle4.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/render/VirtualCamera.h"
#include "game/app/Localize.h"
#include "game/data/GameParamsScript.h"
#include "game/player/FPSCamera.h"
#include "game/player/SmoothFollow.h"
#include "game/player/testing/PlayerTesting.h"
#include "game/world/MapCharacter.h"

namespace vexel {
namespace {

using namespace player_testing;

// Weapon 12 (a rifle) fires hit-scan traces; weapon 2 (a knife) is slow and sends exact points.
class Damage : public ArmedCharacters {
 protected:
  static constexpr int kKnife = 2;
  // Every weapon gets the same single damage entry and a range of 100, so the distances in these
  // tests stay within range. The base SetUp has to run first because the catalogue is used
  // straight after it.
  void SetUp() override {
    ArmedCharacters::SetUp();
    for (auto& w : catalogue->weaponParams) {
      w->Damage = {60};
      w->Distance = w->fatalDistance = 100;
    }
    catalogue->weaponParams[kKnife]->weaponGroup = WeaponGroup::melee;
    catalogue->weaponParams[kKnife]->DeltaShot = 0.5f;
    catalogue->weaponParams[kRifle]->DeltaShot = 0.1f;
  }
  // Every copy of the character of that view back to full health.
  void Heal(int32_t viewId) {
    // Writes the fields on both clients directly, without a message, so nothing has to be pumped
    // afterwards. LocalDamage and the death count keep their values.
    for (Player* p : {a.get(), b.get()}) {
      PlayerScript* c = p->Copy(viewId);
      c->damageTaken = 0;
      c->lastDamageTime = 0;
      c->dead = false;
      c->health = c->maxHealth();
    }
  }
  // Builds the message a shot from `from` landing at `at` would carry. damageDir is the unit
  // vector from the hit point back to the shooter: for a hit at the origin fired from (3, 0, 4),
  // dist is 5 and damageDir is (0.6, 0, 0.8). The two points must differ, or the division is by
  // zero.
  static DamageMessage Hit(PlayerScript& attacker, int16_t w, int16_t damage, const Vector3& at, const Vector3& from) {
    DamageMessage m = DamageMessage::FromCharacter(attacker, damage, w);
    m.damagePos = at;
    const Vector3 back = from - at;
    m.dist = back.magnitude();
    m.damageDir = back / m.dist;
    return m;
  }
  // Every client counted a hit of `attackerId` that left the character of `viewId` no health.
  void FatallyHit(int32_t viewId, int32_t attackerId) {
    // Used before a test calls DieOnServer itself and names another character as the killer, so
    // that both clients already know of that character's hit. Deaths under the victim's own id go
    // without it.
    for (Player* p : {a.get(), b.get()}) p->Copy(viewId)->NoteDamage(attackerId, 100, true);
  }
  // The damage every client's copy of that view has taken, once they agree on `expected`.
  bool AllTook(int32_t viewId, int expected) {
    // The test is for equality on both copies in the same pass, so a count that jumps past
    // `expected` never matches. For 0 it would hold at once and prove nothing, which is why the
    // table test below waits a fixed time for those rows.
    return PumpUntil([&] { return a->Copy(viewId)->damageTaken == expected && b->Copy(viewId)->damageTaken == expected; },
                     2000);
  }
};

TEST_F(Damage, AHitFoundOnOneClientIsAppliedOnEveryClient) {
  const Vector3 bob = bobs->transform().position(), me = alice->transform().position();
  // The head rows aim 0.1 above this height. The row without a hit point is judged at the height
  // itself and stays at 20, so it does not count as a head hit.
  const float head = bobs->GetHeadHeight();
  const Vector3 eye = me + Vector3::up * 1.5f;
  struct Case {
    const char* what;
    GameMode mode;
    bool victimIsAlice;  // else Alice's hit on Bob
    // Negative values of w are causes and not catalogue weapons: -3 a grenade, -10 a fall, -1
    // leaving the map, as the rows say.
    int16_t w, damage;
    Vector3 at;  // relative to the victim's feet; zero: no hit point
    // The damageTaken both clients must end with. A doubled 20 gives 40; the knife in the back of
    // the head meets both reasons to double and still gives 40, not 80. A 0 means that no message
    // may change either copy.
    int expected;
  } cases[] = {
      {"a rifle head hit doubles", GameMode::shooter, false, kRifle, 20, {0, head + 0.1f, 0}, 40},
      {"no hit point: judged at head height", GameMode::shooter, false, kRifle, 20, Vector3::zero, 20},
      {"a knife from behind doubles", GameMode::shooter, false, kKnife, 20, {0, 0.5f, -0.5f}, 40},
      {"a knife in the back of the head doubles once", GameMode::shooter, false, kKnife, 20, {0, head + 0.1f, -0.5f},
       40},
      {"a team mate's grenade sends nothing", GameMode::teams, false, -3, 30, {0, 0.5f, 0}, 0},
      {"the thrower's own grenade counts", GameMode::shooter, true, -3, 30, {0, 0.5f, 0}, 30},
      {"co-operative: its own grenade does not hurt", GameMode::cooperative, true, -3, 30, {0, 0.5f, 0}, 0},
      {"co-operative: nor does its fall", GameMode::cooperative, true, -10, 30, {0, 0.5f, 0}, 0},
      {"co-operative: leaving the map does", GameMode::cooperative, true, -1, 30, {0, 0.5f, 0}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t victimId = c.victimIsAlice ? aliceId : bobId;
    // Each row starts from zero damage, so `expected` is an absolute count and not a sum over the
    // rows.
    Heal(victimId);
    a->battle.mode = b->battle.mode = c.mode;
    // The hit is found on Alice's client even when Bob is the victim: she hits her copy of him,
    // and his own client learns of it only through the server.
    a->MakeCurrent();
    // In the team row both characters get team 0 and are therefore mates. This is set only on
    // Alice's client, where the hit is judged before anything is sent.
    alice->facts.team = c.mode == GameMode::teams ? 0 : -1;
    PlayerScript* victim = a->Copy(victimId);
    victim->facts.team = alice->facts.team;
    const Vector3 feet = c.victimIsAlice ? me : bob;
    // A zero offset has to stay the zero vector. Adding the feet would turn "no hit point" into a
    // real point on the ground.
    DamageMessage m = Hit(*alice, c.w, c.damage, c.at == Vector3::zero ? c.at : feet + c.at, eye);
    // For a fall and for leaving the map the victim is Alice, and the message names her as her own
    // killer.
    if (c.w == -10 || c.w == -1) m.id_killer = aliceId;
    victim->ApplyDamage(m);
    if (c.expected > 0) {
      EXPECT_TRUE(AllTook(victimId, c.expected)) << a->Copy(victimId)->damageTaken << " / "
                                                 << b->Copy(victimId)->damageTaken;
    } else {
      // Nothing is expected to arrive, so there is no condition to wait for; the pause gives a
      // wrongly sent message time to show up.
      PumpFor(300);
      EXPECT_EQ(a->Copy(victimId)->damageTaken, 0);
      EXPECT_EQ(b->Copy(victimId)->damageTaken, 0);
    }
    // The next row may have the other victim, and then this copy's team would not be written
    // again. Without the reset Bob's copy would stay in team 0 after the team row.
    alice->facts.team = victim->facts.team = -1;
  }
}

TEST_F(Damage, TwoFatalHitsInOneInstantKillOnceWithOneKillerEverywhere) {
  // Alice's bot runs on Alice's client; Bob hits its copy on his.
  const Vector3 at = bot->transform().position() + Vector3::up * 0.5f;
  a->MakeCurrent();
  // Nothing is pumped between this hit and Bob's below, so each client judges its own hit before
  // it can have heard of the other's.
  bot->ApplyDamage(Hit(*alice, kRifle, 100, at, alice->transform().position() + Vector3::up * 1.5f));
  b->MakeCurrent();
  b->Copy(botId)->ApplyDamage(Hit(*bobs, kRifle, 100, at, bobs->transform().position() + Vector3::up * 1.5f));
  ASSERT_TRUE(PumpUntil([&] { return a->Copy(botId)->dead && b->Copy(botId)->dead; }));
  PumpFor(500);  // the second announcement, if any, has arrived
  // Both attackers must appear with their full 100. A client that dropped the later hit because
  // the character was already dying would lack an entry.
  const std::map<int32_t, int32_t> both{{aliceId, 100}, {bobId, 100}};
  int32_t killer = 0;
  for (Player* p : {a.get(), b.get()}) {
    PlayerScript* copy = p->Copy(botId);
    EXPECT_EQ(copy->LocalDamage, both) << "both hits, on every client";
    EXPECT_EQ(copy->facts.deadTimes, 1);
    ASSERT_EQ(p->mode.kills.size(), 1u);
    ASSERT_EQ(p->battle.frags.size(), 1u);
    ASSERT_NE(p->mode.kills[0].killer, nullptr);
    // Either attacker may win, depending on which message the server handles first. The first
    // client's answer becomes the reference and the second client has to match it.
    if (killer == 0) killer = p->mode.kills[0].killer->onlineId;
    EXPECT_EQ(p->mode.kills[0].killer->onlineId, killer) << "the same credit everywhere";
  }
}

TEST_F(Damage, AFatalHitWithoutAnAttackerIsAnnouncedByTheVictimsOwnClient) {
  // Leaving the map: no attacker any client drives, so no one else would announce it.
  b->MakeCurrent();
  DamageMessage m;
  m.id_killer = -1;
  m.weaponType = -1;
  // Ten times full health is fatal whatever was taken before. With a full health of 100 this is
  // 1000; the product has to stay within int16_t, that is, at most 32767.
  m.damage = static_cast<int16_t>(10 * bobs->maxHealth());
  bobs->ApplyDamage(m);
  ASSERT_TRUE(PumpUntil([&] { return a->Copy(bobId)->dead && b->Copy(bobId)->dead; }));
  for (Player* p : {a.get(), b.get()}) {
    ASSERT_EQ(p->battle.frags.size(), 1u);
    // With no attacker the feed line has a null killer, unlike a death under one's own id, where
    // killer and victim are the same character.
    EXPECT_EQ(p->battle.frags[0].killer, nullptr);
    EXPECT_EQ(p->battle.frags[0].weaponType, -1);
  }
}

TEST_F(Damage, ForgedFormsAreDroppedAndChangeNothing) {
  struct Case {
    const char* method;
    engine::ValueArray args;
  } cases[] = {
      // Naming Alice's own bot as the attacker: Bob does not drive it.
      {"_ApplyDamage0", {Value(botId), Value(int16_t{kRifle}), Value(int16_t{20}), Value::Custom(Vector3i(Vector3{4, 1, 4})),
                         Value::Custom(Vector3i(Vector3{2, 2, 2}))}},
      {"_ApplyDamage", {Value(int16_t{-50}), Value(int16_t{0}), Value(int16_t{0}), Value(int16_t{100})}},
      {"_ApplyDamage3", {Value(int16_t{kRifle}), Value(int16_t{20}), Value(Vector3{6, 2, 6}), Value(Vector3{2, 2, 2})}},
      // A fall is reported only by the faller's own client.
      {"_ApplyDamage2",
       {Value(int16_t{-10}), Value(int16_t{50}), Value(int16_t{0}), Value(int16_t{0}), Value(int16_t{100})}},
      {"SendDieViaServer", {Value(int16_t{100}), Value(false), Value(int16_t{kRifle}), Value(botId)}},
  };
  // The messages go out by name on Alice's view, past Bob's own ApplyDamage, so only the checks on
  // receipt can stop them.
  for (const Case& c : cases) b->SendOn(aliceId, c.method, c.args);
  PumpFor(600);
  for (Player* p : {a.get(), b.get()}) {
    PlayerScript* copy = p->Copy(aliceId);
    EXPECT_EQ(copy->damageTaken, 0);
    EXPECT_FALSE(copy->dead);
    EXPECT_TRUE(copy->LocalDamage.empty());
  }
  // Unchanged health would also be seen if a message had never arrived. The log line for each
  // method shows that it was received and turned down.
  for (const Case& c : cases) EXPECT_TRUE(log.Contains(std::string("Refused RPC ") + c.method + " from")) << c.method;
}

TEST_F(Damage, AnotherWeaponsHitCountsOnlyForAWeaponTheSendersCharacterHeldOrCarries) {
  // The same arguments are sent twice; between the two sends only what Bob carries changes, so
  // that alone decides the different outcome.
  const engine::ValueArray rifleHit{Value(int16_t{kRifle}), Value(int16_t{20}), Value(int16_t{0}), Value(int16_t{0}),
                                    Value(int16_t{100})};
  b->SendOn(aliceId, "_ApplyDamage2", rifleHit);
  PumpFor(500);
  EXPECT_EQ(a->Copy(aliceId)->damageTaken, 0);
  EXPECT_EQ(b->Copy(aliceId)->damageTaken, 0);
  EXPECT_TRUE(log.Contains("Refused RPC _ApplyDamage2 from")) << "Bob has no rifle";
  // Bob takes the rifle, then the pistol: the rifle is carried, no longer held.
  const std::vector<int> bare{-1, -1, -1, -1, -1, -1, -1};
  b->MakeCurrent();
  bobs->GetNewWeapon(kRifle, 60, 30, bare, false, false, true);
  bobs->GetNewWeapon(kPistol, 20, 10, bare, false, false, true);
  // The hit is judged against each client's own copy of Bob. Sending it before Alice's client has
  // seen him switch to the pistol could meet a copy that still has no rifle.
  ASSERT_TRUE(PumpUntil([&] { return a->Copy(bobId)->heldWeaponId() == kPistol; }));
  b->SendOn(aliceId, "_ApplyDamage2", rifleHit);
  EXPECT_TRUE(AllTook(aliceId, 20));
}

TEST_F(Damage, AStreamedDeathOnlyMarksTheCopyAndTheLaterAnnouncementIsIgnoredThere) {
  a->MakeCurrent();
  // Only the flag is set and no death is run, so Bob's client can learn of it from the state
  // stream alone.
  alice->dead = true;  // the state stream carries it first
  PlayerScript* copy = b->Copy(aliceId);
  ASSERT_TRUE(PumpUntil([&] { return copy->dead; }));
  EXPECT_EQ(copy->gameObject().layer(), 18);
  a->MakeCurrent();
  // Alice's client must see her alive again so that the announcement below runs a full death
  // there, while Bob's copy is still marked dead from the stream.
  alice->dead = false;
  FatallyHit(aliceId, bobId);
  alice->DieOnServer(bobId, false, kRifle, 100);
  ASSERT_TRUE(PumpUntil([&] { return a->mode.kills.size() == 1; }));
  PumpFor(300);
  // The kill count on Alice's client has already reached 1, so the announcement did go out; the
  // copy ignored it because it was already dead.
  EXPECT_TRUE(b->mode.kills.empty());
  EXPECT_TRUE(b->battle.frags.empty()) << "no kill feed line where the copy was already dead";
}

// A death only the owner ran (its announcement refused or lost on the other
// client): a living copy that reads a higher count from its owner is dead, so
// that the owner's respawn is applied there.
TEST_F(Damage, ADeathTheCopyMissedComesWithTheOwnersCountAndItsRespawnIsApplied) {
  PlayerScript* copy = b->Copy(aliceId);
  ASSERT_TRUE(PumpUntil([&] { return copy->lagBufferCnt > 0; })) << "the copy knows the life from the stream";
  a->MakeCurrent();
  // RealDie is called directly on Alice's client instead of announcing the death through the
  // server, so Bob's copy is still alive and its count is one behind.
  alice->RealDie(bobId, false, kRifle, PhotonMessageInfo());

  b->MakeCurrent();
  ASSERT_FALSE(copy->dead);
  engine::Hashtable same;
  same.Set(Value("@d"), Value(copy->facts.deadTimes));
  // An equal count must leave the copy alive; only a strictly higher one means a missed death.
  // Here 0 against 0 changes nothing, and 1 against 0 kills the copy.
  copy->_ReadSynhronizePlayer(&same);
  EXPECT_FALSE(copy->dead) << "no new death in the count";
  engine::Hashtable raised;
  raised.Set(Value("@d"), Value(copy->facts.deadTimes + 1));
  copy->_ReadSynhronizePlayer(&raised);
  EXPECT_TRUE(copy->dead);
  // The copy ends at the owner's count. Taking over the 1 and then adding the death to it as well
  // would give 2.
  EXPECT_EQ(copy->facts.deadTimes, 1);

  // Cleared so that the check at the end sees only what the respawn writes. The complaint it looks
  // for would mean that the respawn reached a copy still thought to be alive.
  log.Clear();
  a->MakeCurrent();
  alice->Respawn();
  EXPECT_TRUE(PumpUntil([&] {
    b->MakeCurrent();
    return !copy->dead;
  }));
  EXPECT_FALSE(log.Contains("a respawn of a living character"));
}

// The owner publishes its counters with a kill while its own character's
// death is on its way (its grenade took both): the other client reads that
// count after the death, and both clients still count the death once.
TEST_F(Damage, ACountTheOwnerPublishedWhileItsDeathWasOnItsWayDoesNotUndoTheDeath) {
  PlayerScript* copy = b->Copy(aliceId);
  ASSERT_TRUE(PumpUntil([&] { return copy->lagBufferCnt > 0; }));
  a->MakeCurrent();
  alice->DieOnServer(aliceId, false, -1, static_cast<int16_t>(alice->maxHealth()));
  engine::Hashtable before;
  // The death is announced but has not come back yet, so this still reads 0. The count goes out
  // after the announcement and is already out of date when Bob's client gets it.
  before.Set(Value("@d"), Value(alice->facts.deadTimes));
  DizuvoNetwork::SetPlayerCustomProperties(&before);
  ASSERT_TRUE(PumpUntil([&] { return alice->dead && copy->dead; }));
  PumpFor(300);
  b->MakeCurrent();
  // By now the death has raised the copy to 1 while the published property still says 0. Taking
  // the lower value would lose the death, so the count must stay at 1.
  copy->_ReadSynhronizePlayer(nullptr);  // the owner's properties as this client has them now
  EXPECT_EQ(alice->facts.deadTimes, 1);
  EXPECT_EQ(copy->facts.deadTimes, 1) << "the death counts on the other client too";
}

TEST_F(Damage, ATeamChangeKillsWithTheOwnIdAndShowsASuicide) {
  a->MakeCurrent();
  // The eye's follow camera without an owner yet: one's own death gives it the body.
  auto* fps = alice->gameObject().GetComponentInChildren<FPSCamera>(true);
  // An eye that the character already has is reused; otherwise one is spawned as its child, where
  // a search through the character's children can find it.
  if (fps == nullptr) fps = &a->world.Spawn("eye", &alice->transform()).AddComponent<FPSCamera>();
  auto& follow = fps->gameObject().AddComponent<SmoothFollow>();
  fps->follow = engine::Ref<SmoothFollow>(&follow);
  // The killer is the victim's own id and the weapon is -1, with damage equal to full health.
  alice->DieOnServer(aliceId, false, -1, static_cast<int16_t>(alice->maxHealth()));
  ASSERT_TRUE(PumpUntil([&] { return a->battle.frags.size() == 1 && b->battle.frags.size() == 1; }));
  for (Player* p : {a.get(), b.get()}) {
    const FakeBattle::Frag& f = p->battle.frags[0];
    // Both clients show the same character on both sides of the line, yet its frag count stays 0.
    EXPECT_EQ(f.killer, f.victim);
    EXPECT_EQ(f.weaponType, -1);
    EXPECT_EQ(p->Copy(aliceId)->facts.frags, 0) << "no kill credited";
  }
  EXPECT_EQ(follow._owner.get(), alice);
}

// Hears what a character tells the battle controller's object.
class Heard : public engine::Behaviour {
 public:
  // Kept in order of arrival, so one comparison checks the order and that nothing was told twice.
  std::vector<std::string> told;
  void PlayerDie() { told.push_back("PlayerDie"); }
  void PlayerRespawn() { told.push_back("PlayerRespawn"); }
  ENGINE_MESSAGES_INLINE(Heard, PlayerDie, PlayerRespawn)
};

TEST_F(Damage, TheLocalCharactersDeathAndRespawnAreToldToTheBattleControllerOnlyOnItsClient) {
  for (Player* p : {a.get(), b.get()}) {
    p->MakeCurrent();
    // Each client gets its own listener in its own world; with a shared one it could not be told
    // which client spoke.
    p->battle.controller = &p->world.Spawn("controller");
    p->battle.controller->AddComponent<Heard>();
  }
  a->MakeCurrent();
  FatallyHit(aliceId, bobId);
  alice->DieOnServer(bobId, false, kRifle, 100);
  ASSERT_TRUE(PumpUntil([&] { return alice->dead && b->Copy(aliceId) && b->Copy(aliceId)->dead; }));
  // Taken before the respawn. The stamp changes when the respawn has run on Alice's client, so the
  // wait below does not rest on the dead flag.
  const double stamp = alice->respawnTimeStamp;
  a->MakeCurrent();
  alice->Respawn();
  ASSERT_TRUE(PumpUntil([&] { return alice->respawnTimeStamp != stamp; }));
  EXPECT_EQ(a->battle.controller->GetComponent<Heard>()->told,
            (std::vector<std::string>{"PlayerDie", "PlayerRespawn"}));
  EXPECT_TRUE(b->battle.controller->GetComponent<Heard>()->told.empty()) << "a copy tells nothing";
  // The controllers belong to this test only, so the battles let go of them before it ends.
  for (Player* p : {a.get(), b.get()}) p->battle.controller = nullptr;
}

TEST_F(Damage, TheLocalPlayersDeathDropsItsStuffClosesItsShopAndLetsGoOfItsFlag) {
  a->MakeCurrent();
  a->battle.mode = GameMode::teams;
  FatallyHit(aliceId, bobId);
  alice->DieOnServer(bobId, false, kRifle, 100);
  ASSERT_TRUE(PumpUntil([&] { return alice->dead && b->Copy(aliceId) && b->Copy(aliceId)->dead; }));
  EXPECT_EQ(a->mode.stuffDropped, std::vector<PlayerScript*>{alice});
  EXPECT_EQ(a->hud.shopCloses, 1);
  // In this list 2 stands for a flag dropped at death and 0, further down, for one sent home.
  EXPECT_EQ(a->mode.flagsLost, std::vector<int32_t>{2}) << "dropped";
  EXPECT_TRUE(b->mode.stuffDropped.empty() && b->mode.flagsLost.empty()) << "a copy's death lets go of nothing";
  EXPECT_EQ(b->hud.shopCloses, 0);
  a->MakeCurrent();
  alice->Respawn();
  EXPECT_EQ(a->mode.flagsLost, (std::vector<int32_t>{2, 0})) << "home at a team respawn";
  // The respawn is repeated outside the team mode with nothing else changed, so a third entry
  // could come only from ignoring the mode.
  a->battle.mode = GameMode::shooter;
  alice->Respawn();
  EXPECT_EQ(a->mode.flagsLost.size(), 2u) << "only team modes send a flag home";
}

TEST_F(Damage, AKillingZonesHitThroughTheMapCharacterKillsTheLocalCharacter) {
  // Killing zones and the map's other hits see the character only through its map component.
  a->MakeCurrent();
  MapCharacter* map = alice->gameObject().GetComponent<MapCharacter>();
  ASSERT_NE(map, nullptr);
  const size_t before = a->mode.kills.size();
  DamageMessage m;
  m.damage = 1000;
  m.weaponType = -1;
  // The character itself is named as the killer, since a zone has no attacker behind it.
  m.id_killer = alice->onlineId;
  m.damagePos = alice->transform().position();
  map->ApplyDamage(m);
  // The kill is counted when the death comes back from the server and not inside ApplyDamage,
  // hence the wait.
  ASSERT_TRUE(PumpUntil([&] { return a->mode.kills.size() == before + 1; }));
  EXPECT_TRUE(alice->dead);
}

TEST_F(Damage, TheLocalPlayersDeathSetsItsRespawnWaitAndDropsPickedUpWeapons) {
  a->MakeCurrent();
  auto& params = a->world.Spawn("profile").AddComponent<GameParamsScript>();
  // GPS is shared by the whole program and now refers to an object in this test's world. It has to
  // be null again at the end, or later tests would see this profile.
  Vexel::GPS = engine::Ref<GameParamsScript>(&params);
  // This frame must come before the expiry times are filled in, because the start would wipe them.
  a->Frame();  // its start resets the owned weapons
  // One entry for each weapon id. Zero means not owned; any other value means owned, even when
  // that time has passed, as with the pistol's 1.
  params.inventarWeaponsExpireTime.assign(16, 0);
  // The pistol is the player's own, rented and run out; the rifle is not the player's.
  params.inventarWeaponsExpireTime[kPistol] = 1;
  struct Case {
    GameMode mode;
    bool vip;
    float wait;
  } cases[] = {{GameMode::shooter, false, 4}, {GameMode::cooperative, false, 30}, {GameMode::cooperative, true, 10}};
  for (const Case& c : cases) {
    a->MakeCurrent();
    a->battle.mode = c.mode;
    // An end 100 seconds ahead makes the status active, and 0 means none. It shortens the
    // co-operative wait from 30 to 10.
    params.vipEnd = c.vip ? engine::Time::time() + 100 : 0;
    // On the first pass nobody has died yet. Later passes start with Alice dead from the row
    // before and must revive her, or she could not die again.
    if (!a->mode.kills.empty()) {
      const double stamp = alice->respawnTimeStamp;
      alice->Respawn();
      ASSERT_TRUE(PumpUntil([&] { return alice->respawnTimeStamp != stamp; }));
      PumpFor(50);  // the death comes after the respawn's stamp
    }
    // The rifle goes into slot 0 and the pistol into slot 1, which the checks after the death rely
    // on.
    alice->GetNewWeapon(kRifle, 60, 30, std::vector<int>{-1, -1, -1, -1, -1, -1, -1}, false, false, true);
    alice->GetNewWeapon(kPistol, 20, 10, std::vector<int>{-1, -1, -1, -1, -1, -1, -1}, false, true, true);
    ASSERT_EQ(alice->fastInventar()[1], (FastInventar{InventarType::weapons, kPistol}));
    const size_t before = a->mode.kills.size();
    FatallyHit(aliceId, bobId);
    alice->DieOnServer(bobId, false, kRifle, 100);
    ASSERT_TRUE(PumpUntil([&] { return a->mode.kills.size() == before + 1; }));
    // The wait is measured from the moment of death and not from the current time, so the frames
    // pumped in between do not blur it.
    EXPECT_FLOAT_EQ(alice->nextRespawnTime - alice->deadTime, c.wait);
    EXPECT_EQ(alice->fastInventar()[0], FastInventar::NONE) << "picked up in the battle";
    // The pistol survives although its rental has run out, and it keeps slot 1: emptying slot 0
    // does not move it up.
    EXPECT_EQ(alice->fastInventar()[1], (FastInventar{InventarType::weapons, kPistol}));
  }
  Vexel::GPS = nullptr;
}

TEST_F(Damage, TheLocalPlayersKillsPlayTheKillOrTheHeadshotSound) {
  auto kill = std::make_shared<engine::AudioClip>("kill", 1), head = std::make_shared<engine::AudioClip>("head", 1);
  // Counts the sources that hold this clip, whether or not they are sounding.
  auto played = [](Player& p, const std::shared_ptr<engine::AudioClip>& clip) {
    int n = 0;
    for (engine::AudioSource* s : p.world.world().FindObjectsOfType<engine::AudioSource>()) n += s->clip == clip;
    return n;
  };
  a->MakeCurrent();
  auto& sounds = a->world.Spawn("sounds").AddComponent<AssetBundle4>();
  sounds.soundPrefab2D = std::make_shared<engine::Template>(
      "sound", [](engine::SceneObject& o) { o.AddComponent<engine::AudioSource>().playOnAwake = false; });
  sounds.killSound = kill;
  sounds.killHeadshotSound = head;
  alice->YouKilledPlayerFull(aliceId, bobId, kRifle, false);
  // The last argument is the head shot. Each clip must be found exactly once after both calls, so
  // a head shot replaces the kill sound and does not add to it.
  alice->YouKilledPlayerFull(aliceId, bobId, kRifle, true);
  EXPECT_EQ(played(*a, kill), 1);
  EXPECT_EQ(played(*a, head), 1);
  b->MakeCurrent();
  // Bob's client runs the same kill on its copy of Alice. The sum over both worlds must still be
  // 1, from the first call.
  b->Copy(aliceId)->YouKilledPlayerFull(aliceId, bobId, kRifle, false);
  a->MakeCurrent();
  EXPECT_EQ(played(*a, kill) + played(*b, kill), 1) << "a copy's kill plays nothing";
  engine::Object::Destroy(&sounds.gameObject());
  a->Frame();
}

TEST_F(Damage, OnlyTheLocalPlayerHitOnItsOwnClientCriesOut) {
  auto pain = std::make_shared<engine::AudioClip>("pain", 1);
  const auto played = [&](Player& p) {
    int n = 0;
    for (engine::AudioSource* s : p.world.world().FindObjectsOfType<engine::AudioSource>()) n += s->clip == pain;
    return n;
  };
  a->MakeCurrent();
  auto& app = a->world.Spawn("app").AddComponent<ObjectsHolderScript>();  // keeps the clips of the frame
  auto& sounds = a->world.Spawn("sounds").AddComponent<AssetBundle4>();
  const auto voice = [](engine::SceneObject& o) { o.AddComponent<engine::AudioSource>().playOnAwake = false; };
  sounds.soundPrefab = std::make_shared<engine::Template>("sound", voice);
  // Both sound templates are provided, and the count looks only at the clip, so the test holds
  // whichever of them the cry uses.
  sounds.soundPrefab2D = std::make_shared<engine::Template>("sound2D", voice);
  sounds.painSounds = {pain};
  Heal(aliceId);
  Heal(bobId);
  const Vector3 eye = bobs->transform().position() + Vector3::up * 1.5f;
  // The hit lies 0.5 above Bob's feet and the eye 1.5 above them, so dist is 1 and damageDir
  // points straight up.
  a->Copy(bobId)->ApplyDamage(Hit(*alice, kKnife, 10, bobs->transform().position() + Vector3::up * 0.5f, eye));
  EXPECT_EQ(played(*a), 0) << "a copy's hit";
  // Ten damage to a healed character is not fatal, so the one sound found is the cry at a hit and
  // not part of a death.
  alice->ApplyDamage(Hit(*bobs, kKnife, 10, alice->transform().position() + Vector3::up * 0.5f, eye));
  EXPECT_EQ(played(*a), 1) << "the own character's hit";
  engine::Object::Destroy(&sounds.gameObject());
  engine::Object::Destroy(&app.gameObject());
  a->Frame();
}

TEST_F(Damage, AHealthPickupLeavesEveryClientWithTheSameHealthAndDamageCount) {
  Heal(aliceId);
  b->MakeCurrent();
  const Vector3 feet = alice->transform().position();
  b->Copy(aliceId)->ApplyDamage(Hit(*bobs, kRifle, 40, feet + Vector3::up * 0.5f, bobs->transform().position()));
  ASSERT_TRUE(AllTook(aliceId, 40));
  a->MakeCurrent();
  // With a full health of 100 the hit leaves 60, and 30 regained makes 90, which is full health
  // less 10.
  const int healed = alice->maxHealth() - 10;
  alice->GiveHealth(10, 30);
  EXPECT_EQ(alice->health, healed);
  PlayerScript* copy = b->Copy(aliceId);
  ASSERT_TRUE(PumpUntil([&] { return copy->health == healed; }, 2000)) << copy->health;
  EXPECT_EQ(alice->damageTaken, 40);
  // damageTaken only adds up hits and is not full health minus health. Healing must leave it at 40
  // on both clients while health rises to 90.
  EXPECT_EQ(copy->damageTaken, 40);
}

TEST_F(Damage, ThePainVignetteRisesAtOnceAndFadesBack) {
  a->MakeCurrent();
  alice->_damageAlphaLerpSpeed = 1;
  // With a full health of 100 the curve gives 1 - 25 / 50 = 0.5, and the vignette must reach that
  // within a single frame.
  alice->health = 25;  // the default curve: 1 at no health, 0 from half health
  a->Frame();
  EXPECT_NEAR(alice->painAlpha(), 0.5f, 1e-4f);
  EXPECT_NEAR(a->hud.painAlphas.back(), 0.5f, 1e-4f);
  alice->health = alice->maxHealth();
  a->Frame();
  // The target is now 0. One frame of 0.02 at speed 1 removes 2% of the 0.5, which leaves 0.49;
  // falling is gradual where rising was immediate.
  EXPECT_NEAR(alice->painAlpha(), 0.5f - 0.5f * 0.02f, 1e-4f) << "one frame's step of the fade";
}

TEST_F(Damage, TheLocalPlayersKillsCountItsBonusesAndWeaponExperienceOnlyOnItsClient) {
  constexpr int kSpecial = 5;
  a->MakeCurrent();
  auto& params = a->world.Spawn("profile").AddComponent<GameParamsScript>();
  Vexel::GPS = engine::Ref<GameParamsScript>(&params);
  a->Frame();
  params.bonusParams.resize(3);
  // The rifle rows expect exactly this 5 back as weapon experience.
  params.bonusParams[2].experience = 5;
  catalogue->weaponParams[kSpecial]->weaponGroup = WeaponGroup::special;
  using B = BonusVariableType;
  struct Case {
    const char* what;
    int16_t w;
    bool head;
    // Compared as a list, so the order counts as well: the kill comes first, then what was special
    // about it.
    std::vector<B> bonuses;
    int experience;
  } cases[] = {
      {"a rifle kill", kRifle, false, {B::kills}, 5},
      {"a head shot", kRifle, true, {B::kills, B::headshots}, 5},
      {"a knife kill is a near fight and gives no experience", kKnife, false, {B::kills, B::nearFights}, 0},
      {"a special weapon gives no experience", kSpecial, false, {B::kills}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    a->battle.bonuses.clear();
    b->battle.bonuses.clear();
    alice->CollectedWeaponExp.clear();
    // The HUD's counter runs on through all the rows, so each row checks that it grew by one.
    const int streaks = a->hud.killStreakUpdates;
    a->MakeCurrent();
    FatallyHit(bobId, aliceId);
    // Alice's client announces the death on its copy of Bob, since she is the attacker it drives.
    a->Copy(bobId)->DieOnServer(aliceId, c.head, c.w, 100);
    ASSERT_TRUE(PumpUntil([&] { return a->Copy(bobId)->dead && bobs->dead; }));
    EXPECT_EQ(a->battle.bonuses, c.bonuses);
    EXPECT_EQ(a->hud.killStreakUpdates, streaks + 1);
    EXPECT_TRUE(b->battle.bonuses.empty()) << "the victim's client counts nothing";
    EXPECT_EQ(alice->CollectedWeaponExp[c.w], c.experience);
    ASSERT_FALSE(b->battle.deathScreens.empty());
    EXPECT_EQ(b->battle.deathScreens.back().killer, b->Copy(aliceId)) << "the death screen names the killer";
    EXPECT_EQ(b->battle.deathScreens.back().victim, bobs);
    // Bob's own client: the death camera looks at the killer, and the vignette is full.
    b->MakeCurrent();
    engine::VirtualCamera* camera = bobs->deadCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->priority, 20);
    const Vector3 toKiller = (b->Copy(aliceId)->transform().position() - camera->transform().position()).normalized();
    // A dot product above 0.99 of two unit vectors means the camera looks within about 8 degrees
    // of the killer.
    EXPECT_GT(Vector3::Dot(camera->transform().forward(), toKiller), 0.99f);
    EXPECT_EQ(b->hud.crosshairHidden, 1) << "the viewed character died";
    // Reset by hand because the next row expects exactly 1 again.
    b->hud.crosshairHidden = 0;
    ASSERT_FALSE(b->hud.painAlphas.empty());
    EXPECT_EQ(b->hud.painAlphas.back(), 1.0f);
    const double stamp = bobs->respawnTimeStamp;
    bobs->Respawn();
    // Both conditions are needed: the stamp shows that Bob's client ran the respawn, and Alice's
    // copy must be alive again, or the next row would try to kill a dead character.
    ASSERT_TRUE(PumpUntil([&] { return bobs->respawnTimeStamp != stamp && !a->Copy(bobId)->dead; }));
    PumpFor(50);  // the next death comes after the respawn's stamp
    EXPECT_EQ(camera->priority, 0);
    EXPECT_EQ(b->hud.painAlphas.back(), 0.0f);
  }
  a->battle.bonuses.clear();
  a->MakeCurrent();
  alice->DieOnServer(aliceId, false, -1, static_cast<int16_t>(alice->maxHealth()));
  ASSERT_TRUE(PumpUntil([&] { return alice->dead; }));
  // A death by one's own hand counts as a self kill alone and not as a kill too.
  EXPECT_EQ(a->battle.bonuses, std::vector<B>{B::selfKill});
  Vexel::GPS = nullptr;
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

using namespace player_testing;

// Alice, dead, looks for someone to follow among Bob's copy and her two bots.
class Following : public CharactersOnTheRoomServer {
 protected:
  void SetUp() override {
    CharactersOnTheRoomServer::SetUp();
    // Registered under "8" before the spawn, whose data names the same key.
    a->battle.bots["8"] = std::make_shared<PhotonPlayer>(false, -8, "Bot8");
    const engine::ValueArray data{Value(int32_t{1}), Value(std::string("8")), Value(std::string("Bot8"))};
    second = a->Spawn({8, 1, 8}, &data);
    ASSERT_NE(second, nullptr);
    a->MakeCurrent();
    // The order matters: candidates are considered in this order, which gives the shares in the
    // first test. Alice comes first but is dead, so the search effectively starts at Bob's copy.
    a->battle.table = {{alice, 0}, {a->Copy(bobId), 1}, {bot, 0}, {second, 1}};
    alice->dead = true;
  }
  PlayerScript* second = nullptr;
};

TEST_F(Following, TheFirstLivingCandidateIsTakenWithHalfTheNextWithAQuarter) {
  a->MakeCurrent();
  // A fixed seed makes the 4000 picks the same on each run. The tolerance of 0.03 is nearly four
  // standard deviations for a share of one half, which is about 0.008.
  engine::Random::InitState(48);
  std::map<PlayerScript*, int> picks;
  constexpr int kTrials = 4000;
  for (int i = 0; i < kTrials; ++i) ++picks[alice->FindTeamMateToFollow()];
  // Each candidate is taken with one half, and the last gets whatever remains: Bob's copy 1/2, the
  // bot 1/4, and the second bot the other 1/4 instead of 1/8.
  EXPECT_NEAR(picks[a->Copy(bobId)] / double(kTrials), 0.5, 0.03);
  EXPECT_NEAR(picks[bot] / double(kTrials), 0.25, 0.03);
  EXPECT_NEAR(picks[second] / double(kTrials), 0.25, 0.03);
  EXPECT_EQ(picks[alice], 0) << "the dead never qualify";

  // In the team mode only Alice's team: her bot.
  a->battle.mode = GameMode::teams;
  alice->facts.team = 0;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(alice->FindTeamMateToFollow(), bot);
}

TEST_F(Following, AParkedTargetIsDroppedOnTheNextDeadFrame) {
  a->MakeCurrent();
  // Alice and the second bot are left out, so once the bot no longer qualifies, Bob's copy is the
  // only possible choice and chance plays no part.
  a->battle.table = {{a->Copy(bobId), 1}, {bot, 0}};
  alice->_follow = engine::Ref<PlayerScript>(bot);
  PlayerScript* followed = nullptr;
  alice->OnFollowChanged.push_back([&](PlayerScript* c) { followed = c; });
  alice->DeadUpdate();
  EXPECT_EQ(alice->_follow.get(), bot) << "a good target is kept";
  // A character at GHETTO is parked and not in play, so it stops being a target although it is not
  // dead.
  bot->transform().set_position(PlayerScript::GHETTO);
  alice->DeadUpdate();
  EXPECT_EQ(alice->_follow.get(), a->Copy(bobId));
  // Changing the target also has to reach the listeners and the battle's viewer, not just the
  // _follow field.
  EXPECT_EQ(followed, a->Copy(bobId));
  EXPECT_EQ(a->battle.viewer(), a->Copy(bobId));
}

TEST(RespawnBanner, CountsDownInWholeSecondsRoundedHalfToEven) {
  Localize::bcs_respawn_in = "Respawn in {0}";
  Localize::ps_press_for_respawn = "Press";
  Localize::ps_touch_for_respawn = "Touch";
  // The pair 2.5 and 3.5 shows the rule: they become 2 and 4, while rounding halves up would give
  // 3 and 4.
  EXPECT_EQ(PlayerScript::RespawnBannerText(2.5f, false), "Respawn in 2");
  EXPECT_EQ(PlayerScript::RespawnBannerText(3.5f, false), "Respawn in 4");
  // From zero downwards the countdown gives way to the prompt, and the second argument chooses
  // between the key and the touch text.
  EXPECT_EQ(PlayerScript::RespawnBannerText(0, false), "Press");
  EXPECT_EQ(PlayerScript::RespawnBannerText(-1, true), "Touch");
  // These texts are static and outlive the test, so they are emptied again for the tests that
  // follow.
  Localize::bcs_respawn_in = Localize::ps_press_for_respawn = Localize::ps_touch_for_respawn = std::nullopt;
}

}  // namespace
}  // namespace vexel
