// The HUD's minimap on the battle UI the builder makes: a 160-unit view over
// a 400 × 200 picture at 1.4 picture units per world unit, so that 50 world
// units fit into its radius, with the own character in the middle of a
// 200 × 200 map.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "game/ui/battle/HUDBanner.h"
#include "game/ui/battle/HUDValue.h"
#include "game/ui/battle/MiniMap.h"
#include "game/ui/battle/ScreensTesting.h"
#include "game/world/MapCharacter.h"
#include "game/world/MinimapCamera.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {
namespace {

class MiniMapView : public ::testing::Test, public testing::ScreensWorld {
 protected:
  MiniMapView() {
    engine::SceneObject& map = world.Spawn("map");
    map.SetActive(false);  // the map scene's holder without a map to build
    whs = &map.AddComponent<WorldHolderScript>();
    Vexel::Register(Vexel::WHS, whs);
    whs->sizeX = 200;
    whs->sizeY = 64;
    whs->sizeZ = 200;
    whs->minimap.tx = std::make_shared<engine::Texture>("minimap", 400, 200);
    whs->minimap.center = engine::Vector2(200, 100);
    whs->minimap.mapscale = engine::Vector2(1.4f, 1.4f);
    bcs->gameMode_ = GameMode::teams;
    me = &Own(0);
    Hold(*me, engine::Vector3(100, 0, 100));
    oh->EndLoading();  // the battle without a room asked for the menu scene
    world.StepSeconds(0.2);  // the HUD shows the minimap of the viewer
  }
  ~MiniMapView() override { Vexel::Unregister(Vexel::WHS, whs); }
  MiniMap& mini() { return *hud->miniMapScript; }
  PlayerScript& At(const std::string& name, int actor, int team, engine::Vector3 where) {
    PlayerScript& ps = Other(name, actor, team);
    Hold(ps, where);
    Row(name, actor, team, &ps);
    return ps;
  }
  // Stands there: nothing of the character moves it any more.
  static void Hold(PlayerScript& ps, engine::Vector3 where) {
    for (engine::Behaviour* b : ps.gameObject().GetComponents<engine::Behaviour>()) b->set_enabled(false);
    ps.transform().set_position(where);
  }
  // The pooled sprite drawn for the players-table row at `index`, and for a custom point.
  engine::ui::Sprite& Sprite(size_t index) { return *mini().pool().at(index); }
  engine::ui::Sprite& Custom(size_t index) { return Sprite(bcs->playersInfo.size() + index); }
  static bool Active(engine::ui::Sprite& s) { return s.gameObject().activeSelf(); }
  void Frames(int n = 2) {
    for (int i = 0; i < n; ++i) world.Step();
  }

  WorldHolderScript* whs = nullptr;
  PlayerScript* me = nullptr;
};

TEST_F(MiniMapView, AFarTeamMateIsAnArrowOnTheEdgeOfANonSquarePicture) {
  Row("me", 1, 0, me);
  At("mate", 2, 0, engine::Vector3(300, 0, 100));
  Frames();
  EXPECT_EQ(me->transform().position(), engine::Vector3(100, 0, 100));
  EXPECT_EQ(rows.back().ps->transform().position(), engine::Vector3(300, 0, 100));
  EXPECT_NEAR(mini()._maxdist, 50.0f, 1e-3);
  // Both offsets from the picture's own size: x from its width, y from its height.
  EXPECT_NEAR(mini()._offset.x, 0.0f, 1e-4);
  EXPECT_NEAR(mini()._offset.y, 0.0f, 1e-4);
  EXPECT_FALSE(Active(Sprite(0)));  // the own row
  engine::ui::Sprite& mate = Sprite(1);
  ASSERT_TRUE(Active(mate));
  EXPECT_EQ(mate.spriteName(), "minimap_enemy");
  const engine::Vector3 fromCentre = mini().tx->transform().localPosition() + mate.transform().localPosition();
  EXPECT_NEAR(fromCentre.x, 70.0f, 1e-3);  // 50 world units on the edge
  EXPECT_NEAR(fromCentre.y, 0.0f, 1e-3);
  EXPECT_EQ(mate.width(), 8);

  // Near, it is a dot where it stands.
  Hold(*rows.back().ps, engine::Vector3(100, 0, 120));
  Frames(1);
  EXPECT_EQ(mate.spriteName(), "minimap_player");
  EXPECT_NEAR((mini().tx->transform().localPosition() + mate.transform().localPosition()).y, 28.0f, 1e-3);
}

TEST_F(MiniMapView, EnemiesShowForThreeSecondsAfterALoudShotASpectatorSeesAll) {
  is->weaponParams[1]->weaponGroup = WeaponGroup::melee;
  PlayerScript& enemy = At("enemy", 2, 1, engine::Vector3(110, 0, 100));
  WeaponScript& gun = world.Spawn("gun").AddComponent<WeaponScript>();
  enemy.weaponGOScript = &gun;
  struct Case {
    int weapon;
    bool silencer;
    float shotAgo;
    bool spectator;
    bool shown;
  };
  const Case cases[] = {{0, false, 2, false, true},  {1, false, 2, false, false}, {0, true, 2, false, false},
                        {0, false, 4, false, false}, {-1, false, 2, false, false}, {1, true, 60, true, true}};
  for (const Case& c : cases) {
    enemy.currentWeapon_ = c.weapon;
    gun.isSilencer = c.silencer;
    enemy._lastShotTime = engine::Time::time() - c.shotAgo;
    bcs->_spectator = c.spectator ? &world.Spawn("spectator") : nullptr;
    Frames(1);
    EXPECT_EQ(Active(Sprite(0)), c.shown) << c.weapon << " " << c.silencer << " " << c.shotAgo << " " << c.spectator;
  }
  enemy.dead = true;  // nobody shows the dead
  Frames(1);
  EXPECT_FALSE(Active(Sprite(0)));
}

TEST_F(MiniMapView, CustomPointsTurnTowardsThemselvesOrStayUprightAndSurplusSpritesHide) {
  me->transform().set_localEulerAngles(engine::Vector3(0, 90, 0));
  mini().customPoints = {MiniMap::Point2D("bomb", engine::Vector3(100, 0, 110), engine::Color::white, false),
                         MiniMap::Point2D("flag_red", engine::Vector3(100, 0, 110), engine::Color::white, true),
                         MiniMap::Point2D("", engine::Vector3(90, 0, 100), engine::Color::white, false)};
  Frames();
  ASSERT_EQ(mini().pool().size(), bcs->playersInfo.size() + 3);
  EXPECT_NEAR(mini().transform().localEulerAngles().z, 90.0f, 1e-3);  // the map turns with the heading
  EXPECT_NEAR(Custom(0).transform().localEulerAngles().z, 90.0f, 1e-3);  // towards +z
  EXPECT_NEAR(Custom(1).transform().localEulerAngles().z, 270.0f, 1e-3);  // minus the heading
  EXPECT_EQ(Custom(2).spriteName(), "minimap_player");
  EXPECT_EQ(Custom(2).width(), 16);
  me->transform().set_localEulerAngles(engine::Vector3(0, 30, 0));
  Frames(1);
  EXPECT_NEAR(Custom(1).transform().localEulerAngles().z, 330.0f, 1e-3);

  mini().customPoints.resize(1);
  Frames(1);
  EXPECT_TRUE(Active(Custom(0)));
  EXPECT_FALSE(Active(Custom(1)));
  EXPECT_FALSE(Active(Custom(2)));
}

TEST_F(MiniMapView, TheBombModesMarksBannersMoneyAndTimerColourReachTheHud) {
  BattleHud& modes = *hud;
  modes.AddMiniMapPoint(engine::Color::red, engine::Vector3(100, 0, 110), "bomb", false);
  Frames();
  EXPECT_TRUE(Active(Custom(0)));
  EXPECT_EQ(Custom(0).spriteName(), "bomb");
  modes.ClearMiniMapPoints();
  Frames(1);
  EXPECT_FALSE(Active(Custom(0)));

  modes.ShowRoundEnd(1, "defused");
  EXPECT_EQ(hud->banner->currentBanner().LowLabel->text(), "defused");
  modes.SetShopMoney("$800", true);
  EXPECT_EQ(hud->shopMoneyLabel->text(), "$800");
  EXPECT_TRUE(hud->shopMoneyLabel->gameObject().activeSelf());
  modes.SetShopMoney("$800", false);
  EXPECT_FALSE(hud->shopMoneyLabel->gameObject().activeSelf());
  modes.SetTimerColor(engine::Color::red);
  EXPECT_EQ(hud->timer->color(), engine::Color::red);
}

TEST_F(MiniMapView, AScaleOfZeroDrawsNothing) {
  mini().customPoints = {MiniMap::Point2D("bomb", engine::Vector3(120, 0, 100), engine::Color::white, false)};
  Frames(1);
  ASSERT_FALSE(mini().pool().empty());
  whs->minimap.mapscale = engine::Vector2(0, 0);
  mini().tx->set_mainTexture(nullptr);  // a map whose picture comes with no scale
  Frames(3);
  for (const auto& sprite : mini().pool()) EXPECT_FALSE(sprite->gameObject().activeSelf());
  const engine::Vector3 at = mini().tx->transform().localPosition();
  EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
}

// The picture the top-view camera films, under the minimap: wherever the own
// character goes, the pixel the camera films it into lies at the minimap's
// centre, so the map around it shows.
TEST_F(MiniMapView, TheTopViewCamerasPictureFollowsTheCharacter) {
  whs->minimap = {};
  engine::Camera* camera = MakeMinimapCamera(*whs);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(MakeMinimapCamera(*whs), nullptr) << "the map has its picture";
  auto picture = std::dynamic_pointer_cast<engine::Texture>(whs->minimap.tx);
  ASSERT_TRUE(picture && picture->renderTarget());
  ASSERT_EQ(camera->targetTexture, picture);
  EXPECT_EQ(picture->width(), 800);  // 4 pixels a block
  EXPECT_EQ(picture->height(), 800);
  EXPECT_TRUE(camera->CullsLayer(0));
  EXPECT_FALSE(camera->CullsLayer(MapCharacter::kOwnPlayerLayer)) << "characters are the minimap's dots";
  EXPECT_FALSE(camera->CullsLayer(MapCharacter::kOtherPlayerLayer));
  mini().tx->set_mainTexture(nullptr);  // takes the new picture
  Frames();
  ASSERT_EQ(mini().tx->mainTexture(), picture);
  const engine::Vector3 places[] = {{100, 0, 100}, {30, 5, 170}, {180, 20, 12}, {0.5f, 0, 199}};
  for (const engine::Vector3& at : places) {
    Hold(*me, at);
    Frames(1);
    // The picture's pixel (from its bottom left) under the minimap's centre.
    const engine::Vector3 shift = mini().tx->transform().localPosition();
    const float underX = picture->width() * 0.5f - shift.x, underY = picture->height() * 0.5f - shift.y;
    const engine::Vector3 filmed = camera->WorldToViewportPoint(at);
    EXPECT_NEAR(filmed.x * picture->width(), underX, 1e-2) << at.x << " " << at.z;
    EXPECT_NEAR(filmed.y * picture->height(), underY, 1e-2) << at.x << " " << at.z;
    EXPECT_GT(filmed.z, camera->nearClipPlane);
    EXPECT_LT(filmed.z, camera->farClipPlane) << "the ground is within the clip planes";
  }
}

TEST(MinimapCamera, ThePicturesSizeFollowsTheMapAndABadSizeMakesNone) {
  engine::testing::World world;
  struct Case {
    int x, y, z;
    int width, height;  // 0: no picture
  };
  const Case cases[] = {{128, 32, 64, 512, 256}, {512, 64, 100, 1024, 200}, {0, 32, 64, 0, 0}, {64, 32, -3, 0, 0}};
  for (const Case& c : cases) {
    auto& holder = world.Spawn("map").AddComponent<WorldHolderScript>();
    holder.sizeX = c.x;
    holder.sizeY = c.y;
    holder.sizeZ = c.z;
    engine::LogCapture log;
    engine::Camera* camera = MakeMinimapCamera(holder);
    ASSERT_EQ(camera != nullptr, c.width > 0) << c.x << " " << c.z;
    if (camera == nullptr) {
      EXPECT_EQ(holder.minimap.tx, nullptr);
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no minimap")) << c.x << " " << c.z;
      continue;
    }
    EXPECT_EQ(camera->targetTexture->width(), c.width);
    EXPECT_EQ(camera->targetTexture->height(), c.height);
    const float scale = static_cast<float>(c.width) / static_cast<float>(c.x);
    EXPECT_EQ(holder.minimap.mapscale, engine::Vector2(scale, scale));
    // The map's corners at the picture's corners: +x to the right, +z up.
    const engine::Vector3 low = camera->WorldToViewportPoint(engine::Vector3(0, 0, 0));
    const engine::Vector3 high = camera->WorldToViewportPoint(engine::Vector3(c.x, 0, c.z));
    EXPECT_NEAR(low.x, 0, 1e-4);
    EXPECT_NEAR(low.y, 0, 1e-4);
    EXPECT_NEAR(high.x, 1, 1e-4);
    EXPECT_NEAR(high.y, 1, 1e-4);
  }
}

}  // namespace
}  // namespace vexel
