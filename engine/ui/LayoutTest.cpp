/*
 * Checks the layout and scrolling components against positions worked out by hand, in a small UI
 * world built anew for each test. Changes are either applied directly, as with Reposition and
 * SetDragAmount, or take effect as the world is stepped, as with Start, deferred repositioning,
 * mouse input and springs. The grid and scroll tests share fixtures whose sizes the expected
 * numbers depend on, so changing a fixture means working those numbers out again.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/DragScrollView.h"
#include "engine/ui/Grid.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/SpringPosition.h"
#include "engine/ui/Table.h"
#include "engine/ui/UITesting.h"

namespace engine::ui {
namespace {

using testing::UIWorld;

void ExpectAt(const Transform& t, float x, float y) {
  // The object's name is added to the message, so a failure tells which cell is misplaced.
  EXPECT_NEAR(t.localPosition().x, x, 1e-3f) << t.gameObject().name();
  EXPECT_NEAR(t.localPosition().y, y, 1e-3f) << t.gameObject().name();
}

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid = &Tools::AddChild(ui.rootObject(), "grid").AddComponent<Grid>();
    grid->cellWidth = 100;
    grid->cellHeight = 50;
    grid->maxPerLine = 3;
    // Deliberately out of alphabetical order, so that sorted and unsorted layouts differ; cells[]
    // keeps this creation order.
    for (const char* name : {"g", "a", "f", "b", "e", "c", "d"}) {
      SceneObject& cell = Tools::AddChild(grid->gameObject(), name);
      cell.transform().set_localPosition(Vector3(0, 0, 7));
      cells.push_back(&cell.transform());
    }
  }
  UIWorld ui;
  Grid* grid = nullptr;
  std::vector<Transform*> cells;
};

TEST_F(GridTest, SevenCellsThreePerLine) {
  ui.world.Step();  // repositions at Start
  ExpectAt(*cells[0], 0, 0);
  ExpectAt(*cells[2], 200, 0);
  ExpectAt(*cells[3], 0, -50);
  ExpectAt(*cells[6], 0, -100);
  EXPECT_FLOAT_EQ(cells[6]->localPosition().z, 7);  // z is kept
  grid->arrangement = Grid::Arrangement::Vertical;
  grid->Reposition();
  // Places now run downwards: child 2 is at place 2, 2 × 50 down, and child 3 opens the second
  // column at x = 100.
  ExpectAt(*cells[2], 0, -100);
  ExpectAt(*cells[3], 100, 0);
}

TEST_F(GridTest, SortingOrdersAndHiddenCellsTakeNoPlace) {
  grid->sorting = Sorting::Alphabetic;
  cells[1]->gameObject().SetActive(false);  // "a"
  grid->Reposition();
  std::vector<std::string> order;
  for (Transform* t : grid->GetChildList()) order.push_back(t->gameObject().name());
  EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "d", "e", "f", "g"}));
  ExpectAt(*cells[3], 0, 0);     // b first
  ExpectAt(*cells[0], 200, -50);  // g sixth
  ExpectAt(*cells[1], 0, 0);     // the hidden one stays where it was

  grid->sorting = Sorting::Custom;  // value 4 is the custom sort
  EXPECT_EQ(static_cast<int>(grid->sorting), 4);
  grid->onCustomSort = [](Transform* a, Transform* b) { return SortByName(b, a); };  // reversed
  grid->Reposition();
  ExpectAt(*cells[0], 0, 0);  // g first now
  // Reversed, the lines are g f e and d c b, which puts b in the sixth place.
  ExpectAt(*cells[3], 200, -50);
}

TEST_F(GridTest, RepositionNowWaitsForUpdateAndPivotShiftsTheBlock) {
  ui.world.Step();
  int calls = 0;
  grid->onReposition = [&] { ++calls; };
  cells[0]->set_localPosition(Vector3(555, 0, 0));
  grid->set_repositionNow(true);
  // Setting the flag alone moves nothing; the cell returns only with the next step.
  ExpectAt(*cells[0], 555, 0);
  ui.world.Step();
  ExpectAt(*cells[0], 0, 0);
  EXPECT_EQ(calls, 1);
  grid->pivot = Pivot::Center;  // block 200 wide and 100 high around the origin
  grid->Reposition();
  ExpectAt(*cells[0], -100, 50);
  ExpectAt(*cells[6], -100, -50);
}

TEST(TableTest, VariableCellsWithPadding) {
  UIWorld ui;
  Table& table = Tools::AddChild(ui.rootObject(), "table").AddComponent<Table>();
  auto cell = [&](const char* name, int w, int h) -> Transform& {
    SceneObject& o = Tools::AddChild(table.gameObject(), name);
    Widget& wd = Tools::AddWidget<Widget>(o, "bg");
    // With this pivot the widget extends right and down from the cell's origin, so the cell's
    // position is its top left corner.
    wd.set_pivot(Pivot::TopLeft);
    wd.SetDimensions(w, h);
    return o.transform();
  };
  Transform& a = cell("a", 100, 30);
  Transform& b = cell("b", 50, 20);
  table.Reposition();
  ExpectAt(a, 0, 0);
  ExpectAt(b, 100, 0);
  table.padding = Vector2(5, 3);
  table.Reposition();
  ExpectAt(a, 5, -3);
  // Padding applies on both sides of a cell: 5 + 100 + 5 for the first column, then 5 more before
  // b makes 115.
  ExpectAt(b, 115, -3);

  // Two columns, a second row below the tallest of the first, centred cells.
  Transform& c = cell("c", 80, 10);
  table.columns = 2;
  table.padding = Vector2(0, 0);
  table.cellAlignment = Pivot::Center;
  table.Reposition();
  ExpectAt(b, 100, -5);      // 20 high in a 30-high row, 50 wide in a 50-wide column
  ExpectAt(c, 10, -30 - 0);  // 80 wide in the 100-wide column: 10 in from the left
  table.direction = Table::Direction::Up;
  table.cellAlignment = Pivot::TopLeft;
  table.Reposition();
  ExpectAt(a, 0, 30);  // the first row is at the bottom: its top at 30
  // The second row is 10 high and sits on the 30 of the first, so its top is at 40.
  ExpectAt(c, 0, 40);
}

class ScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel = &ui.AddPanel(ui.rootObject(), "list", 10);
    panel->clipping = Clipping::SoftClip;
    // Centre (0, 0) and size 200 × 100, so the visible area runs from y = 50 down to −50.
    panel->baseClipRegion = Vector4(0, 0, 200, 100);
    panel->clipSoftness = Vector2(0, 0);
    sv = &panel->gameObject().AddComponent<ScrollView>();
    sv->movement = ScrollView::Movement::Vertical;
    // Ten rows of 40 from y = 50 down: content 400 high.
    for (int i = 0; i < 10; ++i) {
      Widget& row = ui.Box(panel->gameObject(), "row" + std::to_string(i), 0, 30.0f - 40.0f * i, 200, 40);
      row.gameObject().AddComponent<DragScrollView>();
    }
    ui.world.Step();
  }
  // Height of the content's top above the centre of the clip area: 50 means the first row is flush
  // with the upper edge, more means scrolled down, less means pulled past the top.
  float Top() { return sv->bounds().max().y - panel->finalClipRegion().y; }
  UIWorld ui;
  Panel* panel = nullptr;
  ScrollView* sv = nullptr;
};

TEST_F(ScrollTest, MoveRelativeKeepsTheClipAreaOnScreen) {
  Vector3 before = panel->worldCorners()[0];
  sv->MoveRelative(Vector3(0, 30, 0));
  // The panel moves up by 30 while its clip offset moves down by 30; the two cancel, so the
  // visible window stays put and only the content travels.
  EXPECT_EQ(panel->clipOffset, Vector2(0, -30));
  EXPECT_NEAR(panel->transform().localPosition().y, 30, 1e-4f);
  Vector3 after = panel->worldCorners()[0];
  EXPECT_NEAR(after.y, before.y, 1e-5f);
  sv->ResetPosition();
  EXPECT_NEAR(Top(), 50, 1e-3f);  // the first row's top at the clip area's top
}

TEST_F(ScrollTest, DragAmountOneShowsTheLastRowAtTheBottom) {
  sv->SetDragAmount(0, 1, false);
  float bottom = sv->bounds().min().y - panel->finalClipRegion().y;
  // The lower edge of the clip area is half its height, 50, below its centre.
  EXPECT_NEAR(bottom, -50, 1e-3f);
  EXPECT_NEAR(sv->GetDragAmount().y, 1, 1e-4f);
  sv->SetDragAmount(0, 0.5f, false);
  EXPECT_NEAR(sv->GetDragAmount().y, 0.5f, 1e-4f);
}

TEST_F(ScrollTest, DragMovesWithinLimitsAndSpringsBackAfterRelease) {
  sv->ResetPosition();
  bool started = false, finished = false;
  sv->onDragStarted = [&] { started = true; };
  sv->onDragFinished = [&] { finished = true; };
  // Drag up by 100 on a row: the content follows.
  ui.MouseTo(0, 30);
  ui.input().PressMouseButton(0);
  ui.world.Step();
  for (int i = 1; i <= 4; ++i) {
    ui.MouseTo(0, 30.0f + 25.0f * i);
    ui.world.Step();
  }
  EXPECT_TRUE(started);
  EXPECT_TRUE(sv->isDragging());
  // Asks for more than 70 of the 100 units dragged, not for an exact match with the mouse.
  EXPECT_GT(-panel->clipOffset.y, 70.0f);
  ui.input().ReleaseMouseButton(0);
  ui.world.StepSeconds(2);
  EXPECT_TRUE(finished);
  float offset = -panel->clipOffset.y;
  EXPECT_GE(offset, 0.0f);
  // The furthest scroll is the content height less the visible height: 400 − 100 = 300.
  EXPECT_LE(offset, 300.0f);  // never past the last row

  // Dragging down past the top: after the release it springs back to the top.
  ui.MouseTo(0, 0);
  ui.input().PressMouseButton(0);
  ui.world.Step();
  // The offset is at most 300 here, so a pull of 400 is long enough to pass the top from wherever
  // the content came to rest.
  for (int i = 1; i <= 10; ++i) {
    ui.MouseTo(0, -40.0f * i);
    ui.world.Step();
  }
  EXPECT_LT(Top(), 50.0f - 1.0f);  // pulled past the edge while held
  ui.input().ReleaseMouseButton(0);
  ui.world.StepSeconds(3);
  EXPECT_NEAR(Top(), 50, 0.01f);
  EXPECT_FALSE(sv->isDragging());
}

TEST_F(ScrollTest, HardLimitWithoutSpringAndWheel) {
  sv->ResetPosition();
  sv->dragEffect = ScrollView::DragEffect::None;
  ui.MouseTo(0, 0);
  ui.input().PressMouseButton(0);
  ui.world.Step();
  ui.MouseTo(0, -60);  // down: the content would leave the top
  ui.world.Step();
  // Without a drag effect the limit already holds while the button is down, so the 60 units
  // downwards have no effect.
  EXPECT_NEAR(Top(), 50, 0.01f);
  ui.input().ReleaseMouseButton(0);
  ui.world.Step();
  ui.MouseTo(0, 0);  // the wheel reaches the row under the mouse, inside the clip area
  ui.world.Step();
  ui.input().ScrollMouse({0, -1});  // wheel down shows what lies below
  ui.world.Step();
  // One wheel step moves the content by 25, from 50 to 75.
  EXPECT_NEAR(Top(), 75, 0.01f);
  // At 25 a step this asks for 500 with only 275 left, so the view must stop at its end.
  ui.input().ScrollMouse({0, -20});
  ui.world.Step();
  EXPECT_NEAR(sv->GetDragAmount().y, 1, 1e-4f);
}

TEST_F(ScrollTest, ScrollBarFollowsTheContentBothWays) {
  Widget& track = ui.Box(ui.rootObject(), "track", 150, 0, 20, 100, 1);
  Widget& handle = Tools::AddWidget<Widget>(track.gameObject(), "handle");
  ScrollBar& bar = track.gameObject().AddComponent<ScrollBar>();
  bar.backgroundWidget = &track;
  bar.foregroundWidget = &handle;
  bar.fillDirection = ProgressBar::FillDirection::TopToBottom;
  sv->verticalScrollBar = &bar;
  // Called by hand because the view already started during SetUp's step, before it had a bar.
  sv->Start();
  sv->ResetPosition();
  // The visible share of the content: 100 / 400.
  EXPECT_NEAR(bar.barSize(), 0.25f, 1e-4f);
  EXPECT_NEAR(bar.value(), 0, 1e-4f);
  sv->SetDragAmount(0, 1, true);
  EXPECT_NEAR(bar.value(), 1, 1e-4f);
  bar.set_value(0.5f);
  EXPECT_NEAR(sv->GetDragAmount().y, 0.5f, 1e-4f);
}

TEST(Springs, PanelSpringArrivesAndFinishesOnce) {
  UIWorld ui;
  Panel& p = ui.AddPanel(ui.rootObject(), "p", 1);
  p.clipping = Clipping::SoftClip;
  int finished = 0;
  SpringPanel& sp = SpringPanel::Begin(p.gameObject(), Vector3(0, 100, 0), 6);
  sp.onFinished = [&] { ++finished; };
  Time::set_timeScale(0);  // springs run on the real-time clock
  // A short step first, to catch the panel on its way and show that it does not jump to the
  // target.
  ui.world.StepSeconds(0.1);
  EXPECT_GT(p.transform().localPosition().y, 0.0f);
  EXPECT_LT(p.transform().localPosition().y, 100.0f);
  ui.world.StepSeconds(5);
  // The time scale is global and would carry over into later tests. The EXPECT checks before it do
  // not end the test when they fail, so this line is still reached.
  Time::set_timeScale(1);
  // Compared exactly: the spring has to finish on the target itself, not merely close to it.
  EXPECT_EQ(p.transform().localPosition(), Vector3(0, 100, 0));
  EXPECT_EQ(p.clipOffset, Vector2(0, -100));
  EXPECT_FALSE(sp.enabled());
  EXPECT_EQ(finished, 1);

  SceneObject& item = Tools::AddChild(ui.rootObject(), "item");
  SpringPosition& s = SpringPosition::Begin(item, Vector3(10, 0, 0), 13);
  ui.world.StepSeconds(3);
  EXPECT_EQ(item.transform().localPosition(), Vector3(10, 0, 0));
  EXPECT_FALSE(s.enabled());
}

TEST(Springs, ConstrainTargetToBounds) {
  UIWorld ui;
  Panel& p = ui.AddPanel(ui.rootObject(), "p", 1);
  p.clipping = Clipping::SoftClip;
  p.baseClipRegion = Vector4(0, 0, 100, 100);
  p.clipSoftness = Vector2(0, 0);
  Widget& w = Tools::AddWidget<Widget>(p.gameObject(), "w");
  w.SetDimensions(20, 20);
  w.transform().set_localPosition(Vector3(70, 0, 0));
  EXPECT_TRUE(p.ConstrainTargetToBounds(w.transform(), true));
  // At 70 the 20-wide widget spans 60 to 80 while the area ends at 50; moving its centre to 40
  // brings the right edge to 50.
  EXPECT_NEAR(w.transform().localPosition().x, 40, 1e-3f);
  // Already inside, so nothing is moved and the call reports false.
  EXPECT_FALSE(p.ConstrainTargetToBounds(w.transform(), true));
  w.transform().set_localPosition(Vector3(-70, 0, 0));
  EXPECT_TRUE(p.ConstrainTargetToBounds(w.transform(), false));  // with a spring
  ui.world.StepSeconds(2);
  // The mirror case on the left edge, read only after the spring has had time to settle.
  EXPECT_NEAR(w.transform().localPosition().x, -40, 1e-3f);
}

}  // namespace
}  // namespace engine::ui
