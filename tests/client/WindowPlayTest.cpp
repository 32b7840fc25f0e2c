// A person plays the client in its window: an X server of the test's own
// (Xvfb) shows it, and the test is the person, with real X key and mouse
// events (XTest) only: consent, guest login, the menu, Play, a shooter match
// offline; it walks, turns, fires, reloads, looks at the scores, pauses and
// leaves, back to the menu. A picture of each step is kept beside the test's
// data and checked. Without Xvfb or XTest the test skips.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "apps/vexel/WindowRun.h"
#include "engine/core/Application.h"
#include "engine/gfx/GameWindow.h"
#include "engine/gfx/Gfx.h"
#include "engine/gfx/SceneRenderer.h"
#include "engine/gfx/UiRenderer.h"
#include "engine/imgui/GuiSystem.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/UITesting.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/app/VexelInput.h"
#include "game/battle/BattleControllerScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/platform/mobile/UserConsentDialog.h"
#include "game/platform/mobile/UserConsentManager.h"
#include "game/player/PlayerScript.h"
#include "game/ui/frame/Plex2UI.h"
#include "servers/room/EnetRunner.h"
#include "tests/client/AssembledDeviceTesting.h"
#include "tests/client/MenuTesting.h"

#ifdef VEXEL_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#endif

// SDL's X11 video leaves one buffer of the system's D-Bus library behind.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace vexel {
namespace {

namespace fs = std::filesystem;

#ifdef VEXEL_HAVE_XTEST

constexpr int kWidth = 1280, kHeight = 720;  // the X screen's and the window's size: the window sits at 0,0

std::optional<std::string> OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin";
  for (size_t at = 0; at <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', at), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(at, end - at)) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    at = end + 1;
  }
  return std::nullopt;
}

// An X server of the test's own on a display it picks, gone at the process's end.
struct Xvfb {
  pid_t pid = -1;
  std::string display;

  bool Start(const std::string& program) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      const std::string fd = std::to_string(fds[1]);
      const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
      ::execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return false;
    display = ":" + number;
    return true;
  }
  ~Xvfb() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
};

// The person at the X server: pointer, buttons and keys through XTest, and
// what the screen shows.
struct Person {
  Display* x = nullptr;
  explicit Person(const std::string& display) : x(XOpenDisplay(display.c_str())) {}
  ~Person() {
    if (x) XCloseDisplay(x);
  }
  // Engine pixels run up from the bottom, X's down from the top.
  void MoveTo(engine::Vector2 at) {
    XTestFakeMotionEvent(x, -1, static_cast<int>(at.x), kHeight - static_cast<int>(at.y), CurrentTime);
    XSync(x, False);
  }
  void MoveBy(int dx, int dy) {
    XTestFakeRelativeMotionEvent(x, dx, dy, CurrentTime);
    XSync(x, False);
  }
  void Button(unsigned button, bool down) {
    XTestFakeButtonEvent(x, button, down ? True : False, CurrentTime);
    XSync(x, False);
  }
  void Key(KeySym key, bool down) {
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, key), down ? True : False, CurrentTime);
    XSync(x, False);
  }
  // The screen's picture, RGB rows from the top.
  std::vector<uint8_t> Picture() {
    std::vector<uint8_t> rgb;
    XImage* image = XGetImage(x, DefaultRootWindow(x), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    if (!image) return rgb;
    rgb.reserve(static_cast<size_t>(kWidth * kHeight * 3));
    for (int y = 0; y < kHeight; ++y)
      for (int i = 0; i < kWidth; ++i) {
        const unsigned long p = XGetPixel(image, i, y);
        rgb.push_back(static_cast<uint8_t>((p >> 16) & 0xFF));
        rgb.push_back(static_cast<uint8_t>((p >> 8) & 0xFF));
        rgb.push_back(static_cast<uint8_t>(p & 0xFF));
      }
    XDestroyImage(image);
    return rgb;
  }
  // The client's window: the mapped child of the root.
  Window ClientWindow() {
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable) found = children[i];
    }
    if (children) XFree(children);
    return found;
  }
  // What a window manager sends when the person closes the window.
  void Close(Window window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &e);
    XSync(x, False);
  }
};

// The number of different colours in a box of the picture (rows from the top).
size_t Colours(const std::vector<uint8_t>& rgb, int left, int top, int width, int height) {
  std::set<uint32_t> seen;
  for (int y = top; y < top + height; ++y)
    for (int i = left; i < left + width; ++i) {
      const size_t at = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(i)) * 3;
      seen.insert(static_cast<uint32_t>(rgb[at] << 16 | rgb[at + 1] << 8 | rgb[at + 2]));
    }
  return seen.size();
}

// Pixels that differ between two pictures in a box.
int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int left, int top, int width, int height) {
  int n = 0;
  for (int y = top; y < top + height; ++y)
    for (int i = left; i < left + width; ++i) {
      const size_t at = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(i)) * 3;
      n += a[at] != b[at] || a[at + 1] != b[at + 1] || a[at + 2] != b[at + 2];
    }
  return n;
}

class WindowPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto program = OnPath("Xvfb");
    if (!program) GTEST_SKIP() << "no Xvfb on this machine (scripts/setup installs the xvfb package)";
    // One server for the process: SDL keeps its connection to the first it opened.
    static Xvfb server;
    if (server.display.empty()) {
      ASSERT_TRUE(server.Start(*program)) << "Xvfb did not start";
    }
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
      if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    ::setenv("DISPLAY", server.display.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    person = std::make_unique<Person>(server.display);
    ASSERT_NE(person->x, nullptr) << "no connection to " << server.display;
    device = std::make_unique<testing::AssembledDevice>(fs::temp_directory_path() /
                                                        ("vexel-window-" + std::to_string(::getpid())));
    app::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.startup.backendDb = (device->dir / "players.sqlite").string();
    options.startup.keyStore = (device->dir / "keys").string();
    ASSERT_TRUE(app::OpenClientWindow(device->world, options));
    ASSERT_TRUE(app::BeginWindowStartup(device->world, options, run, rooms));
    shots = fs::current_path() / "window-play";
    fs::create_directories(shots);
  }
  void TearDown() override {
    run = {};
    rooms.reset();
    device.reset();
    // The later tests' main jobs run headless, as on a machine without a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) ::unsetenv(name);
    for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
  }

  // Real-time frames until `done`, at most `seconds`.
  bool Until(const std::function<bool()>& done, double seconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    device->world.RunRealtime([&] {
      run.Step();
      return !done() && std::chrono::steady_clock::now() < deadline;
    });
    return done();
  }
  void Wait(double seconds) { Until([] { return false; }, seconds); }

  static engine::SceneObject* InUi(std::string_view name) {
    if (const size_t slash = name.rfind('/'); slash != std::string_view::npos) {
      engine::SceneObject* scope = InUi(name.substr(0, slash));
      return scope ? engine::ui::testing::FindByName(*scope, name.substr(slash + 1)) : nullptr;
    }
    return Plex2UI::instance ? engine::ui::testing::FindByName(Plex2UI::instance->gameObject(), name) : nullptr;
  }
  static bool InMenu() {
    return !Vexel::BCS && DizuvoNetwork::room() == nullptr && Vexel::RM && Vexel::RM->minASS2 && Shown("home") &&
           !Shown("Loading");
  }
  static bool Shown(std::string_view name) {
    engine::SceneObject* o = InUi(name);
    return o && o->activeInHierarchy();
  }
  // A left click of the mouse on the shown control.
  bool Click(std::string_view name) {
    engine::SceneObject* control = InUi(name);
    const auto at = control ? engine::ui::testing::ScreenPointOf(*control) : std::nullopt;
    if (!at || !engine::ui::testing::HitsAt(*control, *at)) {
      std::string cover;
      engine::SceneObject* hit = at ? engine::ui::EventCamera::Raycast(*at) : nullptr;
      for (engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        cover = t->gameObject().name() + "/" + cover;
      std::printf("test: %s is %s\n", std::string(name).c_str(), at ? ("covered by " + cover).c_str() : "not shown");
      return false;
    }
    ClickAt(*at);
    return true;
  }
  void ClickAt(engine::Vector2 at) {
    person->MoveTo(at);
    Wait(0.2);
    person->Button(1, true);
    Wait(0.2);
    person->Button(1, false);
    Wait(0.3);
  }
  void Tap(KeySym key, double held = 0.2) {
    person->Key(key, true);
    Wait(held);
    person->Key(key, false);
    Wait(0.3);
  }
  // The screen now, kept as a PNG under `name`.
  std::vector<uint8_t> Shot(const std::string& name) {
    std::vector<uint8_t> rgb = person->Picture();
    const std::vector<uint8_t> png = engine::ScreenCapture::EncodePng(kWidth, kHeight, rgb);
    std::ofstream(shots / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return rgb;
  }
  // The menu's title area is not one colour, where the menu's widgets draw at
  // all: screens whose widgets have no fonts or atlases yet draw nothing, said once.
  void CheckMenuPicture(const std::vector<uint8_t>& picture) {
    if (device->world.GetSystem<engine::gfx::GameWindow>().gfx()->renderer().ui().stats().drawCalls == 0) {
      std::printf("test: the menu's widgets draw nothing (no fonts or atlases): its picture is not checked\n");
      return;
    }
    EXPECT_GT(Colours(picture, 0, 0, kWidth, kHeight / 8), 1u) << "the menu's title area is one colour";
  }
  bool Captured() { return device->world.GetSystem<engine::gfx::GameWindow>().captured(); }

  // Consent and guest login by the mouse, then out of a new player's first
  // room if it opens one: the main menu's home.
  static bool ConsentShown() {
    UserConsentDialog* dialog = UserConsentManager::Instance().dialog();
    return dialog && dialog->_acceptButton->gameObject().activeInHierarchy();
  }
  void StartUp() {
    ASSERT_TRUE(Until(ConsentShown)) << "no consent dialog";
    Wait(0.5);
    const auto consent = Shot("01-consent");
    // As a person does, the accept button is clicked again while the dialog stays.
    for (int i = 0; i < 5 && ConsentShown(); ++i) {
      const engine::imgui::DrawCommand* accept = engine::imgui::GuiSystem::Get().Find(
          UserConsentManager::Instance().dialog()->_buttonText->text, engine::imgui::DrawCommand::Kind::Button);
      ASSERT_NE(accept, nullptr) << "the consent's accept button is not drawn";
      const engine::Rect r = accept->rect;
      if (i == 0) {
        EXPECT_GT(Colours(consent, static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                          static_cast<int>(r.height)), 1u) << "the accept button is not on the screen";
      }
      ClickAt({r.x + r.width / 2, static_cast<float>(kHeight) - (r.y + r.height / 2)});
      Until([] { return !ConsentShown(); }, 2);
    }
    ASSERT_TRUE(Until([&] { return Shown("login_guest") || run.finished || Vexel::BCS; }))
        << "the consent click led nowhere";
    if (Shown("login_guest")) Shot("02-login");
    for (int i = 0; i < 5 && Shown("login_guest") && !run.finished; ++i) {
      ASSERT_TRUE(Click("login_guest"));
      Until([&] { return !Shown("login_guest") || run.finished; }, 3);
      std::printf("test: guest login clicked, mouse at %g %g, login %s\n", engine::Input::mousePosition().x,
                  engine::Input::mousePosition().y, Shown("login_guest") ? "still shown" : "gone");
    }
    ASSERT_TRUE(Until([&] { return (Vexel::BCS && Vexel::BCS->hasBegun()) || (run.finished && InMenu()); }, 120));
    if (Vexel::BCS) LeaveMatch("03-first-room-pause");
    ASSERT_TRUE(Until([&] { return run.finished && InMenu(); }, 120)) << "no main menu";
    Wait(1.5);
    DismissDialogs();
  }
  // The offers the menu opens by itself, each closed by Escape.
  void DismissDialogs() {
    for (int i = 0; i < 8 && testing::MenuDialogOpen(); ++i) Tap(XK_Escape);
  }
  // Escape, the pause menu's exit, and its confirmation where one is asked.
  void LeaveMatch(const std::string& shot) {
    Tap(XK_Escape);
    ASSERT_TRUE(Until([] { return Shown("menu"); }, 5)) << "Escape opened no pause menu";
    Wait(0.3);
    EXPECT_FALSE(Captured()) << "the mouse stays captured in the pause menu";
    Shot(shot);
    ASSERT_TRUE(Click("menu/exit"));
    if (Until([] { return Shown("EXIT_MENU"); }, 2)) {
      ASSERT_TRUE(Click("EXIT_MENU/exitButton"));
    }
  }
  // The shooter match offline, from the menu's Play, until the character is in.
  void PlayShooter() {
    DismissDialogs();
    ASSERT_TRUE(Click("btn_PLAY_MENU_ZR"));
    ASSERT_TRUE(Until([] { return Shown("PLAY_MENU_ZR"); }, 10));
    Shot("05-play");
    DismissDialogs();
    ASSERT_TRUE(Click("PLAY_MENU_ZR/mode_2/start"));
    ASSERT_TRUE(Until([] { return Vexel::BCS && Vexel::BCS->hasBegun() && Vexel::BCS->ps; }, 120))
        << "the shooter match did not begin";
    Wait(2);
  }

  std::vector<std::pair<std::string, std::string>> saved;  // the environment before
  std::unique_ptr<Person> person;
  std::unique_ptr<testing::AssembledDevice> device;
  app::StartupRun run;
  std::unique_ptr<servers::room::EnetRunner> rooms;
  fs::path shots;
};

TEST_F(WindowPlay, APersonPlaysAShooterMatchFromTheMenuWithKeysAndMouse) {
  StartUp();
  if (HasFatalFailure()) return;
  CheckMenuPicture(Shot("04-menu"));
  EXPECT_FALSE(Captured()) << "the mouse is captured in the menu";
  PlayShooter();
  if (HasFatalFailure()) return;
  PlayerScript* me = Vexel::BCS->ps.get();
  ASSERT_NE(me, nullptr);
  EXPECT_TRUE(Captured()) << "the mouse is free in the match";
  const auto match = Shot("06-match");
  // The crosshair hidden for a moment: what changes at the screen's centre is it.
  engine::SceneObject* crosshair = InUi("crosshair");
  ASSERT_NE(crosshair, nullptr);
  crosshair->SetActive(false);
  Wait(0.1);
  const auto bare = person->Picture();
  crosshair->SetActive(true);
  EXPECT_GT(Differing(match, bare, kWidth / 2 - 20, kHeight / 2 - 20, 40, 40), 10) << "no crosshair at the centre";
  // A new player's graphics settings draw the world at render scale 0.8, the HUD at the window's size.
  const engine::gfx::FrameStats& drawn = device->world.GetSystem<engine::gfx::GameWindow>().gfx()->renderer().stats();
  EXPECT_EQ(drawn.sceneWidth, 1024);
  EXPECT_EQ(drawn.sceneHeight, 576);

  const engine::Vector3 from = me->transform().position();
  person->Key(XK_w, true);
  Wait(1.5);
  person->Key(XK_w, false);
  Wait(0.3);
  Shot("07-walked");
  EXPECT_GT(engine::Vector3::Distance(from, me->transform().position()), 0.5f) << "W did not walk";

  const float yaw = me->transform().eulerAngles().y;
  for (int i = 0; i < 10; ++i) {
    person->MoveBy(30, 0);
    Wait(0.05);
  }
  Wait(0.3);
  Shot("08-turned");
  EXPECT_GT(std::abs(engine::Mathf::DeltaAngle(yaw, me->transform().eulerAngles().y)), 2.0f) << "the mouse did not turn";

  bool fired = false;
  person->Button(1, true);
  Until([&] { return fired = fired || me->controlFire1; }, 2);
  Wait(0.5);
  person->Button(1, false);
  Wait(0.3);
  Shot("09-fired");
  EXPECT_TRUE(fired) << "the left button did not fire";

  bool reloading = false;
  person->Key(XK_r, true);
  Until([&] { return reloading = reloading || me->rechargingWeapon(); }, 1.5);
  person->Key(XK_r, false);
  Shot("10-reload");
  EXPECT_TRUE(reloading) << "R did not reload";
  Wait(3);

  person->Key(XK_Tab, true);
  const bool scores = Until([] { return Shown("score"); }, 2);
  Shot("11-scores");
  person->Key(XK_Tab, false);
  EXPECT_TRUE(scores) << "Tab showed no scores";
  Wait(0.5);

  LeaveMatch("12-pause");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Until(InMenu, 120)) << "not back in the main menu";
  Wait(1);
  CheckMenuPicture(Shot("13-back-in-menu"));
}

TEST_F(WindowPlay, LosingFocusPausesTheMatchsInputAndClosingSavesThePreferences) {
  StartUp();
  if (HasFatalFailure()) return;
  PlayShooter();
  if (HasFatalFailure()) return;
  person->Key(XK_w, true);
  ASSERT_TRUE(Until([] { return VexelInput::GetAxis("Vertical") > 0.5f; }, 2)) << "W does not walk";
  const Window client = person->ClientWindow();
  ASSERT_NE(client, 0u);
  // Another window takes the keyboard while W is still held.
  const Window other = XCreateSimpleWindow(person->x, DefaultRootWindow(person->x), 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(person->x, other);
  XSync(person->x, False);
  Wait(0.3);
  XSetInputFocus(person->x, other, RevertToParent, CurrentTime);
  XSync(person->x, False);
  ASSERT_TRUE(Until([] { return !engine::Application::isFocused; }, 3)) << "the focus loss did not come";
  Wait(0.2);
  EXPECT_EQ(VexelInput::GetAxis("Vertical"), 0.0f) << "the held key still walks out of focus";
  EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::W));
  EXPECT_FALSE(Captured());
  person->Key(XK_w, false);
  XDestroyWindow(person->x, other);
  XSetInputFocus(person->x, client, RevertToParent, CurrentTime);
  XSync(person->x, False);
  EXPECT_TRUE(Until([] { return engine::Application::isFocused; }, 3)) << "the focus did not come back";

  engine::Prefs::SetInt("window-test-mark", 7);
  person->Close(client);
  EXPECT_TRUE(Until([&] { return device->world.quitRequested(); }, 5)) << "closing the window did not quit";
  app::LeaveCleanly();
  engine::PrefsStore saved;
  ASSERT_TRUE(saved.Open((device->dir / "prefs.sqlite").string()));
  EXPECT_EQ(saved.GetInt("window-test-mark"), 7) << "the preferences were not saved";
}

#else

TEST(WindowPlay, NeedsXTest) { GTEST_SKIP() << "built without XTest (libxtst-dev): the window is not driven"; }

#endif

}  // namespace
}  // namespace vexel
