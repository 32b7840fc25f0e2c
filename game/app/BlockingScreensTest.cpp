/*
 * Drives BlockingScreens in a test world where the scene "Empty" holds a fake controller that
 * records what it was told. The fixture puts the screens and the ObjectsHolderScript on one
 * persistent root, loads a small text table and counts how often loading ends. A test opens one or
 * more screens, lets Shown run the frames the routine needs and then reads the fake's text and
 * flags.
 */
#include "game/app/BlockingScreens.h"

#include <gtest/gtest.h>


#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"

namespace vexel {
namespace {

// Stands in for the scene's controller. Its flags are only ever set, so a control that was shown
// by mistake stays visible to the test.
struct FakeEmpty : EmptyScreenView {
  std::string info;
  bool update = false, restart = false, social = false;
  void SetInfoText(const std::string& text) override { info = text; }
  void ShowUpdateButton() override { update = true; }
  void ShowRestartButton() override { restart = true; }
  void ShowSocialButtons() override { social = true; }
};

struct BlockingScreensFixture : ::testing::Test {
  engine::testing::World world;
  BlockingScreens* screens = nullptr;
  ObjectsHolderScript* oh = nullptr;
  int loadingHidden = 0;

  BlockingScreensFixture() {
    // The scene is built anew at each load, so each screen gets a fresh FakeEmpty with its flags
    // down.
    engine::SceneManager::RegisterScene("Empty", [](engine::Scene&) {
      engine::SceneObject::Create("Empty").AddComponent<FakeEmpty>();
    });
    auto& root = world.Spawn("ObjectsHolder");
    // The screens load another scene from their own routine; the root has to outlive that load for
    // the routine to go on.
    engine::DontDestroyOnLoad(root);
    screens = &root.AddComponent<BlockingScreens>();
    ObjectsHolderScript::links().endLoading = [this] { ++loadingHidden; };
    oh = &root.AddComponent<ObjectsHolderScript>();
    // "{0}" marks where Localize::Format puts the error or the ban reason; the expected texts in
    // the tests are built from these rows.
    LocalizeUtils::load(
        "key;en\nlink_error;No link ({0})\nui_techwork;Maintenance\nupdate_app;Update\nrestart_app;Restart\n"
        "ban_cheater;Banned: {0}\n");
    world.Step();
  }

  // The text table and the links are static and would carry over into the next test; the
  // `endLoading` link also captures this fixture, which is about to go.
  ~BlockingScreensFixture() override {
    Localize::Reset();
    ObjectsHolderScript::links() = {};
  }

  // Two frames take the routine through the scene load and its one-frame wait. Null means no
  // controller or more than one, so a leftover view of an earlier screen fails the test too.
  FakeEmpty* Shown() {
    world.StepFrames(2);
    auto views = world.world().FindObjectsOfType<FakeEmpty>();
    return views.size() == 1 ? views.front() : nullptr;
  }
};

TEST_F(BlockingScreensFixture, EachScreenShowsItsTextAndControl) {
  struct Case {
    std::function<void(BlockingScreens&)> open;
    std::string text;
    bool update, restart, social;
  } cases[] = {
      {[](BlockingScreens& s) { s.ServerMaintenance(); }, "Maintenance", false, false, true},
      {[](BlockingScreens& s) { s.UpdateApp(); }, "Update", true, false, false},
      {[](BlockingScreens& s) { s.RestartApp(); }, "Restart", false, false, false},
      {[](BlockingScreens& s) { s.LinkError("HTTP/1.1 404 Not Found", "http://h/s.php?id=1&"); },
       "No link (HTTP/1.1 404 Not Found)", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Raises the loading flag again for each case, so the check below proves that this very screen
    // lowered it.
    oh->BeginLoading();
    c.open(*screens);
    FakeEmpty* view = Shown();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(oh->isLoading()) << "the root's loading screen goes";
    EXPECT_EQ(view->info, c.text);
    EXPECT_EQ(view->update, c.update);
    EXPECT_EQ(view->restart, c.restart);
    EXPECT_EQ(view->social, c.social);
  }
  // Once for each of the four cases.
  EXPECT_EQ(loadingHidden, 4);
}

TEST_F(BlockingScreensFixture, LaterErrorsAreOnlyLogged) {
  engine::LogCapture log;
  screens->LinkError("first", "u1");
  FakeEmpty* first = Shown();
  ASSERT_NE(first, nullptr);

  screens->LinkError("second", "u2");
  screens->ServerError("server", "u3");
  // The same pointer means the same controller object: neither of the later errors started another
  // load.
  EXPECT_EQ(Shown(), first);  // the scene was not loaded again
  EXPECT_EQ(first->info, "No link (first)");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Link Error: second u2"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Server Error: server u3"));

  // The update screen does not look at the error flag.
  screens->UpdateApp();
  FakeEmpty* update = Shown();
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->info, "Update");
  EXPECT_TRUE(update->update);
}

TEST_F(BlockingScreensFixture, ServerErrorShowsItsOwnText) {
  screens->ServerError("Server error", "http://h/s.php:error:db");
  FakeEmpty* view = Shown();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->info, "Server error");
  EXPECT_FALSE(view->restart || view->update || view->social);
  EXPECT_TRUE(screens->isError);
}

TEST_F(BlockingScreensFixture, AfterABanTheLinkErrorHasNoRestart) {
  engine::LogCapture log;
  screens->Banned(BanReason::Server);
  FakeEmpty* ban = Shown();
  ASSERT_NE(ban, nullptr);
  EXPECT_EQ(ban->info, "Banned: Server");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Ban"));

  // The ban did not set `isError`, so this first link error does open a screen; only its restart
  // button is held back by `isBan`.
  screens->LinkError("lost", "u");
  FakeEmpty* link = Shown();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->info, "No link (lost)");
  EXPECT_FALSE(link->restart);
}

TEST_F(BlockingScreensFixture, ANewScreenReplacesOneBeingSetUp) {
  screens->LinkError("lost", "u");
  // No frame runs between the two calls, so the first routine is stopped before it reaches a
  // controller. The restart flag checked below would be up if it had gone on.
  screens->UpdateApp();  // same frame
  FakeEmpty* view = Shown();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->info, "Update");
  EXPECT_TRUE(view->update);
  EXPECT_FALSE(view->restart);
}

// Uses no fixture, so no scene "Empty" is registered here and the routine ends at its first check.
TEST(BlockingScreens, WithoutTheEmptySceneOnlyLogs) {
  engine::testing::World world;
  engine::LogCapture log;
  auto& screens = world.Spawn("root").AddComponent<BlockingScreens>();
  world.Step();
  EXPECT_EQ(BlockingScreens::current(), &screens);
  screens.UpdateApp();
  world.StepFrames(2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no scene \"Empty\""));
}

}  // namespace
}  // namespace vexel
