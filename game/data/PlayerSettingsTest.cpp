#include "game/data/PlayerSettings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/prefs/Prefs.h"
#include "game/data/DataTesting.h"

namespace vexel {
namespace {

using engine::Prefs;

class PlayerSettingsTest : public ::testing::Test {
 protected:
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("vexel-settings-" +
                                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                ".sqlite");
  PlayerSettingsTest() {
    std::filesystem::remove(path);
    Prefs::Open(path.string());
  }
  ~PlayerSettingsTest() override {
    Prefs::Close();
    std::filesystem::remove(path);
  }
};

TEST_F(PlayerSettingsTest, AnEmptyStoreGivesTheRecordsDefaults) {
  testing::Profile p;
  PlayerSettings s;
  s.controlsConfig.ShootButtonMode = 2;
  s.sensitivityConfig.sights.Holo = 0.7f;
  s.root.shootZoneDefaul = 0.3f;
  s.Start(*p.gps);
  EXPECT_FLOAT_EQ(s.root.shootZone, 0.3f);
  EXPECT_EQ(s.root.shootButtonMode, 2);
  EXPECT_TRUE(s.root.EnableWeaponAutopickup);
  EXPECT_FALSE(s.root.ShowHUDFPS);
  EXPECT_FALSE(s.root.ShowHUDPing);
  EXPECT_EQ(p.gps->_playerWinrateStack, 0);
  EXPECT_FLOAT_EQ(s.aim.Holo, 0.7f);
  EXPECT_FLOAT_EQ(s.aimVerticalMul, 0.5f);
  EXPECT_FLOAT_EQ(p.gps->mouseSens, p.gps->SensitivityMob.Value);
  EXPECT_FLOAT_EQ(s.GyroscopeSensitivity, 0.1f);
  EXPECT_FLOAT_EQ(s.GyroSensMax, 0.5f);
  EXPECT_EQ(s.FieldOfView, p.gps->playerConfig.StandartFieldOfView);
  EXPECT_FLOAT_EQ(s.aimAccelerationValueCached, 3.0f * 0.2f);
}

TEST_F(PlayerSettingsTest, StoredValuesFlagsAndOldKeys) {
  Prefs::SetInt("lefthanded", 2);    // "= 1" flags: 2 is off
  Prefs::SetInt("HoldToCrouch", 2);  // "> 0" flags: 2 is on
  Prefs::SetInt("autoaim", 0);
  Prefs::SetInt("screen", 1);
  Prefs::SetFloat("mouseSens", 99.0f);  // beyond the slider: used as stored
  Prefs::SetFloat("aimAccelerationMul", 0.5f);
  testing::Profile p;
  PlayerSettings s;
  s.root.autofire = true;
  s.Start(*p.gps);
  EXPECT_FALSE(s.root.lefthanded);
  EXPECT_TRUE(s.root.HoldToCrouch);
  EXPECT_FALSE(s.root.autofire);
  EXPECT_FALSE(Prefs::HasKey("autoaim"));
  EXPECT_FALSE(Prefs::HasKey("screen"));
  EXPECT_FLOAT_EQ(p.gps->mouseSens, 99.0f);
  EXPECT_FLOAT_EQ(s.aimAccelerationValueCached, 1.5f);

  // A stored "autofire" wins over the migrated value.
  Prefs::SetInt("autoaim", 0);
  Prefs::SetInt("autofire", 1);
  PlayerSettings t;
  t.Start(*p.gps);
  EXPECT_TRUE(t.root.autofire);
}

TEST_F(PlayerSettingsTest, SavedSettingsSurviveARestart) {
  {
    testing::Profile p;
    PlayerSettings s;
    s.Start(*p.gps);
    s.root.lefthanded = true;
    s.root.shootButtonMode = 3;
    s.root.microVol = 0.25f;
    s.aim.X5 = 0.9f;
    s.aim.SniperMul = 0.1f;
    s.gyroAim.Srs = 0.8f;
    s.GyroInversionModeEnabled = true;
    s.root.GyroscopeMode = 2;
    s.FieldOfView = 70;
    p.gps->mouseSens = 11.0f;
    s.SaveConfig(*p.gps);
    ASSERT_TRUE(Prefs::Save());
  }
  Prefs::Close();  // the process ends
  ASSERT_TRUE(Prefs::Open(path.string()));
  testing::Profile p;
  PlayerSettings s;
  s.Start(*p.gps);
  EXPECT_TRUE(s.root.lefthanded);
  EXPECT_EQ(s.root.shootButtonMode, 3);
  EXPECT_FLOAT_EQ(s.root.microVol, 0.25f);
  EXPECT_FLOAT_EQ(s.aim.X5, 0.9f);
  EXPECT_FLOAT_EQ(s.aim.SniperMul, 0.1f);
  EXPECT_FLOAT_EQ(s.gyroAim.Srs, 0.8f);
  EXPECT_TRUE(s.GyroInversionModeEnabled);
  EXPECT_EQ(s.root.GyroscopeMode, 2);
  EXPECT_EQ(s.FieldOfView, 70);
  EXPECT_FLOAT_EQ(p.gps->mouseSens, 11.0f);
  EXPECT_TRUE(Prefs::HasKey("GyroInversionModeEnabled"));
}

}  // namespace
}  // namespace vexel
