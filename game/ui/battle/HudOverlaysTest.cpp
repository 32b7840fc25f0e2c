// What the HUD draws over the battle view: world markers, the flash-bang
// whiteout with its screen snapshot, the scope overlay's fill, and the gun
// game's ladder panel.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Panel.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/VirtualCamera.h"
#include "game/battle/GameTypeControllerBase.h"
#include "game/combat/ActiveGrenades.h"
#include "game/data/ItemDescObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/app/Localize.h"
#include "game/ui/battle/HUDCrosshair.h"
#include "game/ui/battle/HUDFlashDrawer.h"
#include "game/ui/battle/HUDGrenadeMarker.h"
#include "game/ui/battle/HUDGunGame.h"
#include "game/ui/battle/HUDPoints.h"
#include "game/ui/battle/HudTesting.h"
#include "game/ui/battle/UIAimTexture.h"

namespace vexel {
namespace {

class Overlays : public ::testing::Test, public testing::HudWorld {
 protected:
  using Type = HUDPoints::PointType;
  // A point at that world position, on screen at (x, y) of 1000 × 600, `depth` in front.
  static HUDPoints::Point At(Type type, int index, engine::Vector3 pos, float x = 500, float y = 300, float depth = 5) {
    return {pos, {x, y, depth}, {index, type}};
  }
  std::vector<bool> Shown(Type type, int index) const {
    std::vector<bool> shown;
    for (const auto& [marker, info] : hud->points->markers())
      if (info == HUDPoints::PointInfo{index, type}) shown.push_back(marker->activeSelf());
    return shown;
  }
};

class MarkerMode : public GameTypeControllerBase {};

TEST_F(Overlays, TheModesWorldMarkersArePlacedThroughTheCameraThatRendersTheBattle) {
  auto& mode = bcs->gameObject().AddComponent<MarkerMode>();
  mode.hud = hud;
  // The main camera looks away; the battle is rendered by the camera its virtual cameras drive.
  engine::SceneObject& main = world.Spawn("main");
  main.set_tag("MainCamera");
  main.AddComponent<engine::Camera>();
  main.transform().set_rotation(engine::Quaternion::Euler(0, 180, 0));
  engine::SceneObject& output = world.Spawn("output");
  output.AddComponent<engine::Camera>();
  output.AddComponent<engine::CameraBrain>();
  ASSERT_EQ(bcs->GetCamera(), output.GetComponent<engine::Camera>());
  mode.DisplayPoint({0, 0, 10}, 0, 0);  // straight ahead of the output camera
  mode.DisplayPoint({0, 0, 10}, 0, 7);  // no marker of that kind
  world.Step();
  ASSERT_EQ(hud->points->markers().size(), 1u);
  EXPECT_TRUE(hud->points->markers()[0].first->activeSelf()) << "in front of the battle's camera";
  EXPECT_NEAR(hud->points->markers()[0].first->transform().localPosition().z, 10, 1e-3f);
  engine::Object::Destroy(&output);
  world.Step();
  EXPECT_EQ(bcs->GetCamera(), main.GetComponent<engine::Camera>()) << "the main camera without a brain";
}

TEST_F(Overlays, WorldMarkersArePooledByKindPlacedAndScaled) {
  HUDPoints& points = *hud->points;
  bcs->battleCamera_ = &world.Spawn("camera").transform();
  points.AddPoint(At(Type::bomb, 0, {0, 0, 20}, 750, 450));
  points.AddPoint(At(Type::bomb, 0, {0, 0, 5}));
  points.AddPoint(At(Type::bombPlant, 1, {0, 0, 40}, 500, 300, -2));  // behind the camera
  points.AddPoint(At(static_cast<Type>(7), 0, {0, 0, 1}));             // no markers of that kind
  points.AddPoint(At(Type::bombPlant, 0, {}));                         // the origin keeps its scale
  world.Step();
  EXPECT_EQ(Shown(Type::bomb, 0), (std::vector<bool>{true, true}));
  EXPECT_EQ(Shown(Type::bombPlant, 1), (std::vector<bool>{false}));
  EXPECT_EQ(Shown(Type::bombPlant, 0), (std::vector<bool>{true}));
  ASSERT_EQ(points.markers().size(), 4u);
  const engine::Transform& far = points.markers()[0].first->transform();
  EXPECT_NEAR(far.localScale().x, 0.5f, 1e-5f);
  EXPECT_EQ(far.localPosition(), engine::Vector3(250, 150, 5));
  EXPECT_NEAR(points.markers()[1].first->transform().localScale().x, 1, 1e-5f);
  EXPECT_NEAR(points.markers()[2].first->transform().localScale().x, 0.3f, 1e-5f);
  EXPECT_NEAR(points.markers()[3].first->transform().localScale().x, 1, 1e-5f);

  points.AddPoint(At(Type::bomb, 0, {0, 0, 5}));
  world.Step();
  EXPECT_EQ(Shown(Type::bomb, 0), (std::vector<bool>{true, false}));
  world.Step();  // nothing queued
  for (const auto& [marker, info] : points.markers()) EXPECT_FALSE(marker->activeSelf());
  EXPECT_EQ(points.markers().size(), 4u);

  points.gameObject().SetActive(false);
  points.AddPoint(At(Type::bomb, 0, {0, 0, 5}));
  points.gameObject().SetActive(true);
  world.Step();
  EXPECT_EQ(Shown(Type::bomb, 0), (std::vector<bool>{false, false}));
}

TEST_F(Overlays, FlashStrengthFollowsDistanceAndFacingAndRespawnClearsIt) {
  HUDFlashDrawer& flash = *hud->FlashDrawer;
  flash.config = {2, 1, 0.8f, 15};
  engine::Transform& me = world.Spawn("me").transform();  // facing +z
  struct Case {
    engine::Vector3 at;
    float duration, alpha, shownFor;
  } cases[] = {{{0, 0, 0}, 1, 0.4f, 1.4f},      // at the player: full strength, but not in front
               {{0, 0, 10}, 2, 0.8f, 2.8f},     // within the full distance
               {{0, 0, 30}, 1, 0.4f, 2.8f},     // twice the distance: half
               {{30, 0, 0}, 0.5f, 0.2f, 1.4f},  // beside counts as behind
               {{0, 0, -10}, 1, 0.4f, 1.4f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.x + c.at.z);
    const float now = engine::Time::time();
    const int64_t captures = engine::ScreenCapture::captures();
    flash.ApplyFlash(me, 2, 0.8f, c.at);
    EXPECT_FLOAT_EQ(flash.flashDuration(), c.duration);
    EXPECT_FLOAT_EQ(flash.flashAlpha(), c.alpha);
    EXPECT_NEAR(flash.flashTime() - now, c.shownFor, 1e-4f);
    world.Step();
    EXPECT_EQ(engine::ScreenCapture::captures(), captures + 1);
    ASSERT_TRUE(flash._drawFlashTx->mainTexture());
    EXPECT_EQ(flash._drawFlashTx->mainTexture()->width(), 1000);
    EXPECT_EQ(flash._drawFlashTx->mainTexture()->height(), 600);
    EXPECT_TRUE(flash._whiteTx->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(flash._whiteTx->alpha(), c.alpha);  // the first frame uses the scaled opacity
  }
  flash.ResetFlash();
  world.Step();
  EXPECT_FALSE(flash._whiteTx->gameObject().activeSelf());
  EXPECT_FALSE(flash._drawFlashTx->gameObject().activeSelf());

  // White until a reset time before the end, then a linear fade.
  flash.ApplyFlash(me, 2, 0.8f, {0, 0, 1});
  world.Step();
  world.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(flash._whiteTx->alpha(), 1);
  world.StepSeconds(1.0);
  EXPECT_NEAR(flash._whiteTx->alpha(), 0.48f, 0.05f);
}

TEST_F(Overlays, ScopeKeepsItsShapeInTheMiddleAndFillsTheSidesFromItsBorder) {
  UIAimTexture& aim = *hud->aim;
  aim.gameObject().SetActive(true);
  aim.SetDimensions(1600, 900);
  aim.set_pivot(engine::ui::Pivot::Center);
  engine::ui::Geometry g;
  aim.OnFill(g);
  EXPECT_EQ(g.vertexCount(), 0u);  // no texture: nothing
  aim.set_mainTexture(std::make_shared<engine::Texture>("scope", 1024, 1024));
  aim.set_border({2, 0, 2, 0});
  int postFill = -1;
  aim.onPostFill = [&](engine::ui::Widget&, int first, engine::ui::Geometry&) { postFill = first; };
  g.AddQuad(0, 0, 1, 1, 0, 0, 1, 1, {});
  aim.OnFill(g);
  EXPECT_EQ(postFill, 4);
  std::set<float> columns;
  for (size_t i = 4; i < g.verts.size(); ++i) columns.insert(g.verts[i].x);
  EXPECT_EQ(columns, (std::set<float>{-800, -800 + 352, 800 - 352, 800}));
  // The middle column spans the picture less its borders; UVs follow the corners' order.
  bool middle = false;
  for (size_t q = 4; q < g.verts.size(); q += 4) {
    if (g.verts[q].x == -448 && g.verts[q + 2].x == 448 && g.verts[q].y == -450 && g.verts[q + 2].y == 450) {
      middle = true;
      EXPECT_FLOAT_EQ(g.uvs[q].x, 2.0f / 1024);
      EXPECT_FLOAT_EQ(g.uvs[q + 2].x, 1 - 2.0f / 1024);
    }
  }
  EXPECT_TRUE(middle);

  // Without borders on a square widget: one quad.
  aim.set_border({});
  aim.SetDimensions(900, 900);
  engine::ui::Geometry square;
  aim.OnFill(square);
  EXPECT_EQ(square.quadCount(), 1u);

  // Tiled sides repeat the border columns, the last tile cut.
  aim.SetDimensions(1600, 900);
  aim.set_border({100, 0, 100, 0});
  aim.leftType = aim.rightType = engine::ui::AdvancedType::Tiled;
  aim.centerType = engine::ui::AdvancedType::Invisible;
  engine::ui::Geometry tiled;
  aim.OnFill(tiled);
  float leftmost = 0;
  for (const engine::Vector3& p : tiled.verts) leftmost = std::min(leftmost, p.x);
  EXPECT_EQ(leftmost, -800);
  EXPECT_GT(tiled.quadCount(), 3u);
}

TEST_F(Overlays, GunGameLadderClampsTheLevelAndAnEmptyLadderShowsNothing) {
  HUDGunGame* ladder = Object("gunGameStats").GetComponent<HUDGunGame>();
  ASSERT_NE(ladder, nullptr);
  ladder->nowWeapon->set_mainTexture(std::make_shared<engine::Texture>("old", 4, 4));
  ladder->Refresh(1, 0, {});
  EXPECT_FALSE(ladder->nowWeapon->mainTexture());
  EXPECT_FALSE(ladder->nextWeapon->mainTexture());
  EXPECT_TRUE(ladder->killsprite->activeSelf());
  ladder->Refresh(2, 5, {FastInventar(4, 0), FastInventar(4, 1)});
  EXPECT_FALSE(ladder->killsprite->activeSelf());
  EXPECT_EQ(ladder->levelLabel->text(), Localize::Format("ui_gungamelevel", 6, 2));
}

TEST_F(Overlays, CrosshairSpreadVisibilityAndSightOverlay) {
  HUDCrosshair& c = *hud->crosshair;
  c.gameObject().SetActive(true);
  world.Step();
  // The lines fade in at ten a second and sit at least at the offset setting.
  c.TargetSpread = 40;
  world.StepSeconds(0.04);
  EXPECT_GT(c.currentLinesAlpha(), 0.2f);
  EXPECT_LT(c.currentLinesAlpha(), 1);
  world.StepSeconds(1);
  EXPECT_NEAR(c.currentSpread(), 40, 0.5f);
  EXPECT_NEAR(c.r->transform().localPosition().x, c.currentSpread(), 1e-4f);
  c.TargetSpread = 1;
  world.StepSeconds(2);
  EXPECT_FLOAT_EQ(c.currentSpread(), 3);
  c.ResetSpread(20);
  EXPECT_FLOAT_EQ(c.currentSpread(), 20);

  // Dynamic off: the offset holds and a reset is ignored.
  oh->DynamicCrosshair = false;
  c.LoadCustomSettings();
  c.TargetSpread = 50;  // the player keeps writing it
  c.ResetSpread(30);
  c.TargetSpread = 0;
  world.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(c.currentSpread(), 3);

  // Both bits are needed: aiming clears Activated, the settings' bit stays.
  c.LinesVisibilityFlags &= ~HUDCrosshair::Activated;
  c.PointVisibilityFlags &= ~HUDCrosshair::Activated;
  c.TryShowCrosshair();
  EXPECT_FALSE(c.l->enabled());
  EXPECT_FALSE(c.Point->gameObject().activeSelf());
  c.LinesVisibilityFlags |= HUDCrosshair::Activated;
  c.TryShowCrosshair();
  EXPECT_TRUE(c.l->enabled());

  // The sight overlay fades in while aiming, drops at once when aiming ends.
  c.LookAtTr = &world.Spawn("target").transform();
  c.SetCurrentWeaponSight(201);
  ASSERT_NE(c.currentWeaponSight(), nullptr);
  EXPECT_TRUE(c.currentWeaponSight()->gameObject().activeSelf());
  c.SwitchSightVisibility(true);
  world.StepSeconds(0.06);
  EXPECT_GT(c.currentWeaponSight()->alpha(), 0.3f);
  EXPECT_LT(c.currentWeaponSight()->alpha(), 1);
  world.StepSeconds(0.06);
  EXPECT_FLOAT_EQ(c.currentWeaponSight()->alpha(), 1);
  c.SwitchSightVisibility(false);
  EXPECT_EQ(c.currentWeaponSight()->alpha(), 0);
  engine::ui::TextureWidget* old = c.currentWeaponSight();
  c.SetCurrentWeaponSight(-1);
  EXPECT_EQ(c.currentWeaponSight(), nullptr);
  EXPECT_FALSE(old->gameObject().activeSelf());

  // The weapons reach it through the HUD.
  hud->SetCurrentWeaponSight(2, nullptr);
  EXPECT_NE(c.currentWeaponSight(), nullptr);
}

TEST_F(Overlays, ASightOverlayIsSeenThroughItsClipMaskAndSize) {
  HUDCrosshair& c = *hud->crosshair;
  auto mask = std::make_shared<engine::Texture>("sights/collimator", 64, 64);
  world.world().RegisterResource("sights/collimator", mask);
  is->SightsClipTextureConfig.Config = {{2, "sights/collimator", {300, 150}}};
  engine::ui::Panel& panel = *c._sightsClipPanel;
  panel.baseClipRegion = {10, 20, 100, 100};
  c.SetCurrentWeaponSight(2);
  EXPECT_EQ(panel.baseClipRegion, engine::Vector4(10, 20, 300, 150)) << "the centre kept, the sight's size";
  EXPECT_EQ(panel.clipTexture, mask);
  // A sight the configuration does not know keeps the last mask and size.
  c.SetCurrentWeaponSight(201);
  ASSERT_NE(c.currentWeaponSight(), nullptr);
  EXPECT_EQ(panel.baseClipRegion, engine::Vector4(10, 20, 300, 150));
  EXPECT_EQ(panel.clipTexture, mask);
}

// Each sight a weapon of the shipped catalogue can show (its sight
// modifications' ids and the snipers' 201) has an overlay and a clip mask.
TEST_F(Overlays, EverySightAWeaponCanShowHasAnOverlayAndAClipMask) {
  std::vector<int> sights{201};
  for (size_t id = 0; id < is->weaponSkins.size(); ++id)
    if (dynamic_cast<const PricelUpgObj*>(is->weaponSkins[id].get())) sights.push_back(static_cast<int>(id));
  ASSERT_GT(sights.size(), 1u);
  engine::LogCapture log;
  for (int sight : sights) {
    hud->crosshair->SetCurrentWeaponSight(sight);
    EXPECT_NE(hud->crosshair->currentWeaponSight(), nullptr) << sight;
    EXPECT_NE(is->SightsClipTextureConfig.GetClipConfigBySightId(sight), nullptr) << sight;
  }
  EXPECT_FALSE(log.Contains("No sight config"));
}

struct Grenade : ActiveGrenadeView {
  engine::Vector3 at;
  int32_t ItemId() const override { return 0; }
  engine::Vector3 Position() const override { return at; }
  float ExplosionRadius() const override { return 5; }
  void Explode() {
    for (auto& f : OnExplode) f();
  }
};

TEST_F(Overlays, GrenadeMarkersWarnOfEnemiesAtOnceAndOfTheOwnAfterHalfASecond) {
  auto desc = std::make_shared<GrenadeItemDesc>();
  desc->NeedWarnByMarker = true;
  is->itemDesc = {desc};
  HUDGrenadeMarker* markers = Object("grenadeMarkers").GetComponent<HUDGrenadeMarker>();
  PlayerScript& me = Own(0);
  std::vector<Grenade> g(5);
  for (Grenade& x : g) x.at = me.transform().position() + engine::Vector3(3, 0, 0);
  const float now = engine::Time::time();
  ActiveGrenades::Grenades = {{&g[0], now, 1, 1}};  // an enemy's
  world.Step();
  EXPECT_EQ(markers->attached(), 1u);
  g[0].at = me.transform().position() + engine::Vector3(5, 0, 0);  // out of reach (strict)
  world.Step();
  EXPECT_EQ(markers->attached(), 0u);

  ActiveGrenades::Grenades = {{&g[1], engine::Time::time(), 0, 0}};  // the own, in a team battle
  world.StepSeconds(0.4);
  EXPECT_EQ(markers->attached(), 0u);
  world.StepSeconds(0.2);
  EXPECT_EQ(markers->attached(), 1u);
  g[1].Explode();
  EXPECT_EQ(markers->attached(), 0u);

  // A team-mate's never; in a battle without teams every grenade at once.
  ActiveGrenades::Grenades = {{&g[2], engine::Time::time(), 0, 1}};
  world.StepSeconds(1);
  EXPECT_EQ(markers->attached(), 0u);
  me.facts.team = -1;
  for (Grenade& x : g) x.at = me.transform().position() + engine::Vector3(0, 0, 3);  // where the player is now
  ActiveGrenades::Grenades = {{&g[1], engine::Time::time(), -1, 0}, {&g[2], 0, -1, 1}, {&g[3], 0, 1, 1},
                              {&g[4], 0, 1, 1}};
  world.Step();
  EXPECT_EQ(markers->attached(), 3u);  // three markers for four grenades
  g[2].Explode();
  EXPECT_EQ(markers->attached(), 2u);
  ActiveGrenades::Grenades.erase(ActiveGrenades::Grenades.begin() + 1);  // gone with its explosion
  world.Step();
  EXPECT_EQ(markers->attached(), 3u);  // the fourth takes the freed marker
  ActiveGrenades::Grenades.clear();
  world.Step();
  EXPECT_EQ(markers->attached(), 0u);
}

}  // namespace
}  // namespace vexel
