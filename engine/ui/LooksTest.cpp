// Installed looks dress what builders left bare, and only that; taken back, nothing is dressed.
#include <gtest/gtest.h>

#include "engine/ui/Atlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/Looks.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITesting.h"

namespace engine::ui {
namespace {

using testing::UIWorld;

// A 100 × 100 texture: "button" 40 × 20 at (0, 0) with borders of 5, its pressed look beside it, and "tab_on"/"tab_off".
Looks TestLooks() {
  auto atlas = Atlas::Parse(R"({"name":"looks","texture":{"name":"l.png","width":100,"height":100},
      "sprites":[{"name":"button","x":0,"y":0,"width":40,"height":20,"border":[5,5,5,5]},
                 {"name":"button_pressed","x":40,"y":0,"width":40,"height":20,"border":[5,5,5,5]},
                 {"name":"tab_on","x":0,"y":20,"width":20,"height":20},
                 {"name":"tab_off","x":20,"y":20,"width":20,"height":20},
                 {"name":"mark","x":0,"y":40,"width":10,"height":10}]})");
  EXPECT_TRUE(atlas);
  return {Font::Fixed(20, 10), atlas};
}

class LooksTest : public ::testing::Test {
 protected:
  UIWorld ui;
  Looks looks = TestLooks();
  // TearDown runs before the fixture's members are destroyed, and also after a failed ASSERT, so
  // the installed pointer is cleared while `looks` still exists and can't leak into the next test.
  void TearDown() override { Looks::Install(nullptr); }
};

TEST_F(LooksTest, ABareButtonDrawsItsStatesSpriteSlicedWithItsCornersKept) {
  Widget& w = ui.Box(ui.rootObject(), "play", 0, 0, 200, 60);
  Button& button = w.gameObject().AddComponent<Button>();
  ui.world.Step();
  EXPECT_EQ(w.UpdateGeometry().vertexCount(), 0u) << "headless, a bare widget draws nothing";

  Looks::Install(&looks);
  ASSERT_EQ(w.mainTexture(), looks.atlas->texture);
  const Geometry& g = w.UpdateGeometry();
  // Borders of 5 leave a middle of 190 × 50 in the 200 × 60 rect, so none of the nine regions is
  // empty and skipped.
  ASSERT_EQ(g.quadCount(), 9u);
  // The bottom-left corner keeps its 5 × 5 units and texels; the middle stretches.
  EXPECT_FLOAT_EQ(g.verts[0].x, -100);
  // Vertex 2 is the first quad's corner opposite vertex 0: -100 + 5 across, and -30 + 5 up.
  EXPECT_FLOAT_EQ(g.verts[2].x, -95);
  EXPECT_FLOAT_EQ(g.verts[2].y, -25);
  // The border's 5 texels of a texture 100 wide.
  EXPECT_FLOAT_EQ(g.uvs[2].x, 0.05f);
  EXPECT_FLOAT_EQ(g.uvs[0].y, 0.8f);  // the sprite's bottom, 20 texels from the top
  // Quads have four vertices each, so this is the same corner of quad 4, the centre one: 100 - 5.
  EXPECT_FLOAT_EQ(g.verts[4 * 4 + 2].x, 95);

  button.SetState(Button::State::Pressed, true);
  w.MarkAsChanged();
  // The pressed sprite starts at texel 40 of 100, while the normal one starts at 0.
  EXPECT_FLOAT_EQ(w.UpdateGeometry().uvs[0].x, 0.4f) << "the pressed sprite";

  Looks::Install(nullptr);
  EXPECT_EQ(w.mainTexture(), nullptr);
  EXPECT_EQ(w.UpdateGeometry().vertexCount(), 0u);
}

TEST_F(LooksTest, AWideToggleIsATabOfItsStateAndPlainWidgetsStayBare) {
  Looks::Install(&looks);
  // 180 is not below twice the height, 120, so the toggle counts as a tab; at a width under 120 it
  // would be a checkbox.
  Widget& tab = ui.Box(ui.rootObject(), "tab", 0, 0, 180, 60);
  Toggle& toggle = tab.gameObject().AddComponent<Toggle>();
  Widget& background = Tools::AddWidget<Widget>(ui.rootObject(), "background", 0);
  ui.world.Step();
  EXPECT_EQ(Looks::BareSpriteName(tab), "tab_off");
  toggle.Set(true, true);
  EXPECT_EQ(Looks::BareSpriteName(tab), "tab_on");
  // No control sits on this object, so the sprite name is empty and the lookup returns null before
  // asking the atlas.
  EXPECT_EQ(Looks::BareSprite(background), nullptr);
  EXPECT_EQ(background.UpdateGeometry().vertexCount(), 0u);
}

TEST_F(LooksTest, LabelsAndSpritesBuiltBareTakeTheLooksOwnOnesKeepTheirs) {
  // These widgets are built before the looks go in, so the checks after Install also show that
  // existing widgets are refreshed.
  Label& bare = Tools::AddWidget<Label>(ui.rootObject(), "bare");
  bare.set_overflowMethod(Overflow::ResizeFreely);
  bare.set_text("abc");
  Label& own = Tools::AddWidget<Label>(ui.rootObject(), "own");
  own.set_trueTypeFont(Font::Fixed(20, 4));
  Sprite& loose = Tools::AddWidget<Sprite>(ui.rootObject(), "loose");
  loose.set_spriteName("mark");
  EXPECT_EQ(bare.font(), nullptr);
  EXPECT_EQ(loose.GetAtlasSprite(), nullptr);

  Looks::Install(&looks);
  EXPECT_EQ(bare.font(), looks.font.get());
  // Comes to 24: three letters, each 10 wide in the size 20 font, scaled by 16 / 20.
  EXPECT_EQ(bare.width(), 3 * 10 * 16 / 20) << "laid out again at once in the new font";
  EXPECT_NE(own.font(), looks.font.get());
  ASSERT_NE(loose.GetAtlasSprite(), nullptr);
  EXPECT_EQ(loose.mainTexture(), looks.atlas->texture);
  // The installed atlas serves the lookup without being written into the sprite, so taking the
  // looks back leaves nothing to undo there.
  EXPECT_EQ(loose.atlas(), nullptr) << "its own atlas is still unset";
}

}  // namespace
}  // namespace engine::ui
