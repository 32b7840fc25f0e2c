/*
 * Drives a small UI world through scripted input and checks three things: how the root sizes
 * itself to the screen, which object a screen position hits, and which events reach an object in
 * what order. The hit tests call Raycast directly after changing the scene. The event tests queue
 * mouse, touch or key input, call world.Step() to have it turned into events, and compare the text
 * log of a recorder on the target. Input set between two steps belongs to the same frame, so where
 * the steps stand is part of each test.
 */
#include "engine/ui/EventCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/ui/EventListener.h"
#include "engine/ui/UITesting.h"

namespace engine::ui {
namespace {

using testing::EventRecorder;
using testing::UIWorld;
using Log = std::vector<std::string>;

// The expected sizes follow from keeping at least 1000x600 units visible. A screen wider than 5:3
// gets height 600 and a width by aspect: 1920/1080 * 600 = 1067. A narrower one gets width 1000
// and a height by aspect: 1000 * 768/1024 = 750. 1000x600 is the boundary, where both agree.
TEST(Root, ActiveHeightFollowsTheGameVirtualSize) {
  struct Case {
    int w, h, activeWidth, activeHeight;
  } cases[] = {{1920, 1080, 1067, 600}, {1280, 720, 1067, 600}, {1024, 768, 1000, 750}, {800, 600, 1000, 750},
               {2400, 1080, 1333, 600}, {2340, 1080, 1300, 600}, {1000, 600, 1000, 600}};
  for (const Case& c : cases) {
    UIWorld ui(c.w, c.h);
    EXPECT_EQ(ui.root->activeHeight(), c.activeHeight) << c.w << "x" << c.h;
    EXPECT_EQ(ui.root->activeWidth(), c.activeWidth) << c.w << "x" << c.h;
    // The camera sees 2 world units from bottom to top, so at this scale activeHeight UI units
    // fill the screen exactly.
    EXPECT_FLOAT_EQ(ui.root->transform().localScale().x, 2.0f / static_cast<float>(c.activeHeight));
    // UI units per screen pixel: 600/1080, about 0.56, on a 1920x1080 screen.
    EXPECT_FLOAT_EQ(ui.root->pixelSizeAdjustment(), static_cast<float>(c.activeHeight) / static_cast<float>(c.h));
  }
}

TEST(Root, ScreenResizeRecomputesBeforeTheEvent) {
  UIWorld ui(1920, 1080);
  int calls = 0, seenHeight = 0;
  Root* root = ui.root;
  EventCamera::onScreenResize().Add([&] {
    ++calls;
    // Read inside the handler, because a check after the step could not tell whether the root was
    // resized before or after the event.
    seenHeight = root->activeHeight();
  });
  ui.world.Step();
  EXPECT_EQ(calls, 0);
  ui.input().SetScreenSize(1024, 768);
  ui.world.Step();
  ui.world.Step();
  // Two frames ran after the change but only the first may report it.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenHeight, 750);
  EXPECT_EQ(Root::Find(Tools::AddChild(ui.rootObject(), "child")), root);
}

class HitTest : public ::testing::Test {
 protected:
  UIWorld ui;
};

TEST_F(HitTest, HigherPanelDepthWinsOverWidgetDepth) {
  Panel& low = ui.AddPanel(ui.rootObject(), "low", 1010);
  Panel& high = ui.AddPanel(ui.rootObject(), "high", 1000);
  ui.Box(low.gameObject(), "a", 0, 0, 100, 100, 50);
  ui.Box(high.gameObject(), "b", 0, 0, 100, 100, 1);
  EXPECT_EQ(EventCamera::Raycast(ui.Pixel(0, 0))->name(), "a");
  // The deciding case: b has widget depth 1 against 50 for a, yet wins as soon as its panel is one
  // above a's.
  high.set_depth(1011);
  EXPECT_EQ(EventCamera::Raycast(ui.Pixel(0, 0))->name(), "b");
}

TEST_F(HitTest, WidgetDepthOrdersWithinAPanel) {
  ui.Box(ui.rootObject(), "five", 0, 0, 100, 100, 5);
  ui.Box(ui.rootObject(), "three", 0, 0, 100, 100, 3);
  EXPECT_EQ(EventCamera::Raycast(ui.Pixel(10, 10))->name(), "five");
  EXPECT_EQ(EventCamera::Raycast(ui.Pixel(60, 0)), nullptr);  // outside both
}

// Each way of hiding the front box is undone before the next is tried, so every "back" result has
// a single cause. Keep the pairs together when adding a case.
TEST_F(HitTest, HiddenTransparentDisabledAndClippedPassThrough) {
  ui.Box(ui.rootObject(), "back", 0, 0, 400, 400, 0);
  Widget& front = ui.Box(ui.rootObject(), "front", 0, 0, 100, 100, 9);
  ASSERT_EQ(EventCamera::Raycast(ui.Pixel(0, 0))->name(), "front");

  front.set_alpha(0);
  EXPECT_EQ(EventCamera::Raycast(ui.Pixel(0, 0))->name(), "back");
  front.set_alpha(1);
  front.gameObject().GetComponent<BoxCollider>()->set_enabled(false);
  EXPECT_EQ(EventCamera::Raycast(ui.Pixel(0, 0))->name(), "back");
  front.gameObject().GetComponent<BoxCollider>()->set_enabled(true);
  front.set_enabled(false);
  EXPECT_EQ(EventCamera::Raycast(ui.Pixel(0, 0))->name(), "back");
  front.set_enabled(true);
  front.gameObject().SetActive(false);
  EXPECT_EQ(EventCamera::Raycast(ui.Pixel(0, 0))->name(), "back");
  front.gameObject().SetActive(true);

  // A row scrolled out of its clipping panel is not clickable.
  Panel& list = ui.AddPanel(ui.rootObject(), "list", 5);
  list.clipping = Clipping::SoftClip;
  // The region is 100 high around y 0, so it shows -50 to 50, while the row spans 60 to 100.
  // Moving it by 60 shows 10 to 110 and brings the row in. The front box ends at y 50 and plays no
  // part here.
  list.baseClipRegion = Vector4(0, 0, 200, 100);
  ui.Box(list.gameObject(), "row", 0, 80, 200, 40, 0);
  EXPECT_EQ(EventCamera::Raycast(ui.Pixel(0, 80))->name(), "back");
  list.clipOffset = Vector2(0, 60);
  EXPECT_EQ(EventCamera::Raycast(ui.Pixel(0, 80))->name(), "row");
}

TEST_F(HitTest, ColliderRaycastAndPanelLookups) {
  Panel& dialog = ui.AddPanel(ui.rootObject(), "dialog", 10);
  Widget& w = ui.Box(dialog.gameObject(), "w", 100, 0, 100, 100);
  BoxCollider& box = *w.gameObject().GetComponent<BoxCollider>();
  EventCamera* cam = EventCamera::first();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(Tools::FindCameraForLayer(w.gameObject().layer()), cam);
  auto hit = box.Raycast(cam->ScreenPointToRay(ui.Pixel(120, 10)), 1000);
  ASSERT_TRUE(hit.has_value());
  // The box is centred on (100, 0), so a hit at (120, 10) lies at (20, 10) in its own space.
  Vector3 local = w.transform().InverseTransformPoint(*hit);
  EXPECT_NEAR(local.x, 20, 1e-3f);
  EXPECT_NEAR(local.y, 10, 1e-3f);
  EXPECT_FALSE(box.Raycast(cam->ScreenPointToRay(ui.Pixel(0, 0)), 1000).has_value());
  EXPECT_FALSE(box.Raycast(cam->ScreenPointToRay(ui.Pixel(120, 10)), 5).has_value());  // too short
  EXPECT_EQ(Panel::Find(w.transform()), &dialog);
  // Find stops at the nearest panel, the dialog, while FindRoot goes on to the outermost one.
  EXPECT_EQ(Panel::FindRoot(w.transform()), ui.rootObject().GetComponent<Panel>());
  Vector3 screen = cam->WorldToScreenPoint(w.transform().position());
  EXPECT_NEAR(screen.x, ui.Pixel(100, 0).x, 1e-2f);
  EXPECT_NEAR(cam->WorldToViewportPoint(w.transform().position()).y, 0.5f, 1e-4f);
}

TEST_F(HitTest, FadedPanelHidesItsWidgets) {
  Panel& p = ui.AddPanel(ui.rootObject(), "dialog", 10);
  ui.Box(ui.rootObject(), "back", 0, 0, 400, 400, 0);
  ui.Box(p.gameObject(), "ok", 0, 0, 100, 100, 0);
  EXPECT_EQ(EventCamera::Raycast(ui.Pixel(0, 0))->name(), "ok");
  // The widget's own alpha is left alone; fading the panel is enough to let the pointer through.
  p.set_alpha(0);
  EXPECT_EQ(EventCamera::Raycast(ui.Pixel(0, 0))->name(), "back");
}

// The pointer resting on one spot is hit-tested every frame: the hit box
// answers for where it is now, whatever moved above it since the last test.
TEST_F(HitTest, ARestingPointerFollowsEveryMoveOfTheBox) {
  SceneObject& holder = Tools::AddChild(ui.rootObject(), "holder");
  Widget& w = ui.Box(holder, "w", 0, 0, 100, 20, 1);
  BoxCollider& box = *w.gameObject().GetComponent<BoxCollider>();
  const Vector2 pixel = ui.Pixel(30, 0);  // inside the wide box, outside it turned upright
  // The moves run in this order and build on each other. Shrinking the holder to a tenth leaves
  // the box 10 units wide, so the pixel at 30 falls outside; scaling the box by 10 makes it 100
  // wide again and brings the pixel back in.
  const std::vector<std::pair<const char*, std::function<void()>>> moves = {
      {"the holder moves away", [&] { holder.transform().set_localPosition(Vector3(500, 0, 0)); }},
      {"and back", [&] { holder.transform().set_localPosition(Vector3::zero); }},
      {"the holder shrinks", [&] { holder.transform().set_localScale(Vector3(0.1f, 0.1f, 1)); }},
      {"the box grows", [&] { w.transform().set_localScale(Vector3(10, 10, 1)); }},
      {"the root turns", [&] { ui.rootObject().transform().set_localEulerAngles(Vector3(0, 0, 90)); }},
      {"the centre moves", [&] { box.center = Vector3(200, 0, 0); }},
      {"and back", [&] { box.center = Vector3::zero; }},
  };
  for (const auto& [what, move] : moves) {
    move();
    const Vector3 point = EventCamera::first()->ScreenToWorldPoint(pixel);
    // The expected answer is worked out afresh from the transforms after each move, so a box that
    // still answered for an earlier position would disagree with it.
    const Vector3 local = w.transform().InverseTransformPoint(point);
    const bool inside = std::abs(local.x - box.center.x) <= box.size.x * 0.5f &&
                        std::abs(local.y - box.center.y) <= box.size.y * 0.5f;
    EXPECT_EQ(box.Contains2D(point), inside) << what;
    SceneObject* hit = EventCamera::Raycast(pixel);
    EXPECT_EQ(hit == &w.gameObject(), inside) << what;
  }
}

class Events : public ::testing::Test {
 protected:
  // The recorder writes each event as "name.Event(argument)". With two recorded objects, each log
  // holds its own object's events only.
  EventRecorder& Recorded(Widget& w) { return w.gameObject().AddComponent<EventRecorder>(); }
  UIWorld ui;
};

TEST_F(Events, PressDragReleaseHasNoClick) {
  Widget& a = ui.Box(ui.rootObject(), "a", 0, 0, 300, 300);
  EventRecorder& rec = Recorded(a);
  ui.MouseTo(0, 0);
  ui.input().PressMouseButton(0);
  ui.world.Step();
  // The first move of 10 units already passes the drag threshold, so it gives both OnDragStart and
  // the first of three OnDrag events. The pointer never leaves the 300 unit box, so the missing
  // click is due to the drag and not to a release elsewhere.
  for (int i = 1; i <= 3; ++i) {
    ui.MouseTo(10.0f * static_cast<float>(i), 0);
    ui.world.Step();
  }
  ui.input().ReleaseMouseButton(0);
  ui.world.Step();
  Log expected{"a.OnHover(true)", "a.OnPress(true)", "a.OnSelect(true)", "a.OnDragStart", "a.OnDrag",
               "a.OnDrag", "a.OnDrag", "a.OnDragOut", "a.OnDragEnd", "a.OnPress(false)"};
  // OnSelect comes between the press handlers: drop it from the order check.
  Log got = *rec.log;
  std::erase(got, "a.OnSelect(true)");
  std::erase(expected, "a.OnSelect(true)");
  EXPECT_EQ(got, expected);
}

TEST_F(Events, TapClicksAfterReleaseAndGlobalClickRunsFirst) {
  Widget& a = ui.Box(ui.rootObject(), "a", 0, 0, 100, 100);
  EventRecorder& rec = Recorded(a);
  EventCamera::onClick().Add([&](SceneObject* o) { rec.log->push_back("global.onClick(" + o->name() + ")"); });
  EventCamera::onPress().Add([&](SceneObject* o, bool down) {
    rec.log->push_back(std::string("global.onPress(") + (o ? o->name() : "none") + (down ? ",true)" : ",false)"));
  });
  ui.MouseTo(0, 0);
  // Lets the hover happen first, so that clearing the log leaves the press and click events alone
  // to compare.
  ui.world.Step();
  rec.log->clear();
  ui.input().PressMouseButton(0);
  ui.world.Step();
  ui.MouseTo(3, 0);  // below the click threshold
  ui.world.Step();
  ui.input().ReleaseMouseButton(0);
  ui.world.Step();
  // The order is exact: the global press listener runs first, then the selection moves, then the
  // object gets its own press. The click comes only after both release notices.
  Log expected{"global.onPress(a,true)", "a.OnSelect(true)", "a.OnPress(true)", "global.onPress(a,false)",
               "a.OnPress(false)", "global.onClick(a)", "a.OnClick"};
  EXPECT_EQ(*rec.log, expected);

  rec.log->clear();
  ui.input().PressMouseButton(0);
  ui.world.Step();
  ui.input().ReleaseMouseButton(0);
  // 0.1 seconds is well inside the default doubleClickTime of 0.25.
  ui.world.Step(0.1f);  // second click within the double-click time
  EXPECT_NE(std::find(rec.log->begin(), rec.log->end(), "a.OnDoubleClick"), rec.log->end());

  ui.MouseTo(300, 0);  // empty space: global press with no object
  ui.input().PressMouseButton(0);
  ui.world.Step();
  EXPECT_NE(std::find(rec.log->begin(), rec.log->end(), "global.onPress(none,true)"), rec.log->end());
  // A press on empty space also drops the selection that the earlier taps gave to a.
  EXPECT_EQ(EventCamera::selectedObject(), nullptr);
}

TEST_F(Events, ReleaseOverAnotherObjectIsNoClick) {
  Widget& a = ui.Box(ui.rootObject(), "a", -100, 0, 100, 100);
  Widget& b = ui.Box(ui.rootObject(), "b", 100, 0, 100, 100);
  EventRecorder& ra = Recorded(a);
  EventRecorder& rb = Recorded(b);
  ui.MouseTo(-100, 0);
  ui.input().PressMouseButton(0);
  ui.world.Step();
  ui.MouseTo(100, 0);
  ui.world.Step();
  ui.input().ReleaseMouseButton(0);
  ui.world.Step();
  // Gives the hover a further frame to move to b once the button is up, which the last check
  // counts.
  ui.world.Step();
  EXPECT_EQ(std::count(ra.log->begin(), ra.log->end(), "a.OnClick"), 0);
  // The drag passes over b; b never got a press; hover stays on a while held.
  EXPECT_NE(std::find(rb.log->begin(), rb.log->end(), "b.OnDragOver"), rb.log->end());
  EXPECT_EQ(std::count(rb.log->begin(), rb.log->end(), "b.OnPress(true)"), 0);
  EXPECT_EQ(std::count(rb.log->begin(), rb.log->end(), "b.OnHover(true)"), 1);  // after the release
}

TEST_F(Events, GlobalHandlersMayRemoveThemselves) {
  ui.Box(ui.rootObject(), "a", 0, 0, 100, 100);
  int calls = 0, id = 0;
  // The lambda captures id by reference because Add returns it only after the lambda is made. The
  // handler then removes itself while the delegate is calling it, and the second click must not
  // reach it.
  id = EventCamera::onClick().Add([&](SceneObject*) {
    ++calls;
    EventCamera::onClick().Remove(id);
  });
  ui.Click(0, 0);
  ui.Click(0, 0);
  EXPECT_EQ(calls, 1);
}

TEST_F(Events, FingersAreIndependent) {
  Widget& a = ui.Box(ui.rootObject(), "a", -200, 0, 100, 100);
  Widget& b = ui.Box(ui.rootObject(), "b", 200, 0, 100, 100);
  EventRecorder& ra = Recorded(a);
  EventRecorder& rb = Recorded(b);
  ui.input().BeginTouch(0, ui.Pixel(-200, 0));
  ui.world.Step();
  ui.input().BeginTouch(1, ui.Pixel(200, 0));
  ui.world.Step();
  ui.input().EndTouch(1);
  ui.world.Step();
  // a keeps its press while finger 1 taps b (b's press only moves the selection).
  EXPECT_EQ(*ra.log, (Log{"a.OnSelect(true)", "a.OnPress(true)", "a.OnSelect(false)"}));
  EXPECT_EQ(ra.touchIds[1], 0);
  EXPECT_EQ(*rb.log, (Log{"b.OnSelect(true)", "b.OnPress(true)", "b.OnPress(false)", "b.OnClick"}));
  for (int id : rb.touchIds) EXPECT_EQ(id, 1);
  // Finger 0 still holds a: its drag goes to a.
  ui.input().MoveTouch(0, ui.Pixel(-100, 0));
  ui.world.Step();
  // At -100 the finger has left a, whose box spans -250 to -150; the drag still goes to the object
  // the press began on.
  EXPECT_EQ(ra.log->back(), "a.OnDrag");
  EXPECT_EQ(EventCamera::currentTouch(), nullptr);  // restored after the handlers
}

TEST_F(Events, ScrollKeysAndIgnoringInput) {
  Widget& a = ui.Box(ui.rootObject(), "a", 0, 0, 100, 100);
  EventRecorder& rec = Recorded(a);
  // Leaves a both under the mouse and selected: the scroll goes to the hovered object and the key
  // to the selected one.
  ui.Click(0, 0);
  rec.log->clear();
  ui.input().ScrollMouse({0, 2});
  ui.input().PressKey(KeyCode::DownArrow);
  ui.world.Step();
  EXPECT_EQ(*rec.log, (Log{"a.OnScroll(2)", "a.OnKey(274)"}));
  // The key press switches the scheme, and under it a counts as highlighted through being
  // selected.
  EXPECT_EQ(EventCamera::currentScheme(), ControlScheme::Controller);
  EXPECT_TRUE(EventCamera::IsHighlighted(&a.gameObject()));

  rec.log->clear();
  EventCamera::set_ignoreAllEvents(true);
  ui.input().ReleaseKey(KeyCode::DownArrow);
  ui.Click(0, 0);
  EXPECT_TRUE(rec.log->empty());
  // While events are ignored this is false even though the mouse rests on a.
  EXPECT_FALSE(EventCamera::isOverUI());
}

TEST_F(Events, TooltipAfterRestingAndHiddenOnMove) {
  Widget& a = ui.Box(ui.rootObject(), "a", 0, 0, 100, 100);
  EventRecorder& rec = Recorded(a);
  ui.MouseTo(0, 0);
  ui.world.Step();
  // The default tooltipDelay is 1 second: 0.9 falls short of it and the further 0.2 passes it.
  ui.world.StepSeconds(0.9);
  EXPECT_EQ(std::count(rec.log->begin(), rec.log->end(), "a.OnTooltip(true)"), 0);
  ui.world.StepSeconds(0.2);
  EXPECT_EQ(std::count(rec.log->begin(), rec.log->end(), "a.OnTooltip(true)"), 1);
  ui.MouseTo(5, 0);
  ui.world.Step();
  EXPECT_EQ(rec.log->back(), "a.OnTooltip(false)");
  // The move of 5 units stays within a, so the tooltip closes because of the movement and not
  // because the pointer left.
  EXPECT_TRUE(EventCamera::isOverUI());
}

TEST_F(Events, ListenerFansOutWithParameter) {
  Widget& a = ui.Box(ui.rootObject(), "a", 0, 0, 100, 100);
  EventListener& l = EventListener::Get(a.gameObject());
  EXPECT_EQ(&EventListener::Get(a.gameObject()), &l);
  l.parameter = Value("entry 3");
  std::vector<std::string> seen;
  l.onClick.Add([&](SceneObject*) { seen.push_back("first"); });
  // Set discards the handler added above, so "first" must not appear in the result. `current` is
  // read here because it points to this listener only while its handlers run.
  l.onClick.Set([&](SceneObject* o) { seen.push_back(o->name() + ":" + *EventListener::current->parameter.AsString()); });
  l.onPress.Add([&](SceneObject*, bool down) { seen.push_back(down ? "down" : "up"); });
  ui.Click(0, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "a:entry 3"}));
}

}  // namespace
}  // namespace engine::ui
