/*
 * Runs PlayerSettings against a real preference store in a temporary file, with a test profile and
 * an app root around it. The tests cover the fallbacks of an empty store, the reading of stored
 * and old keys, and a save followed by a reopened store. Each test must create its root before
 * calling Start, or the settings on the root would be skipped.
 */
#include "game/data/PlayerSettings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/prefs/Prefs.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/data/DataTesting.h"

namespace vexel {
namespace {

using engine::Prefs;

class PlayerSettingsTest : public ::testing::Test {
 protected:
  // The test's name is part of the file name, so tests running at the same time in separate
  // processes do not share a store.
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("vexel-settings-" +
                                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                ".sqlite");
  PlayerSettingsTest() {
    // An aborted run skips the destructor and can leave its file behind; the empty-store test
    // would then read old values.
    std::filesystem::remove(path);
    // concat changes the path it is called on, so it works on a copy and the member keeps its
    // value.
    std::filesystem::remove(std::filesystem::path(path).concat(".lock"));
    Prefs::Open(path.string());
  }
  // The app root, which holds the controls, aids, counters and volumes.
  static ObjectsHolderScript& Root(testing::Profile& p) {
    return p.world.Spawn("app").AddComponent<ObjectsHolderScript>();
  }
  ~PlayerSettingsTest() override {
    // Closed before the files go, so that the store is not still using them when they are removed.
    Prefs::Close();
    std::filesystem::remove(path);
    std::filesystem::remove(std::filesystem::path(path).concat(".lock"));
  }
};

TEST_F(PlayerSettingsTest, AnEmptyStoreGivesTheRecordsDefaults) {
  testing::Profile p;
  ObjectsHolderScript& root = Root(p);
  PlayerSettings s;
  // These values differ from the built-in defaults (0 for the button mode, 0.5 for the sight),
  // which proves that the records are read.
  s.controlsConfig.ShootButtonMode = 2;
  s.sensitivityConfig.sights.Holo = 0.7f;
  root.shootZoneDefaul = 0.3f;
  s.Start(*p.gps);
  EXPECT_FLOAT_EQ(root.shootZone, 0.3f);
  EXPECT_EQ(root.shootButtonMode, 2);
  EXPECT_TRUE(root.EnableWeaponAutopickup);
  EXPECT_FALSE(root.ShowHUDFPS);
  EXPECT_FALSE(root.ShowHUDPing);
  EXPECT_EQ(p.gps->_playerWinrateStack, 0);
  EXPECT_FLOAT_EQ(s.aim.Holo, 0.7f);
  EXPECT_FLOAT_EQ(s.aimVerticalMul, 0.5f);
  EXPECT_FLOAT_EQ(p.gps->mouseSens, p.gps->SensitivityMob.Value);
  EXPECT_FLOAT_EQ(s.GyroscopeSensitivity, 0.1f);
  EXPECT_FLOAT_EQ(s.GyroSensMax, 0.5f);
  EXPECT_EQ(s.FieldOfView, p.gps->playerConfig.StandartFieldOfView);
  // The amplitude 3 times the record's default multiplier 0.2, so 0.6.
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
  ObjectsHolderScript& root = Root(p);
  PlayerSettings s;
  // Starts as true so that the false expected below can come only from the old "autoaim" key.
  root.autofire = true;
  s.Start(*p.gps);
  EXPECT_FALSE(root.lefthanded);
  EXPECT_TRUE(root.HoldToCrouch);
  EXPECT_FALSE(root.autofire);
  EXPECT_FALSE(Prefs::HasKey("autoaim"));
  EXPECT_FALSE(Prefs::HasKey("screen"));
  EXPECT_FLOAT_EQ(p.gps->mouseSens, 99.0f);
  EXPECT_FLOAT_EQ(s.aimAccelerationValueCached, 1.5f);

  // A stored "autofire" wins over the migrated value.
  Prefs::SetInt("autoaim", 0);
  // The first Start left root.autofire false and "autoaim" is 0 again, so only this key can make
  // it true.
  Prefs::SetInt("autofire", 1);
  PlayerSettings t;
  t.Start(*p.gps);
  EXPECT_TRUE(root.autofire);
}

TEST_F(PlayerSettingsTest, SavedSettingsSurviveARestart) {
  {
    testing::Profile p;
    ObjectsHolderScript& root = Root(p);
    PlayerSettings s;
    s.Start(*p.gps);
    root.lefthanded = true;
    root.shootButtonMode = 3;
    root.set_microVol(0.25f);
    // Three ways through the sight code: the last table row, the factor outside the table, and the
    // "GyroAim" prefix.
    s.aim.X5 = 0.9f;
    s.aim.SniperMul = 0.1f;
    s.gyroAim.Srs = 0.8f;
    s.GyroInversionModeEnabled = true;
    root.GyroscopeMode = 2;
    s.FieldOfView = 70;
    p.gps->mouseSens = 11.0f;
    s.SaveConfig(*p.gps);
    // SaveConfig only sets values. The inner scope then ends the first profile, root and settings,
    // so what is checked below can come from the store alone.
    ASSERT_TRUE(Prefs::Save());
  }
  Prefs::Close();  // the process ends
  ASSERT_TRUE(Prefs::Open(path.string()));
  testing::Profile p;
  ObjectsHolderScript& root = Root(p);
  PlayerSettings s;
  s.Start(*p.gps);
  EXPECT_TRUE(root.lefthanded);
  EXPECT_EQ(root.shootButtonMode, 3);
  EXPECT_FLOAT_EQ(root.microVol(), 0.25f);
  EXPECT_FLOAT_EQ(s.aim.X5, 0.9f);
  EXPECT_FLOAT_EQ(s.aim.SniperMul, 0.1f);
  EXPECT_FLOAT_EQ(s.gyroAim.Srs, 0.8f);
  EXPECT_TRUE(s.GyroInversionModeEnabled);
  EXPECT_EQ(root.GyroscopeMode, 2);
  EXPECT_EQ(s.FieldOfView, 70);
  EXPECT_FLOAT_EQ(p.gps->mouseSens, 11.0f);
  EXPECT_TRUE(Prefs::HasKey("GyroInversionModeEnabled"));
}

}  // namespace
}  // namespace vexel
