/*
 * Checks the UI root against a built menu scene: its size and coordinate arithmetic, the lookup of
 * objects by name, the registered screen builders, the loading texts and the handover between menu
 * shells. Most tests stand on a FrameWorld, whose construction builds the scene, so whatever the
 * build should see has to be registered or loaded before it. The root's statics, the builder
 * registrations and the localisation table are shared by the whole process, so tests that touch
 * them put them back.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Root.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/ui/frame/FrameTesting.h"
#include "game/ui/frame/LoadingMenu.h"
#include "game/ui/frame/MessageBox.h"

namespace vexel {
namespace {

// Compares the arithmetic of VirtualSize with a real toolkit root on the same screen. The static
// version needs no root, so the two must not drift apart.
TEST(VirtualSize, EqualsTheToolkitRootOnEveryScreen) {
  struct Case {
    int w, h, width, height;
  };
  // Screens at least as wide as 1000:600 keep the height of 600, narrower ones the width of 1000.
  // 1280 × 720 gives 1280 · 600 / 720 = 1066.7, rounded to 1067; 800 × 600 gives a height of 600 ·
  // 1000 / 800 = 750.
  const Case cases[] = {{1000, 600, 1000, 600}, {1280, 720, 1067, 600}, {800, 600, 1000, 750},
                        {1920, 1080, 1067, 600}, {2400, 1080, 1333, 600}, {1024, 768, 1000, 750}};
  engine::testing::World world;
  for (const Case& c : cases) {
    engine::Input::System().SetScreenSize(c.w, c.h);
    const engine::ui::VirtualSize size = Plex2UI::VirtualSize(c.w, c.h);
    EXPECT_EQ(size.width, c.width) << c.w << "x" << c.h;
    EXPECT_EQ(size.height, c.height) << c.w << "x" << c.h;
    auto& root = engine::ui::Tools::CreateUI();
    root.UpdateScale();
    EXPECT_EQ(root.activeWidth(), size.width) << c.w << "x" << c.h;
    EXPECT_EQ(root.activeHeight(), size.height) << c.w << "x" << c.h;
  }
}

TEST(VirtualSize, ScreenPointsRoundTrip) {
  testing::FrameWorld f(1280, 720);
  ASSERT_EQ(Plex2UI::activeWidth, 1067);
  // The factors come from the rounded width, so they differ slightly: 1067 / 1280 is 0.8336 and
  // 600 / 720 is 0.8333. The origin moves to the screen's centre, which is why the right edge lies
  // at 1067 / 2 = 533.5.
  const float sx = 1067.0f / 1280.0f, sy = 600.0f / 720.0f;
  EXPECT_EQ(Plex2UI::ScreenPoint({640, 360, 3}), engine::Vector3(0, 0, 3));
  EXPECT_NEAR(Plex2UI::ScreenPoint({1280, 720, 0}).x, 533.5f, 1e-3f);
  // FromScreenPoint gives the same x with y turned over. For (100, 650) the upward y is (650 -
  // 360) · 0.8333 = 241.7 and the downward one -241.7; z passes through unscaled.
  for (engine::Vector3 p : {engine::Vector3(0, 0, 0), engine::Vector3(100, 650, 2), engine::Vector3(1279, 1, -1)}) {
    const engine::Vector3 up = Plex2UI::ScreenPoint(p), down = Plex2UI::FromScreenPoint(p);
    EXPECT_FLOAT_EQ(down.x, up.x);
    EXPECT_FLOAT_EQ(down.y, -up.y);
    // Back to pixels: the inverse of both.
    EXPECT_NEAR(up.x / sx + 640, p.x, 1e-3f);
    EXPECT_NEAR(up.y / sy + 360, p.y, 1e-3f);
    EXPECT_NEAR(-down.y / sy + 360, p.y, 1e-3f);
    EXPECT_FLOAT_EQ(up.z, p.z);
  }
  // A size is only scaled, never shifted to the centre: 72 pixels high become 72 · 600 / 720 = 60.
  const engine::Vector2 size = Plex2UI::FromScreenSize({128, 72});
  EXPECT_NEAR(size.x, 128 * sx, 1e-3f);
  EXPECT_NEAR(size.y, 60, 1e-3f);
}

TEST(UIRoot, BuildsEveryNamedObjectOfTheMenuScene) {
  testing::FrameWorld f;
  EXPECT_EQ(Plex2UI::instance.get(), f.ui);
  ASSERT_TRUE(f.ui->loading);
  EXPECT_EQ(f.ui->loading->gameObject().name(), "Loading");
  EXPECT_FALSE(f.ui->loading->gameObject().activeSelf());
  // Each group of names is looked up by its own route: tabs through the head, dialogs through the
  // root and shell dialogs through the menu. An object built under the wrong parent can fail here
  // though its name exists.
  for (auto name : UIRootBuilder::TabNames()) EXPECT_NE(f.head().FindTabObject(name), nullptr) << name;
  for (auto name : UIRootBuilder::DialogNames()) EXPECT_NE(Plex2UI::FindDialog<ModalChild>(name), nullptr) << name;
  for (auto name : UIRootBuilder::ShellDialogNames())
    EXPECT_NE(f.menu().Find<ModalChild>(name), nullptr) << name;
  for (auto name : {"dialog_message", "dialog_confirmation", "push_invite"})
    EXPECT_NE(Plex2UI::FindDialog<MessageBox>(name), nullptr) << name;
  EXPECT_NE(Plex2UI::FindObject("ConnectionError"), nullptr);
  // An unknown name yields null from both the plain and the opening lookup, so callers have to
  // test the result.
  EXPECT_EQ(Plex2UI::FindObject("no such object"), nullptr);
  EXPECT_EQ(Plex2UI::FindAndOpenDialog<ModalChild>("no such dialog"), nullptr);
  // The shell is the current menu; the app root knows a menu is up.
  EXPECT_EQ(Plex2UI::currentMenu(), &f.menu().gameObject());
  EXPECT_TRUE(f.oh->isMenu());
}

TEST(UIRoot, RegisteredFillersRunOnTheirObjects) {
  int filled = 0;
  // Registered ahead of the FrameWorld because the fillers run while the scene is built.
  UIRootBuilder::Register("NEWS_ZR", [&](engine::SceneObject& o) {
    ++filled;
    engine::ui::Tools::AddChild(o, "news_list");
  });
  testing::FrameWorld f;
  // The filler holds a reference to the local counter, so it must be gone before a later test
  // builds a scene.
  UIRootBuilder::ClearRegistrations();
  EXPECT_EQ(filled, 1);
  EXPECT_NE(f.head().FindTabObject("NEWS_ZR")->transform().Find("news_list"), nullptr);
}

// The name of the child each one adds shows afterwards which builder made the screen.
void FillNews(engine::SceneObject& o) { engine::ui::Tools::AddChild(o, "first"); }
void FillNewsAgain(engine::SceneObject& o) { engine::ui::Tools::AddChild(o, "second"); }

// A second, different builder for a name is refused and the first one builds the screen; an install that
// runs again (the same builder) is no second builder.
TEST(UIRoot, KeepsTheFirstOfTwoBuildersForAName) {
  struct Case {
    const char* what;
    std::function<void()> registerBoth;
    // Whether the second registration is expected to log an error.
    bool refused;
    const char* built;
  };
  const Case cases[] = {
      {"two functions",
       [] {
         UIRootBuilder::Register("NEWS_ZR", FillNews);
         UIRootBuilder::Register("NEWS_ZR", FillNewsAgain);
       },
       true, "first"},
      {"a function, then a lambda",
       [] {
         UIRootBuilder::Register("NEWS_ZR", FillNews);
         UIRootBuilder::Register("NEWS_ZR", [](engine::SceneObject& o) { FillNewsAgain(o); });
       },
       true, "first"},
      {"the same function twice",
       [] {
         UIRootBuilder::Register("NEWS_ZR", FillNews);
         UIRootBuilder::Register("NEWS_ZR", FillNews);
       },
       false, "first"},
      {"the same lambda twice",
       [] {
         // One lambda expression has one closure type however often it runs, so the loop registers
         // the same builder twice. Two lambdas written out separately would be two types, even
         // with equal bodies.
         for (int i = 0; i < 2; ++i) UIRootBuilder::Register("NEWS_ZR", [](engine::SceneObject& o) { FillNews(o); });
       },
       false, "first"},
  };
  for (const Case& c : cases) {
    // Opened before the registrations and read after the build, so it covers messages from both.
    engine::LogCapture log;
    c.registerBoth();
    testing::FrameWorld f;
    UIRootBuilder::ClearRegistrations();
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "second builder for the screen \"NEWS_ZR\""), c.refused) << c.what;
    engine::SceneObject* news = f.head().FindTabObject("NEWS_ZR");
    ASSERT_NE(news, nullptr) << c.what;
    EXPECT_NE(news->transform().Find(c.built), nullptr) << c.what;
    EXPECT_EQ(news->transform().Find("second"), nullptr) << c.what;
  }
}

TEST(UIRoot, LoadingScreenTexts) {
  // Loaded before the world so that the fallback text is there when BeginLoading gets no state.
  LocalizeUtils::load("lang\nui_loading;Loading...\n");
  {
    testing::FrameWorld f;
    // The state is static and may hold a text from an earlier test, which "!" would then show.
    Plex2UI::_state.reset();
    const engine::ui::Label& label = *f.ui->loading->loadingLabel;
    // "!" before any text shows the previous text: none.
    Plex2UI::BeginLoading("!");
    EXPECT_EQ(label.text(), "");
    Plex2UI::BeginLoading(std::nullopt);
    EXPECT_TRUE(f.Shown("Loading"));
    EXPECT_EQ(label.text(), "Loading...");
    Plex2UI::BeginLoading("Downloading");
    Plex2UI::BeginLoading("!");
    EXPECT_EQ(label.text(), "Downloading");
    EXPECT_EQ(Plex2UI::LoadingState(), "Downloading");
    // The localised label stays off, so a language change keeps the text.
    f.world.Step();
    // The broadcast would put the text of the label's key back if its localising component were
    // switched on.
    Vexel::SendMonoMessage("OnLocalize");
    EXPECT_EQ(label.text(), "Downloading");
    Plex2UI::EndLoading();
    EXPECT_FALSE(f.Shown("Loading"));
  }
  // The inner block has ended, and the world with its root is gone. Resetting the state here lets
  // the last check show that BeginLoading stores nothing without a root.
  Localize::Reset();
  Plex2UI::_state.reset();
  // Without a root nothing happens.
  Plex2UI::BeginLoading("x");
  EXPECT_FALSE(Plex2UI::_state.has_value());
}

TEST(UIRoot, AfterASceneLoadTheLoadingScreenFollowsTheAppRoot) {
  testing::FrameWorld f;
  // The app root has to survive the scene change, since the new UI root reads from it whether
  // loading is still going on.
  engine::DontDestroyOnLoad(f.oh->gameObject());
  engine::SceneManager::RegisterScene("menu", [](engine::Scene&) { UIRootBuilder::Build(); });
  f.oh->BeginLoading("Entering");
  engine::SceneManager::LoadScene("menu");
  f.world.Step();
  // The old root went with its scene; its pointer serves only to tell that another instance has
  // taken over.
  ASSERT_NE(Plex2UI::instance.get(), f.ui);
  EXPECT_TRUE(Plex2UI::instance->loading->gameObject().activeSelf());
  // The same load again with the app root idle: this time the new scene's loading screen stays
  // hidden.
  f.oh->EndLoading();
  engine::SceneManager::LoadScene("menu");
  f.world.Step();
  EXPECT_FALSE(Plex2UI::instance->loading->gameObject().activeSelf());
}

TEST(UIRoot, WaitingIndicatorHidesOnceTheBackEndHasAnswered) {
  testing::FrameWorld f;
  Plex2UI::BeginLightLoading();
  f.world.StepFrames(3);
  // No back end has ever waited: it stays.
  EXPECT_TRUE(f.Shown("waitingForAnswer"));
  Plex2UI::EndLightLoading();
  EXPECT_FALSE(f.Shown("waitingForAnswer"));
}

TEST(UIRoot, ASecondMenuShellHidesTheFirst) {
  testing::FrameWorld f;
  auto& other = f.world.Spawn("OtherMenu");
  // The shell is added while its object is off and comes up together with it, as a menu opened
  // later in a running scene would.
  other.SetActive(false);
  other.AddComponent<Plex2MenuBase>();
  other.SetActive(true);
  EXPECT_FALSE(f.menu().gameObject().activeSelf());
  EXPECT_EQ(Plex2UI::currentMenu(), &other);
  // Hiding the current shell does not bring the first one back: there is no current menu, and the
  // app root learns of it.
  other.SetActive(false);
  EXPECT_EQ(Plex2UI::currentMenu(), nullptr);
  EXPECT_FALSE(f.oh->isMenu());
}

}  // namespace
}  // namespace vexel
