/*
 * Checks the frame-rate lock, render scale, full-screen switch and screen density, then the
 * platform, reachability and scene-load helpers. The screen code keeps its state in statics, so
 * the fixture gives each of its tests an empty preference file, a 60 Hz display and a remade state
 * table before the body runs. Test bodies then change the simulated display or the engine settings
 * and read the outcome back from the engine as well as from the class. The application tests need
 * no such fixture and set the engine's platform fields directly.
 */
#include "game/app/VexelScreen.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/Testing.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/QualitySettings.h"
#include "game/app/VexelApp.h"

namespace vexel {
namespace {

using State = VexelScreen::FPSLockState;

class VexelScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's own name is part of the path, so one test cannot read a lock index stored by
    // another.
    path_ = std::filesystem::temp_directory_path() /
            ("vexel-screen-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
    // A file left by an aborted run would hide the default index that a fresh install must show.
    std::filesystem::remove(path_);
    std::filesystem::remove(std::filesystem::path(path_).concat(".lock"));
    engine::Prefs::Open(path_.string());
    // The display has to be set before InitStates, because the table takes the `max` rate from the
    // refresh rate at that moment; later checks count on it being 60.
    Display(60);
    VexelScreen::InitStates();
    engine::QualitySettings::Reset();
  }
  void TearDown() override {
    // Closed before the files are removed, since some platforms refuse to delete a file that is
    // still open.
    engine::Prefs::Close();
    std::filesystem::remove(path_);
    std::filesystem::remove(std::filesystem::path(path_).concat(".lock"));
    engine::QualitySettings::Reset();
  }
  void Display(int hz) { engine::Input::System().SetDisplay(1920, 1080, hz); }

  engine::testing::World world;
  std::filesystem::path path_;
};

TEST_F(VexelScreenTest, FrameRatesFollowTheRefreshRateWhereTheyWouldNotDivideIt) {
  struct Case {
    int hz;
    int min, standart, high, veryHigh;
  };
  // A rate is raised only when it is below the refresh rate and does not divide it. At 75 Hz both
  // 30 and 60 leave a remainder of 15 and become 75, while 90 and 120 are above the display and
  // stay. At 90 Hz, 30 divides evenly but 60 does not, so only `standart` moves, to 90. At 120 Hz
  // only 90 is raised.
  const Case cases[] = {{60, 30, 60, 90, 120}, {75, 75, 75, 90, 120}, {90, 30, 90, 90, 120}, {120, 30, 60, 120, 120}};
  for (const Case& c : cases) {
    Display(c.hz);
    EXPECT_EQ(VexelScreen::GetFrameRate(State::min, false), c.min) << c.hz;
    EXPECT_EQ(VexelScreen::GetFrameRate(State::standart, false), c.standart) << c.hz;
    EXPECT_EQ(VexelScreen::GetFrameRate(State::high, false), c.high) << c.hz;
    EXPECT_EQ(VexelScreen::GetFrameRate(State::veryHigh, false), c.veryHigh) << c.hz;
    // Ignoring the refresh rate returns the table's own value, so 60 holds even on the 75 Hz
    // display.
    EXPECT_EQ(VexelScreen::GetFrameRate(State::standart, true), 60) << c.hz;
  }
  // `max` keeps the refresh rate of the start unless a faster display does not divide by it.
  Display(144);
  // The table still holds 60 from the fixture. 144 leaves a remainder of 24 when divided by 60, so
  // the rate is raised to 144; 120 divides evenly, so 60 stands.
  EXPECT_EQ(VexelScreen::GetFrameRate(State::max, true), 60);
  EXPECT_EQ(VexelScreen::GetFrameRate(State::max, false), 144);
  Display(120);
  EXPECT_EQ(VexelScreen::GetFrameRate(State::max, false), 60);
  EXPECT_EQ(VexelScreen::GetFrameRate(static_cast<State>(9), false), -1);
  // On this table both `standart` and `max` hold 60, and the earlier entry wins. 144 matches no
  // entry, so `max` comes back as the fallback although its own rate is 60.
  EXPECT_EQ(VexelScreen::GetFPSState(60), State::standart);
  EXPECT_EQ(VexelScreen::GetFPSState(144), State::max);
}

TEST_F(VexelScreenTest, FrameRateLockIsClampedAppliedAndStored) {
  EXPECT_EQ(VexelScreen::FPSStateIndex(), 1);  // a fresh install
  // 7 is clamped to 3, the last offered state. Its 120 is above the 60 Hz display and is applied
  // as it is.
  VexelScreen::set_FPSStateIndex(7);
  EXPECT_EQ(VexelScreen::FPSStateIndex(), 3);
  EXPECT_EQ(engine::World::Get().targetFrameRate, 120);
  VexelScreen::set_FPSStateIndex(-2);
  EXPECT_EQ(VexelScreen::FPSStateIndex(), 0);
  EXPECT_EQ(engine::World::Get().targetFrameRate, 30);
  // The rate is worked out when the index is set: index 1 means 60, which does not divide 75, so
  // the engine gets 75.
  Display(75);
  VexelScreen::set_FPSStateIndex(1);
  EXPECT_EQ(engine::World::Get().targetFrameRate, 75);
  // Kept in the preference file.
  engine::Prefs::Close();
  engine::Prefs::Open(path_.string());
  // What is stored is the slider index, not the 75 that was applied, so the rate can be worked out
  // anew on another display.
  EXPECT_EQ(engine::Prefs::GetInt(std::string(VexelScreen::FPS_LOCK_KEY)), 1);
}

TEST_F(VexelScreenTest, RenderScaleIsAppliedOnceOnACopyOfThePipelineSettings) {
  auto& levels = engine::QualitySettings::levels();
  // Only level 0 gets settings of its own, with a scale that differs from the 1.0 of the other
  // levels.
  auto low = std::make_shared<engine::RenderPipelineSettings>();
  low->renderScale = 0.7f;
  levels[0].pipeline = low;
  engine::QualitySettings::SetQualityLevel(0);

  // Index 2 is 0.7, the scale the level already has, so only the pointer comparison can show that
  // a copy was put in place.
  VexelScreen::set_resolution_index(2);
  auto applied = engine::QualitySettings::renderPipeline();
  EXPECT_FLOAT_EQ(applied->renderScale, 0.7f);
  EXPECT_NE(applied, levels[0].pipeline);
  // The first change records each level's own scale, here 0.7 for level 0 and 1.0 for the other
  // two.
  EXPECT_EQ(VexelScreen::QualityResolutionsPreset, (std::vector<float>{0.7f, 1.0f, 1.0f}));
  VexelScreen::set_resolution_index(5);
  EXPECT_FLOAT_EQ(engine::QualitySettings::renderPipeline()->renderScale, 1.0f);
  EXPECT_FLOAT_EQ(low->renderScale, 0.7f);  // the level's own settings are untouched

  // The same index again changes nothing, until the choice is cleared.
  engine::QualitySettings::set_renderPipeline(nullptr);
  VexelScreen::set_resolution_index(5);
  EXPECT_EQ(engine::QualitySettings::renderPipeline(), levels[0].pipeline);
  VexelScreen::ClearResolution();
  EXPECT_EQ(VexelScreen::resolution_index(), -1);
  VexelScreen::set_resolution_index(5);
  EXPECT_NE(engine::QualitySettings::renderPipeline(), levels[0].pipeline);
  // The scale table has six entries, so 5 is the last valid index and the earlier choice stays.
  VexelScreen::set_resolution_index(6);  // no such scale: ignored
  EXPECT_EQ(VexelScreen::resolution_index(), 5);
}

TEST_F(VexelScreenTest, FullScreenAndCursor) {
  VexelScreen::set_fullScreen(true);
  EXPECT_TRUE(VexelScreen::fullScreen());
  EXPECT_TRUE(engine::Screen::fullScreen());
  VexelScreen::set_lockCursor(true);
  // The getter reports false even straight after locking; the request goes to the engine and is
  // not kept here.
  EXPECT_FALSE(VexelScreen::lockCursor());
  engine::Input::System().SetDpi(401);
  EXPECT_FLOAT_EQ(VexelScreen::dpi(), 401);
}

TEST(VexelApp, PlatformsAndReachability) {
  struct Case {
    engine::RuntimePlatform platform;
    VexelApp::PlatformType type;
  };
  // Only the Windows player counts as PC, and platforms without a case of their own, such as Linux
  // or the editor, fall to Web. isWebPlayer is narrower and holds for WebGL alone.
  const Case cases[] = {{engine::RuntimePlatform::WindowsPlayer, VexelApp::PlatformType::PC},
                        {engine::RuntimePlatform::Android, VexelApp::PlatformType::Mobile},
                        {engine::RuntimePlatform::IPhonePlayer, VexelApp::PlatformType::Mobile},
                        {engine::RuntimePlatform::WebGLPlayer, VexelApp::PlatformType::Web},
                        {engine::RuntimePlatform::LinuxPlayer, VexelApp::PlatformType::Web},
                        {engine::RuntimePlatform::WindowsEditor, VexelApp::PlatformType::Web}};
  for (const Case& c : cases) {
    engine::Application::platform = c.platform;
    EXPECT_EQ(VexelApp::detectPlatform(), c.type) << static_cast<int>(c.platform);
    EXPECT_EQ(VexelApp::platform(), static_cast<int>(c.platform));
    EXPECT_EQ(VexelApp::isWebPlayer(), c.platform == engine::RuntimePlatform::WebGLPlayer);
  }
  engine::Application::platform = engine::RuntimePlatform::Android;
  engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
  EXPECT_FALSE(VexelApp::ControlInternetConnect());
  // Mobile data counts as connected, not just a local network.
  engine::Application::internetReachability = engine::NetworkReachability::ReachableViaCarrierDataNetwork;
  EXPECT_TRUE(VexelApp::ControlInternetConnect());
}

TEST(VexelApp, SceneLoadsReportWhenDone) {
  engine::testing::World world;
  engine::SceneManager::RegisterScene("Menu", [](engine::Scene&) { engine::SceneObject::Create("menu"); });
  engine::SceneManager::RegisterScene("Map", [](engine::Scene&) { engine::SceneObject::Create("map"); });
  auto menu = VexelApp::LoadLevelAsync("Menu");
  // The load is not finished inside the call; the next world step completes it.
  EXPECT_FALSE(menu->isDone);
  world.Step();
  EXPECT_TRUE(menu->isDone);
  auto map = VexelApp::LoadLevelAdditiveAsync("Map");
  world.Step();
  EXPECT_TRUE(map->isDone);
  // The additive load leaves the earlier scene's objects in place beside the new ones.
  EXPECT_NE(engine::SceneObject::Find("menu"), nullptr);
  EXPECT_NE(engine::SceneObject::Find("map"), nullptr);
  // An unregistered scene still yields a handle, but it stays unfinished after a step, so waiting
  // on isDone alone is not enough for a name that may be wrong.
  auto missing = VexelApp::LoadLevelAsync("Nowhere");
  world.Step();
  EXPECT_FALSE(missing->isDone);
}

}  // namespace
}  // namespace vexel
