/*
 * Tests the skin effects and the kill counter by stepping a small world and reading back the
 * material or the text. SkinEffects hangs a body renderer under a gun, and Effect puts the effect
 * to be tested on that body. Counter builds counters through Make and clears the shared kill table
 * around each test, so that no count leaks into the next one.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/combat/ShaderColorChanger.h"
#include "game/combat/StatTrack.h"
#include "game/combat/WeaponScript.h"
#include "game/data/WeaponUpgrade.h"
#include "game/world/WeaponModelParts.h"

namespace vexel {
namespace {

// Members are built in the order they are declared: the world must exist before the gun, and the
// gun before the body that hangs under it.
struct SkinEffects : ::testing::Test {
  engine::testing::World world;
  engine::SceneObject& gun = world.Spawn("gun");
  WeaponScript& weapon = gun.AddComponent<WeaponScript>();
  engine::MeshRenderer& body = world.Spawn("body", &gun.transform()).AddComponent<engine::MeshRenderer>();

  template <class T>
  T& Effect() {
    // The effect is bound before the world steps, so a test can look at the state right after
    // binding.
    T& e = body.gameObject().AddComponent<T>();
    e.BindRenderer(body);
    return e;
  }
  float Glow() { return body.material()->GetColor("_Layer1Color").a; }
  void Shoot() { weapon.WeaponShot(nullptr, engine::Vector3::zero, DamageMessage{}); }
};

TEST_F(SkinEffects, ShotsGlowHoldASecondAndFadeInFive) {
  auto& glow = Effect<ShaderLayerAlphaAccumulator>();
  EXPECT_EQ(Glow(), 1) << "bound at full";
  world.Step(0.1f);  // started: listening to the weapon's shots
  // Five shots bring the alpha to 0.5, a tenth for each shot.
  for (int i = 0; i < 5; ++i) Shoot();
  EXPECT_NEAR(Glow(), 0.5f, 1e-5f);
  world.StepSeconds(0.9, 0.1f);
  EXPECT_NEAR(Glow(), 0.5f, 1e-5f) << "held";
  // This is 3.5 s after the shots: one second held, then 2.5 of the five fading seconds, which
  // leaves half of 0.5.
  world.StepSeconds(2.6, 0.1f);
  EXPECT_NEAR(Glow(), 0.25f, 0.02f);
  world.StepSeconds(3, 0.1f);
  EXPECT_EQ(Glow(), 0);
  EXPECT_EQ(glow.currentAlpha(), 0);
  // Eleven shots would add up to 1.1, so this reaches the cap.
  for (int i = 0; i < 11; ++i) Shoot();
  EXPECT_EQ(Glow(), 1) << "capped";
  // Switching the object off empties the accumulator but leaves the colour on the material, hence
  // the two different values.
  body.gameObject().SetActive(false);
  EXPECT_EQ(glow.currentAlpha(), 0);
  EXPECT_EQ(Glow(), 1);
  // The step lets the destruction take effect before the next shot is fired.
  engine::Object::Destroy(&glow);
  world.Step();
  Shoot();  // no listener left behind
}

TEST_F(SkinEffects, AMoverWrapsAtTheTextureScale) {
  auto& mover = Effect<ShaderTextureMover>();
  mover.BindParams("_MainTex", {0.5f, 0});
  // 1.9 s at 0.5 a second gives 0.95, just short of the wrap.
  world.StepSeconds(1.9, 0.1f);
  EXPECT_NEAR(body.material()->mainTextureOffset.x, 0.95f, 1e-3f);
  // 2.1 s would give 1.05; having passed 1, the offset is back at 0.05.
  world.StepSeconds(0.2, 0.1f);
  EXPECT_NEAR(body.material()->mainTextureOffset.x, 0.05f, 1e-3f);
  EXPECT_EQ(body.material()->mainTextureOffset.y, 0);

  // A detail-map mover binds the main texture's scale first, and wraps there.
  auto& other = world.Spawn("other").AddComponent<engine::MeshRenderer>();
  other.material()->mainTextureScale = {2, 2};
  auto& detail = other.gameObject().AddComponent<ShaderTextureMover>();
  detail.BindRenderer(other);
  detail.BindParams("_DetailTex", {-1, 1});
  // Ten steps of 0.25 s: y passes the scale of 2 at the ninth step, restarts from 0 and gains 0.25
  // in the tenth. Merely subtracting the scale would have given 0.5.
  world.StepSeconds(2.5, 0.25f);
  const engine::Vector2 offset = ShaderTextureMover::TextureOffset(*other.material(), "_DetailTex");
  EXPECT_NEAR(offset.y, 0.25f, 1e-3f) << "2.25 wrapped to 0";
  EXPECT_NEAR(offset.x, -2.5f, 1e-3f) << "a negative speed never wraps";
}

TEST_F(SkinEffects, ColourCyclesAndRandomFades) {
  auto& cycle = Effect<TransfusionColor>();
  world.StepSeconds(0.5, 0.1f);
  const engine::Color c = body.material()->GetColor("_Layer1Color");
  EXPECT_EQ(cycle.step, 3);
  EXPECT_NEAR(c.r, 0.6f, 1e-3f) << "white toward cyan: red falls";
  EXPECT_EQ(c.g, 1);
  world.StepSeconds(1, 0.1f);
  EXPECT_EQ(cycle.step, 4);

  auto& lone = world.Spawn("lone").AddComponent<engine::MeshRenderer>();
  auto& fade = lone.gameObject().AddComponent<TransfusionColor>();
  // The only colour to pick from is also the current target, so however often a random pick is
  // made, the result must stay the same.
  fade._randomColorStart = true;
  fade._randomColors = {engine::Color(0, 1, 0, 1)};
  fade._newColor = engine::Color(0, 1, 0, 1);
  fade.BindRenderer(lone);
  world.StepSeconds(3, 0.1f);
  EXPECT_EQ(lone.material()->GetColor("_Layer1Color"), engine::Color(0, 1, 0, 1)) << "the only colour stays";

  auto& switcher = Effect<ShaderLayersColorSwitcher>();
  // Neighbouring layers must differ; layers 1 and 3 are not compared.
  world.StepSeconds(1.6, 0.1f);
  const engine::Material& m = *body.material();
  EXPECT_NE(m.GetColor("_Layer1Color"), m.GetColor("_Layer2Color"));
  EXPECT_NE(m.GetColor("_Layer2Color"), m.GetColor("_Layer3Color"));
  (void)switcher;
}

// The kill table and the layer names outlive a test. Were layer 28 to keep the name MenuRoom,
// demo() could turn true in a later test.
struct Counter : ::testing::Test {
  Counter() { WeaponUpgrade::killcnt.clear(); }
  ~Counter() override {
    WeaponUpgrade::killcnt.clear();
    engine::LayerMask::SetLayerName(28, "");
  }
  StatTrack& Make(int kills, bool bound = true) {
    // A negative count leaves the table as it is.
    if (kills >= 0) WeaponUpgrade::killcnt[7] = kills;
    auto& o = world.Spawn("counter");
    text = &o.AddComponent<TextMesh>();
    auto& trak = o.AddComponent<StatTrack>();
    trak.track.infoText = text;
    // The id is set before Bind, which copies it. The step then lets Start write the first text.
    weapon.weaponId = 7;
    if (bound) trak.Bind(weapon);
    world.Step();
    return trak;
  }
  engine::testing::World world;
  WeaponScript& weapon = world.Spawn("gun").AddComponent<WeaponScript>();
  TextMesh* text = nullptr;
};

TEST_F(Counter, ShowsTheCountZeroPaddedOverflowAndUnbound) {
  Make(42);
  EXPECT_EQ(text->text, "00000042");
  // Nine digits do not fit the eight cells.
  Make(123456789);
  EXPECT_EQ(text->text, "OVER");
  // The table holds 3 for weapon 7, but without Bind the counter's id stays -1 and that count is
  // not shown.
  Make(3, false);
  EXPECT_EQ(text->text, "ERROR");
  weapon.isLocal = false;  // picked up from another player
  StatTrack& picked = Make(3);
  EXPECT_EQ(text->text, "ERROR");
  EXPECT_EQ(picked.weaponId(), -1);
}

TEST_F(Counter, AKillShowsKillThenTheCountAndSavesAlsoWhileHidden) {
  StatTrack& trak = Make(41);
  trak.Kill();
  EXPECT_EQ(text->text, "KILL");
  // The count is stored at once, while the text still says KILL.
  EXPECT_EQ(WeaponUpgrade::killcnt[7], 42);
  // Just past the one second that the KILL text stays.
  world.StepSeconds(1.1);
  EXPECT_EQ(text->text, "00000042");

  trak.gameObject().SetActive(false);
  engine::LogCapture log;
  trak.Kill();
  EXPECT_EQ(text->text, "00000043") << "no KILL while hidden";
  EXPECT_EQ(WeaponUpgrade::killcnt[7], 43);
  EXPECT_TRUE(log.Contains("Kill in scope"));
}

TEST_F(Counter, AShowcaseCounterAnimatesWithoutKillsAndNeverSaves) {
  // demo() finds the preview room by its layer name, so the name must exist before the counter
  // starts.
  engine::LayerMask::SetLayerName(28, "MenuRoom");
  auto& o = world.Spawn("showcase");
  o.set_layer(28);
  text = &o.AddComponent<TextMesh>();
  auto& trak = o.AddComponent<StatTrack>();
  trak.track.infoText = text;
  world.Step();
  o.SendMessage("PrepareMenu", engine::Value(int32_t{9}));
  EXPECT_TRUE(trak.animating());
  // The animation ticks about every 0.2 s: the first tick turns 0 into 1, the next one multiplies
  // it by ten.
  world.StepSeconds(0.25, 0.05f);
  EXPECT_EQ(text->text, "00000001");
  world.StepSeconds(0.2, 0.05f);
  EXPECT_EQ(text->text, "00000010");
  // Both the explicit save and the one made on disabling must leave weapon 9 out of the table.
  trak.Save();
  o.SetActive(false);
  EXPECT_FALSE(WeaponUpgrade::killcnt.contains(9));

  WeaponUpgrade::killcnt[7] = 5;
  auto& shown = world.Spawn("shown");
  shown.set_layer(28);
  auto& shownText = shown.AddComponent<TextMesh>();
  auto& other = shown.AddComponent<StatTrack>();
  other.track.infoText = &shownText;
  other.PrepareMenu(7);
  EXPECT_FALSE(other.animating());
  EXPECT_EQ(shownText.text, "00000005");
  // This counter does not animate because it has stored kills, so only the demo() check in Save
  // keeps the 6 out of the table.
  other.set_CountKills(6);
  other.Save();
  EXPECT_EQ(WeaponUpgrade::killcnt[7], 5) << "a showcase never writes the profile";
}

}  // namespace
}  // namespace vexel
