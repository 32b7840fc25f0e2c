/*
 * Runs small GUIs inside a real World, feeds them injected input and checks both the callers'
 * variables and the draw commands GuiSystem recorded. Input is only queued when a test injects it,
 * so nothing reacts until the next world.Step(). Each test draws through a lambda given to Add,
 * and positions are written with the origin at the top left. The later tests cover the layout on
 * top of the plain controls, touch input and wrong use of the API.
 */
#include "engine/imgui/GUI.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/imgui/GUILayout.h"
#include "engine/imgui/GuiSystem.h"
#include "engine/input/Input.h"

namespace engine::imgui {
namespace {

// Lets a test write its OnGUI as a lambda. The check matters because the component exists before
// Add has assigned `draw`.
class Drawer final : public GuiBehaviour {
 public:
  std::function<void()> draw;
  void OnGUI() override {
    if (draw) draw();
  }
};

class Gui : public ::testing::Test {
 protected:
  Gui() { in.SetScreenSize(800, 600); }
  // The lambda usually captures the test's locals by reference, so they must outlive the last
  // Step.
  Drawer& Add(std::function<void()> draw) {
    Drawer& d = world.Spawn("gui").AddComponent<Drawer>();
    d.draw = std::move(draw);
    return d;
  }
  // A point in screen pixels with the origin at the top left, as the GUI counts.
  void MouseAt(float x, float y) { in.SetMousePosition({x, 600 - y}); }
  // Press and release get a step each, so OnGUI runs once with the button held and once with the
  // release.
  void Click(float x, float y) {
    MouseAt(x, y);
    in.PressMouseButton(0);
    world.Step();
    in.ReleaseMouseButton(0);
    world.Step();
  }
  const std::vector<DrawCommand>& commands() { return GuiSystem::Get().commands(); }

  engine::testing::World world;
  // Input::System() goes through World::Get(), so `world` must be declared, and with that
  // constructed, before this reference.
  InputSystem& in = engine::Input::System();
};

TEST_F(Gui, ButtonClicksOnReleaseOverIt) {
  int clicks = 0;
  Add([&] {
    if (GUI::Button(Rect(10, 10, 100, 40), "OK")) ++clicks;
  });
  MouseAt(50, 30);
  world.Step();
  const DrawCommand* ok = GuiSystem::Get().Find("OK");
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->hover);
  EXPECT_EQ(ok->kind, DrawCommand::Kind::Button);
  in.PressMouseButton(0);
  world.Step();
  // Looked up again after each step, because the commands of the frame before are replaced and
  // `ok` may no longer point at a live one.
  EXPECT_TRUE(GuiSystem::Get().Find("OK")->active);
  EXPECT_EQ(clicks, 0);
  in.ReleaseMouseButton(0);
  world.Step();
  EXPECT_EQ(clicks, 1);

  // Pressed on the button, released outside: no click.
  in.PressMouseButton(0);
  world.Step();
  // The move and the release are applied in the same step, in that order, so the pointer is
  // already outside when the button goes up.
  MouseAt(300, 300);
  in.ReleaseMouseButton(0);
  world.Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(Gui, DisabledControlsDoNotReact) {
  int clicks = 0;
  bool on = false;
  Add([&] {
    GUI::set_enabled(false);
    if (GUI::Button(Rect(0, 0, 100, 40), "Stop")) ++clicks;
    on = GUI::Toggle(Rect(0, 50, 100, 20), on, "Collapse");
  });
  Click(10, 10);
  Click(10, 55);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(on);
  EXPECT_FALSE(GuiSystem::Get().Find("Stop")->enabled);
}

TEST_F(Gui, LowerDepthDrawsOnTopAndTakesTheClick) {
  int back = 0, front = 0;
  Add([&] {
    GUI::set_depth(0);
    if (GUI::Button(Rect(0, 0, 200, 200), "back")) ++back;
  });
  Add([&] {
    GUI::set_depth(-6);
    GUI::Box(Rect(0, 0, 800, 600), "");
    if (GUI::Button(Rect(50, 50, 100, 100), "front")) ++front;
  });
  world.Step();  // depths become known
  // This point lies in both buttons (0 to 200 and 50 to 150), so only depth decides which one gets
  // the click.
  Click(100, 100);
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);
  Click(20, 20);  // the full-screen box does not take clicks
  EXPECT_EQ(back, 1);
  ASSERT_GE(commands().size(), 3u);
  EXPECT_EQ(commands().front().text, "back");  // drawn first, under the rest
  EXPECT_EQ(commands().back().text, "front");
}

TEST_F(Gui, MatrixScalesLayoutToTheScreen) {
  int clicks = 0;
  Add([&] {
    GUI::set_matrix(Matrix4x4::Scale(Vector3(2, 2, 1)));
    if (GUI::Button(Rect(10, 10, 100, 40), "Close")) ++clicks;
  });
  world.Step();
  const DrawCommand* c = GuiSystem::Get().Find("Close");
  ASSERT_NE(c, nullptr);
  // The scale of 2 turns x 10 and width 100 into 20 and 200 pixels, while guiRect stays in the
  // units of the call.
  EXPECT_EQ(c->rect.x, 20);
  EXPECT_EQ(c->rect.width, 200);
  EXPECT_EQ(c->guiRect.width, 100);
  // Pixel (190, 90) is (95, 45) in GUI units, within 10..110 by 10..50. Without the scale it would
  // miss the button.
  Click(190, 90);  // inside the scaled button only
  EXPECT_EQ(clicks, 1);
}

TEST_F(Gui, ToggleAndSlider) {
  bool on = false;
  float v = 0;
  Add([&] {
    on = GUI::Toggle(Rect(0, 0, 100, 20), on, "Collapse");
    v = GUI::HorizontalSlider(Rect(0, 100, 112, 12), v, 0, 10);
  });
  Click(10, 10);
  EXPECT_TRUE(on);
  EXPECT_TRUE(GuiSystem::Get().Find("Collapse")->on);
  // The value is 0 with the pointer at x 6 and grows over 100 units: x 56 gives (56 - 6) / 100 *
  // 10 = 5.
  MouseAt(6, 105);
  in.PressMouseButton(0);
  world.Step();
  EXPECT_FLOAT_EQ(v, 0);
  MouseAt(56, 105);  // half of the 100-unit track right of the thumb
  world.Step();
  EXPECT_FLOAT_EQ(v, 5);
  MouseAt(500, 300);  // held: still follows, clamped
  world.Step();
  EXPECT_FLOAT_EQ(v, 10);
  in.ReleaseMouseButton(0);
  world.Step();
}

TEST_F(Gui, TextFieldTypesWhileFocused) {
  std::string text = "ab";
  Add([&] { text = GUI::TextField(Rect(0, 0, 200, 24), text, 5); });
  in.TypeText("x");
  world.Step();
  EXPECT_EQ(text, "ab");  // no focus yet
  Click(10, 10);
  // "ab" has room for three more, so "ef" is dropped. The limit counts characters and not bytes,
  // as the two-byte one counts once. The literal is split because "ef" would otherwise be read as
  // more hex digits of the escape.
  in.TypeText("cd\xD0\xB6" "ef");  // five characters at most
  world.Step();
  EXPECT_EQ(text, "abcd\xD0\xB6");
  // The first backspace removes both bytes of the last character, the second removes the "d".
  in.TypeText("\b\b");
  world.Step();
  EXPECT_EQ(text, "abc");
  EXPECT_TRUE(GuiSystem::Get().Find("abc")->active);
  Click(400, 400);  // a press elsewhere takes the focus away
  in.TypeText("z");
  world.Step();
  EXPECT_EQ(text, "abc");
}

TEST_F(Gui, ScrollViewClipsAndClamps) {
  Vector2 scroll;
  int clicked = -1;
  Add([&] {
    scroll = GUI::BeginScrollView(Rect(0, 0, 200, 100), scroll, Rect(0, 0, 200, 500));
    for (int i = 0; i < 10; ++i)
      if (GUI::Button(Rect(0, 50.0f * static_cast<float>(i), 200, 50), "row" + std::to_string(i))) clicked = i;
    GUI::EndScrollView();
  });
  world.Step();
  EXPECT_NE(GuiSystem::Get().Find("row1"), nullptr);
  // Row 2 starts at y 100, exactly on the lower edge of the view, and that already counts as
  // outside.
  EXPECT_EQ(GuiSystem::Get().Find("row2"), nullptr);  // outside the view: not drawn
  MouseAt(50, 50);
  in.ScrollMouse({0, -3});  // three steps down
  world.Step();
  // Each wheel step moves the content by 20 units.
  EXPECT_FLOAT_EQ(scroll.y, 60);
  Click(50, 50);  // row at 60 + 50 = 110
  EXPECT_EQ(clicked, 2);
  // A huge value is a way to ask for the end; it is clamped to content minus view, 500 - 100.
  scroll.y = FLT_MAX;
  world.Step();
  EXPECT_FLOAT_EQ(scroll.y, 400);
  Click(50, 150);  // below the view: nothing
  EXPECT_EQ(clicked, 2);
}

TEST_F(Gui, WindowsRunTheirContentsAndDrag) {
  Rect win(100, 100, 300, 200);
  int clicks = 0;
  Add([&] {
    // Window returns the moved rectangle, so it has to be stored back for the drag to last.
    win = GUI::Window(7, win, [&](int id) {
      EXPECT_EQ(id, 7);
      if (GUI::Button(Rect(10, 30, 80, 30), "inner")) ++clicks;
      GUI::DragWindow(Rect(0, 0, 300, 20));
    }, "Log");
  });
  world.Step();
  EXPECT_EQ(GuiSystem::Get().Find("inner")->guiRect.x, 110);  // window units
  Click(120, 140);
  EXPECT_EQ(clicks, 1);
  MouseAt(150, 110);  // the title bar
  in.PressMouseButton(0);
  world.Step();
  // The pointer moves by (30, 40) from where it was pressed, which takes the window from (100,
  // 100) to (130, 140).
  MouseAt(180, 150);
  world.Step();
  in.ReleaseMouseButton(0);
  world.Step();
  EXPECT_EQ(win.x, 130);
  EXPECT_EQ(win.y, 140);
}

TEST_F(Gui, LayoutStacksRowsAndMeasuresScrollContent) {
  bool collapse = true;
  int opens = 0;
  Vector2 scroll(0, FLT_MAX);
  // A fixed advance of 7 makes text widths predictable for the checks below.
  GuiSystem::Get().defaultSkin.font = ui::Font::Fixed(14, 7);
  Add([&] {
    GUILayout::BeginArea(Rect(20, 20, 400, 300));
    scroll = GUILayout::BeginScrollView(scroll, {GUILayout::Height(100)});
    for (int i = 0; i < 20; ++i) GUILayout::Label("line " + std::to_string(i));
    GUILayout::EndScrollView();
    GUILayout::BeginHorizontal();
    if (GUILayout::Button(">>", {GUILayout::ExpandWidth(false)})) ++opens;
    collapse = GUILayout::Toggle(collapse, "Collapse", {GUILayout::ExpandWidth(false)});
    GUILayout::EndHorizontal();
    GUILayout::Label("ver. 1");
    GUILayout::EndArea();
  });
  LogCapture log;
  world.Step();
  world.Step();  // the content size is known from the frame before
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  const DrawCommand* open = GuiSystem::Get().Find(">>");
  const DrawCommand* toggle = GuiSystem::Get().Find("Collapse");
  const DrawCommand* version = GuiSystem::Get().Find("ver. 1");
  ASSERT_TRUE(open && toggle && version);
  EXPECT_FLOAT_EQ(open->guiRect.y, 20 + 100 + GUILayout::kSpacing);  // below the list
  EXPECT_FLOAT_EQ(open->guiRect.width, 2 * 7 + 8);                  // its own width: text and padding
  EXPECT_FLOAT_EQ(toggle->guiRect.x, open->guiRect.x + open->guiRect.width + GUILayout::kSpacing);
  EXPECT_GT(version->guiRect.y, open->guiRect.y);
  EXPECT_FLOAT_EQ(version->guiRect.width, 400);  // labels fill a vertical group
  // Scrolled to the end: the last line is drawn, the first is not.
  EXPECT_NE(GuiSystem::Get().Find("line 19"), nullptr);
  EXPECT_EQ(GuiSystem::Get().Find("line 0"), nullptr);
  EXPECT_LT(scroll.y, 1000.0f);
  // Both coordinates are read before Click steps the world, after which `open` must not be used.
  Click(open->guiRect.x + 2, open->guiRect.y + 2);
  EXPECT_EQ(opens, 1);
}

TEST_F(Gui, FirstTouchActsAsTheMouseWithoutOne) {
  in.SetMousePresent(false);
  int clicks = 0;
  Add([&] {
    if (GUI::Button(Rect(0, 0, 100, 100), "tap")) ++clicks;
  });
  // Touches count from the bottom left, so y 550 on a screen 600 high is 50 from the top.
  in.BeginTouch(0, {50, 550});
  world.Step();
  in.EndTouch(0);
  world.Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(Gui, MisuseIsLoggedNotFatal) {
  LogCapture log;
  EXPECT_FALSE(GUI::Button(Rect(0, 0, 10, 10), "outside"));
  // Both End calls run with nothing open but the screen group, so each must log and leave the rest
  // of the pass working.
  Add([] {
    GUI::EndGroup();
    GUILayout::EndHorizontal();
    GUILayout::BeginVertical();  // never ended
  });
  world.Step();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "EndGroup without a group"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "EndHorizontal without BeginHorizontal"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "was not ended"));
}

}  // namespace
}  // namespace engine::imgui
