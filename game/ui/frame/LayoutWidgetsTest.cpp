/*
 * Checks the layout, scaling, dragging and relay helpers of the frame UI in small simulated
 * worlds. Each test builds widgets, steps the world so that components do their work, and compares
 * positions, borders, scales or logged errors with numbers worked out by hand. Input tests drive a
 * simulated mouse instead of calling the components directly. The two fixtures, Table and
 * TwoViews, own their world, so no state passes from one case to the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UITesting.h"
#include "game/ui/frame/BubleUp.h"
#include "game/ui/frame/DownScale.h"
#include "game/ui/frame/FrameTesting.h"
#include "game/ui/frame/FrustumBackground.h"
#include "game/ui/frame/GridUtils.h"
#include "game/ui/frame/TwoAxisDragScroll.h"
#include "game/ui/frame/UIGroupScale.h"
#include "game/ui/frame/UIHTable.h"

namespace vexel {
namespace {

using engine::Vector3;
using engine::ui::Tools;
using engine::ui::Widget;

// A table with a 100- and a 50-wide child (40 high, centred on their origins).
struct Table {
  engine::ui::testing::UIWorld ui;
  UIHTable* table = nullptr;
  Widget* first = nullptr;
  Widget* second = nullptr;

  explicit Table(engine::Vector2 padding, engine::ui::Pivot pivot = engine::ui::Pivot::TopLeft) {
    auto& o = Tools::AddChild(ui.rootObject(), "row");
    // The row stays inactive until Run, so the table first works with its padding, pivot and both
    // children in place.
    o.SetActive(false);
    table = &o.AddComponent<UIHTable>();
    table->padding = padding;
    table->pivot = pivot;
    first = &Tools::AddWidget<Widget>(o, "a");
    first->SetDimensions(100, 40);
    second = &Tools::AddWidget<Widget>(o, "b");
    second->SetDimensions(50, 40);
  }
  void Run() {
    table->gameObject().SetActive(true);
    ui.world.Step();
  }
  // localPosition is the widget's centre here, so the left edge is x minus half the width; Top
  // likewise adds half the height.
  static float Left(const Widget& w) { return w.transform().localPosition().x - w.width() / 2.0f; }
  static float Top(const Widget& w) { return w.transform().localPosition().y + w.height() / 2.0f; }
};

TEST(UIHTable, LaysChildrenInARowWithPadding) {
  struct Case {
    engine::Vector2 padding;
    float left1, left2, top;
  };
  // Padding counts on both sides of a child: with 5 the first starts at 5 and ends at 105, then 5
  // after it and 5 before the next put the second at 115. Vertically only the 3 above shows,
  // downwards as -3.
  for (const Case& c : {Case{{0, 0}, 0, 100, 0}, Case{{5, 3}, 5, 115, -3}}) {
    Table t(c.padding);
    t.Run();
    EXPECT_NEAR(Table::Left(*t.first), c.left1, 1e-4f) << c.padding.x;
    EXPECT_NEAR(Table::Left(*t.second), c.left2, 1e-4f) << c.padding.x;
    EXPECT_NEAR(Table::Top(*t.first), c.top, 1e-4f);
    EXPECT_NEAR(Table::Top(*t.second), c.top, 1e-4f);
    EXPECT_FALSE(t.table->enabled()) << "laid out once, then off";
  }
}

TEST(UIHTable, HiddenChildrenStayAndThePivotShiftsEveryChild) {
  Table t({0, 0});
  auto& hidden = Tools::AddWidget<Widget>(t.table->gameObject(), "hidden");
  // An arbitrary place that no row layout would produce, so an unchanged position shows that the
  // table skipped the child.
  hidden.transform().set_localPosition(Vector3(7, 8, 0));
  hidden.gameObject().SetActive(false);
  t.Run();
  EXPECT_EQ(hidden.transform().localPosition(), Vector3(7, 8, 0));
  EXPECT_NEAR(Table::Left(*t.second), 100, 1e-4f);

  // Centred: everything moves left by half of 150 and up by half of 40.
  t.table->pivot = engine::ui::Pivot::Center;
  // The table switched itself off after the first layout; this request makes it lay out once more
  // on the next step.
  t.table->set_repositionNow(true);
  t.ui.world.Step();
  EXPECT_NEAR(Table::Left(*t.first), -75, 1e-4f);
  EXPECT_NEAR(Table::Left(*t.second), 25, 1e-4f);
  EXPECT_NEAR(Table::Top(*t.first), 20, 1e-4f);
  // The hidden child gets no place in the row, yet the pivot offset of (-75, 20) moves it as well.
  EXPECT_EQ(hidden.transform().localPosition(), Vector3(7 - 75, 8 + 20, 0));
}

TEST(GridUtils, FitsTheLineToThePanelOrKeepsIt) {
  engine::ui::testing::UIWorld ui;
  engine::LogCapture log;
  auto& panel = ui.AddPanel(ui.rootObject(), "list", 1);
  panel.clipping = engine::ui::Clipping::SoftClip;
  panel.baseClipRegion = {0, 0, 530, 300};
  auto& grid = Tools::AddChild(panel.gameObject(), "grid").AddComponent<engine::ui::Grid>();
  grid.cellWidth = 100.7f;
  grid.cellHeight = 60;
  grid.maxPerLine = 9;
  // The fractions matter: 100.7 + 5.9 is 106.6, which fits into 530 only 4 times, so 5 proves that
  // they are dropped before the division.
  GridUtils::CalculateGridBounds(&grid, 5.9f, 5);
  EXPECT_EQ(grid.maxPerLine, 5);  // 530 div (5 + 100)
  // A vertical arrangement fills columns, so the clip height and the cell height decide: 300 / 65
  // is 4.6, cut to 4.
  grid.arrangement = engine::ui::Grid::Arrangement::Vertical;
  GridUtils::CalculateGridBounds(&grid, 5, 5);
  EXPECT_EQ(grid.maxPerLine, 4);  // 300 div 65

  // The padding of 0.5 is cut to 0 and adds nothing to the empty cell; the division is refused and
  // the earlier 4 stays.
  grid.cellHeight = 0;
  GridUtils::CalculateGridBounds(&grid, 5, 0.5f);
  EXPECT_EQ(grid.maxPerLine, 4) << "no line length without a cell size";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cell plus padding of 0"));

  // This grid has no panel above it, so there is no clip region to measure.
  auto& loose = ui.world.Spawn("loose").AddComponent<engine::ui::Grid>();
  GridUtils::CalculateGridBounds(&loose, 5, 5);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Panel on the object is none"));
  // A null grid has no result to compare; the call just has to return.
  GridUtils::CalculateGridBounds(nullptr, 5, 5);
}

TEST(DownScale, PushesThePictureByTheVirtualSize) {
  struct Case {
    int w, h;
    engine::Vector4 border;
  };
  // The second screen is 200 wider at the same height, and the left and right borders each take
  // the full 200, not half of it. The other sides stay at -1.
  for (const Case& c : {Case{1000, 600, {-1, -1, -1, -1}}, Case{1200, 600, {-200, -1, -200, -1}}}) {
    testing::FrameWorld f(c.w, c.h);
    auto& tx = Tools::AddWidget<engine::ui::TextureWidget>(f.root(), "background");
    tx.gameObject().AddComponent<DownScale>().tx = &tx;
    f.world.Step();
    EXPECT_EQ(tx.border(), c.border) << c.w;
  }
}

TEST(UITextureBorder, PushesThePictureByTheScreenPixels) {
  struct Case {
    int w, h;
    float border;
  };
  // The border is one screen pixel in widget units: on the 2000 x 1200 screen a 1000-wide widget
  // has two pixels to the unit, hence -0.5.
  for (const Case& c : {Case{1000, 600, -1}, Case{2000, 1200, -0.5f}}) {
    engine::ui::testing::UIWorld ui(c.w, c.h);
    auto& tx = Tools::AddWidget<UITextureBorder>(ui.rootObject(), "background");
    // A deliberately wrong size, so that the 1000 x 600 checked below can only come from the
    // component.
    tx.SetDimensions(10, 10);
    ui.world.Step();
    EXPECT_EQ(tx.border(), engine::Vector4(c.border, c.border, c.border, c.border)) << c.w;
    EXPECT_EQ(tx.width(), 1000);
    EXPECT_EQ(tx.height(), 600);
  }
}

TEST(FrustumBackground, FillsTheViewAtItsDistance) {
  engine::testing::World world;
  engine::Input::System().SetScreenSize(1000, 500);
  auto& cam = world.Spawn("camera").AddComponent<engine::Camera>();
  auto& o = world.Spawn("backdrop");
  // Inactive while it is assembled, so the component finds its camera, position and sprite on
  // activation.
  o.SetActive(false);
  o.transform().set_position(Vector3(0, 0, 10));
  o.transform().set_localScale(Vector3(3, 3, 3));
  o.AddComponent<engine::SpriteRenderer>().size = {4, 2};
  auto& bg = o.AddComponent<FrustumBackground>();
  bg.cam = &cam;
  o.SetActive(true);
  // Checked before any step: activation alone measures the 10 units to the camera at the origin
  // and resets the scale of 3.
  EXPECT_FLOAT_EQ(bg.dist, 10);
  EXPECT_EQ(o.transform().localScale(), Vector3(1, 1, 1));
  // Moving the camera sideways shows that the backdrop follows it and keeps its distance along the
  // view.
  cam.transform().set_position(Vector3(5, 0, 0));
  world.Step();
  // 60 degrees at 10 units on a 2 : 1 view: 4 tan(30) 10 wide, the sprite 4.
  const float width = 4 * std::tan(30.0f * engine::Mathf::Deg2Rad) * 10;
  EXPECT_NEAR(o.transform().localScale().x, width / 4, 1e-4f);
  EXPECT_NEAR((o.transform().position() - Vector3(5, 0, 10)).magnitude(), 0, 1e-4f);
  EXPECT_NEAR((o.transform().forward() - Vector3(0, 0, -1)).magnitude(), 0, 1e-4f) << "faces the camera";
}

// A drag area over two scroll views of 400 × 400 content in 200 × 200 clips.
struct TwoViews : ::testing::Test {
  engine::ui::testing::UIWorld ui;
  engine::ui::ScrollView* View(const char* name, engine::ui::ScrollView::Movement m) {
    auto& p = ui.AddPanel(ui.rootObject(), name, 1);
    p.clipping = engine::ui::Clipping::SoftClip;
    p.baseClipRegion = {0, 0, 200, 200};
    auto& v = p.gameObject().AddComponent<engine::ui::ScrollView>();
    v.movement = m;
    Tools::AddWidget<Widget>(p.gameObject(), std::string(name) + "_content").SetDimensions(400, 400);
    return &v;
  }
  // Members are initialised in declaration order, so `ui` has to stand above the views and the
  // area that are built in it.
  engine::ui::ScrollView* vertical = View("vertical", engine::ui::ScrollView::Movement::Vertical);
  engine::ui::ScrollView* horizontal = View("horizontal", engine::ui::ScrollView::Movement::Horizontal);
  TwoAxisDragScroll* area = &ui.Box(ui.rootObject(), "area", 0, 0, 300, 300, 10).gameObject().AddComponent<TwoAxisDragScroll>();
  TwoViews() { ui.world.Step(); }

  // Presses, moves and reports the chosen view before releasing.
  engine::ui::ScrollView* ChosenBy(engine::Vector2 pixels) {
    EXPECT_TRUE(engine::ui::testing::Press(ui.world, ui.rootObject(), "area"));
    const engine::Vector2 at = ui.Pixel(0, 0);
    // The drag is spread over five steps, so the area sees a growing movement as from a real
    // mouse, not one jump.
    for (int i = 1; i <= 5; ++i) {
      ui.input().SetMousePosition(at + pixels * (static_cast<float>(i) / 5));
      ui.world.Step();
    }
    // Read while the button is still down, because the release clears the choice.
    engine::ui::ScrollView* chosen = area->_currentScroll.get();
    engine::ui::testing::Release(ui.world);
    EXPECT_FALSE(area->_currentScroll) << "the choice ends with the press";
    return chosen;
  }
};

TEST_F(TwoViews, TheFirstClearMovementPicksTheView) {
  area->BindScrolls(vertical, horizontal);
  // The larger axis wins: 30 across against 10 up is horizontal. The next case is a tie, which
  // goes to the vertical view.
  EXPECT_EQ(ChosenBy({30, 10}), horizontal);
  EXPECT_EQ(ChosenBy({10, 10}), vertical);
  EXPECT_EQ(ChosenBy({0, -20}), vertical);
  area->BindScrolls(nullptr, horizontal);
  EXPECT_EQ(ChosenBy({0, -20}), horizontal) << "the only view takes every drag";
  area->BindScrolls(nullptr, nullptr);
  // Capturing starts after the earlier drags, so the error found below belongs to the drag without
  // views.
  engine::LogCapture log;
  EXPECT_EQ(ChosenBy({30, 0}), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Both scrolls is not setted to area"));
}

TEST(UIGroupScale, MovingToASiblingKeepsTheHoverScale) {
  engine::ui::testing::UIWorld ui;
  auto& row = Tools::AddChild(ui.rootObject(), "row");
  auto& a = ui.Box(row, "a", -100, 0, 80, 80).gameObject().AddComponent<UIGroupScale>();
  auto& b = ui.Box(row, "b", 0, 0, 80, 80).gameObject().AddComponent<UIGroupScale>();
  // Lies outside the row and gives the mouse a place that is not part of the group.
  ui.Box(ui.rootObject(), "elsewhere", 300, 0, 80, 80);
  ui.world.Step();
  auto scaleOf = [](UIGroupScale& s) { return s.transform().localScale().x; };

  ui.MouseTo(-100, 0);
  // Long enough for the scale tween to reach its end value; the later waits serve the same
  // purpose.
  ui.world.StepSeconds(0.3);
  EXPECT_NEAR(scaleOf(a), 1.1f, 1e-4f);
  ui.MouseTo(0, 0);
  ui.world.StepSeconds(0.3);
  EXPECT_NEAR(scaleOf(a), 1.1f, 1e-4f) << "a sibling is still the group";
  EXPECT_NEAR(scaleOf(b), 1.1f, 1e-4f);
  ui.MouseTo(300, 0);
  ui.world.StepSeconds(0.3);
  EXPECT_NEAR(scaleOf(a), 1.0f, 1e-4f) << "leaving the group ends the hover";
  EXPECT_NEAR(scaleOf(b), 1.0f, 1e-4f);

  // Pressing takes the hovered widget from 1.1 down to 1.05. Releasing with the mouse still over
  // it returns to the hover scale, not to 1.
  ui.MouseTo(0, 0);
  ui.input().PressMouseButton(0);
  ui.world.StepSeconds(0.3);
  EXPECT_NEAR(scaleOf(b), 1.05f, 1e-4f);
  ui.input().ReleaseMouseButton(0);
  ui.world.StepSeconds(0.3);
  EXPECT_NEAR(scaleOf(b), 1.1f, 1e-4f);
}

// Counts the relayed calls its object receives.
class Heard final : public engine::Behaviour {
 public:
  int clicks = 0;
  std::vector<bool> presses;
  void OnClick() { ++clicks; }
  void OnPress(bool p) { presses.push_back(p); }
  ENGINE_MESSAGES_INLINE(Heard, OnClick, OnPress)
};

TEST(BubleUp, RelaysOnceToEachAncestorUnlessEaten) {
  engine::ui::testing::UIWorld ui;
  auto& top = Tools::AddChild(ui.rootObject(), "top");
  auto& middle = Tools::AddChild(top, "middle");
  auto& button = ui.Box(middle, "button", 0, 0, 80, 80).gameObject();
  Heard* heard[3];
  BubleUp* relays[3];
  // Ordered from the innermost object outwards, so index 0 is the one clicked and 1 and 2 are its
  // ancestors.
  engine::SceneObject* objects[] = {&button, &middle, &top};
  for (int i = 0; i < 3; ++i) {
    relays[i] = &objects[i]->AddComponent<BubleUp>();
    heard[i] = &objects[i]->AddComponent<Heard>();
  }
  ui.world.Step();
  EXPECT_TRUE(ui.ClickObject("button"));
  EXPECT_EQ(heard[0]->clicks, 2) << "the click itself and its relay";
  EXPECT_EQ(heard[1]->clicks, 1);
  EXPECT_EQ(heard[2]->clicks, 1);
  // One press and one release arrive, in that order; a relay repeated at each level would give the
  // top more entries.
  EXPECT_EQ(heard[2]->presses, (std::vector<bool>{true, false}));
  // The relay in progress is cleared once the click is over.
  EXPECT_EQ(BubleUp::current, nullptr);

  // The button's own relay now stops the call, so both ancestors stay at the single click counted
  // before.
  relays[0]->eat = true;
  EXPECT_TRUE(ui.ClickObject("button"));
  EXPECT_EQ(heard[1]->clicks, 1);
  EXPECT_EQ(heard[2]->clicks, 1);
}

}  // namespace
}  // namespace vexel
