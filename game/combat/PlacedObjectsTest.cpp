// The placed objects that do not explode, in an offline world: one live
// shield per client with the red refusal, what cuts barbed wire and when it
// breaks, the heal zone's landing and its pace, the training dummy's points
// text, fall and getting up.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Testing.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/app/Localize.h"
#include "game/combat/CombatTesting.h"
#include "game/combat/JetPackScript.h"
#include "game/combat/PlacedObjects.h"
#include "game/combat/RagdollHelper.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"

namespace vexel {
namespace {

using engine::Value;
using engine::Vector3;
using testing::CombatWorld;
using testing::HitPawn;

// Records heals of kind 10 and ignores others. The cap of 100 is applied here, so the heal test's
// maximum comes from this class.
class Healed : public HitPawn {
 public:
  int health = 50;
  void GiveHealth(int kind, int amount) override {
    if (kind == 10) health = std::min(health + amount, 100);
  }
};

// Keeps the fifth value of each SetText message, the points string. The list is static and
// outlives the world, so a test that reads it clears it first.
class TextProbe : public engine::Behaviour {
 public:
  static inline std::vector<std::string> shown;
  void SetText(const engine::ValueArray& values) {
    if (values.size() == 5 && values[4].AsString() != nullptr) shown.push_back(*values[4].AsString());
  }
  ENGINE_MESSAGES_INLINE(TextProbe, SetText)
};

// Supplies a points template carrying the probe, so the shown text can be read back.
class PointsBattle : public testing::FakeBattle {
 public:
  std::shared_ptr<engine::Template> text = std::make_shared<engine::Template>(
      "Points", [](engine::SceneObject& root) { root.AddComponent<TextProbe>(); });
  std::shared_ptr<engine::Template> pointsText() const override { return text; }
};

class Objects : public ::testing::Test {
 protected:
  // The shield count is static and would carry over from an earlier test, making canUse refuse too
  // soon.
  void SetUp() override { ShieldScript::ResetRC(); }
  // The view is added before T, so the component can find it from the start. No other owner is
  // assigned, so the object belongs to this client.
  template <class T>
  T& Place(Vector3 at = {16, 1, 16}) {
    auto& o = w.client.world.Spawn("placed");
    o.transform().set_position(at);
    o.AddComponent<PhotonView>().set_viewID(1000 + ++made);
    return o.AddComponent<T>();
  }
  static DamageMessage Hit(int16_t damage, int16_t weapon) {
    DamageMessage dm;
    dm.damage = damage;
    dm.weaponType = weapon;
    return dm;
  }
  CombatWorld w;
  int made = 100;
};

TEST_F(Objects, OnlyOneLiveShieldPerClientAndItBreaksAtZero) {
  auto& placer = w.Pawn<testing::FakeCharacter>("placer", {2, 0, 2}, 1001);
  auto& shield = Place<ShieldScript>();
  shield.health = 30;
  // Start counts the shield, so canUse refuses only after this step.
  w.client.world.Step();
  EXPECT_FALSE(shield.canUse(placer));
  ASSERT_EQ(w.hud.messages.size(), 1u);
  EXPECT_EQ(w.hud.messages[0].text, Localize::T("ui_itemplaceerrorturrel"));
  EXPECT_EQ(w.hud.messages[0].color, engine::Color(1, 0, 0, 1));
  EXPECT_EQ(w.hud.messages[0].seconds, 2);
  shield.ApplyDamage(Hit(20, 0));
  EXPECT_FALSE(shield._dead);
  shield.ApplyDamage(Hit(10, 0));
  EXPECT_TRUE(shield._dead) << "broken at exactly 0";
  // Gives the destroyed shield a step to go through OnDestroy, which lowers the count.
  w.client.world.Step();
  EXPECT_EQ(ShieldScript::_localRc, 0);
  // The new shield has not run Start yet, so it does not count against itself.
  EXPECT_TRUE(Place<ShieldScript>().canUse(placer)) << "placeable again once it is gone";
}

TEST_F(Objects, OnlyMeleeGrenadesAndMinesCutWireWhichBreaksBelowZero) {
  InventoryScript& catalogue = w.client.world.Spawn("catalogue").AddComponent<InventoryScript>();
  catalogue.weaponParams.clear();
  // Index 0 becomes an assault weapon and index 1 a melee one, which is what the rifle and knife
  // cases below rely on.
  for (WeaponGroup g : {WeaponGroup::assault, WeaponGroup::melee}) {
    auto p = std::make_shared<WeaponParamsObj>();
    p->weaponGroup = g;
    catalogue.weaponParams.push_back(p);
  }
  const struct {
    const char* what;
    int16_t weapon;
    bool cuts;
  } cases[] = {
      {"rifle rounds", 0, false}, {"a knife", 1, true}, {"a grenade", -3, true},
      {"a land mine", -5, true},  {"fire", -8, false},  {"a turret", -11, false},
  };
  for (const auto& c : cases) EXPECT_EQ(Barbedwire::Cuts(c.weapon), c.cuts) << c.what;
  auto& wire = Place<Barbedwire>();
  // Kept because the wire may be gone after the later step, when only its id can still be used to
  // look for it.
  const int32_t id = wire.photonView()->viewID();
  wire.health = 50;
  w.client.world.Step();
  // 50 less 50 leaves 0, which holds. The 40 from the rifle must be ignored, or the wire would
  // break there; the grenade's 1 then takes it to -1.
  wire.ApplyDamage(Hit(50, 1));
  EXPECT_FALSE(wire._dead) << "exactly 0 still stands";
  wire.ApplyDamage(Hit(40, 0));
  EXPECT_FALSE(wire._dead) << "rifle rounds leave it";
  wire.ApplyDamage(Hit(1, -3));
  EXPECT_TRUE(wire._dead);
  w.client.world.Step();
  PhotonView* left = PhotonView::Find(id);
  EXPECT_TRUE(left == nullptr || !left->gameObject().activeInHierarchy()) << "its owner removed it";
}

TEST_F(Objects, AHealZoneLandsWithinFiftyUnitsAndHealsTenASecondUpToTheMaximum) {
  w.Blocks(0, 0, 0, 31, 0, 31);
  w.Build();
  auto& zone = Place<HealZone>({16, 6, 16});
  // Its ray starts at 60.1, 59.6 above the floor's top at 0.5, beyond the 50-unit reach.
  auto& high = Place<HealZone>({16, 60, 16});
  w.client.world.Step();
  EXPECT_NEAR(zone.transform().position().y, 0.5f, 0.01f) << "on the floor blocks' top";
  EXPECT_NEAR(high.transform().position().y, 60, 0.01f) << "more than 50 units above it";

  Healed& c = w.Pawn<Healed>("player", {16, 1, 16}, 1050);
  c.gameObject().set_tag("Player");
  engine::Collider& body = *c.GetComponent<engine::Collider>();
  // 150 steps of 0.02 s last 3 s. Heals come at about 0, 1 and 2 s, taking 50 to 80 although the
  // trigger is reported on each step.
  for (int i = 0; i < 150; ++i) {
    zone.OnTriggerStay(body);
    w.client.world.Step();
  }
  EXPECT_EQ(c.health, 80) << "three heals in three seconds";
  // Six more seconds allow more heals than the two needed to reach 100, so the cap is tested as
  // well.
  for (int i = 0; i < 300; ++i) {
    zone.OnTriggerStay(body);
    w.client.world.Step();
  }
  EXPECT_EQ(c.health, 100);
}

TEST_F(Objects, TheDummyShowsWhatItTakesFallsAndGetsUpAfterTenSeconds) {
  PointsBattle battle;
  // The current battle now points at a local object, so the last line has to restore the fixture's
  // before this one goes out of scope.
  CombatBattleView::current = &battle;
  TextProbe::shown.clear();
  auto& dummy = Place<KillDummy>();
  auto& headObject = w.client.world.Spawn("head", &dummy.transform());
  dummy.head = engine::Ref<engine::SceneObject>(&headObject);
  auto& limb = w.client.world.Spawn("limb", &dummy.transform()).AddComponent<engine::Rigidbody>();
  auto& body = dummy.gameObject().AddComponent<RagdollHelper>();
  w.client.world.Step();
  EXPECT_TRUE(limb.isKinematic()) << "animated";
  body.set_ragdolled(false);
  EXPECT_EQ(body.state, RagdollHelper::RagdollState::animated) << "not fallen: nothing to get up from";
  // 40 to the head counts as 60 and leaves 40 of 100; the plain 40 that follows brings health to
  // exactly 0, which is enough to fall.
  DamageMessage toHead = Hit(40, 0);
  toHead.tr = engine::Ref<engine::Transform>(&headObject.transform());
  dummy.ApplyDamage(toHead);
  dummy.ApplyDamage(Hit(40, 0));
  EXPECT_EQ(TextProbe::shown, (std::vector<std::string>{"+60", "+40"}));
  EXPECT_TRUE(dummy.dead);
  EXPECT_TRUE(headObject.activeSelf()) << "the killing hit was not to the head";
  EXPECT_EQ(body.state, RagdollHelper::RagdollState::ragdolled);
  EXPECT_FALSE(limb.isKinematic());
  // Just past the 10 s that Die sets before GetUp.
  w.client.world.StepSeconds(10.1);
  EXPECT_FALSE(dummy.dead);
  EXPECT_EQ(dummy.health, 100);
  EXPECT_EQ(body.state, RagdollHelper::RagdollState::blendToAnim);
  EXPECT_TRUE(limb.isKinematic());
  w.client.world.StepSeconds(0.6);  // past the blend back to the animation
  EXPECT_EQ(body.state, RagdollHelper::RagdollState::animated);
  CombatBattleView::current = &w.battle;
}

// The flame hangs two levels below the jet pack, so a search of direct children alone would miss
// it. Stopping before the first start must not play the sound, and a repeated start must not
// restart it.
TEST(JetPack, ItsSoundAndEveryFlameBelowFollowOnlyChangesOfState) {
  engine::testing::World world;
  auto& o = world.Spawn("jetpack");
  auto& audio = o.AddComponent<engine::AudioSource>();
  auto& nozzle = engine::SceneObject::Create("Nozzle", &o.transform());
  auto& flame = engine::SceneObject::Create("Flame", &nozzle.transform()).AddComponent<engine::ParticleSystem>();
  auto& jet = o.AddComponent<JetPackScript>();
  jet.PlayStop(false);
  EXPECT_EQ(audio.playCount(), 0);
  jet.PlayStop(true);
  jet.PlayStop(true);
  EXPECT_EQ(audio.playCount(), 1) << "already playing: no restart";
  EXPECT_TRUE(flame.isPlaying());
  jet.PlayStop(false);
  EXPECT_FALSE(audio.isPlaying());
  EXPECT_FALSE(flame.isPlaying());
}

}  // namespace
}  // namespace vexel
