/*
 * Exercises widgets from their asset data up to the batches a panel draws, with a test world and
 * fonts and atlases of round numbers. The fill tests read vertices, texture coordinates and
 * colours straight from a sprite; the panel tests check how these are moved into panel space,
 * ordered by depth, split into draw calls and kept between frames. One long test applies a chain
 * of changes and compares the kept batch with a freshly worked out one after each. The rest covers
 * label wrapping and placement, anchors, bounds and clipping.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/base/Log.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/UITesting.h"

namespace engine::ui {
namespace {

using testing::UIWorld;

// Allows 0.001 on each axis, for results that pick up rounding on their way through transforms.
void ExpectNear(const Vector3& got, const Vector3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.z, want.z, 1e-3f);
}

// Each call parses a new atlas. Two calls give the same sprites but separate materials, which the
// panel tests use to force a split between draw calls.
std::shared_ptr<Atlas> TestAtlas() {
  // A 100 × 100 texture: "box" is 40 × 20 at (10, 10) with borders 4/2/6/8.
  auto atlas = Atlas::Parse(R"({"name":"t","texture":{"name":"t.png","width":100,"height":100},
      "sprites":[{"name":"box","x":10,"y":10,"width":40,"height":20,"border":[4,2,6,8]},
                 {"name":"plain","x":0,"y":50,"width":10,"height":10}]})");
  EXPECT_TRUE(atlas);
  return atlas;
}

// Reads asset files from disk instead of inline JSON, so a change to the fonts, the sprite names
// or the size and border of "button" has to be matched here.
TEST(AssetData, FontsAndAtlasesLoad) {
  auto font = Font::Load("ui/fonts/vexel-sans.json");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->defaultSize, 20);
  EXPECT_LT(font->Advance('i', 20), font->Advance('m', 20));
  // Advances scale in proportion to the font size, so size 10 gives half of what size 20 does.
  EXPECT_FLOAT_EQ(font->Advance('m', 10), font->Advance('m', 20) * 0.5f);
  EXPECT_NE(font->GetGlyph(U'Ж'), nullptr);
  auto dynamic = Font::Load("ui/fonts/vexel-sans-dynamic.json");
  ASSERT_TRUE(dynamic);
  EXPECT_GT(dynamic->Advance('a', 32, FontStyle::Bold), dynamic->Advance('a', 32));

  for (const char* path : {"ui/atlases/common.json", "ui/atlases/hud.json"}) {
    auto atlas = Atlas::Load(path);
    ASSERT_TRUE(atlas) << path;
    EXPECT_GT(atlas->sprites.size(), 10u);
  }
  auto common = Atlas::Load("ui/atlases/common.json");
  const SpriteData* button = common->GetSprite("button");
  // Stops the test on a missing sprite, since the next lines read through the pointer.
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->width, 96);
  EXPECT_EQ(button->borderLeft, 12);
  EXPECT_EQ(common->GetSprite("no such sprite"), nullptr);
}

// Arrays nested `depth` deep.
std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The numbers are chosen to break one rule each: a sprite from x 5 with width 10 ends at 15 in a
// texture 10 wide, and borders of 3 left and 3 right need 6 of a sprite 4 wide. The 100000 nested
// arrays must end in an error at 64 levels and not in an exhausted stack.
TEST(AssetData, MalformedFilesAreRefusedWithAReason) {
  struct Case {
    std::string json;
    const char* why;
  } atlases[] = {
      {"[1,2]", "not a JSON object"},
      {R"({"texture":{"width":10,"height":10},"sprites":[{"name":"a","x":5,"y":0,"width":10,"height":4}]})",
       "outside the texture"},
      {R"({"texture":{"width":10,"height":10},"sprites":[{"name":"a","x":0,"y":0,"width":4,"height":4,"border":[3,0,3,0]}]})",
       "border of sprite a"},
      {R"({"texture":{"width":-1,"height":10},"sprites":[]})", "texture size"},
      {"{\"sprites\":[{\"name\":\"a\",\"border\":" + Nested(100000) + "}]}", "nested deeper than 64"},
      {"{\"texture\":", "malformed JSON"},
  };
  for (const Case& c : atlases) {
    // A capture for each case, so a message logged by one case cannot satisfy the check of
    // another.
    LogCapture log;
    EXPECT_EQ(Atlas::Parse(c.json), nullptr) << c.json;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.why)) << c.json;
  }
  LogCapture log;
  EXPECT_EQ(Font::Parse(R"({"size":20,"glyphs":[{"code":-4,"advance":3}]})"), nullptr);
  EXPECT_EQ(Font::Parse(R"({"size":20,"glyphs":[{"code":65,"advance":99999}]})"), nullptr);
  // A path that climbs upwards is refused for its name, as the log check below shows, and not
  // merely because the file fails to parse as a font.
  EXPECT_EQ(Font::Load("../../etc/passwd"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "bad asset name"));
  EXPECT_EQ(Font::Parse(R"({"size":20,"glyphs":[{"code":65,"kerning":)" + Nested(100000) + "}]}"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "UI: bad font font: JSON nested deeper than 64 levels"));
}

class Fill : public ::testing::Test {
 protected:
  // The bottom-left pivot puts the sprite's origin at its lower left corner, so expected vertices
  // read as plain distances from (0, 0). The sprite is added to the root object, which owns it;
  // the returned reference is only borrowed.
  Sprite& MakeSprite(const char* name, int w, int h) {
    Sprite& s = ui.rootObject().AddComponent<Sprite>();
    s.set_atlas(atlas);
    s.set_spriteName(name);
    s.SetDimensions(w, h);
    s.set_pivot(Pivot::BottomLeft);
    return s;
  }
  UIWorld ui;
  std::shared_ptr<Atlas> atlas = TestAtlas();
};

TEST_F(Fill, SimpleQuadHasTheSpriteUVs) {
  Sprite& s = MakeSprite("box", 80, 40);
  // This refers to the sprite's own geometry, not a copy: a later UpdateGeometry that refills
  // changes what g shows.
  const Geometry& g = s.UpdateGeometry();
  ASSERT_EQ(g.quadCount(), 1u);
  EXPECT_EQ(g.verts[0], Vector3(0, 0));
  EXPECT_EQ(g.verts[1], Vector3(0, 40));
  EXPECT_EQ(g.verts[2], Vector3(80, 40));
  EXPECT_EQ(g.verts[3], Vector3(80, 0));
  // The box spans x 10 to 50 of 100, so u runs from 0.1 to 0.5. Its y of 10 to 30 counts down from
  // the top, so v runs from 1 - 0.3 = 0.7 to 1 - 0.1 = 0.9.
  EXPECT_EQ(g.uvs[0], Vector2(0.1f, 0.7f));  // bottom-left of the sprite, from the texture's top
  EXPECT_EQ(g.uvs[2], Vector2(0.5f, 0.9f));
  s.set_spriteName("missing");
  EXPECT_EQ(s.UpdateGeometry().quadCount(), 0u);  // an unknown name draws nothing
}

TEST_F(Fill, SlicedKeepsTheBorders) {
  Sprite& s = MakeSprite("box", 80, 40);
  s.set_type(SpriteType::Sliced);
  const Geometry& g = s.UpdateGeometry();
  // Borders cut the rect into three columns and three rows. Each quad has four vertices starting
  // at its bottom left and going clockwise, so index 4 * 4 + 2 below is the top right corner of
  // the fifth quad, the centre.
  ASSERT_EQ(g.quadCount(), 9u);
  EXPECT_EQ(g.verts[2], Vector3(4, 2));     // bottom-left corner ends at the borders
  EXPECT_EQ(g.verts[4 * 4 + 2], Vector3(74, 32));  // centre cell: 80 - 6 right, 40 - 8 top
  s.set_fillCenter(false);
  EXPECT_EQ(s.UpdateGeometry().quadCount(), 8u);
  s.set_spriteName("plain");  // no borders: one quad
  EXPECT_EQ(s.UpdateGeometry().quadCount(), 1u);
}

TEST_F(Fill, TiledCutsTheLastTile) {
  Sprite& s = MakeSprite("plain", 25, 10);  // tiles of 10 × 10
  s.set_type(SpriteType::Tiled);
  const Geometry& g = s.UpdateGeometry();
  // A width of 25 takes two whole tiles of 10 and one cut to 5. The vertices of that third quad
  // start at index 8.
  ASSERT_EQ(g.quadCount(), 3u);
  EXPECT_EQ(g.verts[8 + 2], Vector3(25, 10));
  EXPECT_FLOAT_EQ(g.uvs[8].x, 0.0f);
  EXPECT_FLOAT_EQ(g.uvs[8 + 2].x, 0.05f);  // half a tile of a sprite 0.1 wide
}

TEST_F(Fill, FilledAmountDirectionAndInvert) {
  Sprite& s = MakeSprite("plain", 100, 20);
  s.set_type(SpriteType::Filled);
  s.set_fillAmount(1.7f);
  EXPECT_FLOAT_EQ(s.fillAmount(), 1.0f);  // clamped
  // A quarter of 100 units ends the quad at x 25, and a quarter of the sprite's 0.1 of texture
  // width ends u at 0.025. The picture is cut, not squeezed.
  s.set_fillAmount(0.25f);
  const Geometry& g = s.UpdateGeometry();
  ASSERT_EQ(g.quadCount(), 1u);
  EXPECT_EQ(g.verts[2], Vector3(25, 20));
  EXPECT_FLOAT_EQ(g.uvs[2].x, 0.025f);
  s.set_invert(true);
  // Inverted, the right-hand quarter stays instead, from 75 to 100.
  EXPECT_EQ(s.UpdateGeometry().verts[0], Vector3(75, 0));
  s.set_fillDirection(FillDirection::Vertical);
  s.set_invert(false);
  // Vertical filling takes the same quarter of the height: 0.25 × 20 = 5, at the full width.
  EXPECT_EQ(s.UpdateGeometry().verts[2], Vector3(100, 5));
  // Zero must give no quad at all, not one of zero width.
  s.set_fillAmount(0);
  EXPECT_EQ(s.UpdateGeometry().quadCount(), 0u);
}

TEST_F(Fill, FlipMirrorsTheTextureCoordinates) {
  Sprite& s = MakeSprite("box", 80, 40);
  s.set_flip(Flip::Horizontally);
  const Geometry& g = s.UpdateGeometry();
  // Flipping leaves the vertices in place and swaps coordinates: the left edge now reads u 0.5 and
  // the right edge 0.1. Flip::Both swaps v as well, so the bottom left vertex gets 0.9 in place of
  // 0.7.
  EXPECT_EQ(g.uvs[0], Vector2(0.5f, 0.7f));
  EXPECT_EQ(g.uvs[2], Vector2(0.1f, 0.9f));
  s.set_flip(Flip::Both);
  EXPECT_EQ(s.UpdateGeometry().uvs[0], Vector2(0.5f, 0.9f));
}

TEST_F(Fill, AdvancedRegionsCanBeHidden) {
  Sprite& s = MakeSprite("box", 80, 40);
  s.set_type(SpriteType::Advanced);
  s.centerType = AdvancedType::Invisible;
  s.leftType = AdvancedType::Invisible;
  // The two region types are assigned as plain fields, which mark nothing by themselves, so
  // whoever writes them calls this. Nine regions less the two hidden leave seven quads.
  s.MarkAsChanged();
  EXPECT_EQ(s.UpdateGeometry().quadCount(), 7u);
}

// A game widget with its own fill, as the scope overlay does.
class CrossFill final : public TextureWidget {
 public:
  // Splits the rect at its middle into two quads, each showing its own half of the texture, so one
  // fill makes 8 vertices. drawingColor already holds the final alpha, so an override that uses it
  // fades with its parents.
  void OnFill(Geometry& g) override {
    Vector4 d = drawingDimensions();
    float cx = (d.x + d.z) * 0.5f;
    g.AddQuad(d.x, d.y, cx, d.w, 0, 0, 0.5f, 1, drawingColor());
    g.AddQuad(cx, d.y, d.z, d.w, 0.5f, 0, 1, 1, drawingColor());
  }
};

TEST_F(Fill, CustomFillAndPostFillReachThePanel) {
  auto tex = std::make_shared<Texture>("scope", 1024, 1024);
  CrossFill& w = Tools::AddWidget<CrossFill>(ui.rootObject(), "scope");
  w.set_mainTexture(tex);
  w.SetDimensions(200, 100);
  w.transform().set_localPosition(Vector3(10, 0, 0));
  int calls = 0;
  w.onPostFill = [&](Widget&, int first, Geometry& g) {
    ++calls;
    EXPECT_EQ(first, 0);
    g.cols[0] = Color::red;
  };
  Panel& panel = *ui.rootObject().GetComponent<Panel>();
  const auto& dcs = panel.drawCalls();
  ASSERT_EQ(dcs.size(), 1u);
  EXPECT_EQ(dcs[0].vertexCount(), 8u);
  EXPECT_EQ(dcs[0].texture, tex);
  // A 200 × 100 widget about its centre starts at (-100, -50); its local position of 10 moves that
  // to -90.
  EXPECT_EQ(dcs[0].geometry.verts[0], Vector3(-90, -50));  // moved into panel space
  // Red here shows that onPostFill runs before the panel takes the vertices, so its edits reach
  // the draw call.
  EXPECT_EQ(dcs[0].geometry.cols[0], Color::red);
  panel.drawCalls();
  EXPECT_EQ(calls, 1);  // unchanged geometry is not filled again
  // A new width marks the widget changed, so the next batch fills it once more and the hook runs a
  // second time.
  w.set_width(300);
  panel.drawCalls();
  EXPECT_EQ(calls, 2);
}

TEST_F(Fill, PanelBatchesByDepthAndMaterialAndKeepsMaterialCopies) {
  auto other = TestAtlas();
  Sprite& a = Tools::AddWidget<Sprite>(ui.rootObject(), "a", 1);
  Sprite& b = Tools::AddWidget<Sprite>(ui.rootObject(), "b", 3);
  Sprite& c = Tools::AddWidget<Sprite>(ui.rootObject(), "c", 2);
  for (Sprite* s : {&a, &b, &c}) {
    s->set_atlas(atlas);
    s->set_spriteName("plain");
  }
  c.set_atlas(other);
  Panel& panel = *ui.rootObject().GetComponent<Panel>();
  // A copy of the list, so these entries stay as they are when the panel makes its batch again
  // further down.
  auto dcs = panel.drawCalls();
  ASSERT_EQ(dcs.size(), 3u);  // a, then c (other atlas), then b: depth order splits the batch
  EXPECT_EQ(dcs[0].widgets[0].get(), &a);
  EXPECT_EQ(dcs[1].widgets[0].get(), &c);
  EXPECT_NE(dcs[0].material, atlas->material);  // a copy the game may write
  // Written through the copied draw call's shared material; the check on the atlas below shows the
  // value stays with the panel's copy and does not spread to other users of the atlas.
  dcs[0].material->SetVector("_HSV", Vector4(1, 2, 3, 0));
  // The order becomes c 0, a 1, b 3. Now nothing with another atlas stands between a and b, so
  // they can share a call.
  c.set_depth(0);
  const auto& again = panel.drawCalls();
  ASSERT_EQ(again.size(), 2u);  // c first, then a and b together
  EXPECT_EQ(again[1].widgets.size(), 2u);
  EXPECT_FALSE(atlas->material->HasProperty("_HSV"));
  b.set_alpha(0);  // transparent widgets are not drawn
  EXPECT_EQ(panel.drawCalls()[1].widgets.size(), 1u);
}

TEST_F(Fill, AlphaMultipliesDownTheHierarchy) {
  Panel& panel = ui.AddPanel(ui.rootObject(), "p", 1);
  panel.set_alpha(0.5f);
  Widget& frame = Tools::AddWidget<Widget>(panel.gameObject(), "frame");
  frame.set_alpha(0.5f);
  Sprite& s = Tools::AddWidget<Sprite>(frame.gameObject(), "icon");
  s.set_atlas(atlas);
  s.set_spriteName("plain");
  s.set_color(Color(1, 0, 0, 0.8f));
  // The panel's 0.5 × the frame's 0.5 × its own 0.8. The frame has no picture but still passes its
  // alpha down.
  EXPECT_FLOAT_EQ(s.finalAlpha(), 0.2f);
  EXPECT_EQ(s.drawingColor(), Color(1, 0, 0, 0.2f));
  // Only the panel is touched, yet the sprite must follow: 1 × 0.5 × 0.8 = 0.4.
  panel.set_alpha(1);
  EXPECT_FLOAT_EQ(panel.drawCalls()[0].geometry.cols[0].a, 0.4f);  // refilled for the new alpha
}

// What a panel draws carries each widget's own final alpha, wherever the rect
// it inherits from sits: the panel on its own object, a widget above, a first
// widget of several on an object, or a rect above an inner panel.
TEST_F(Fill, PanelsDrawEachWidgetAtItsOwnFinalAlpha) {
  auto sprite = [&](SceneObject& parent, const char* name, float alpha) -> Sprite& {
    Sprite& s = Tools::AddWidget<Sprite>(parent, name);
    s.set_atlas(atlas);
    s.set_spriteName("plain");
    s.set_alpha(alpha);
    return s;
  };
  Panel& outer = ui.AddPanel(ui.rootObject(), "outer", 1);
  outer.set_alpha(0.5f);
  Sprite& onPanel = outer.gameObject().AddComponent<Sprite>();
  onPanel.set_atlas(atlas);
  onPanel.set_spriteName("plain");
  onPanel.set_alpha(0.8f);
  Sprite& a = sprite(outer.gameObject(), "a", 0.5f);
  Panel& inner = a.gameObject().AddComponent<Panel>();  // a panel and a widget on one object
  inner.set_alpha(0.6f);
  sprite(a.gameObject(), "c", 0.9f);
  Sprite& e1 = sprite(outer.gameObject(), "e", 0.5f);
  Sprite& e2 = e1.gameObject().AddComponent<Sprite>();  // a second widget: inherits from above
  e2.set_atlas(atlas);
  e2.set_spriteName("plain");
  e2.set_alpha(0.7f);
  sprite(e1.gameObject(), "f", 0.3f);  // inherits from e's first widget
  sprite(e1.gameObject(), "gone", 0.0f);
  int drawn = 0;
  for (Panel* panel : {&outer, &inner})
    for (const auto& dc : panel->drawCalls()) {
      ASSERT_FALSE(dc.widgets.empty());
      // Vertices per widget. This division holds because the widgets here all draw the borderless
      // "plain" sprite as one quad, so widget i starts at i * each.
      const size_t each = dc.geometry.cols.size() / dc.widgets.size();
      for (size_t i = 0; i < dc.widgets.size(); ++i, ++drawn) {
        const Widget& w = *dc.widgets[i];
        EXPECT_EQ(dc.geometry.cols[i * each].a, w.finalAlpha()) << w.name();
      }
    }
  EXPECT_EQ(drawn, 6);  // all but the transparent one
  EXPECT_FLOAT_EQ(onPanel.finalAlpha(), 0.4f);
  // The second sprite on e's object skips the first one's 0.5 and takes only the outer panel's:
  // 0.5 × 0.7.
  EXPECT_FLOAT_EQ(e2.finalAlpha(), 0.35f);
  // Nothing changed, so nothing refills (a panel that got an alpha wrong would).
  int refills = 0;
  // Assigning onPostFill marks nothing changed, so hooking the widgets now does not itself bring
  // about a fill.
  for (Panel* panel : {&outer, &inner})
    for (Widget* w : panel->widgets()) w->onPostFill = [&](Widget&, int, Geometry&) { ++refills; };
  outer.drawCalls();
  inner.drawCalls();
  EXPECT_EQ(refills, 0);
  inner.set_alpha(0.2f);
  inner.drawCalls();
  EXPECT_EQ(refills, 2);  // a and c
}

// What a panel's batch must hold, worked out from scratch: each drawn widget's
// geometry in panel space, with its material and texture, in draw order.
struct Drawn {
  // The pointers are compared by address and own nothing. The widget has to be alive when PrintTo
  // asks for its name.
  const Widget* widget;
  const Material* material;
  const Texture* texture;
  std::vector<Vector3> verts;
  std::vector<Vector2> uvs;
  std::vector<Color> cols;
  bool operator==(const Drawn&) const = default;
};
// GoogleTest finds this by its name and argument type and uses it to print a failed comparison. It
// reads the first vertex, so a Drawn must not be empty.
void PrintTo(const Drawn& d, std::ostream* os) {
  *os << d.widget->name() << " (" << d.verts.size() << " vertices at " << d.verts.front().x << ", " << d.verts.front().y
      << ")";
}

// Uses the panel's widget list but none of its draw calls, so it can serve as the reference for
// KeptBatch. Each widget works out its own final alpha through the UpdateGeometry that takes no
// argument.
std::vector<Drawn> FreshBatch(Panel& panel) {
  std::vector<Drawn> out;
  const Matrix4x4 toPanel = panel.transform().worldToLocalMatrix();
  for (Widget* w : panel.widgets()) {
    const Geometry& g = w->UpdateGeometry();
    // Widgets without geometry, such as a bare frame, have no place in a batch and are left out.
    if (g.verts.empty()) continue;
    std::shared_ptr<Texture> texture = w->mainTexture();
    // A widget may name no texture of its own; its material's main texture then stands in for it.
    if (!texture && w->material()) texture = w->material()->mainTexture;
    Drawn d{w, w->material().get(), texture.get(), {}, g.uvs, g.cols};
    // Read from the right: widget space to world space, then into panel space.
    const Matrix4x4 m = toPanel * w->transform().localToWorldMatrix();
    for (const Vector3& v : g.verts) d.verts.push_back(m.MultiplyPoint3x4(v));
    out.push_back(std::move(d));
  }
  return out;
}

// Cuts the panel's merged vertex arrays back into one entry for each widget, in the form
// FreshBatch gives, so the two lists can be compared directly.
std::vector<Drawn> KeptBatch(Panel& panel) {
  std::vector<Drawn> out;
  for (const DrawCall& dc : panel.drawCalls()) {
    size_t at = 0;
    for (const Ref<Widget>& w : dc.widgets) {
      // The slice length comes from the widget's present geometry. This works as long as the panel
      // holds the same number of vertices for it, and the sum check after the loop reports a
      // mismatch.
      const size_t n = w->UpdateGeometry().verts.size();
      // Takes baseMaterial because a draw call's material is the panel's own copy and would differ
      // from the widget's.
      Drawn d{w.get(), dc.baseMaterial.get(), dc.texture.get(), {}, {}, {}};
      d.verts.assign(dc.geometry.verts.begin() + at, dc.geometry.verts.begin() + at + n);
      d.uvs.assign(dc.geometry.uvs.begin() + at, dc.geometry.uvs.begin() + at + n);
      d.cols.assign(dc.geometry.cols.begin() + at, dc.geometry.cols.begin() + at + n);
      at += n;
      out.push_back(std::move(d));
    }
    EXPECT_EQ(at, dc.geometry.verts.size());
  }
  return out;
}

// A panel keeps its batch while nothing it draws changed, and after every kind
// of change holds what a batch made from scratch holds.
TEST_F(Fill, APanelsKeptBatchFollowsEveryChangeOfWhatItDraws) {
  Panel& panel = ui.AddPanel(ui.rootObject(), "panel", 1);
  SceneObject& holder = Tools::AddChild(panel.gameObject(), "holder");
  auto sprite = [&](SceneObject& parent, const char* name, int depth) -> Sprite& {
    Sprite& s = Tools::AddWidget<Sprite>(parent, name, depth);
    s.set_atlas(atlas);
    s.set_spriteName("plain");
    s.SetDimensions(10, 10);
    return s;
  };
  Sprite& a = sprite(holder, "a", 1);
  Sprite& b = sprite(holder, "b", 2);
  Sprite& c = sprite(panel.gameObject(), "c", 3);
  Widget& frame = Tools::AddWidget<Widget>(panel.gameObject(), "frame", 0);  // draws nothing; its alpha passes down
  Sprite& d = sprite(frame.gameObject(), "d", 4);
  // Later steps of the table fill these three in and then destroy what they made, so the order of
  // the steps matters: a step that uses one of them must follow the step that creates it.
  Sprite* added = nullptr;
  Sprite* extra = nullptr;
  Sprite* second = nullptr;
  Panel& above = *ui.rootObject().GetComponent<Panel>();
  const auto other = TestAtlas();
  // The steps build on each other and nothing is reset between them. A new step therefore affects
  // all that follow, and also the final count, which expects c alone.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"nothing", [] {}},
      {"a widget moved", [&] { a.transform().set_localPosition(Vector3(5, 6, 0)); }},
      {"its holder turned", [&] { holder.transform().set_localEulerAngles(Vector3(0, 0, 30)); }},
      {"the panel moved", [&] { panel.transform().set_localPosition(Vector3(-7, 3, 0)); }},
      {"what holds the panel turned", [&] { ui.rootObject().transform().set_localEulerAngles(Vector3(0, 0, 10)); }},
      {"a colour", [&] { b.set_color(Color(1, 0, 0, 1)); }},
      {"a frame's alpha", [&] { frame.set_alpha(0.5f); }},
      {"the panel's alpha", [&] { panel.set_alpha(0.25f); }},
      {"a depth", [&] { a.set_depth(9); }},
      {"a sprite", [&] { c.set_spriteName("box"); }},
      {"a size", [&] { d.SetDimensions(30, 12); }},
      {"an atlas", [&] { b.set_atlas(other); }},
      {"a widget in the second call moved", [&] { b.transform().set_localPosition(Vector3(1, 2, 0)); }},
      {"a sliced sprite: more vertices", [&] { a.set_type(SpriteType::Sliced); }},
      {"one that draws nothing", [&] { a.set_spriteName("no such sprite"); }},
      {"draws again", [&] { a.set_spriteName("box"); }},
      {"a widget disabled", [&] { c.set_enabled(false); }},
      {"enabled again", [&] { c.set_enabled(true); }},
      {"the holder hidden", [&] { holder.SetActive(false); }},
      {"shown again", [&] { holder.SetActive(true); }},
      {"a widget moved to another parent", [&] { d.transform().SetParent(&holder.transform(), false); }},
      {"a widget added", [&] { added = &sprite(holder, "added", 5); }},
      {"a and b at one depth", [&] { a.set_depth(2); }},
      {"b first among its siblings", [&] { b.transform().SetAsFirstSibling(); }},
      {"a faded out", [&] { a.set_alpha(0); }},
      {"faded in", [&] { a.set_alpha(1); }},
      {"the frame faded out", [&] { frame.set_alpha(0); }},
      {"the frame back", [&] { frame.set_alpha(0.5f); }},
      {"a second widget on an object",
       [&] {
         second = &a.gameObject().AddComponent<Sprite>();
         second->set_atlas(atlas);
         second->set_spriteName("plain");
       }},
      {"the second faded", [&] { second->set_alpha(0.3f); }},
      {"the first faded: not the second", [&] { a.set_alpha(0.6f); }},
      {"the second faded out", [&] { second->set_alpha(0); }},
      {"the panel above faded", [&] { above.set_alpha(0.5f); }},
      {"the second faded in below it", [&] { second->set_alpha(0.9f); }},
      {"the panel above back", [&] { above.set_alpha(1); }},
      {"the second destroyed", [&] { Object::Destroy(second); }},
      {"the panel read while hidden",
       [&] {
         // Asks for the batch while the panel is inactive, so that whatever it keeps from that
         // moment is tested after its return.
         panel.gameObject().SetActive(false);
         (void)panel.drawCalls();
         panel.gameObject().SetActive(true);
       }},
      {"a widget brought in from outside",
       [&] { sprite(ui.rootObject(), "outsider", 7).transform().SetParent(&holder.transform(), false); }},
      {"one more widget", [&] { extra = &sprite(panel.gameObject(), "extra", 6); }},
      {"its widget destroyed, its object kept", [&] { Object::Destroy(extra); }},
      {"the holder has a panel of its own", [&] { holder.AddComponent<Panel>(); }},
      {"a widget destroyed", [&] { Object::Destroy(&added->gameObject()); }},
      {"nothing again", [] {}},
  };
  for (const auto& [change, apply] : changes) {
    apply();
    // One frame passes before comparing, so work done during the frame is included.
    ui.world.Step();
    EXPECT_EQ(KeptBatch(panel), FreshBatch(panel)) << change;
  }
  EXPECT_EQ(KeptBatch(panel).size(), 1u) << "c alone: the holder's own panel draws the rest";
  // Unchanged, the batch is the one made before.
  const Vector3* kept = panel.drawCalls().front().geometry.verts.data();
  ui.world.Step();
  EXPECT_EQ(panel.drawCalls().front().geometry.verts.data(), kept);
}

TEST(Label, WrapsWithTheFontAndResizes) {
  UIWorld ui;
  Label& l = Tools::AddWidget<Label>(ui.rootObject(), "label");
  // Glyphs 10 wide at size 10 make the sums easy: a width of 50 holds five letters, so the text
  // breaks into three lines and the height grows to 30.
  l.set_bitmapFont(Font::Fixed(10, 10));
  l.set_fontSize(10);
  l.set_overflowMethod(Overflow::ResizeHeight);
  l.SetDimensions(50, 10);
  l.set_text("[ff0000]hello[-] world again");
  EXPECT_EQ(l.processedText(), "[ff0000]hello[-]\nworld\nagain");
  EXPECT_EQ(l.height(), 30);
  // Three words of five letters; colour tags, spaces and line breaks give no glyphs.
  EXPECT_EQ(l.glyphs().size(), 15u);

  l.set_overflowMethod(Overflow::ClampContent);
  // A height of 20 has room for two lines, so the third word is dropped.
  l.SetDimensions(50, 20);
  EXPECT_EQ(l.processedText(), "[ff0000]hello[-]\nworld");
  l.set_maxLineCount(1);
  EXPECT_EQ(l.processedText(), "[ff0000]hello[-]");

  // Zero lifts the limit of one line set above, which would otherwise cut the two-line text that
  // follows.
  l.set_maxLineCount(0);
  l.set_overflowMethod(Overflow::ResizeFreely);
  l.set_text("ab\nabcd");
  // The longer line has four letters, 4 × 10 = 40, and two lines make 20.
  EXPECT_EQ(l.width(), 40);
  EXPECT_EQ(l.height(), 20);
  EXPECT_EQ(l.printedSize(), Vector2(40, 20));

  l.set_overflowMethod(Overflow::ShrinkContent);
  l.SetDimensions(50, 10);
  l.set_text("abcdefghij");  // 100 wide: fits at half size
  EXPECT_FLOAT_EQ(l.fontScale(), 0.5f);
  EXPECT_EQ(l.processedText(), "abcdefghij");
}

TEST(Label, GlyphsSitInTheRectByPivotAndAlignment) {
  UIWorld ui;
  Label& l = Tools::AddWidget<Label>(ui.rootObject(), "label");
  l.set_bitmapFont(Font::Fixed(10, 10));
  l.set_fontSize(10);
  l.set_overflowMethod(Overflow::ClampContent);
  l.SetDimensions(100, 40);
  l.set_text("ab");
  l.set_pivot(Pivot::TopLeft);
  auto g = l.glyphs();
  ASSERT_EQ(g.size(), 2u);
  EXPECT_FLOAT_EQ(g[0].rect.x, 0);
  EXPECT_FLOAT_EQ(g[0].rect.y, -10);  // one line below the top edge
  l.set_pivot(Pivot::Center);  // automatic alignment: centred both ways
  g = l.glyphs();
  // Two glyphs are 20 wide, so centred text starts at -10; one line of 10 starts at -5.
  EXPECT_FLOAT_EQ(g[0].rect.x, -10);
  EXPECT_FLOAT_EQ(g[0].rect.y, -5);
  l.set_alignment(Alignment::Right);
  // The rect's right edge is at 50, so the last glyph, 10 wide, starts at 40.
  EXPECT_FLOAT_EQ(l.glyphs()[1].rect.x, 40);
  // With encoding off the brackets are plain text, so the three characters of "[b]" all print.
  l.set_supportEncoding(false);
  l.set_text("[b]");
  EXPECT_EQ(l.glyphs().size(), 3u);
  EXPECT_FALSE(Tools::AddWidget<Label>(ui.rootObject(), "nofont").isValid());
}

TEST(Anchors, FollowTheRootAndOtherWidgets) {
  UIWorld ui(1920, 1080);  // 1067 × 600 UI units
  Widget& black = Tools::AddWidget<Widget>(ui.rootObject(), "black");
  // Each side takes a fraction of the target and an offset, in the order left, bottom, right, top.
  // Ten units beyond each edge give 1067 + 20 by 600 + 20.
  black.SetAnchor(&ui.rootObject(), 0, -10, 0, -10, 1, 10, 1, 10);
  EXPECT_EQ(black.width(), 1087);
  EXPECT_EQ(black.height(), 620);
  EXPECT_NEAR(black.transform().localPosition().x, 0, 0.01);

  Widget& bar = Tools::AddWidget<Widget>(ui.rootObject(), "bar");
  bar.SetDimensions(100, 40);
  Widget& tag = Tools::AddWidget<Widget>(bar.gameObject(), "tag");
  tag.set_pivot(Pivot::BottomLeft);
  tag.SetAnchor(&bar.gameObject(), 1, 5, 0, 0, 1, 45, 1, 0);  // a 40-wide strip right of the bar
  EXPECT_EQ(tag.width(), 40);
  EXPECT_EQ(tag.height(), 40);
  // The bar's right edge is at 50 and its bottom at -20, so the strip starts at 50 + 5 and ends at
  // 50 + 45. This is read before a frame has passed: SetAnchor places the widget at once.
  EXPECT_EQ(tag.transform().localPosition(), Vector3(55, -20));
  bar.SetDimensions(200, 40);
  ui.world.Step();  // anchors follow in Update
  // A bar of 200 has its right edge at 100, and the strip keeps its distance of 5.
  EXPECT_EQ(tag.transform().localPosition(), Vector3(105, -20));
  // In this mode the strip no longer follows each frame: it stays at 105, although the wider bar
  // would now put it at 155.
  tag.updateAnchors = AnchorUpdate::OnEnable;
  bar.SetDimensions(300, 40);
  ui.world.Step();
  EXPECT_EQ(tag.transform().localPosition(), Vector3(105, -20));
}

TEST(Bounds, RelativeWidgetBoundsAndVisibility) {
  UIWorld ui;
  SceneObject& group = Tools::AddChild(ui.rootObject(), "group");
  group.transform().set_localPosition(Vector3(100, 0, 0));
  Widget& a = Tools::AddWidget<Widget>(group, "a");
  a.SetDimensions(20, 20);
  Widget& b = Tools::AddWidget<Widget>(group, "b");
  b.SetDimensions(20, 20);
  b.transform().set_localPosition(Vector3(50, 30, 0));
  Bounds bounds = Tools::CalculateRelativeWidgetBounds(ui.root->transform(), group.transform());
  // The group's offset of 100 counts here: a spans 90 to 110, and b, at 50 further right and 30
  // up, reaches 160 and 40.
  ExpectNear(bounds.min(), Vector3(90, -10, 0));
  ExpectNear(bounds.max(), Vector3(160, 40, 0));
  b.gameObject().SetActive(false);
  EXPECT_EQ(Tools::CalculateRelativeWidgetBounds(group.transform(), group.transform()).max(), Vector3(10, 10, 0));
  // The last argument brings hidden widgets back in, so b counts again: 50 + 10 and 30 + 10, now
  // relative to the group itself.
  ExpectNear(Tools::CalculateRelativeWidgetBounds(group.transform(), group.transform(), true).max(),
             Vector3(60, 40, 0));
  EXPECT_EQ(Tools::CalculateNextDepth(group), 2);

  Panel& clip = ui.AddPanel(ui.rootObject(), "clip", 1);
  clip.clipping = Clipping::SoftClip;
  // Centre x and y, then width and height: the area runs from -50 to 50 both ways. At y 70 the
  // widget spans 60 to 80 and lies outside; an offset of 30 moves the top edge to 80 and takes it
  // in again.
  clip.baseClipRegion = Vector4(0, 0, 100, 100);
  Widget& inside = Tools::AddWidget<Widget>(clip.gameObject(), "in");
  inside.SetDimensions(20, 20);
  EXPECT_TRUE(inside.isVisible());
  inside.transform().set_localPosition(Vector3(0, 70, 0));
  EXPECT_FALSE(inside.isVisible());
  clip.clipOffset = Vector2(0, 30);
  EXPECT_TRUE(inside.isVisible());
  EXPECT_EQ(clip.GetViewSize(), Vector2(100, 100));
  EXPECT_EQ(clip.finalClipRegion(), Vector4(0, 30, 100, 100));
}

TEST(Bounds, ConstrainOffsetKeepsContentInsideOrCoveringTheArea) {
  UIWorld ui;
  Panel& clip = ui.AddPanel(ui.rootObject(), "clip", 1);
  clip.clipping = Clipping::SoftClip;
  clip.baseClipRegion = Vector4(0, 0, 100, 100);
  // No soft edge, so the offsets below depend on the area of -50 to 50 alone.
  clip.clipSoftness = Vector2(0, 0);
  struct Case {
    Vector2 min, max, offset;
  } cases[] = {
      {{-80, -10}, {-40, 10}, {30, 0}},   // small, left of the area: moved right
      {{20, 40}, {40, 70}, {0, -20}},     // small, above: moved down
      {{-20, -20}, {20, 20}, {0, 0}},     // inside
      {{-20, -300}, {200, 20}, {-30, 30}},  // larger: moved so it covers the area
      {{-100, -300}, {200, 20}, {0, 30}},
  };
  // The axes are worked out separately. Content from -80 to -40 moves by 30 to touch the left edge
  // at -50. Content from -20 to 200 is wider than the area, so it moves by -30 until its left edge
  // reaches -50 and no gap is left.
  for (const Case& c : cases) EXPECT_EQ(clip.CalculateConstrainOffset(c.min, c.max), c.offset);
}

}  // namespace
}  // namespace engine::ui
