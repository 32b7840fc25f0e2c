// Damage arithmetic on one client, without a room: compact positions, the
// regeneration before a hit, the victim's position history and the rebuilt
// aim of a hit-scan trace.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Outline.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/app/AssetHolders.h"
#include "game/app/PlayerConfig.h"
#include "game/app/Vexel.h"
#include "game/combat/AutoDestroyScript.h"
#include "game/data/DressDescObj.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerScript.h"
#include "game/player/RagDollWakeUp.h"
#include "game/player/RagdollHeadHelper.h"
#include "game/player/testing/PlayerTesting.h"
#include "game/ui/arsenal/dressing/DressScript.h"

namespace vexel {
namespace {

using engine::Vector3;

class Characters : public PlayerBattleView {
 public:
  std::map<int32_t, PlayerScript*> byId;
  CombatCharacter* FindPlayerById(int32_t id) const override {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
  }
  Pawn* FindPawnById(int32_t id) const override {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
  }
  CombatCharacter* localPlayer() const override { return nullptr; }
  GameMode gameMode() const override { return GameMode::shooter; }
  PlayerPtr FindBot(const std::string&) const override { return nullptr; }
  float protection = 0;
  float damegeDelay() const override { return protection; }
};

struct Offline : ::testing::Test {
  void SetUp() override {
    PlayerBattleView::current = &battle;
    auto& catalogue = world.Spawn("catalogue").AddComponent<InventoryScript>();
    catalogue.weaponParams.clear();
    catalogue.weaponSkins.clear();
    auto rifle = std::make_shared<WeaponParamsObj>();
    rifle->Damage = {20};
    rifle->Distance = rifle->fatalDistance = 100;
    rifle->weaponGroup = WeaponGroup::assault;
    catalogue.weaponParams.push_back(rifle);
    auto pistol = std::make_shared<WeaponParamsObj>(*rifle);
    pistol->id = 1;
    pistol->weaponGroup = WeaponGroup::pistol;
    catalogue.weaponParams.push_back(pistol);
    catalogue.PrepareCatalogue();
    victim = Make("victim", 2001, {10, 1, 10});
    shooter = Make("shooter", 3001, {10, 1, 2});
  }
  void TearDown() override { PlayerBattleView::current = nullptr; }
  PlayerScript* Make(const std::string& name, int32_t id, const Vector3& at) {
    auto& o = world.Spawn(name);
    o.transform().set_position(at);
    auto& p = o.AddComponent<PlayerScript>();
    p.onlineId = id;
    battle.byId[id] = &p;
    return &p;
  }
  // A message stamped at `seconds` of server time.
  static PhotonMessageInfo At(double seconds) {
    PhotonMessageInfo info;
    info.timeInt = static_cast<int32_t>(seconds * 1000);
    info.local = true;
    return info;
  }
  engine::testing::World world;
  Characters battle;
  PlayerScript* victim = nullptr;
  PlayerScript* shooter = nullptr;
};

TEST(CompactPosition, RoundsHalvesToEvenAndKeepsNoHeight) {
  EXPECT_EQ(PlayerScript::encodePosXZ({12.5f, 7.0f, 200.4f}), -14324);
  EXPECT_EQ(PlayerScript::decodePosXZ(-14324), (Vector3{12, 0, 200}));
  EXPECT_EQ(PlayerScript::decodePosXZ(PlayerScript::encodePosXZ({13.5f, 0, 0})).x, 14);
  EXPECT_EQ(PlayerScript::decodePosXZ(PlayerScript::encodePosXZ({0, 3, 0})), Vector3::zero);
}

// A bone twitches about the world axis the hit's side gives, grows for 1/speed
// seconds, returns as long, and then rests at its first angles again.
TEST(DeflectedBone, TwitchesAboutTheAxisOfTheHitsSideAndComesBackToRest) {
  engine::testing::World world;
  engine::Transform& bone = world.Spawn("spine").transform();
  bone.set_localEulerAngles({0, 0, 10});
  struct Case {
    const char* what;
    Vector3 direction;  // of the hit, in the bone's frame (it faces +z)
    Vector3 axis;
  } cases[] = {
      {"from behind", {0, 0, 2}, -Vector3::right},
      {"from the front", {0, 0, -1}, Vector3::right},
      {"from the left", {-1, 0, 0}, -Vector3::forward},
      {"diagonal, ahead and right", {1, 0, 1}, (Vector3::forward - Vector3::right) * 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerScript::DeflectedBone twitch(bone);
    const Vector3 rest = bone.localEulerAngles();
    twitch.DeflectBoneByDamage(bone.rotation() * c.direction);
    EXPECT_LT(Vector3::Distance(twitch._rotationAxis, c.axis), 1e-4f);
    world.StepFrames(1);
    twitch.AnimateDeflect(10, 5);
    EXPECT_NEAR(twitch._currentAngle, 10 * 0.1f, 1e-4f);
    for (int i = 0; i < 9 && twitch._isDeflecting; ++i) {
      world.StepFrames(1);
      twitch.AnimateDeflect(10, 5);
    }
    EXPECT_FALSE(twitch._isDeflecting) << "full after a fifth of a second";
    for (int i = 0; i < 12; ++i) {
      world.StepFrames(1);
      twitch.AnimateDeflect(10, 5);
    }
    EXPECT_EQ(twitch._rotationAxis, Vector3::zero) << "back at rest";
    EXPECT_LT(Vector3::Distance(bone.localEulerAngles(), rest), 1e-3f);
  }
}

TEST_F(Offline, RegenerationCountsFromTheDelayAfterTheLastHit) {
  const PlayerConfig& c = PlayerConfig::playerConfig();
  const int step = static_cast<int>(c.regenHp);
  struct Case {
    double after;  // seconds since the previous hit
    int regenerated;
  } cases[] = {
      {c.regenDelay, step},                          // exactly the delay: one step
      {c.regenDelay - 0.5, 0},                       // within it: none
      {c.regenDelay + 2.5 * c.regenfrequency, 3 * step},  // ⌈2.5⌉ steps
  };
  for (const Case& k : cases) {
    victim->dead = false;
    victim->damageTaken = 40;
    victim->lastDamageTime = 1000;
    victim->_RealApplyDamage(shooter, shooter->onlineId, -3, 10, {10, 2, 2}, {10, 2, 10}, At(1000 + k.after));
    EXPECT_EQ(victim->damageTaken, 40 - k.regenerated + 10) << k.after;
    EXPECT_EQ(victim->health, victim->maxHealth() - victim->damageTaken);
  }
}

TEST_F(Offline, TheHistoryAnswersNewerOlderAndBetweenEntries) {
  victim->lagBufferCnt = 0;
  EXPECT_EQ(victim->GetLagBufferPos(5), victim->transform().position()) << "nothing written";
  victim->lagBuffer[0] = {{0, 0, 0}, 0, 0, 10};
  victim->lagBuffer[1] = {{4, 0, 2}, 0, 0, 12};
  victim->lagBufferCnt = 2;
  struct Case {
    float t;
    Vector3 pos;
  } cases[] = {{13, {4, 0, 2}}, {11, {2, 0, 1}}, {10, {0, 0, 0}}, {9, {10, 1, 10}}};
  for (const Case& k : cases) EXPECT_EQ(victim->GetLagBufferPos(k.t), k.pos) << k.t;
  // Only the newest 32 entries are history.
  for (int i = 0; i < 40; ++i) victim->lagBuffer[static_cast<size_t>(i & 31)] = {{float(i), 0, 0}, 0, 0, float(100 + i)};
  victim->lagBufferCnt = 40;
  EXPECT_EQ(victim->GetLagBufferPos(105), victim->transform().position()) << "overwritten";
  EXPECT_EQ(victim->GetLagBufferPos(108.5f), (Vector3{8.5f, 0, 0}));
}

TEST_F(Offline, TheReliableTraceIsResentPastItsLimitsAndBeforeTheDeltaWraps) {
  const PlayerConfig& c = PlayerConfig::playerConfig();
  struct Case {
    Vector3 move;
    float yaw, pitch, distance;
    bool refresh;
  } cases[] = {
      {{0.3f, 0, 0}, 0, 0, 10, false},
      {{0, 0, 0}, c.rPosrotDeltaX + 0.5f, 0, 10, true},
      {{0, 0, 0}, 0, c.rPosrotDeltaY + 0.5f, 4, false},  // doubled below 5 units
      {{0, 0, 0}, 0, c.rPosrotDeltaY + 0.5f, 5, true},
      {{0, 0, 0}, c.rPosrotDeltaX + 0.5f, 0, 4, true},  // within the doubled limit, but past the delta's byte
      {{0, 0, 0}, 360, 0, 10, true},   // a whole turn: same angle, but the delta would wrap
      {{0, 0, 0}, 12.7f, 0, 4, false},  // the widest delta that still fits
      {{0, 0, 0}, 12.8f, 0, 4, true},
  };
  for (const Case& k : cases) {
    shooter->lagBufferCnt = 1;
    shooter->transform().set_position({10, 1, 2});
    shooter->rotationYmouseX = 30;
    shooter->rotationXmouseY = 0;
    shooter->_localReliableTrace = {{10, 1, 2}, {30, 0}, 0};
    shooter->transform().set_position(Vector3{10, 1, 2} + k.move);
    shooter->rotationYmouseX = 30 + k.yaw;
    shooter->rotationXmouseY = k.pitch;
    EXPECT_EQ(shooter->GetReliablePosRot(k.distance).has_value(), k.refresh) << k.yaw << " " << k.pitch;
    if (k.refresh) {
      EXPECT_EQ(shooter->deltaVector(), Vector5b{}) << "a refreshed trace leaves no delta";
    }
  }
  shooter->lagBufferCnt = 0;
  EXPECT_TRUE(shooter->GetReliablePosRot(10).has_value()) << "no history yet: always sent";
}

TEST_F(Offline, ATraceWithoutItsReliablePartHitsTheAimsClosestPointToTheLaggedCentre) {
  // The receivers hold the shooter's last reliable trace; it then moved and turned a little.
  shooter->_reliableTrace = {{10, 1, 2}, {0, 0}, 0};
  shooter->_localReliableTrace = shooter->_reliableTrace;
  shooter->transform().set_position({10.33f, 1.04f, 2.0f});
  shooter->rotationYmouseX = 1.23f;
  shooter->rotationXmouseY = -0.66f;
  shooter->lagBufferCnt = 1;
  ASSERT_FALSE(shooter->GetReliablePosRot(8).has_value());
  const Vector5b delta = shooter->deltaVector();
  // The victim stood at (10, 1, 10) when the message was sent, and has moved on since.
  victim->lagBuffer[0] = {{10, 1, 10}, 0, 0, 50};
  victim->lagBufferCnt = 1;
  victim->transform().set_position({14, 1, 10});
  victim->_TraceDamage(shooter->onlineId, 10, engine::Value::Custom(delta), 0, engine::Value(), At(50));
  // The shooter's true aim, which the receivers rebuild within a twentieth of a unit and a degree.
  const Vector3 eye{10.33f, 1.04f, 2.0f};
  const Vector3 dir = engine::Quaternion::Euler(0.66f, 1.23f, 0) * Vector3::forward;
  const Vector3 centre = Vector3{10, 1, 10} + Vector3::up * 0.5f * victim->getHeight();
  const Vector3 expected = eye + dir * Vector3::Dot(centre - eye, dir);
  const Vector3 hit = victim->damageForce().pos;
  EXPECT_LT(Vector3::Distance(hit, expected), 0.06f) << hit.x << " " << hit.y << " " << hit.z;
  EXPECT_GT(Vector3::Distance(hit, centre), 0.05f) << "the aim passes beside the centre";
  EXPECT_EQ(victim->damageTaken, 10);
}

TEST_F(Offline, TheOutlineTakesItsProfileFromTheFlagsAndSparesTheLocalPlayer) {
  auto& params = world.Spawn("profile").AddComponent<GameParamsScript>();
  Vexel::GPS = engine::Ref<GameParamsScript>(&params);
  params.PlayerHighlighting = {{engine::Color::red, 1}, {engine::Color::blue, 2}, {engine::Color::yellow, 3}};
  auto& outline = victim->gameObject().AddComponent<engine::Outline>();
  outline.set_enabled(false);
  auto& ragdoll = world.Spawn("ragdoll").AddComponent<engine::Outline>();
  victim->_highlighting = engine::Ref<engine::Outline>(&outline);
  victim->_ragdollHighlighting = engine::Ref<engine::Outline>(&ragdoll);
  PlayerScript::local = engine::Ref<PlayerScript>(shooter);
  shooter->type = 0;
  shooter->facts.team = 1;
  victim->type = 1;
  struct Case {
    int32_t team, flags;
    float width;  // the profile loaded
    bool ragdollOn;
  } cases[] = {
      {-1, PlayerScript::killer, 1, true},  // no team: profile 0
      {0, PlayerScript::leader | PlayerScript::ally, 3, true},  // the leader's whatever the team
      {1, PlayerScript::killer, 2, false},  // a team mate's body is not outlined
  };
  for (const Case& c : cases) {
    victim->set_HighlightingFlags(PlayerScript::noHighlighting);
    EXPECT_FALSE(outline.enabled());
    victim->facts.team = c.team;
    victim->set_HighlightingFlags(c.flags);
    EXPECT_TRUE(outline.enabled()) << c.team;
    EXPECT_EQ(outline.OutlineWidth, c.width) << c.team;
    EXPECT_EQ(ragdoll.enabled(), c.ragdollOn) << c.team;
  }
  auto& own = shooter->gameObject().AddComponent<engine::Outline>();
  own.set_enabled(false);
  shooter->_highlighting = engine::Ref<engine::Outline>(&own);
  shooter->set_HighlightingFlags(PlayerScript::killer);
  EXPECT_EQ(shooter->HighlightingFlags(), PlayerScript::noHighlighting);
  EXPECT_FALSE(own.enabled());
  PlayerScript::local = nullptr;
  Vexel::GPS = nullptr;
}

// The pack's character holds its levels of detail on its root: the first skinned
// body of each level is drawn through walls while the character is outlined.
TEST_F(Offline, AnOutlinedCharactersBodyOfEachLevelIsDrawnThroughWalls) {
  victim->type = 1;
  auto& plain = world.Spawn("Plate", &victim->transform()).AddComponent<engine::MeshRenderer>();
  auto& body = world.Spawn("Body", &victim->transform()).AddComponent<engine::SkinnedMeshRenderer>();
  auto& low = world.Spawn("BodyLow", &victim->transform()).AddComponent<engine::SkinnedMeshRenderer>();
  auto& second = world.Spawn("Cape", &victim->transform()).AddComponent<engine::SkinnedMeshRenderer>();
  victim->gameObject().AddComponent<engine::LODGroup>().SetLODs(
      {{0.25f,
        {engine::Ref<engine::Renderer>(&plain), engine::Ref<engine::Renderer>(&body),
         engine::Ref<engine::Renderer>(&second)}},
       {0.02f, {engine::Ref<engine::Renderer>(&low)}}});
  victim->set_HighlightingFlags(PlayerScript::killer);
  EXPECT_FALSE(body.allowOcclusionWhenDynamic);
  EXPECT_FALSE(low.allowOcclusionWhenDynamic);
  EXPECT_TRUE(plain.allowOcclusionWhenDynamic) << "not a skinned body";
  EXPECT_TRUE(second.allowOcclusionWhenDynamic) << "only the first skinned body of a level";
  victim->set_HighlightingFlags(PlayerScript::noHighlighting);
  EXPECT_TRUE(body.allowOcclusionWhenDynamic);
  EXPECT_TRUE(low.allowOcclusionWhenDynamic);
}

TEST_F(Offline, TheRagdollIsMadeOnceAndItsHeadGearComesBackWhenItIsRemoved) {
  auto ragdollTemplate = engine::Templates::Register("TestRagdoll", [](engine::SceneObject& root) {
    root.AddComponent<AutoDestroyScript>().timeToDestroy = 30;
    auto& hips = engine::SceneObject::Create("hips", &root.transform());
    auto& hipsBody = hips.AddComponent<engine::Rigidbody>();
    hips.AddComponent<engine::BoxCollider>();
    auto& head = engine::SceneObject::Create("head", &hips.transform());
    head.transform().set_localPosition({0, 0.6f, 0});
    head.AddComponent<engine::Rigidbody>();
    head.AddComponent<engine::BoxCollider>();
    head.AddComponent<engine::CharacterJoint>().set_connectedBody(&hipsBody);
    auto& helmet = engine::SceneObject::Create("helmet", &head.transform());
    helmet.AddComponent<engine::Rigidbody>();
    helmet.AddComponent<engine::BoxCollider>();
    helmet.AddComponent<RagdollHeadHelper>();
    root.AddComponent<RagDollWakeUp>();
  });
  victim->ragdollPrefab = ragdollTemplate;
  victim->ShowRagdoll();
  victim->TryToLaunchHelmet(true);
  engine::SceneObject* ragdoll = victim->_ragdoll.get();
  ASSERT_NE(ragdoll, nullptr);
  RagdollHeadHelper* helmet = victim->_ragdollHeadHelper.get();
  ASSERT_NE(helmet, nullptr);
  world.StepFrames(10);
  EXPECT_EQ(helmet->transform().parent(), nullptr) << "thrown off by the head hit";
  EXPECT_FALSE(helmet->_rigidbody->isKinematic());

  victim->_ragdollAutoDestroy->ManualDeactivate();
  world.Step();
  EXPECT_FALSE(ragdoll->activeSelf()) << "deactivated, not destroyed";
  ASSERT_NE(helmet->transform().parent(), nullptr);
  EXPECT_EQ(helmet->transform().parent()->gameObject().name(), "head") << "the gear is back in place";
  EXPECT_TRUE(helmet->_rigidbody->isKinematic());
  EXPECT_EQ(helmet->transform().localPosition(), engine::Vector3::zero);

  victim->facts.deadTimes = 1;
  victim->ShowRagdoll();
  victim->TryToLaunchHelmet(false);
  EXPECT_EQ(victim->_ragdoll.get(), ragdoll) << "the second death reuses the body";
  EXPECT_TRUE(ragdoll->activeSelf());
  EXPECT_EQ(victim->_ragdollHeadHelper.get(), helmet);
  EXPECT_NE(helmet->transform().parent(), nullptr) << "no head hit: the gear stays on";
}

TEST_F(Offline, ArmourTakesItsShareAndItsSetPerkOnlyAgainstItsWeaponGroup) {
  ArmorDescObj armour;
  armour.armor = 30;
  armour.setKind = SetKind::Set2;
  armour.setPerk = SetPerk::pistol;  // 1, the pistol group's number
  armour.perkAmmount = 50;
  auto& dress = world.Spawn("dress", &victim->transform()).AddComponent<DressScript>();
  struct Case {
    SetKind dressed;
    int16_t damage;
    int32_t weapon;
    int16_t expected;
  };
  const Case cases[] = {
      {SetKind::None, 100, 1, 70},   // no set dressed: the armour share only
      {SetKind::Set2, 100, 1, 35},   // the set's perk against a pistol
      {SetKind::Set2, 33, 1, 11},    // 33 -> 23.1 -> 23 -> 11.5 -> 11, truncated twice
      {SetKind::Set2, 100, 0, 70},   // a rifle is not the perk's group
      {SetKind::Set1, 100, 1, 70},   // another set dressed
      {SetKind::Set2, 100, -3, 70},  // a grenade has no group
      {SetKind::Set2, 100, 99, 70},  // a weapon the catalogue does not know
      {SetKind::Set2, -100, 1, -35},
  };
  for (const Case& c : cases) {
    dress.setKind = c.dressed;
    EXPECT_EQ(victim->CalcArmorDamage(c.damage, armour, c.weapon), c.expected)
        << "set " << static_cast<int>(c.dressed) << ", damage " << c.damage << ", weapon " << c.weapon;
  }
  armour.armor = -1000;  // a broken catalogue entry stays inside 16 bits
  dress.setKind = SetKind::None;
  EXPECT_EQ(victim->CalcArmorDamage(30000, armour, 1), 32767);
}

TEST_F(Offline, ARemoteBodyGlowsWhileProtectedAndTakesItsOwnRimBack) {
  auto& holder = world.Spawn("effects").AddComponent<AssetsScript3>();
  holder.RespMat = std::make_shared<engine::Material>();
  holder.RespMat->SetVector("_RimColor", {0.3f, 0.85f, 1, 1});
  holder.RespMat->SetFloat("_RimAmount", 0.8f);
  holder.RespMat->SetFloat("_RimContrast", 2);
  victim->type = 1;
  auto& model = world.Spawn("pl_Model", &victim->transform());
  auto& skin = world.Spawn("skin", &model.transform());
  auto& body = skin.AddComponent<engine::SkinnedMeshRenderer>();
  auto& low = world.Spawn("low", &skin.transform()).AddComponent<engine::SkinnedMeshRenderer>();
  auto own = std::make_shared<engine::Material>();
  own->SetFloat("_RimAmount", 0.1f);
  own->SetFloat("_RimContrast", 1);
  body.set_sharedMaterial(own);
  low.set_sharedMaterial(own);
  battle.protection = 3;
  victim->_spawnTime = DizuvoNetwork::time();
  victim->UpdateSpawnMaterial();
  for (engine::Renderer* r : {static_cast<engine::Renderer*>(&body), static_cast<engine::Renderer*>(&low)}) {
    EXPECT_FLOAT_EQ(r->sharedMaterial()->GetFloat("_RimAmount"), 0.8f);
    EXPECT_FLOAT_EQ(r->sharedMaterial()->GetFloat("_RimContrast"), 2);
    EXPECT_EQ(r->sharedMaterial()->GetVector("_RimColor"), engine::Vector4(0.3f, 0.85f, 1, 1));
  }
  EXPECT_FLOAT_EQ(own->GetFloat("_RimAmount"), 0.1f) << "the shared template keeps its values";
  EXPECT_EQ(victim->_initialPlayerMaterial, own);
  victim->_spawnTime = DizuvoNetwork::time() - 10;  // protection is over
  victim->UpdateSpawnMaterial();
  EXPECT_EQ(victim->_currentPlayerMat, own);
  EXPECT_FLOAT_EQ(body.sharedMaterial()->GetFloat("_RimAmount"), 0.1f);
  EXPECT_FLOAT_EQ(low.sharedMaterial()->GetFloat("_RimContrast"), 1);
  // A default look set on the character wins over the dressed one.
  victim->defaultPlayerMat = std::make_shared<engine::Material>();
  victim->defaultPlayerMat->SetFloat("_RimAmount", 0.5f);
  victim->ChangePlayerMaterial();
  EXPECT_FLOAT_EQ(body.sharedMaterial()->GetFloat("_RimAmount"), 0.5f);
  // A body dressed without any material does not keep the glow once it ends.
  victim->defaultPlayerMat = nullptr;
  victim->_initialPlayerMaterial = nullptr;
  victim->ChangePlayerMaterial(holder.RespMat);
  victim->ChangePlayerMaterial();
  EXPECT_FLOAT_EQ(body.sharedMaterial()->GetFloat("_RimAmount"), 0);
  EXPECT_EQ(body.sharedMaterial()->GetVector("_RimColor"), engine::Vector4(0, 0, 0, 0));
}

// The team colours are read once per run: this is the only reader in this program.
TEST_F(Offline, TeamChatLinesNameTheSpeakerInTheTeamsColourReadOnce) {
  struct TeamMoves : player_testing::FakeMoves {
    std::vector<engine::Color> colours{{1, 0.5f, 0, 1}, {0, 0.2f, 1, 0.1f}, {1, 1, 1, 1}};
    engine::Color teamColor(int32_t t) const override { return colours[static_cast<size_t>(t)]; }
    int32_t teamColorCount() const override { return static_cast<int32_t>(colours.size()); }
  } moves;
  moves.teams = true;
  player_testing::FakeHud hud;
  PlayerBattleMoves::current = &moves;
  PlayerHud::current = &hud;
  victim->facts.team = 1;
  victim->_ChatMessage("hello", At(0));
  ASSERT_EQ(hud.lines.size(), 1u);
  EXPECT_EQ(hud.lines[0].substr(0, 8), "[0033FF]") << "alpha is dropped";
  EXPECT_EQ(PlayerScript::teamColor(), (std::vector<std::string>{"FF8000", "0033FF", "FFFFFF"}));
  moves.colours[1] = {0, 1, 0, 1};  // a later battle's colours do not rebuild the texts
  EXPECT_EQ(PlayerScript::teamColor()[1], "0033FF");
  victim->facts.team = 5;  // outside the colour table: white, no fault
  victim->_ChatMessage("again", At(1));
  EXPECT_EQ(hud.lines.back().substr(0, 8), "[FFFFFF]");
  PlayerBattleMoves::current = nullptr;
  PlayerHud::current = nullptr;
}

TEST(Fog, PresetsApplyOnceAndTheDefaultComesBack) {
  using engine::RenderSettings;
  PlayerConfig& config = PlayerConfig::playerConfig();
  config.waterColor = engine::Color::blue;
  config.waterFog = {1, 20};
  config.damageZoneColor = engine::Color::red;
  config.damageZoneFog = {2, 30};
  RenderSettings::fog = false;
  RenderSettings::fogEndDistance = 300;
  PlayerScript::set_fogMode(1);
  EXPECT_TRUE(RenderSettings::fog);
  EXPECT_EQ(RenderSettings::fogColor, engine::Color::blue);
  EXPECT_EQ(RenderSettings::fogEndDistance, 20);
  RenderSettings::fogEndDistance = 55;  // changed elsewhere
  PlayerScript::set_fogMode(1);
  EXPECT_EQ(RenderSettings::fogEndDistance, 55) << "the same mode changes nothing";
  PlayerScript::set_fogMode(2);
  EXPECT_EQ(RenderSettings::fogColor, engine::Color::red);
  EXPECT_EQ(RenderSettings::fogStartDistance, 2);
  PlayerScript::set_fogMode(0);
  EXPECT_FALSE(RenderSettings::fog);
  EXPECT_EQ(RenderSettings::fogEndDistance, 300);
}

}  // namespace
}  // namespace vexel
