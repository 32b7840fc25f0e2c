/*
 * Tests the paged list, the rotator that turns its pages and the item tooltip in a simulated UI,
 * with clicks, drags and stepped time. Pages builds a list whose items are 100 units wide, so clip
 * offsets translate directly into page numbers. TooltipScene builds a tooltip together with an
 * icon that opens it and a box outside it. Its tests replace static text lists and hooks, which
 * the fixture puts back afterwards.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/DragScrollView.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UITesting.h"
#include "game/app/Localize.h"
#include "game/ui/frame/PageScrollList.h"
#include "game/ui/frame/UIRotator.h"
#include "game/ui/frame/UITooltipZenthar.h"

namespace vexel {
namespace {

using engine::ui::Tools;

// A paged panel of `count` 100 × 100 items whose clip shows `cols` columns.
struct Pages {
  engine::ui::testing::UIWorld ui;
  engine::ui::Panel* panel = nullptr;
  PagePanel* pp = nullptr;
  int pageRuns = 0;

  // Call it once, before any check: it builds the panel, its items and the two buttons, then lays
  // the items out.
  void Build(int count, int cols, int rows) {
    auto& o = Tools::AddChild(ui.rootObject(), "pages");
    // Inactive until the fields and buttons are set, so that Start finds left and right and can
    // connect their clicks.
    o.SetActive(false);
    panel = &o.AddComponent<engine::ui::Panel>();
    panel->clipping = engine::ui::Clipping::SoftClip;
    panel->clipSoftness = {0, 0};
    const float cw = 100.0f * static_cast<float>(cols);
    // The centre lies at half the width, which puts the left edge at 0. Page n then stands at a
    // clip offset of n × cw.
    panel->baseClipRegion = {cw / 2, -100, cw, 200};
    o.AddComponent<engine::ui::ScrollView>();
    pp = &o.AddComponent<PagePanel>();
    pp->cols = cols;
    pp->rows = rows;
    pp->w = pp->h = 100;
    for (int i = 0; i < count; ++i) {
      auto& item = ui.Box(o, "item" + std::to_string(i), 0, 0, 100, 100);
      item.gameObject().AddComponent<engine::ui::DragScrollView>();
    }
    auto button = [&](const char* name, float x) {
      return &ui.Box(ui.rootObject(), name, x, -250, 60, 60).gameObject().AddComponent<engine::ui::Button>();
    };
    pp->left = button("page_left", -400);
    pp->right = button("page_right", 400);
    // Counts the page turns made through the buttons; a drag or Rewind does not run onPage.
    pp->onPage = engine::ui::Callback("count", [this] { ++pageRuns; });
    o.SetActive(true);
    // One step lets Start run before the layout is asked for.
    ui.world.Step();
    pp->Reposition();
  }
  bool leftOn() { return pp->left->isEnabled(); }
  bool rightOn() { return pp->right->isEnabled(); }
};

TEST(PagePanel, LaysSevenItemsOnTwoPagesAndStepsByItsButtons) {
  Pages p;
  p.Build(7, 3, 2);
  // A page holds 3 × 2 = 6 items, so the seventh opens a second page.
  EXPECT_EQ(p.pp->numPages(), 2);
  auto& t6 = engine::ui::testing::FindByName(p.ui.rootObject(), "item6")->transform();
  // Its top-left corner at the first cell of the second page: (3 × 100, 0).
  EXPECT_EQ(t6.localPosition(), engine::Vector3(350, -50, 0));
  // Item 4 sits in column 1, row 1 of the first page: its corner is at (100, -100) and its centre
  // 50 further right and down.
  EXPECT_EQ(engine::ui::testing::FindByName(p.ui.rootObject(), "item4")->transform().localPosition(),
            engine::Vector3(150, -150, 0));
  EXPECT_FALSE(p.leftOn());
  EXPECT_TRUE(p.rightOn());

  EXPECT_TRUE(p.ui.ClickObject("page_right"));
  EXPECT_EQ(p.pageRuns, 1);
  // Time for the spring to settle; the page number changes at the click, but the offset only
  // arrives at 300, one clip width, afterwards.
  p.ui.world.StepSeconds(2);
  EXPECT_NEAR(p.panel->clipOffset.x, 300, 0.01f);
  EXPECT_EQ(p.pp->page, 1);
  EXPECT_TRUE(p.leftOn());
  EXPECT_FALSE(p.rightOn());
  // Called directly because the button is disabled here. The page read from the clip is already
  // mpages - 1, so it returns before onPage.
  p.pp->onRight();  // on the last page: nothing
  EXPECT_EQ(p.pageRuns, 1);
  EXPECT_EQ(p.pp->page, 1);

  EXPECT_TRUE(p.ui.ClickObject("page_left"));
  p.ui.world.StepSeconds(2);
  EXPECT_EQ(p.pp->page, 0);
  // One turn to the right and one to the left; the refused call on the last page added nothing.
  EXPECT_EQ(p.pageRuns, 2);
  EXPECT_NEAR(p.panel->clipOffset.x, 0, 0.01f);
}

TEST(PagePanel, OnePageDisablesBothButtons) {
  Pages p;
  // Three items fill only half of the six cells, so there is nowhere to turn to.
  p.Build(3, 3, 2);
  EXPECT_EQ(p.pp->numPages(), 1);
  EXPECT_FALSE(p.leftOn());
  EXPECT_FALSE(p.rightOn());
}

TEST(PagePanel, ADragSetsThePage) {
  Pages p;
  p.Build(6, 1, 1);
  EXPECT_EQ(p.pp->numPages(), 6);
  // Pages are 100 wide here, so a drag of 160 to the left is 1.6 pages, which rounds to page 2.
  EXPECT_TRUE(p.ui.DragObject("item0", {-160, 0}, 8));
  EXPECT_EQ(p.pp->page, 2) << "offset " << p.panel->clipOffset.x;
  EXPECT_TRUE(p.leftOn());
}

TEST(PageScrollList, WithoutAScrollViewOrClipWidthItHasOnePage) {
  engine::ui::testing::UIWorld ui;
  engine::LogCapture log;
  auto& o = Tools::AddChild(ui.rootObject(), "bare");
  auto& panel = o.AddComponent<engine::ui::Panel>();
  panel.clipping = engine::ui::Clipping::SoftClip;
  // The third number is the clip's width. At 0 no page size can be worked out, and the 800-wide
  // box must not lead to a division by it.
  panel.baseClipRegion = {0, 0, 0, 100};
  ui.Box(o, "wide", 0, 0, 800, 50);
  auto& list = o.AddComponent<PageScrollList>();
  ui.world.Step();
  EXPECT_TRUE(list._view);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no scroll view"));
  EXPECT_EQ(list.numPages(), 1);
  // Neither call may leave page 0: onRight sees the last page already, and onDragFinished falls
  // back to 0 without a width.
  list.onRight();
  list.onDragFinished();
  EXPECT_EQ(list.page, 0);
}

TEST(UIRotator, TurnsEveryDelayAndWaitsLongerAfterADrag) {
  Pages p;
  p.Build(3, 1, 1);
  auto& ro = Tools::AddChild(p.ui.rootObject(), "rotator");
  // Held inactive until page, delay and dots are set, so the rotator starts with its links in
  // place.
  ro.SetActive(false);
  auto& dots = Tools::AddChild(ro, "dots").AddComponent<engine::ui::Grid>();
  for (int i = 0; i < 4; ++i) Tools::AddWidget<engine::ui::Sprite>(dots.gameObject(), "dot" + std::to_string(i));
  auto& r = ro.AddComponent<UIRotator>();
  r.page = p.pp;
  r.delay = 1;
  r.dots = &dots;
  // The link goes both ways: the rotator turns the list, and the list tells it about button
  // updates and finished drags.
  p.pp->rotator = &r;
  ro.SetActive(true);
  p.ui.world.Step();
  ASSERT_EQ(r._sdots.size(), 4u);
  EXPECT_EQ(r._sdots[0]->color(), engine::Color(1, 0, 0, 1));
  EXPECT_FALSE(r._sdots[3]->gameObject().activeSelf()) << "only as many dots as pages";

  std::vector<int> pages;
  // Half a delay of offset keeps the samples away from the moments of turning, where a small
  // timing difference could change the result.
  p.ui.world.StepSeconds(0.5);  // sample between the turns
  for (int i = 0; i < 3; ++i) {
    p.ui.world.StepSeconds(1);
    pages.push_back(p.pp->page);
  }
  // Three pages, so the third turn wraps from page 2 back to 0.
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(r._sdots[0]->color(), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(r._sdots[2]->color(), engine::Color(1, 1, 1, 1));

  // Stop is what a finished drag calls. Without it the next turn would be due within the delay of
  // 1 s; now none has come after 1.5 s, and it comes by 2.1 s.
  r.Stop();
  p.ui.world.StepSeconds(1.5);
  EXPECT_EQ(p.pp->page, 0);
  p.ui.world.StepSeconds(0.6);
  EXPECT_EQ(p.pp->page, 1);
}

// The scene's tooltip with three value rows and a body to click on.
struct TooltipScene : ::testing::Test {
  engine::ui::testing::UIWorld ui;
  UITooltipZenthar* tip = nullptr;
  // The lists are static and the tests overwrite them, so they are kept here and put back by the
  // destructor. The order here and there must match.
  std::array<Localize::TextList, 6> saved{Localize::weaponNames, Localize::gameItemsNames, Localize::specItemsName,
                                          Localize::skinName,    Localize::bonusName,      Localize::clothesName};

  TooltipScene() {
    engine::Time::set_maximumDeltaTime(1000);
    auto& o = Tools::AddChild(ui.rootObject(), "tooltip");
    o.AddComponent<engine::ui::Panel>().set_depth(50);
    tip = &o.AddComponent<UITooltipZenthar>();
    tip->text = &Tools::AddWidget<engine::ui::Label>(o, "tooltip_name");
    tip->texture = &Tools::AddWidget<engine::ui::TextureWidget>(o, "tooltip_picture");
    tip->sprite = &Tools::AddWidget<engine::ui::Sprite>(o, "tooltip_sprite");
    for (int i = 0; i < 3; ++i) {
      auto& row = Tools::AddChild(o, "ttx_row" + std::to_string(i));
      tip->ttx.emplace_back(&Tools::AddWidget<engine::ui::Label>(row, "ttx" + std::to_string(i)));
    }
    // The body is a child of the tooltip and the next box is not; that is the difference the click
    // test relies on.
    ui.Box(o, "tooltip_body", 0, 0, 200, 100);
    ui.Box(ui.rootObject(), "outside", 350, 200, 80, 80);
    auto& icon = ui.Box(ui.rootObject(), "icon", -350, 200, 80, 80).gameObject().AddComponent<TooltipZenthar>();
    // Kind 1 with number 2 makes a click on the icon look up entry 2 of gameItemsNames.
    icon.TypeIthem = 1;
    icon.IdIthem = 2;
    // Lets the tooltip start, after which it is hidden, before the hooks and the record of missing
    // ones are cleared.
    ui.world.Step();
    UITooltipZenthar::links() = {};
    engine::Log::ClearMissingHooks();
  }
  ~TooltipScene() override {
    Localize::weaponNames = saved[0];
    Localize::gameItemsNames = saved[1];
    Localize::specItemsName = saved[2];
    Localize::skinName = saved[3];
    Localize::bonusName = saved[4];
    Localize::clothesName = saved[5];
    UITooltipZenthar::links() = {};
  }
  bool shown() { return tip->gameObject().activeSelf(); }
  bool rowShown(int i) { return engine::ui::testing::FindByName(ui.rootObject(), "ttx_row" + std::to_string(i))->activeSelf(); }
};

TEST_F(TooltipScene, ShowsTheNameOfEachItemKind) {
  EXPECT_EQ(UITooltipZenthar::TooltipZenthar, tip);
  EXPECT_FALSE(shown()) << "hidden from its start";
  // The position in this array is the kind number passed to Show, so the order matters.
  Localize::TextList* lists[] = {&Localize::weaponNames, &Localize::gameItemsNames, &Localize::specItemsName,
                                 &Localize::skinName,    &Localize::bonusName,      &Localize::clothesName};
  for (int kind = 0; kind < 6; ++kind) {
    *lists[kind] = std::vector<std::string>{"", "", "name" + std::to_string(kind)};
    tip->Show(kind, 2);
    EXPECT_TRUE(shown()) << kind;
    EXPECT_EQ(tip->text->text(), "name" + std::to_string(kind));
    EXPECT_EQ(tip->isWeapon, kind == 0);
    EXPECT_TRUE(tip->texture->gameObject().activeSelf());
    EXPECT_FALSE(tip->sprite->gameObject().activeSelf());
    // Hidden by hand first, so the refused calls that follow must leave it hidden; a tooltip still
    // open from the last Show would prove nothing.
    tip->gameObject().SetActive(false);
    tip->Show(kind, 1);  // an empty name
    EXPECT_FALSE(shown()) << kind;
    tip->Show(kind, 40);  // past the list
    EXPECT_FALSE(shown()) << kind;
  }
  // Kinds run from 0 to 5, so 6 has no list to look in.
  tip->Show(6, 2);
  EXPECT_FALSE(shown());
  tip->Show("", nullptr, false, 0);
  EXPECT_FALSE(shown());
}

TEST_F(TooltipScene, WeaponValuesFillTheRowsTheyHave) {
  Localize::weaponNames = std::vector<std::string>{"knife", "rifle"};
  tip->Show(0, 1);
  EXPECT_FALSE(rowShown(0)) << "no conversion installed: no values";
  EXPECT_FALSE(rowShown(2));
  // Showing a weapon without the conversion also records the hook's name as missing.
  const auto missing = engine::Log::MissingHooks();
  EXPECT_NE(std::find(missing.begin(), missing.end(), "UITooltipZenthar.weaponToScreen"), missing.end());

  // Turns the weapon's seven numbers into two values for three rows, so the last row has nothing
  // to show.
  UITooltipZenthar::links().weaponToScreen = [](const std::array<float, 7>&) { return std::vector<float>{1.5f, 20}; };
  tip->Show(0, 1);
  EXPECT_TRUE(rowShown(0));
  EXPECT_TRUE(rowShown(1));
  EXPECT_FALSE(rowShown(2)) << "more rows than values: the extra one is hidden";
  EXPECT_EQ(tip->ttx[0]->text(), "1.5");
  EXPECT_EQ(tip->ttx[1]->text(), "20");

  Localize::gameItemsNames = std::vector<std::string>{"grenade"};
  // The rows filled by the rifle must not stay visible under an item of another kind.
  tip->Show(1, 0);
  EXPECT_FALSE(rowShown(0)) << "not a weapon";
}

TEST_F(TooltipScene, FadesOutOnceItsCountdownReachesZero) {
  Localize::gameItemsNames = std::vector<std::string>{"grenade"};
  tip->TimeVisible = 0.5f;
  tip->Show(1, 0);
  // 0.5 and 0.25 are exact in binary, so the countdown reaches 0 without a rounding rest. At that
  // point the tooltip still shows; the frames after it fade it out.
  ui.world.StepFrames(2, 0.25f);  // the countdown lands on 0 exactly
  EXPECT_TRUE(shown());
  ui.world.StepFrames(2, 0.25f);
  EXPECT_FALSE(tip->isVisible);
  EXPECT_FALSE(shown());

  tip->TimeVisible = 3;
  tip->Show(1, 0);
  // Just before the 3 s are over it is still fully opaque; 0.4 s later, at 3.3 s, the fade has
  // finished as well.
  ui.world.StepSeconds(2.9);
  EXPECT_TRUE(shown());
  EXPECT_FLOAT_EQ(tip->panel->alpha(), 1);
  ui.world.StepSeconds(0.4);
  EXPECT_FALSE(shown());
}

TEST_F(TooltipScene, AClickOutsideFadesItAClickInsideKeepsIt) {
  Localize::gameItemsNames = std::vector<std::string>{"", "", "mine"};
  engine::LogCapture log;
  EXPECT_TRUE(ui.ClickObject("icon"));
  EXPECT_TRUE(log.Contains("Click tooltip."));
  EXPECT_TRUE(shown());
  EXPECT_EQ(tip->text->text(), "mine");
  ui.world.StepSeconds(0.3);  // faded in
  // The click inside comes after the fade-in, and the wait after it is longer than a fade-out
  // takes, so a fade started by mistake would be noticed.
  EXPECT_TRUE(ui.ClickObject("tooltip_body"));
  ui.world.StepSeconds(0.3);
  EXPECT_TRUE(shown());
  EXPECT_TRUE(tip->isVisible);

  EXPECT_TRUE(ui.ClickObject("outside"));
  // The flag drops at the click, while the object itself goes inactive only when the fade is done.
  EXPECT_FALSE(tip->isVisible);
  ui.world.StepSeconds(0.22);
  EXPECT_FALSE(shown());
}

}  // namespace
}  // namespace vexel
