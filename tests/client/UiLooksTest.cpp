// The screens as the running client builds them, drawn off screen: every
// sprite they ask for lies in an atlas, and their pictures show their
// controls where they stand; the menu, loading screen, shop, settings, console,
// a case opening, a match's score table and its end against references within a tolerance.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/gfx/Device.h"
#include "engine/gfx/Gfx.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tools.h"
#include "engine/ui/UITesting.h"
#include "game/app/GUIConsole.h"
#include "game/app/VUI.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/ui/battle/EndScreens.h"
#include "game/ui/battle/HUDKills.h"
#include "game/ui/battle/TabRow.h"
#include "game/ui/battle/UIHUD.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/PlexLocalize.h"
#include "game/ui/shop/cases/CaseMenu.h"
#include "tests/client/MenuTesting.h"
#include "tests/client/SteppedMatchTesting.h"

namespace vexel {
namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows from the top
};

// A widget's rectangle in picture pixels (rows from the top).
struct Box {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The picture a quarter as wide and high, each pixel the mean of its block, as RGBA.
Picture Small(const Picture& p) {
  Picture s{p.width / 4, p.height / 4, {}};
  s.rgb.assign(static_cast<size_t>(s.width) * s.height * 4, 255);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 4; ++dy)
          for (int dx = 0; dx < 4; ++dx) sum += p.rgb[(static_cast<size_t>(y * 4 + dy) * p.width + x * 4 + dx) * 3 + c];
        s.rgb[(static_cast<size_t>(y) * s.width + x) * 4 + c] = static_cast<uint8_t>(sum / 16);
      }
  return s;
}
// Against tests/client/pictures/<name>.png, kept at a quarter size: at most 3% of
// its pixels plainly apart. The picture taken is written on failure;
// VEXEL_UPDATE_PICTURES writes the reference instead.
void ExpectLikeReference(const std::string& name, const Picture& p) {
  const Picture small = Small(p);
  const fs::path reference = fs::path(VEXEL_PICTURES) / (name + ".png");
  const auto write = [&](const fs::path& file) {
    const std::vector<uint8_t> png = engine::ScreenCapture::EncodePngRgba(small.width, small.height, small.rgb);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  };
  if (std::getenv("VEXEL_UPDATE_PICTURES")) {
    fs::create_directories(reference.parent_path());
    write(reference);
    return;
  }
  std::ifstream in(reference, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int w = 0, h = 0;
  std::vector<uint8_t> ref;
  const size_t pixels = small.rgb.size() / 4;
  size_t apart = pixels;
  if (engine::ScreenCapture::DecodePng(bytes, w, h, ref) && w == small.width && h == small.height) {
    apart = 0;
    for (size_t i = 0; i < small.rgb.size(); i += 4) {
      const int d = std::abs(small.rgb[i] - ref[i]) + std::abs(small.rgb[i + 1] - ref[i + 1]) +
                    std::abs(small.rgb[i + 2] - ref[i + 2]);
      apart += d > 48;
    }
  }
  if (apart * 100 <= pixels * 3) return;
  const fs::path taken = fs::path(::testing::TempDir()) / (name + ".png");
  write(taken);
  ADD_FAILURE() << name << ": " << apart << " of " << pixels << " pixels differ from " << reference
                << " (or it is missing or of another size); taken: " << taken;
}

// The box of points of a UI object, in picture pixels (rows from the top).
Box BoxOfPoints(const engine::SceneObject& o, const std::vector<engine::Vector3>& corners, const Picture& p) {
  const engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(o.layer());
  if (!camera) return {};
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const engine::Vector3& c : corners) {
    const engine::Vector3 s = camera->WorldToScreenPoint(c);
    x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
    y0 = std::min(y0, static_cast<float>(p.height) - s.y), y1 = std::max(y1, static_cast<float>(p.height) - s.y);
  }
  return {static_cast<int>(x0) - 1, static_cast<int>(y0) - 1, static_cast<int>(x1) + 1, static_cast<int>(y1) + 1};
}

// A widget's rectangle in picture pixels.
Box BoxOf(const engine::ui::Widget& w, const Picture& p) {
  const auto corners = w.worldCorners();
  return BoxOfPoints(w.gameObject(), {corners.begin(), corners.end()}, p);
}

// The pixels of a box made black: a part of the screen that varies from run to run.
void Blank(Picture& p, const Box& box) {
  for (int y = std::max(box.y0, 0); y <= std::min(box.y1, p.height - 1); ++y)
    for (int x = std::max(box.x0, 0); x <= std::min(box.x1, p.width - 1); ++x)
      std::fill_n(&p.rgb[(static_cast<size_t>(y) * p.width + x) * 3], 3, uint8_t{0});
}

Picture DrawOn(engine::gfx::Gfx& gfx) {
  Picture p;
  gfx.DrawFrame();
  gfx.device().ReadScreen(p.width, p.height, p.rgb);
  return p;
}

// The UI alone, without the cameras of the scene behind it (a match's scene varies from run to run).
Picture DrawUiOn(engine::gfx::Gfx& gfx) {
  std::vector<engine::Camera*> off;
  for (engine::Camera* c : engine::Camera::allCameras())
    if (!c->gameObject().GetComponent<engine::ui::EventCamera>()) off.push_back(c);
  for (engine::Camera* c : off) c->set_enabled(false);
  Picture p = DrawOn(gfx);
  for (engine::Camera* c : off) c->set_enabled(true);
  return p;
}

class UiLooks : public testing::MenuClient {
 protected:
  std::unique_ptr<engine::gfx::Gfx> gfx = engine::gfx::Gfx::OpenOffscreen();
  std::set<std::string> missing;

  static std::string PathOf(const engine::SceneObject& o) {
    std::string path = o.name();
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
  }
  // Every sprite of the world, hidden ones too, whose name its atlas lacks.
  void ListMissing(const std::string& screen) {
    for (engine::ui::Sprite* s : world.FindObjectsOfType<engine::ui::Sprite>(true)) {
      if (s->spriteName().empty() || s->GetAtlasSprite()) continue;
      const auto& atlas = s->usedAtlas();
      missing.insert(screen + ": " + PathOf(s->gameObject()) + " asks for \"" + s->spriteName() + "\" of " +
                     (atlas ? atlas->name : std::string("no atlas")));
    }
  }
  Picture Draw() { return DrawOn(*gfx); }
  // Pixels plainly apart between two pictures, inside and outside a box.
  static std::pair<int, int> Changed(const Picture& a, const Picture& b, const Box& box) {
    int inside = 0, outside = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        const size_t i = (static_cast<size_t>(y) * a.width + x) * 3;
        const int d = std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) + std::abs(a.rgb[i + 2] - b.rgb[i + 2]);
        if (d > 24) ++(box.Holds(x, y) ? inside : outside);
      }
    return {inside, outside};
  }
  // The widget's own pixels: what changes when it is hidden lies inside its rectangle.
  void ExpectDrawnInside(engine::ui::Widget& w, int atLeast) {
    const Picture shown = Draw();
    w.gameObject().SetActive(false);
    const Picture hidden = Draw();
    w.gameObject().SetActive(true);
    const auto [inside, outside] = Changed(shown, hidden, BoxOf(w, shown));
    EXPECT_GE(inside, atLeast) << PathOf(w.gameObject()) << " draws";
    EXPECT_EQ(outside, 0) << PathOf(w.gameObject()) << " draws only inside its rectangle";
  }
  // A label's glyphs: the pixels its text changes lie inside its rectangle.
  void ExpectTextInside(engine::ui::Label& label, const std::string& text) {
    const std::string kept = label.text();
    label.set_text("");
    const Picture bare = Draw();
    label.set_text(text);
    const Picture printed = Draw();
    label.set_text(kept);
    const auto [inside, outside] = Changed(bare, printed, BoxOf(label, printed));
    EXPECT_GE(inside, 20) << PathOf(label.gameObject()) << " prints \"" << text << "\"";
    EXPECT_EQ(outside, 0) << PathOf(label.gameObject()) << "'s glyphs lie inside its rectangle";
  }
  static bool IsPicture(const engine::ui::Widget& w) {
    return dynamic_cast<const engine::ui::Sprite*>(&w) || dynamic_cast<const engine::ui::TextureWidget*>(&w);
  }
  static bool ShowsPicture(const engine::ui::Widget& w) {
    if (const auto* sprite = dynamic_cast<const engine::ui::Sprite*>(&w)) return sprite->GetAtlasSprite() != nullptr;
    if (const auto* texture = dynamic_cast<const engine::ui::TextureWidget*>(&w))
      return texture->mainTexture() != nullptr;
    return false;
  }
  // A tile whose icon is a texture from a downloaded pack: blank until the pack has it.
  static bool ShowsDownloadedPicture(const engine::ui::Widget& face) {
    for (const auto* w : face.gameObject().GetComponentsInChildren<engine::ui::TextureWidget>())
      if (w->isDrawable()) return true;
    return false;
  }
  // The caption of a shown button's face: a label or picture on it, or a label drawn
  // over it from beside it; null when the face draws nothing (a bare touch area).
  static const engine::ui::Widget* CaptionOf(engine::ui::Widget& face, bool& drawsNothing) {
    drawsNothing = false;
    if (auto* label = dynamic_cast<engine::ui::Label*>(&face)) return label->text().empty() ? nullptr : label;
    if (IsPicture(face)) {
      drawsNothing = !ShowsPicture(face);
      return drawsNothing ? nullptr : &face;
    }
    for (engine::ui::Widget* w : face.gameObject().GetComponentsInChildren<engine::ui::Widget>()) {
      if (w == &face || !w->isVisible()) continue;
      if (auto* label = dynamic_cast<engine::ui::Label*>(w); label && !label->text().empty()) return label;
      if (ShowsPicture(*w)) return w;
    }
    const auto corners = face.worldCorners();
    for (engine::ui::Label* label : engine::World::Get().FindObjectsOfType<engine::ui::Label>()) {
      if (!label->isVisible() || label->text().empty() || label->depth() <= face.depth()) continue;
      if (label->panel() != face.panel()) continue;
      const engine::Vector3 l = label->transform().position();
      if (l.x > corners[0].x && l.x < corners[2].x && l.y > corners[0].y && l.y < corners[2].y) return label;
    }
    return nullptr;
  }
  // Every shown button and tab of the UI carries a caption or an icon, the
  // caption's glyphs lie inside the button, and a tap on them reaches the button.
  void ExpectCaptionedButtons(const std::string& screen) {
    const Picture screenShot = Draw();
    // Shown: drawn and with its middle on the screen (a window slid aside keeps its buttons visible but off it).
    const auto onScreen = [&](const engine::ui::Widget& w) {
      const Box box = BoxOf(w, screenShot);
      const int x = (box.x0 + box.x1) / 2, y = (box.y0 + box.y1) / 2;
      return x >= 0 && y >= 0 && x < screenShot.width && y < screenShot.height;
    };
    std::vector<engine::ui::Widget*> faces;
    for (engine::ui::Widget* w : world.FindObjectsOfType<engine::ui::Widget>()) {
      const engine::SceneObject& o = w->gameObject();
      if (!w->isVisible() || o.GetComponent<engine::ui::Widget>() != w || !onScreen(*w)) continue;
      const auto* toggle = o.GetComponent<engine::ui::Toggle>();
      // A wide toggle is a tab; a square one a check box, which has no caption of its own.
      if (o.GetComponent<engine::ui::Button>() || (toggle && w->width() >= w->height() * 2)) faces.push_back(w);
    }
    ASSERT_GE(faces.size(), 5u) << screen;
    std::vector<std::pair<engine::ui::Widget*, engine::ui::Label*>> printed;
    for (engine::ui::Widget* face : faces) {
      bool drawsNothing = false;
      const engine::ui::Widget* caption = CaptionOf(*face, drawsNothing);
      if (drawsNothing || ShowsDownloadedPicture(*face)) continue;
      EXPECT_NE(caption, nullptr) << screen << ": " << PathOf(face->gameObject()) << " shows a caption or an icon";
      auto* label = dynamic_cast<engine::ui::Label*>(const_cast<engine::ui::Widget*>(caption));
      if (label && label != face) printed.emplace_back(face, label);
    }
    for (auto [face, label] : printed) {
      const std::string text = label->text();
      if (const auto* localize = label->gameObject().GetComponent<PlexLocalize>()) {
        EXPECT_NE(text, localize->key) << PathOf(face->gameObject()) << ": the locale table has its caption";
      }
      label->set_text("");
      const Picture bare = Draw();
      label->set_text(text);
      const Picture shown = Draw();
      const auto [inside, outside] = Changed(bare, shown, BoxOf(*face, shown));
      EXPECT_GE(inside, 20) << screen << ": " << PathOf(face->gameObject()) << " prints \"" << text << "\"";
      EXPECT_EQ(outside, 0) << screen << ": " << PathOf(face->gameObject()) << "'s caption lies inside it";
      const engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(label->gameObject().layer());
      ASSERT_NE(camera, nullptr);
      const engine::Vector3 at = camera->WorldToScreenPoint(label->transform().position());
      engine::SceneObject* hit = engine::ui::EventCamera::Raycast(engine::Vector2(at.x, at.y));
      EXPECT_EQ(hit, &face->gameObject()) << PathOf(label->gameObject()) << " leaves the pointer to its button, not to "
                                          << (hit ? PathOf(*hit) : std::string("nothing"));
    }
  }
  // The debug console opened by the swipe down from the top, its log cleared by
  // the typed command (the run's log varies), against its reference.
  void ExpectConsoleLikeReference() {
    GUIConsole* console = Vexel::console.get();
    ASSERT_NE(console, nullptr);
    if (!GUIConsole::developmentBuild) GTEST_SKIP() << "a release build has no console";
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    auto& input = engine::Input::System();
    input.SetMousePosition(engine::Vector2(w / 2, 0.95f * h));
    input.PressMouseButton(0);
    Wait(0.1);
    input.SetMousePosition(engine::Vector2(w / 2, 0.2f * h));
    Wait(0.1);
    input.ReleaseMouseButton(0);
    Wait(0.1);
    ASSERT_TRUE(console->show);
    // Its command button, at the foot of the log, in canvas units.
    const float scale = ui::VUI::scale;
    ClickAt(engine::Vector2(30 * scale, h - (static_cast<float>(ui::VUI::height()) - 45) * scale));
    input.TypeOnKeyboard("clr");
    input.SubmitKeyboard();
    Wait(0.5);
    ExpectLikeReference("console", Draw());
  }
  engine::ui::Widget& WidgetIn(std::string_view name) {
    engine::SceneObject* o = InUi(name);
    engine::ui::Widget* w = o ? o->GetComponent<engine::ui::Widget>() : nullptr;
    if (!w) throw std::runtime_error("no widget " + std::string(name));
    return *w;
  }
};

TEST_F(UiLooks, EverySpriteTheScreensAskForIsInAnAtlasAndTheMenusDrawTheirControls) {
  ASSERT_NE(gfx, nullptr) << "no OpenGL off screen";
  ASSERT_TRUE(StartUp());
  // The tutorial's match: the battle HUD over it.
  ASSERT_TRUE(RunUntil([] { return Vexel::BCS && Vexel::BCS->hasBegun(); }, 60));
  Wait(1);
  ListMissing("battle");
  // Its touch buttons are drawn where they stand.
  engine::ui::Sprite* jump = nullptr;
  for (engine::ui::Sprite* s : world.FindObjectsOfType<engine::ui::Sprite>())
    if (s->spriteName() == "jump" && s->isVisible()) jump = s;
  ASSERT_NE(jump, nullptr) << "the HUD shows its jump button";
  ExpectDrawnInside(*jump, 500);

  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ListMissing("menu");
  EXPECT_TRUE(missing.empty()) << [&] {
    std::string all;
    for (const std::string& m : missing) all += "\n  " + m;
    return all;
  }();

  // The main menu: its Play button and the player's name are drawn where they stand.
  ExpectDrawnInside(WidgetIn("home/play"), 500);
  ExpectTextInside(dynamic_cast<engine::ui::Label&>(WidgetIn("home/nickname")), "Игрок Player");
  ExpectLikeReference("menu", Draw());

  // The loading screen covers the menu with its back and its text.
  engine::SceneObject* loading = InUi("Loading");
  ASSERT_NE(loading, nullptr);
  loading->SetActive(true);
  auto* label = engine::ui::testing::FindByName(*loading, "label");
  ASSERT_NE(label, nullptr);
  ExpectTextInside(*label->GetComponent<engine::ui::Label>(), "Загрузка");
  ExpectLikeReference("loading", Draw());
  loading->SetActive(false);
}

TEST_F(UiLooks, TheButtonsOfTheMainMenuAndThePlayScreenShowTheirCaptions) {
  ASSERT_NE(gfx, nullptr) << "no OpenGL off screen";
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ExpectCaptionedButtons("menu");
  ASSERT_TRUE(Tap(InUi("home/play")));
  ASSERT_TRUE(RunUntil([] { return Shown("PLAY_MENU_ZR"); }, 5));
  Wait(0.5);
  DismissDialogs();
  ExpectCaptionedButtons("play");
  ExpectLikeReference("play", Draw());
}

// The shop's first page, the settings and the debug console, each opened as a
// player opens it, against their references.
TEST_F(UiLooks, TheShopTheSettingsAndTheConsoleLookAsTheirReferences) {
  ASSERT_NE(gfx, nullptr) << "no OpenGL off screen";
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("btn_Shop_menu_ZR2")));
  ASSERT_TRUE(RunUntil([] { return Shown("Shop_menu_ZR2"); }, 10));
  Wait(1.5);
  DismissDialogs();
  // The offers count down to their end by the clock.
  Picture shop = Draw();
  for (engine::ui::Label* label : InUi("Shop_menu_ZR2")->GetComponentsInChildren<engine::ui::Label>())
    if (label->gameObject().name() == "timer" && label->isVisible()) Blank(shop, BoxOf(*label, shop));
  ExpectLikeReference("shop", shop);

  ASSERT_TRUE(Tap(InUi("HomeButton")));
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("btn_OPTIONS_ZR")));
  ASSERT_TRUE(RunUntil([] { return Shown("OPTIONS_ZR"); }, 5));
  Wait(1);
  DismissDialogs();
  ExpectLikeReference("options", Draw());

  ASSERT_TRUE(Tap(InUi("HomeButton")));
  ASSERT_TRUE(AtHome());
  ExpectConsoleLikeReference();
}

// A case bought for silver on the cases screen: the strip that
// rolls its prize is blanked, as the prize is drawn at random.
TEST_F(UiLooks, ACaseOpeningLooksAsItsReference) {
  ASSERT_NE(gfx, nullptr) << "no OpenGL off screen";
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("cases")));
  engine::SceneObject* tile = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (tile = InUi("case10")) && tile->activeInHierarchy(); }, 10));
  ASSERT_TRUE(Tap(tile));
  CaseMenu* screen = CaseMenu::Find();
  ASSERT_TRUE(screen && screen->gameObject().activeInHierarchy());
  Wait(0.5);
  engine::SceneObject* open = nullptr;
  for (const char* name : {"btnOpen", "btnAds", "btnRubin", "btnBucks"})
    if (!open) open = FindShown(screen->gameObject(), name);
  ASSERT_NE(open, nullptr) << "the case screen offers an opening";
  ASSERT_TRUE(Tap(open));
  ASSERT_TRUE(RunUntil([&] { return screen->spinRoot && screen->spinRoot->activeInHierarchy(); }, 20))
      << "the strip rolls";
  Wait(0.5);
  Picture p = Draw();
  // The strip's clip region moves with its scrolling, in the panel's own space.
  const engine::Transform& strip = screen->container->transform();
  const engine::Vector4 clip = screen->container->finalClipRegion();
  const engine::Vector3 low(clip.x - clip.z / 2, clip.y - clip.w / 2, 0),
      high(clip.x + clip.z / 2, clip.y + clip.w / 2, 0);
  Blank(p, BoxOfPoints(screen->gameObject(), {strip.TransformPoint(low), strip.TransformPoint(high)}, p));
  ExpectLikeReference("case", p);
}

// The HUD over no scene. What the match's happenings fill in is blanked: the
// mini map (the arena from above, the characters where they walk), the feed of
// kills, the kill banner and the score table's rows (who leads varies).
Picture DrawHud(engine::gfx::Gfx& gfx, UIHUD& hud) {
  Picture p = DrawUiOn(gfx);
  if (engine::SceneObject* map = engine::ui::testing::FindByName(hud.gameObject(), "miniMap"))
    if (engine::SceneObject* frame = engine::ui::testing::FindByName(*map, "frame"))
      Blank(p, BoxOf(*frame->GetComponent<engine::ui::Widget>(), p));
  engine::SceneObject* banner =
      engine::ui::testing::FindByName(hud.gameObject().transform().root()->gameObject(), "killBanner");
  for (engine::SceneObject* o : {hud.kills ? &hud.kills->gameObject() : nullptr, banner})
    if (o)
      for (const engine::ui::Widget* w : o->GetComponentsInChildren<engine::ui::Widget>())
        if (w->isVisible()) Blank(p, BoxOf(*w, p));
  for (const TabRow* row : engine::World::Get().FindObjectsOfType<TabRow>())
    Blank(p, BoxOf(*row->gameObject().GetComponent<engine::ui::Widget>(), p));
  return p;
}

// A short offline match of a fresh client: the score table the Tab key holds
// open, then the end screen, each drawn without the match's scene behind.
TEST(UiLooksMatch, TheScoreTableAndTheEndScreenLookAsTheirReferences) {
  std::unique_ptr<engine::gfx::Gfx> gfx = engine::gfx::Gfx::OpenOffscreen();
  ASSERT_NE(gfx, nullptr) << "no OpenGL off screen";
  app::BattleOptions battle;
  battle.minutes = 0.3;
  battle.autopilot = false;
  bool table = false, end = false;
  battle.inGame = [&](engine::World& world) {
    for (int i = 0; i < 400; ++i) world.Frame(0.02f);  // the bots come in
    auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
    ASSERT_TRUE(hud != nullptr && hud->score);
    auto& input = engine::Input::System();
    input.PressKey(engine::KeyCode::Tab);
    for (int i = 0; i < 5; ++i) world.Frame(0.02f);
    ASSERT_TRUE(hud->score->activeInHierarchy()) << "the Tab key shows the table";
    ExpectLikeReference("score", DrawHud(*gfx, *hud));
    input.ReleaseKey(engine::KeyCode::Tab);
    world.Frame(0.02f);
    table = true;
  };
  battle.atEnd = [&](engine::World&) {
    const EndScreen* screen = Plex2UI::instance ? Plex2UI::Find<EndScreen>(EndScreen::kName) : nullptr;
    ASSERT_TRUE(screen && screen->gameObject().activeInHierarchy()) << "the end screen is shown";
    auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
    ASSERT_NE(hud, nullptr);
    ExpectLikeReference("end", DrawHud(*gfx, *hud));
    end = true;
  };
  PlayFreshSteppedMatch(std::filesystem::temp_directory_path() / ("vexel-looks-" + std::to_string(::getpid())), battle);
  EXPECT_TRUE(table);
  EXPECT_TRUE(end);
}

}  // namespace
}  // namespace vexel
