/*
 * Runs the loading, login, error and main-menu screens without a device and checks what a player
 * would see or set off. A test creates a MenuWorld, builds the UI root or loads a scene, steps
 * some frames so that the screens take up their state, then clicks or presses Escape and checks
 * active objects, labels and recorded platform calls. Several of the settings used here are
 * static, such as the localized texts, the pack folder, the platform and the current battle. They
 * outlive the MenuWorld, so the tests that change them put them back before they end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/assets/PackCache.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Localize.h"
#include "game/app/VexelScreen.h"
#include "game/backend/DownloadInfo.h"
#include "game/battle/BattleControllerScript.h"
#include "game/ui/frame/Empty.h"
#include "game/ui/frame/ExitMenu.h"
#include "game/ui/frame/LoadingMenu.h"
#include "game/ui/frame/LoginMenu.h"
#include "game/ui/frame/MenuTesting.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {
namespace {

using testing::MenuWorld;

// A map download that sends `sent` of `total` bytes, then stalls until released.
struct StalledDownload {
  // Atomic because the HTTP server's thread polls it while the test's thread sets it.
  std::atomic<bool> released{false};
  // The handler keeps a pointer to this object, so the object has to stay alive while the download
  // is being served.
  void Serve(testing::Backend& backend, size_t total, size_t sent) {
    backend.Answer([this, total, sent](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(total, "application/octet-stream",
                               [this, sent](size_t offset, size_t, httplib::DataSink& sink) {
                                 // The library asks again with the offset reached so far. With
                                 // 1000 bytes to send, the first call at offset 0 writes them all,
                                 // and the next call, at offset 1000, falls through to the wait.
                                 if (offset < sent) {
                                   const std::string chunk(sent - offset, 'x');
                                   return sink.write(chunk.data(), chunk.size());
                                 }
                                 while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                 // Returning false makes the library abort the response, so the
                                 // client never receives the full total.
                                 return false;
                               });
    });
  }
};

TEST(LoadingScreen, ShowsTheStateTextUnderOneMebibyteAndTheBundleCountAbove) {
  constexpr size_t MiB = 1048576;
  struct Case {
    size_t total, sent;
    std::string label;
  };
  // The first total is 419430 bytes, under one mebibyte, so the state text stays. The second has
  // 3145728 of 12582912 bytes loaded, which the label gives as 3 of 12.
  for (const Case& c : {Case{MiB * 4 / 10, 1000, "Reading the map"}, Case{12 * MiB, 3 * MiB, "3 of 12 MiB"}}) {
    MenuWorld w;
    Localize::Reset();
    // The test supplies its own pattern, so the expected label doesn't depend on any shipped
    // translation.
    Localize::ui_loading_bundles = "{0} of {1} MiB";
    UIRootBuilder::Build();
    w.Frame();
    Plex2UI::BeginLoading("Reading the map");
    StalledDownload stall;
    stall.Serve(w.backend, c.total, c.sent);
    // The flag and the request are set by hand, which puts the loading screen in the middle of a
    // map load without starting a battle.
    w.ss->loadingMap = true;
    w.ss->_mapWWW = BundleWWW::LoadFromCacheOrDownload("map", w.backend.Url("/map.pack"), 1, 30);
    LoadingMenu& screen = *Plex2UI::instance->loading;
    // The download never ends, so frames do not wait for it.
    ASSERT_TRUE(engine::testing::PumpUntil(w.http, [&] { return w.ss->_mapWWW->downloadedBytes() >= c.sent; }));
    // The label is computed from the bytes received, so this step has to come after the wait; an
    // earlier one could show a smaller count.
    w.world.Step();
    EXPECT_EQ(screen.loadingLabel->text(), c.label) << c.total;
    EXPECT_TRUE(screen.loadingProgress->gameObject().activeInHierarchy());
    EXPECT_FALSE(screen.loadingAnim->gameObject().activeSelf()) << "the strip hides behind the bar";
    // Lets the provider leave its polling loop; without it the serving thread would wait for good.
    stall.released = true;
    w.ss->_mapWWW->Dispose();
    w.ss->loadingMap = false;
    w.world.Step();
    EXPECT_TRUE(screen.loadingAnim->gameObject().activeSelf());
    Localize::Reset();
  }
}

// A load that never ends has a way out: its restart clears the downloaded packs and starts again.
TEST(LoadingScreen, ItsRestartClearsTheDownloadedPacksAndStartsAgain) {
  MenuWorld w;
  UIRootBuilder::Build();
  w.Frame();
  Plex2UI::BeginLoading("Reading the map");
  w.Frame();
  const std::filesystem::path kept = engine::PackCache::Folder();
  // The process id keeps test processes that run at the same time out of each other's folder.
  const std::filesystem::path own =
      std::filesystem::temp_directory_path() / ("vexel-restart-" + std::to_string(::getpid()));
  engine::PackCache::SetFolder(own);  // not the packs other tests read
  const std::filesystem::path pack = own / "map.pack";
  std::filesystem::create_directories(own);
  std::ofstream(pack) << "bytes";
  ASSERT_TRUE(w.Click("restart"));
  w.Frames(3);
  EXPECT_FALSE(std::filesystem::exists(pack));
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Relogin");
  // The folder is a static setting, so it is put back before the temporary one is deleted; later
  // tests would otherwise look for packs in a folder that is gone.
  engine::PackCache::SetFolder(kept);
  std::filesystem::remove_all(own);
}

TEST(LoginScreen, TheFirstScreenReportsOnceAndItsButtonsStartThePlatformsLogins) {
  MenuWorld w;
  w.Load("Relogin");
  ASSERT_TRUE(w.Shown("LogIn"));
  EXPECT_EQ(w.Events("custom").size(), 1u);
  // AsString gives a null pointer for a value that isn't a string; the fallback to empty text
  // turns that case into a failed comparison instead of a null dereference.
  EXPECT_EQ(w.Events("custom")[0].values.at("login_menu").AsString() ? *w.Events("custom")[0].values.at("login_menu").AsString()
                                                                       : "",
            "show");
  EXPECT_TRUE(w.Shown("login_guest"));
  EXPECT_FALSE(w.Shown("login_apple"));
  EXPECT_TRUE(w.Click("login_guest"));
  EXPECT_TRUE(w.oh->isLoading()) << "a login runs behind the loading screen";
  // Ends the loading state that the guest click left on, before the next login button is tried.
  w.oh->EndLoading();
  w.world.Step();
  EXPECT_TRUE(w.Click("login_google"));
  EXPECT_EQ(w.platform->calls, (std::vector<std::string>{"InitAsGuest", "InitAsGoogle"}));

  w.Load("Relogin");  // a later screen of the same installation
  EXPECT_TRUE(w.Shown("LogIn"));
  EXPECT_EQ(w.Events("custom").size(), 1u);
}

TEST(Relogin, WithAStoredLoginReloadsTheProfileWithoutTheLoginScreen) {
  MenuWorld w;
  // A marker value: finding -1 here after the scene has loaded proves that the old profile data
  // was reset.
  w.gps->weaponsCurrentSkin[4][0] = 12;
  engine::LogCapture log;
  engine::Prefs::SetString(LoginMenu::CONFIG, "mob");
  w.Load("Relogin");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Only Restar"));
  EXPECT_FALSE(w.Shown("LogIn"));
  EXPECT_EQ(w.gps->weaponsCurrentSkin[4][0], -1);
  EXPECT_EQ(w.hooks.Count("chatDisconnect"), 1);

  // The second half takes the other branch: with the key gone, the same scene must show the login
  // screen. Loading is switched on first, so the last check proves that the scene itself ends it.
  engine::Prefs::DeleteKey(LoginMenu::CONFIG);
  w.oh->BeginLoading();
  w.Load("Relogin");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "UID:mob@test"));
  EXPECT_TRUE(w.Shown("LogIn"));
  EXPECT_FALSE(w.oh->isLoading());
}

TEST(ErrorScene, ShowsOneTemplatePerKindAndEscapeRestarts) {
  struct Case {
    std::function<void(BlockingScreens&)> show;
    bool ban;
    const char* shown;
  };
  const auto linkError = [](BlockingScreens& s) { s.LinkError("boom", "http://127.0.0.1/"); };
  // The last two cases raise the same link error and differ only in the ban flag, so the missing
  // restart button can only come from the ban.
  const Case cases[] = {{[](BlockingScreens& s) { s.UpdateApp(); }, false, "update"},
                        {[](BlockingScreens& s) { s.ServerMaintenance(); }, false, "social"},
                        {linkError, false, "restart"},
                        {linkError, true, nullptr}};
  for (const Case& c : cases) {
    MenuWorld w;
    BlockingScreens& screens = *BlockingScreens::current();
    screens.isBan = c.ban;
    c.show(screens);
    w.Frames(3);
    auto views = w.world.world().FindObjectsOfType<Empty>();
    ASSERT_EQ(views.size(), 1u);
    Empty& e = *views.front();
    int shown = 0;
    for (const char* name : {"update", "restart", "social"}) {
      engine::SceneObject* o = engine::ui::testing::FindByName(e.gameObject(), name);
      ASSERT_NE(o, nullptr);
      // The null test comes first because a string_view can't be compared with a null name. For
      // the banned case it makes the expected state false for all three objects.
      const bool expected = c.shown && std::string_view(name) == c.shown;
      EXPECT_EQ(o->activeSelf(), expected) << name;
      shown += o->activeSelf();
    }
    if (!c.shown) {
      EXPECT_EQ(shown, 0) << "a banned player gets no restart";
    }
    EXPECT_EQ(e.infoLabel->gameObject().name(), "info");
  }

  MenuWorld w;
  BlockingScreens::current()->UpdateApp();
  w.Frames(3);
  int relogins = 0;
  // Replaces the scene's builder with a counter, so the test sees that one press of Escape loads
  // the scene exactly once, without building it.
  engine::SceneManager::RegisterScene("Relogin", [&](engine::Scene&) { ++relogins; });
  w.Key(engine::KeyCode::Escape);
  w.Frames(2);
  EXPECT_EQ(relogins, 1);
}

TEST(ErrorScene, TheMaintenanceLinksOpenTheCommunityAndTheSocialNetworkPages) {
  MenuWorld w;
  BlockingScreens::current()->ServerMaintenance();
  w.Frames(3);
  auto views = w.world.world().FindObjectsOfType<Empty>();
  ASSERT_EQ(views.size(), 1u);
  engine::SceneObject& screen = views.front()->gameObject();
  // Drops calls recorded while the scene was set up, since the check below compares the whole list
  // in order.
  w.platform->calls.clear();
  EXPECT_TRUE(engine::ui::testing::Click(w.world, screen, "social_public"));
  EXPECT_TRUE(engine::ui::testing::Click(w.world, screen, "social_sn"));
  EXPECT_EQ(w.platform->calls, (std::vector<std::string>{"openURL(ui_public_url)", "openURL(ui_sn_url)"}));
}

// The header's switch follows the window and sets it; a phone's app has no window to leave.
TEST(HeaderFullScreen, ShowsOnTheDesktopAndInTheBrowserAndSwitchesTheWindow) {
  struct Case {
    engine::RuntimePlatform platform;
    bool shown;
  };
  for (const Case c :
       {Case{engine::RuntimePlatform::Android, false}, Case{engine::RuntimePlatform::WindowsPlayer, true},
        Case{engine::RuntimePlatform::WebGLPlayer, true}}) {
    // Set before the world is built, so that the header is created under the platform being
    // tested. The inner block destroys that world before the next platform is set.
    engine::Application::platform = c.platform;
    VexelScreen::set_fullScreen(false);
    {
      MenuWorld w;
      w.Load("MainMenu");
      Plex2UI::CloseAllDialogs();  // the offers of the start
      w.Frames(2);
      EXPECT_EQ(w.Shown("fullscreen"), c.shown) << static_cast<int>(c.platform);
      if (c.shown) {
        ASSERT_TRUE(w.Click("fullscreen"));
        EXPECT_TRUE(VexelScreen::fullScreen());
        w.Frames(2);
        ASSERT_TRUE(w.Click("fullscreen"));
        EXPECT_FALSE(VexelScreen::fullScreen());
        // The window changed elsewhere (a key): the switch shows it without switching back.
        VexelScreen::set_fullScreen(true);
        w.Frames(2);
        EXPECT_TRUE(Plex2Menu::instance()->head->fullscreenToggle->value());
        EXPECT_TRUE(VexelScreen::fullScreen());
      }
    }
  }
  // The loop ends on the browser platform with the window in full screen; both are static and
  // would carry over into later tests.
  engine::Application::platform = engine::RuntimePlatform::Android;
  VexelScreen::set_fullScreen(false);
}

TEST(ExitDialog, WarnsOfACompetitiveMatchOnlyInsideOne) {
  MenuWorld w;
  w.Load("MainMenu");
  auto* exit = Plex2UI::Find<ExitMenu>("dialog_exit");
  ASSERT_NE(exit, nullptr);
  // The advice is decided when the dialog becomes active, so the test switches the dialog off and
  // on again around each change of the battle.
  exit->gameObject().SetActive(true);
  EXPECT_FALSE(exit->_competitiveAdvice->activeSelf()) << "no battle in the main menu";
  exit->gameObject().SetActive(false);

  auto& battle = w.world.Spawn("Battle").AddComponent<BattleControllerScript>();
  Vexel::BCS = &battle;
  for (GameType type : {GameType::bomb, GameType::teams}) {
    battle.gameType = type;
    exit->gameObject().SetActive(true);
    EXPECT_EQ(exit->_competitiveAdvice->activeSelf(), type == GameType::bomb);
    exit->gameObject().SetActive(false);
  }
  // A private bomb room is not competitive: leaving it costs nothing.
  battle.gameType = GameType::bomb;
  // The game type is still bomb, which warned in the loop above; only the sub-type differs, so it
  // alone must suppress the warning.
  battle.roomChoice.SubGameType = 2;
  exit->gameObject().SetActive(true);
  EXPECT_FALSE(exit->_competitiveAdvice->activeSelf()) << "a private room";
  exit->gameObject().SetActive(false);
  // The battle object belongs to this test's world, so the static pointer is cleared before that
  // world is destroyed.
  Vexel::BCS = nullptr;
}

// One press must do one thing only. The checks that the exit dialog stays hidden after the first
// two presses catch a press that closes a dialog or leaves a tab and then also falls through to
// the exit dialog.
TEST(MenuEscape, ClosesADialogElseGoesBackATabElseTogglesTheExitDialog) {
  MenuWorld w;
  w.Load("MainMenu");
  Plex2UI::CloseAllDialogs();  // the offers of the start
  Plex2UI::FindAndOpenDialog("dialog_video2");
  w.Key(engine::KeyCode::Escape);
  EXPECT_FALSE(w.Shown("dialog_video2"));
  EXPECT_FALSE(w.Shown("dialog_exit"));

  Plex2Menu::instance()->OpenTab("Friends_menuZR", true);
  w.world.Step();
  w.Key(engine::KeyCode::Escape);
  EXPECT_FALSE(w.Shown("Friends_menuZR"));
  EXPECT_FALSE(w.Shown("dialog_exit"));

  // With no dialog open and no tab to go back from, the press reaches the exit dialog; the next
  // press closes it again.
  w.Key(engine::KeyCode::Escape);
  EXPECT_TRUE(w.Shown("dialog_exit"));
  w.Key(engine::KeyCode::Escape);
  EXPECT_FALSE(w.Shown("dialog_exit"));
}

}  // namespace
}  // namespace vexel
