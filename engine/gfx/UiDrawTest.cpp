// The UI drawn off screen: checks a fault would fail, read from the picture.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/gfx/Device.h"
#include "engine/gfx/Gfx.h"
#include "engine/gfx/GfxTesting.h"
#include "engine/gfx/GlyphAtlas.h"
#include "engine/gfx/SceneRenderer.h"
#include "engine/gfx/UiRenderer.h"
#include "engine/gfx/WindowEvents.h"
#include "engine/imgui/GUI.h"
#include "engine/input/TouchScreenKeyboard.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Font.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UITesting.h"

namespace engine::gfx {
namespace {

using namespace engine::ui;

// At that scale the picture spans x from -500 to 500 and y from -300 to 300, with the origin in
// its centre.
constexpr int kWidth = 500, kHeight = 300;  // two UI units a pixel

// An atlas of one 16 × 16 sprite "tile" with borders of 4: red corners, green edges, a blue middle;
// and "white".
std::shared_ptr<Atlas> TestAtlas() {
  auto atlas = std::make_shared<Atlas>();
  atlas->name = "test";
  atlas->texture = std::make_shared<Texture>("test.png", 32, 16);
  std::vector<Color32> pixels(32 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      // Columns and rows 0 to 3 and 12 to 15 are the tile's border. The pattern is the same upside
      // down, so the order of the rows does not matter.
      const bool edgeX = x < 4 || x >= 12, edgeY = y < 4 || y >= 12;
      pixels[y * 32 + x] = x >= 16 ? Color32(255, 255, 255, 255)
                           : edgeX && edgeY ? Color32(255, 0, 0, 255)
                           : edgeX || edgeY ? Color32(0, 255, 0, 255)
                                            : Color32(0, 0, 255, 255);
    }
  atlas->texture->SetPixels32(pixels);
  atlas->material = std::make_shared<Material>("Unlit/Transparent Colored");
  atlas->material->mainTexture = atlas->texture;
  SpriteData tile{"tile", 0, 0, 16, 16};
  // These must equal the 4-pixel border painted above, or the corner colours would be stretched
  // with the edges.
  tile.borderLeft = tile.borderBottom = tile.borderRight = tile.borderTop = 4;
  atlas->AddSprite(tile);
  atlas->AddSprite({"white", 16, 0, 16, 16});
  return atlas;
}

// Each test builds widgets in screen, calls Draw to step the world and render, and then asks At or
// LitInAndOut about the picture held in rgb. Those two read the last Draw, so a change to a widget
// shows only after another one.
class UiDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx = Gfx::OpenOffscreen();
    ASSERT_NE(gfx, nullptr) << "no OpenGL off screen";
    screen.world.Step();
  }
  // Draws the next frame and reads it (rows from the top).
  void Draw() {
    // The world steps first so that what the test has just changed reaches the picture.
    screen.world.Step();
    gfx->DrawFrame();
    int w = 0, h = 0;
    // A failed ASSERT returns from Draw, not from the test that called it.
    ASSERT_TRUE(gfx->device().ReadScreen(w, h, rgb));
    ASSERT_EQ(w, kWidth);
    // The file is named after the test, so a later Draw in the same test overwrites the earlier
    // picture.
    if (HasFailure() || std::getenv("VEXEL_KEEP_PICTURES"))
      gfx->SavePng(::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
  }
  // The pixel under a UI point.
  Rgb At(float x, float y) const {
    const Vector2 p = screen.Pixel(x, y);
    // Pixel counts y from the bottom while rgb starts with the top row, so y = 0 reads row 299.
    // The clamp keeps points off the picture on its border.
    const int px = std::clamp(static_cast<int>(p.x), 0, kWidth - 1), py = std::clamp(kHeight - 1 - static_cast<int>(p.y), 0, kHeight - 1);
    const uint8_t* c = &rgb[(static_cast<size_t>(py) * kWidth + px) * 3];
    return {c[0], c[1], c[2]};
  }
  // Lit pixels inside and outside a UI rectangle.
  std::pair<int, int> LitInAndOut(float x0, float y0, float x1, float y1) const {
    int in = 0, out = 0;
    for (int py = 0; py < kHeight; ++py)
      for (int px = 0; px < kWidth; ++px) {
        const uint8_t* c = &rgb[(static_cast<size_t>(py) * kWidth + px) * 3];
        // Channels that add up to less than 60 count as dark, so faint traces are not taken for
        // drawing.
        if (c[0] + c[1] + c[2] < 60) continue;
        // Converts a pixel's centre to UI units: column 250 gives (250.5 - 250) × 2 = 1, and row 0
        // gives (150 - 0.5) × 2 = 299.
        const float x = (px + 0.5f - kWidth / 2.0f) * screen.scale(), y = (kHeight / 2.0f - py - 0.5f) * screen.scale();
        (x >= x0 && x <= x1 && y >= y0 && y <= y1 ? in : out) += 1;
      }
    return {in, out};
  }
  Sprite& AddSprite(SceneObject& parent, const char* name, int w, int h, SpriteType type = SpriteType::Simple) {
    Sprite& s = Tools::AddWidget<Sprite>(parent, name);
    s.set_atlas(atlas);
    // Compares the text, not the pointers. A name other than "tile" shows the white sprite, so
    // tests can name theirs freely.
    s.set_spriteName(name == std::string("tile") ? "tile" : "white");
    s.set_type(type);
    s.SetDimensions(w, h);
    return s;
  }

  // Members are destroyed in reverse order, so the atlas and the world go before gfx, which has to
  // stay first.
  std::unique_ptr<Gfx> gfx;
  engine::ui::testing::UIWorld screen{kWidth, kHeight};
  std::shared_ptr<Atlas> atlas = TestAtlas();
  std::vector<uint8_t> rgb;
};

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0}, kWhite{255, 255, 255};

TEST_F(UiDraw, ASlicedSpriteKeepsItsCornersAtAnySize) {
  Sprite& s = AddSprite(screen.rootObject(), "tile", 200, 100, SpriteType::Sliced);
  // One size is moderate, one wide and flat, one narrow and tall, so stretching along either axis
  // would move a corner's colour.
  for (auto [w, h] : {std::pair{200, 100}, std::pair{600, 60}, std::pair{40, 300}}) {
    s.SetDimensions(w, h);
    Draw();
    // The sprite is centred on the origin: at 600 x 60 its lower left corner is (-300, -30), and
    // the first sample at (-298, -28) lies in the middle of the 4-unit corner.
    const float x0 = -w / 2.0f, y0 = -h / 2.0f;
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    // Corners stay 4 units, whatever the size: red within, green just past them along an edge.
    EXPECT_TRUE(At(x0 + 2, y0 + 2).Near(kRed)) << ToString(At(x0 + 2, y0 + 2));
    EXPECT_TRUE(At(-x0 - 2, -y0 - 2).Near(kRed));
    EXPECT_TRUE(At(x0 + 2, 0).Near(kGreen)) << ToString(At(x0 + 2, 0));
    EXPECT_TRUE(At(0, y0 + 2).Near(kGreen));
    EXPECT_TRUE(At(0, 0).Near(kBlue));
    EXPECT_TRUE(At(x0 - 4, 0).Near(kBlack)) << "nothing past its rect";
  }
}

TEST_F(UiDraw, AHiddenPanelDrawsNothing) {
  Panel& panel = screen.AddPanel(screen.rootObject(), "panel", 5);
  AddSprite(panel.gameObject(), "white", 300, 200);
  Draw();
  // Shows that the sprite does draw, so that the zeros below mean something.
  EXPECT_TRUE(At(0, 0).Near(kWhite));
  panel.gameObject().SetActive(false);
  Draw();
  // The rectangle is far larger than the picture, so the first number counts all lit pixels.
  EXPECT_EQ(LitInAndOut(-1e4f, -1e4f, 1e4f, 1e4f).first, 0);
  // Switched on again, so that the next check rests on alpha alone.
  panel.gameObject().SetActive(true);
  panel.set_alpha(0);
  Draw();
  EXPECT_EQ(LitInAndOut(-1e4f, -1e4f, 1e4f, 1e4f).first, 0) << "nor one at alpha 0";
}

TEST_F(UiDraw, AClippedChildDrawsNothingOutsideItsPanel) {
  Panel& panel = screen.AddPanel(screen.rootObject(), "list", 2);
  panel.clipping = Clipping::SoftClip;
  panel.clipSoftness = Vector2(0, 0);
  // Centre (50, 0) and size 200 x 100: the area runs from -50 to 150 across and from -50 to 50 up.
  panel.baseClipRegion = Vector4(50, 0, 200, 100);
  Panel& inner = screen.AddPanel(panel.gameObject(), "row", 3);  // clipped by the panel above it too
  // Larger than the clip area on every side, at both offsets, so spilling would show at any edge.
  AddSprite(inner.gameObject(), "white", 800, 500);
  for (float offset : {0.0f, 60.0f}) {
    panel.clipOffset = Vector2(offset, 0);
    Draw();
    // The rectangle is one unit, half a pixel, wider than the clip area to allow for rounding at
    // the edges.
    const auto [in, out] = LitInAndOut(-50 + offset - 1, -51, 150 + offset + 1, 51);
    // The area is 100 x 50 pixels, or 5000; 4050 of them lit is enough to show that it is filled.
    EXPECT_GT(in, 90 * 45) << "offset " << offset;
    EXPECT_EQ(out, 0) << "offset " << offset;
  }
  // Soft edges fade towards the border.
  panel.clipSoftness = Vector2(40, 0);
  Draw();
  // The offset is still 60, so the area runs from 10 to 210. This samples x = 16, 6 units into a
  // 40-unit fade, and the next line samples the centre at 110, beyond both fades.
  EXPECT_LT(At(-50 + 60 + 6, 0).r, 200);
  EXPECT_TRUE(At(50 + 60, 0).Near(kWhite));
}

TEST_F(UiDraw, ALabelsGlyphsLieInsideItsRectAndShowItsColours) {
  // Stops here on null, since the glyph count is read through this pointer at the end.
  ASSERT_NE(gfx->renderer().ui().glyphs(), nullptr);
  Label& label = Tools::AddWidget<Label>(screen.rootObject(), "label");
  label.set_bitmapFont(Font::Load("ui/fonts/vexel-sans.json"));
  label.set_fontSize(40);
  label.SetDimensions(400, 60);
  // With its size of 400 x 60 this puts the label between -300 and 100 across and between 20 and
  // 80 up, the rectangle checked below.
  label.transform().set_localPosition(Vector3(-100, 50, 0));
  label.set_text("Wg [ff0000]Жж[-] Qy");
  label.set_overflowMethod(Overflow::ClampContent);
  Draw();
  const auto [in, out] = LitInAndOut(-300, 20, 100, 80);
  EXPECT_GT(in, 300) << "the text is drawn";
  EXPECT_EQ(out, 0) << "and nothing of it outside the label";
  int red = 0;
  // Each comparison adds 0 or 1. Asking for low green as well as high red leaves the white text
  // out.
  for (size_t i = 0; i < rgb.size(); i += 3) red += rgb[i] > 150 && rgb[i + 1] < 80;
  EXPECT_GT(red, 40) << "the markup's colour is drawn";
  EXPECT_GE(gfx->renderer().ui().glyphs()->glyphCount(), 6) << "W g Ж ж Q y";
}

// A shadow draws the glyphs again in its colour, offset down and right; an outline on every
// diagonal; both under the glyphs, which keep their own colour.
TEST_F(UiDraw, ALabelsShadowAndOutlineDrawUnderItsGlyphsInTheirColour) {
  Label& label = Tools::AddWidget<Label>(screen.rootObject(), "label");
  label.set_bitmapFont(Font::Load("ui/fonts/vexel-sans.json"));
  label.set_fontSize(80);
  label.SetDimensions(400, 100);
  label.set_overflowMethod(Overflow::ClampContent);
  label.set_text("HH");
  label.set_effectColor(Color(1, 0, 0, 1));
  label.set_effectDistance(Vector2(4, 4));
  // Red pixels, white ones, and red ones left and right of all the white (the glyphs' own ink).
  const auto count = [&] {
    // The bounds start beyond opposite ends of the picture, so the first white pixel replaces
    // both.
    int red = 0, white = 0, leftOf = 0, rightOf = 0, left = kWidth, right = -1;
    const auto pixel = [&](int px, int py) { return &rgb[(static_cast<size_t>(py) * kWidth + px) * 3]; };
    for (int py = 0; py < kHeight; ++py)
      for (int px = 0; px < kWidth; ++px)
        if (const uint8_t* c = pixel(px, py); c[0] > 200 && c[1] > 200 && c[2] > 200) {
          ++white;
          left = std::min(left, px);
          right = std::max(right, px);
        }
    // A second pass, because left and right are known only once the whole picture has been
    // searched for white.
    for (int py = 0; py < kHeight; ++py)
      for (int px = 0; px < kWidth; ++px)
        if (const uint8_t* c = pixel(px, py); c[0] > 150 && c[1] < 80) {
          ++red;
          leftOf += px < left;
          rightOf += px > right;
        }
    return std::array<int, 4>{red, white, leftOf, rightOf};
  };
  // The shadow falls down and right, so it must show past the glyphs' right side but not their
  // left; the outline must show on both.
  const struct {
    LabelEffect effect;
    bool red, leftOf, rightOf;
  } cases[] = {{LabelEffect::None, false, false, false},
               {LabelEffect::Shadow, true, false, true},
               {LabelEffect::Outline, true, true, true}};
  for (const auto& c : cases) {
    label.set_effectStyle(c.effect);
    Draw();
    const auto [red, white, leftOf, rightOf] = count();
    SCOPED_TRACE(static_cast<int>(c.effect));
    EXPECT_GT(white, 100) << "the glyphs keep their colour over the effect";
    // Up to 20 stray red pixels count as none, while the side counts allow no strays.
    EXPECT_EQ(red > 20, c.red);
    EXPECT_EQ(leftOf > 0, c.leftOf);
    EXPECT_EQ(rightOf > 0, c.rightOf);
  }
}

// A focused input shows a blinking cursor just after its text, and none once the focus goes.
TEST_F(UiDraw, AFocusedInputsCaretBlinksAfterItsText) {
  Label& label = Tools::AddWidget<Label>(screen.rootObject(), "label");
  label.set_bitmapFont(Font::Load("ui/fonts/vexel-sans.json"));
  label.set_fontSize(40);
  label.SetDimensions(400, 60);
  // Left alignment starts the text at -200, half the label's width left of the origin, which is
  // where the search for its right end begins.
  label.set_alignment(Alignment::Left);
  label.set_overflowMethod(Overflow::ClampContent);
  auto& input = label.gameObject().AddComponent<engine::ui::Input>();
  input.label = &label;
  input.set_value("ab");
  input.set_isSelected(true);
  Draw();
  // The text's right end, and a band past it where only the caret draws.
  float right = -200;
  // The label sits at the origin, so its glyph rectangles can be used as UI coordinates directly.
  for (const auto& g : label.glyphs()) right = std::max(right, g.rect.x + g.rect.width);
  int shown = 0, hidden = 0;
  // Sixty frames have to show both halves of the blink, at least 11 frames each. The text stays
  // left of the band, so a lit pixel there is the caret.
  for (int frame = 0; frame < 60; ++frame) {
    Draw();
    const int lit = LitInAndOut(right, -30, right + 30, 30).first;
    (lit > 0 ? shown : hidden) += 1;
  }
  EXPECT_GT(shown, 10) << "the caret is drawn while focused";
  EXPECT_GT(hidden, 10) << "and blinks";
  input.set_isSelected(false);
  Draw();
  EXPECT_EQ(LitInAndOut(right, -30, right + 30, 30).first, 0) << "no caret without the focus";
  // Guards the check above: an empty picture would also show no caret.
  EXPECT_GT(LitInAndOut(-200, -30, right, 30).first, 50) << "the text stays";
}

TEST_F(UiDraw, BatchesPerAtlasAndPanelAndNoReBatchingWhenNothingChanged) {
  Panel& a = screen.AddPanel(screen.rootObject(), "a", 1);
  // The five sprites share one atlas and one panel, so they are expected to make a single draw
  // call.
  for (int i = 0; i < 5; ++i) AddSprite(a.gameObject(), "white", 20, 20).transform().set_localPosition(Vector3(i * 30.0f, 0, 0));
  Label& label = Tools::AddWidget<Label>(a.gameObject(), "label");
  label.set_bitmapFont(Font::Load("ui/fonts/vexel-sans.json"));
  label.set_text("ok");
  Panel& b = screen.AddPanel(screen.rootObject(), "b", 2);
  AddSprite(b.gameObject(), "tile", 40, 40);
  Draw();
  EXPECT_EQ(gfx->renderer().ui().stats().panels, 2);
  EXPECT_EQ(gfx->renderer().ui().stats().drawCalls, 3) << "sprites, glyphs; the other panel's sprite";
  // Kept to tell whether the panel batches again: it must stand still over an unchanged frame and
  // rise after the text changes.
  const uint64_t batches = a.batchCount();
  Draw();
  EXPECT_EQ(a.batchCount(), batches) << "a frame with nothing changed batches nothing again";
  EXPECT_EQ(gfx->renderer().ui().stats().drawCalls, 3);
  label.set_text("changed");
  Draw();
  EXPECT_GT(a.batchCount(), batches);
  EXPECT_GT(LitInAndOut(-1e4f, -1e4f, 1e4f, 1e4f).first, 0);
}


class Console final : public engine::imgui::GuiBehaviour {
 public:
  std::string typed = "kill";
  void OnGUI() override {
    engine::imgui::GUI::Box(engine::Rect(20, 20, 300, 120), "");
    engine::imgui::GUI::Label(engine::Rect(30, 30, 280, 24), "> help");
    // The field returns the edited text, which is stored so that the next call passes it in again.
    typed = engine::imgui::GUI::TextField(engine::Rect(30, 100, 200, 24), typed);
  }
};

TEST_F(UiDraw, TheConsoleDrawsOverThePanelsWithItsText) {
  // At two units a pixel this is exactly 500 x 300 pixels.
  AddSprite(screen.rootObject(), "white", 1000, 600);  // the whole screen white beneath
  screen.world.Spawn("console").AddComponent<Console>();
  Draw();
  // The GUI counts pixels from the top left.
  const auto pixel = [&](int x, int y) {
    // No flip here, as the picture's rows and the GUI's y both start at the top.
    const uint8_t* c = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
    return Rgb{c[0], c[1], c[2]};
  };
  EXPECT_TRUE(pixel(10, 10).Near(kWhite)) << "outside the console the panel shows";
  // This point is inside the box, which spans 20 to 320 by 20 to 140, but clear of the label and
  // the field, so it shows the bare background.
  EXPECT_LT(pixel(300, 80).r, 120) << "the box darkens what lies under it";
  int text = 0;
  // Covers the label's rows and the first 80 columns of it. A pixel above 120 must be text, since
  // the bare box was just found to be darker.
  for (int y = 30; y < 54; ++y)
    for (int x = 30; x < 110; ++x) text += pixel(x, y).r > 120;
  EXPECT_GT(text, 20) << "its label is written";
  // The point (200, 112) lies in the field, to the right of its short text.
  EXPECT_LT(pixel(200, 112).r, pixel(300, 80).r) << "the field is darker still";
}

// A common-atlas button that opens a panel, found in the picture by its colour
// and clicked there through the window's mouse events.
class DrawnButton : public UiDraw {
 protected:
  void SetUp() override {
    UiDraw::SetUp();
    common = Atlas::Load("ui/atlases/common.json");
    ASSERT_NE(common, nullptr);
    // FaceOf reads its reference colours from these pixels.
    ASSERT_FALSE(common->texture->pixels().empty()) << "the atlas's picture is shipped";
    Sprite& face = Tools::AddWidget<Sprite>(screen.rootObject(), "play");
    face.set_atlas(common);
    face.set_spriteName("button");
    face.set_type(SpriteType::Sliced);
    face.SetDimensions(160, 60);
    // This centre falls on window pixel (100, 250), and the face covers 80 x 30 pixels.
    face.transform().set_localPosition(Vector3(-300, -200, 0));  // anywhere: the test finds it
    Tools::AddWidgetCollider(face.gameObject());
    button = &face.gameObject().AddComponent<Button>();
    button->pressedSprite = "button_pressed";
    button->hoverSprite = "button";
    button->set_normalSprite("button");
    opened = &screen.AddPanel(screen.rootObject(), "opened", 50).gameObject();
    AddSprite(*opened, "white", 200, 100).transform().set_localPosition(Vector3(200, 100, 0));
    // Closed at the start, so that only the click can make it show.
    opened->SetActive(false);
    button->onClick.Add(Callback("open", [this] { opened->SetActive(true); }));
  }
  // The centre of the pixels that show the button's face colour, in window pixels (y down).
  std::optional<std::pair<int, int>> Find(const Rgb& face) const {
    long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint8_t* c = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
        // A tolerance of 6 allows for small differences between the drawn colour and the atlas's
        // own.
        if (Rgb{c[0], c[1], c[2]}.Near(face, 6)) sx += x, sy += y, ++n;
      }
    // Fewer than 100 matching pixels are taken for chance, not for a button. The return also keeps
    // n = 0 from reaching the division below.
    if (n < 100) return std::nullopt;
    return std::pair{static_cast<int>(sx / n), static_cast<int>(sy / n)};
  }
  void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union whose motion and button parts lay out x and y differently, so the type
    // decides which part is filled.
    if (type == SDL_MOUSEMOTION) e.motion.x = x, e.motion.y = y;
    else e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
    EXPECT_TRUE(gfx->events().Feed(e, kWidth, kHeight));
  }
  // The colour the atlas's picture gives a sprite in its upper half.
  Rgb FaceOf(const char* sprite) const {
    // Samples the middle column, a quarter of the height below the sprite's top. Sprite rows count
    // from the top and the texture's pixels from the bottom: in a picture 128 high, a sprite at y
    // = 0 with height 40 reads row 128 - 1 - 10 = 117.
    const SpriteData* s = common->GetSprite(sprite);
    const Color32 c = common->texture->pixels()[static_cast<size_t>(common->texture->height() - 1 - (s->y + s->height / 4)) *
                                                    common->texture->width() + static_cast<size_t>(s->x + s->width / 2)];
    return {c.r, c.g, c.b};
  }

  std::shared_ptr<Atlas> common;
  Button* button = nullptr;
  SceneObject* opened = nullptr;
};

TEST_F(DrawnButton, APressedButtonDrawsItsPressedSpriteAndItsClickOpensWhatTheNextPictureShows) {
  Draw();
  const auto at = Find(FaceOf("button"));
  ASSERT_TRUE(at) << "the button is drawn with its normal sprite";
  // This also shows that the two sprites' face colours can be told apart, on which the later
  // searches rely.
  EXPECT_FALSE(Find(FaceOf("button_pressed")));
  // The panel's sprite would cover 100 to 300 by 50 to 150, so this rectangle lies within it.
  EXPECT_EQ(LitInAndOut(150, 100, 250, 150).first, 0) << "nothing opened yet";
  // The pointer moves onto the button before the press. The events take effect in the world step
  // that the next Draw makes.
  Mouse(SDL_MOUSEMOTION, at->first, at->second);
  Mouse(SDL_MOUSEBUTTONDOWN, at->first, at->second);
  Draw();
  EXPECT_TRUE(Find(FaceOf("button_pressed"))) << "held, it shows its pressed sprite";
  // Released at the point where it was pressed, which makes it a click and runs onClick.
  Mouse(SDL_MOUSEBUTTONUP, at->first, at->second);
  Draw();
  EXPECT_TRUE(opened->activeInHierarchy());
  EXPECT_TRUE(At(200, 100).Near(kWhite)) << "the panel it opened is drawn";
  // The window's corner is well away from the button, so the hover ends too.
  Mouse(SDL_MOUSEMOTION, 0, 0);
  screen.world.StepSeconds(0.5);  // its colour tweens back
  Draw();
  EXPECT_TRUE(Find(FaceOf("button"))) << "released and left, it shows its normal sprite again";
}

TEST(WindowEvents, TouchesAreFingersTypedTextReachesTheFocusAndCloseEnds) {
  engine::testing::World world;
  InputSystem& input = engine::Input::System();
  input.SetScreenSize(200, 100);
  WindowEvents events;
  // The event is passed by value, so e can be altered and fed again below.
  const auto feed = [&](SDL_Event e) { return events.Feed(e, 200, 100); };
  SDL_Event e{};
  // SDL gives finger positions as fractions from the top left. On a screen of 200 x 100, (0.25,
  // 0.25) is 50 across and 25 down, which is 75 from the bottom.
  e.type = SDL_FINGERDOWN, e.tfinger.fingerId = 900, e.tfinger.x = 0.25f, e.tfinger.y = 0.25f;
  feed(e);
  // Only the id and x change; the type and y stay from the first finger.
  e.tfinger.fingerId = 77, e.tfinger.x = 0.75f;
  feed(e);
  e.type = SDL_MOUSEBUTTONDOWN, e.button.which = SDL_TOUCH_MOUSEID, e.button.button = SDL_BUTTON_LEFT;
  feed(e);  // the mouse SDL makes of a touch is no second pointer
  world.Step();
  ASSERT_EQ(engine::Input::touchCount(), 2);
  // SDL's ids 900 and 77 become 0 and 1, in the order the fingers touched.
  EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(engine::Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(engine::Input::GetTouch(0).position, Vector2(50, 75)) << "from the bottom";
  EXPECT_FALSE(engine::Input::GetMouseButton(0));
  e = {};
  e.type = SDL_TEXTINPUT;
  // Two characters but three bytes in UTF-8, so treating bytes as characters would show.
  std::snprintf(e.text.text, sizeof(e.text.text), "%s", "жa");
  feed(e);
  world.Step();
  EXPECT_EQ(engine::Input::inputString(), "жa");
  auto keyboard = TouchScreenKeyboard::Open("hi");
  // The same text again, now with a keyboard open: "hi" becomes "hiжa", and the backspace below
  // takes off the "a".
  feed(e);
  e = {};
  e.type = SDL_KEYDOWN, e.key.keysym.sym = SDLK_BACKSPACE;
  feed(e);
  EXPECT_EQ(keyboard->text, "hiж") << "typed on the open keyboard, the last character erased";
  e.key.keysym.sym = SDLK_RETURN;
  feed(e);
  EXPECT_TRUE(keyboard->done());
  e = {};
  e.type = SDL_QUIT;
  // False is the signal to end; the other events fed through Mouse are expected to return true.
  EXPECT_FALSE(feed(e));
}

}  // namespace
}  // namespace engine::gfx
