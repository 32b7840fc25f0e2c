/*
 * Drives callback lists and the toolkit's controls through simulated input, then checks their
 * values, looks and notifications. The fixtures build small widgets in a UIWorld, whose click
 * positions use the same centred coordinates as the widget positions. Most tests set a control up,
 * step the world once so that Start runs, and only then send input. Button presses and pointer
 * moves made by hand need a step of their own before the result can be read.
 */
#include <gtest/gtest.h>

#include "engine/input/TouchScreenKeyboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Input.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TweenColor.h"
#include "engine/ui/UITesting.h"

namespace engine::ui {
namespace {

using testing::UIWorld;

TEST(CallbackList, AddKeepsOneSetReplacesRemoveWhileRunningIsSafe) {
  engine::testing::World world;
  SceneObject& owner = world.Spawn("owner");
  CallbackList list;
  std::vector<std::string> ran;
  Callback send(&owner, "Send", [&] { ran.push_back("send"); });
  list.Add(send);
  list.Add(send);  // the rent dialog opened twice still sends once
  list.Add(Callback("log", [&] { ran.push_back("log"); }));
  list.Add(Callback("", [&] { ran.push_back("anon"); }));
  list.Add(Callback("", [&] { ran.push_back("anon"); }));  // nameless handlers are never the same
  // Five adds leave four entries, since the second send is the one duplicate.
  EXPECT_EQ(list.size(), 4u);
  list.Execute();
  EXPECT_EQ(ran, (std::vector<std::string>{"send", "log", "anon", "anon"}));
  EXPECT_EQ(list.entries()[0].target(), &owner);

  ran.clear();
  // Clear destroys the entry that holds this lambda while it runs; that works because Execute
  // calls a copy.
  list.Set(Callback("first", [&] {
    ran.push_back("first");
    list.Clear();  // removes the second before its turn
  }));
  list.Add(Callback("second", [&] { ran.push_back("second"); }));
  list.Execute();
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(list.empty());

  list.Add(send);
  // Target and name decide the match, so a callback without a function is enough to name the one
  // to drop.
  list.Remove(Callback(&owner, "Send", nullptr));
  EXPECT_TRUE(list.empty());

  Callback bound(&owner, "Bound", [&] { ran.push_back("bound"); });
  EXPECT_TRUE(bound.isValid());
  Object::Destroy(&owner);
  world.Step();
  // The callback remembers that it was bound, which tells a lost target from one it never had.
  EXPECT_FALSE(bound.isValid());  // the target is gone
  ran.clear();
  bound.Execute();
  EXPECT_TRUE(ran.empty());
}

class Controls : public ::testing::Test {
 protected:
  Button& MakeButton(const char* name, float x) {
    Widget& w = ui.Box(ui.rootObject(), name, x, 0, 100, 40, 1);
    // Coloured before the first step, because the button takes the colour it finds then as its
    // normal one.
    w.set_color(Color(0.2f, 0.4f, 0.6f, 1));
    return w.gameObject().AddComponent<Button>();
  }
  Toggle& MakeToggle(const char* name, float x, int group) {
    Widget& w = ui.Box(ui.rootObject(), name, x, 0, 40, 40, 1);
    Toggle& t = w.gameObject().AddComponent<Toggle>();
    // Group 0 means no group: such a toggle flips on each click.
    t.group = group;
    return t;
  }
  UIWorld ui;
};

TEST_F(Controls, ButtonClicksOnlyWhileEnabled) {
  Button& ok = MakeButton("ok", 0);
  int clicks = 0;
  Button* fired = nullptr;
  ok.onClick.Add(Callback("count", [&] {
    ++clicks;
    // Read inside the handler, as current goes back to null once the click is done.
    fired = Button::current;
  }));
  ui.world.Step();
  ui.Click(0, 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(fired, &ok);
  EXPECT_EQ(Button::current, nullptr);

  ok.set_isEnabled(false);  // the collider goes: the click reaches nothing
  EXPECT_FALSE(ok.isEnabled());
  EXPECT_FALSE(ok.gameObject().GetComponent<BoxCollider>()->enabled());
  ui.Click(0, 0);
  EXPECT_EQ(clicks, 1);
  // Half a second outlasts the 0.2 second tween, so the colour has arrived.
  ui.world.StepSeconds(0.5);
  EXPECT_EQ(ok.gameObject().GetComponent<Widget>()->color(), ok.disabledColor);

  ok.set_isEnabled(true);
  // The collider is on again here, so it is the component's own flag that stops the next click.
  ok.set_enabled(false);  // a disabled component reacts to nothing
  ui.Click(0, 0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, ButtonLooksFollowTheState) {
  Button& b = MakeButton("b", 0);
  auto atlas = Atlas::Load("ui/atlases/common.json");
  Sprite& look = Tools::AddWidget<Sprite>(b.gameObject(), "look");
  look.set_atlas(atlas);
  look.set_spriteName("button");
  // Must be set before the first step, since Start reads the normal sprite and colour from this
  // target.
  b.tweenTarget = &look.gameObject();
  b.pressedSprite = "button_pressed";
  ui.world.Step();
  EXPECT_EQ(b.normalSprite(), "button");
  ui.MouseTo(0, 0);
  ui.world.StepSeconds(0.3);
  EXPECT_EQ(b.state(), Button::State::Hover);
  EXPECT_EQ(look.color(), b.hover);
  ui.input().PressMouseButton(0);
  ui.world.Step();
  EXPECT_EQ(b.state(), Button::State::Pressed);
  EXPECT_EQ(look.spriteName(), "button_pressed");
  ui.input().ReleaseMouseButton(0);
  ui.world.Step();
  EXPECT_EQ(b.state(), Button::State::Hover);
  // No hover sprite is set, so the hover state falls back to the normal name and the pressed
  // sprite goes away.
  EXPECT_EQ(look.spriteName(), "button");
  // The pointer is still over the button, so the name is stored now and shown when the state
  // returns to Normal.
  b.set_normalSprite("tab_on");  // a toggle button stores and restores its normal sprite
  ui.MouseTo(300, 0);
  ui.world.StepSeconds(0.3);
  EXPECT_EQ(look.spriteName(), "tab_on");
  // The sprite was never given a colour, so the white it began with is the default to return to.
  EXPECT_EQ(look.color(), Color::white);
}

// A message box built in code: the screen finds its parts by name and path.
SceneObject& BuildMessageBox(UIWorld& ui, const std::string& text) {
  Panel& box = ui.AddPanel(ui.rootObject(), "dialog_message", 100);
  Label& label = Tools::AddWidget<Label>(box.gameObject(), "label");
  label.set_bitmapFont(Font::Fixed(16, 8));
  label.set_text(text);
  SceneObject& buttons = Tools::AddChild(box.gameObject(), "buttons");
  const char* names[] = {"cancel", "ok"};
  // Cancel lands at x = -60 and ok at -60 + 120 = 60, which are the spots the test clicks.
  for (int i = 0; i < 2; ++i)
    ui.Box(buttons, names[i], -60.0f + 120.0f * static_cast<float>(i), -80, 100, 40).gameObject().AddComponent<Button>();
  return box.gameObject();
}

TEST_F(Controls, ScreensBuiltInCodeAreDrivenByInput) {
  SceneObject& box = BuildMessageBox(ui, "Leave the battle?");
  std::vector<Button*> buttons;
  for (const char* path : {"buttons/cancel", "buttons/ok"})
    buttons.push_back(box.transform().Find(path)->gameObject().GetComponent<Button>());
  int result = -1;
  for (Button* b : buttons)
    b->onClick.Add(Callback("result", [&] {
      // One handler body serves both buttons: the position of current in the list gives 0 for
      // cancel and 1 for ok.
      result = static_cast<int>(std::find(buttons.begin(), buttons.end(), Button::current) - buttons.begin());
    }));
  ui.world.Step();
  EXPECT_EQ(box.transform().Find("label")->gameObject().GetComponent<Label>()->text(), "Leave the battle?");
  ui.Click(60, -80);
  EXPECT_EQ(result, 1);
  ui.Click(-60, -80);
  EXPECT_EQ(result, 0);
}

TEST_F(Controls, ToggleGroupKeepsOneOn) {
  Toggle& a = MakeToggle("a", -100, 7);
  Toggle& b = MakeToggle("b", 0, 7);
  Toggle& c = MakeToggle("c", 100, 7);
  a.startsActive = true;
  std::vector<std::string> log;
  for (Toggle* t : {&a, &b, &c})
    t->onChange.Add(Callback("log", [&log] {
      log.push_back(Toggle::current->name() + (Toggle::current->value() ? "+" : "-"));
    }));
  EXPECT_TRUE(a.value());  // before Start the value reads startsActive
  ui.world.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a+", "b-", "c-"}));  // each notified once at Start

  log.clear();
  ui.Click(100, 0);
  // Only a and c changed, so b, which was already off, is not notified.
  EXPECT_EQ(log, (std::vector<std::string>{"a-", "c+"}));  // the others switch off first
  EXPECT_EQ(Toggle::GetActiveToggle(7), &c);
  ui.Click(100, 0);  // clicking the one that is on changes nothing
  EXPECT_TRUE(c.value());
  // A write from code keeps the group rule just as a click does.
  b.set_value(true);
  EXPECT_FALSE(c.value());
  int on = 0;
  for (Toggle* t : {&a, &b, &c}) on += t->value() ? 1 : 0;
  EXPECT_EQ(on, 1);

  log.clear();
  // This also switches b off, and the empty log shows that b's notification is held back too.
  a.Set(true, false);  // silent write, group still enforced
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(b.value());
}

TEST_F(Controls, ToggleThatCanBeNoneAndNestedWrites) {
  Toggle& tab = MakeToggle("tab", 0, 3);
  tab.optionCanBeNone = true;
  ui.world.Step();
  std::vector<std::string> seen;
  tab.onChange.Add(Callback("tab", [&] {
    seen.push_back(std::string(Toggle::current->value() ? "on" : "off"));
    if (Toggle::current->value()) {
      Toggle::current->set_value(false);  // a push-button tab switches itself off again
      seen.push_back("after:" + Toggle::current->name());
    }
  }));
  ui.Click(0, 0);
  // The click logs "on"; the write inside the handler runs it again and logs "off"; back in the
  // outer run current is still the tab, which gives "after:tab".
  EXPECT_EQ(seen, (std::vector<std::string>{"on", "off", "after:tab"}));
  EXPECT_FALSE(tab.value());
  EXPECT_EQ(Toggle::current, nullptr);

  // With that handler in place the tab would switch itself off at once, and the click below would
  // have nothing to switch off.
  tab.onChange.Clear();
  tab.set_value(true);
  ui.Click(0, 0);  // optionCanBeNone: a click switches the one that is on off
  EXPECT_FALSE(tab.value());
  // The toggle is off at this point, so a click that got through would show up as a change to on.
  tab.set_enabled(false);  // a locked toggle ignores clicks
  ui.Click(0, 0);
  EXPECT_FALSE(tab.value());
}

TEST_F(Controls, ToggleMarkFollowsTheValue) {
  Toggle& t = MakeToggle("opt", 0, 0);
  Widget& mark = Tools::AddWidget<Widget>(t.gameObject(), "mark");
  // Assigned before the first step, after which the mark already shows the off value with alpha 0.
  t.activeSprite = &mark;
  ui.world.Step();
  EXPECT_FLOAT_EQ(mark.alpha(), 0.0f);
  ui.Click(0, 0);
  EXPECT_TRUE(t.value());
  EXPECT_FLOAT_EQ(mark.alpha(), 1.0f);
  ui.Click(0, 0);  // no group: a click flips it back
  EXPECT_FALSE(t.value());
}

class TextInput : public Controls {
 protected:
  void SetUp() override {
    Widget& w = ui.Box(ui.rootObject(), "field", 0, 0, 200, 40, 1);
    input = &w.gameObject().AddComponent<Input>();
    Label& l = Tools::AddWidget<Label>(w.gameObject(), "text");
    l.set_bitmapFont(Font::Fixed(10, 10));
    // The label and the placeholder are in place before the step below, so each test starts with
    // the placeholder showing.
    input->label = &l;
    input->defaultText = "Search";
    // Both lists record the value as it stands during the notification, read through
    // Input::current.
    input->onChange.Add(Callback("change", [this] { changes.push_back(Input::current->value()); }));
    input->onSubmit.Add(Callback("submit", [this] { submits.push_back(Input::current->value()); }));
    ui.world.Step();
  }
  // The step lets the field take the text in before the caller checks it.
  void Type(const char* text) {
    ui.input().TypeText(text);
    ui.world.Step();
  }
  Input* input = nullptr;
  std::vector<std::string> changes, submits;
};

TEST_F(TextInput, ValueWriteNotifiesOnce) {
  EXPECT_EQ(input->label->text(), "Search");
  input->set_value("abc");
  // The value is already "abc", so this write sends nothing.
  input->set_value("abc");
  EXPECT_EQ(changes, (std::vector<std::string>{"abc"}));
  // A handler that upper-cases the value notifies once more and then settles.
  input->onChange.Add(Callback("upper", [this] {
    std::string v = input->value();
    // toupper needs a value in the unsigned char range, and a plain char can be negative for bytes
    // outside ASCII.
    for (char& c : v) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    input->set_value(v);
  }));
  // "xy" notifies, the handler writes "XY" and that notifies again; the second time the text is
  // already upper case, so the write changes nothing and the chain ends.
  input->set_value("xy");
  EXPECT_EQ(input->value(), "XY");
  EXPECT_EQ(input->label->text(), "XY");
}

TEST_F(TextInput, TypingNeedsTheFocusAndRespectsValidationAndLimit) {
  Type("ignored");
  EXPECT_EQ(input->value(), "");
  ui.Click(0, 0);
  EXPECT_EQ(Input::selection(), input);
  EXPECT_TRUE(input->isSelected());
  input->validation = Input::Validation::Integer;
  // None of these characters can be part of an integer, so the value stays empty.
  Type("a.b");
  EXPECT_EQ(input->value(), "");
  // A minus counts only at the start: the second one and the x are dropped, and the digits join up
  // as -123.
  Type("-1-2x3");
  EXPECT_EQ(input->value(), "-123");
  // Backspace takes the last character, the 3, away.
  Type("\b");
  EXPECT_EQ(input->value(), "-12");

  input->validation = Input::Validation::None;
  input->characterLimit = 5;
  Type("[b]\xF0\x9F\x98\x80");  // "[b]" and an emoji of two UTF-16 units: only the brackets fit
  // "-12" uses three of the five characters, so "[" and "b" fill the rest, and the closing bracket
  // and the emoji are dropped.
  EXPECT_EQ(input->value(), "-12[b");
  // The label's text holds the opening bracket in escaped form, so it differs from the value here.
  EXPECT_EQ(input->label->text(), "-12[[]b");  // shown as typed, never as markup
  // A newline submits the value and is not added to it.
  Type("\n");
  EXPECT_EQ(submits, (std::vector<std::string>{"-12[b"}));
}

TEST_F(TextInput, DeselectClearsTheSelectionAndMaySubmit) {
  input->submitOnDeselect = true;
  ui.Click(0, 0);
  Type("42");
  ui.Click(300, 200);  // a press elsewhere takes the focus
  EXPECT_EQ(Input::selection(), nullptr);
  EXPECT_EQ(submits, (std::vector<std::string>{"42"}));
  input->set_isSelected(true);
  EXPECT_EQ(EventCamera::selectedObject(), &input->gameObject());
  input->set_isSelected(false);
  EXPECT_EQ(EventCamera::selectedObject(), nullptr);
  // Losing the selection from code submits as well, the second time after the click elsewhere.
  EXPECT_EQ(submits.size(), 2u);
  input->set_value("");
  EXPECT_EQ(input->label->text(), "Search");  // placeholder while empty and unfocused
}

TEST_F(TextInput, TouchPlatformsTypeOnTheOnScreenKeyboard) {
  ui.input().SetTouchSupported(true);
  input->characterLimit = 4;
  // Written before the field is selected, so the keyboard opens with this text in it.
  input->set_value("ab");
  input->set_isSelected(true);
  auto keyboard = ui.input().keyboard();
  ASSERT_TRUE(keyboard);
  EXPECT_EQ(keyboard->text, "ab");
  ui.input().TypeOnKeyboard("cdef");
  ui.world.Step();
  // "ab" and "cdef" make six characters, and the limit of 4 cuts them to "abcd".
  EXPECT_EQ(input->value(), "abcd");
  ui.input().SubmitKeyboard();
  ui.world.Step();
  EXPECT_EQ(submits, (std::vector<std::string>{"abcd"}));
  // Submitting on the keyboard also ends the selection.
  EXPECT_FALSE(input->isSelected());
}

TEST_F(Controls, ProgressBarStepsClampsAndShowsTheValue) {
  ProgressBar& bar = ui.rootObject().AddComponent<ProgressBar>();
  Sprite& fill = Tools::AddWidget<Sprite>(ui.rootObject(), "fill");
  fill.set_atlas(Atlas::Load("ui/atlases/common.json"));
  fill.set_spriteName("progress_fill");
  fill.set_type(SpriteType::Filled);
  bar.foregroundWidget = &fill;
  std::vector<float> seen;
  bar.onChange.Add(Callback("seen", [&] { seen.push_back(ProgressBar::current->value()); }));
  bar.set_value(0.3f);
  EXPECT_FLOAT_EQ(fill.fillAmount(), 0.3f);
  // Values are clamped to the range 0 to 1, so 7 becomes 1.
  bar.set_value(7.0f);
  EXPECT_FLOAT_EQ(bar.value(), 1.0f);
  bar.numberOfSteps = 5;
  bar.set_value(0.3f);  // steps of 0.25
  // Five steps have four gaps: 0.3 * 4 = 1.2 rounds to 1, and 1 / 4 is 0.25.
  EXPECT_FLOAT_EQ(bar.value(), 0.25f);
  bar.set_value(0.26f);  // the same step: no notification
  EXPECT_EQ(seen, (std::vector<float>{0.3f, 1.0f, 0.25f}));

  Widget& plain = Tools::AddWidget<Widget>(ui.rootObject(), "plain");
  plain.SetDimensions(200, 20);
  bar.foregroundWidget = &plain;
  bar.numberOfSteps = 0;
  bar.set_value(0.5f);
  // A widget that is not a filled sprite shows the value by its width: half of 200.
  EXPECT_EQ(plain.width(), 100);
}

TEST_F(Controls, SliderFollowsThePointer) {
  Widget& track = ui.Box(ui.rootObject(), "track", 0, 0, 200, 20, 1);
  Slider& s = track.gameObject().AddComponent<Slider>();
  s.backgroundWidget = &track;
  s.numberOfSteps = 5;
  ui.world.Step();
  // The track runs from -100 to 100, so x = -50 is 50 / 200 = 0.25 of the way.
  ui.Click(-50, 0);  // a quarter along
  EXPECT_FLOAT_EQ(s.value(), 0.25f);
  ui.MouseTo(-90, 0);
  ui.input().PressMouseButton(0);
  // The press gets a step of its own at the old position, so the move that follows counts as a
  // drag.
  ui.world.Step();
  ui.MouseTo(60, 0);
  ui.world.Step();
  // x = 60 is 160 / 200 = 0.8 along the track, and 0.8 * 4 = 3.2 rounds to step 3.
  EXPECT_FLOAT_EQ(s.value(), 0.75f);  // 0.8 snapped to the nearest step
  ui.input().ReleaseMouseButton(0);
  ui.world.Step();
}

TEST_F(Controls, ScrollBarHandleSizeAndPosition) {
  Widget& track = ui.Box(ui.rootObject(), "track", 0, 0, 20, 200, 1);
  Widget& handle = Tools::AddWidget<Widget>(track.gameObject(), "handle");
  ScrollBar& bar = track.gameObject().AddComponent<ScrollBar>();
  bar.backgroundWidget = &track;
  bar.foregroundWidget = &handle;
  bar.fillDirection = ProgressBar::FillDirection::TopToBottom;
  bar.set_barSize(0.25f);
  bar.set_value(0.0f);
  bar.ForceUpdate();
  // The handle takes 0.25 of the 200 high track.
  EXPECT_EQ(handle.height(), 50);
  // The track's top is at 100, and half the handle is 25, so the centre sits at 75; at value 1 it
  // mirrors to -75.
  EXPECT_NEAR(handle.transform().localPosition().y, 75, 0.01);  // at the top
  bar.set_value(1.0f);
  EXPECT_NEAR(handle.transform().localPosition().y, -75, 0.01);
  ui.world.Step();
  ui.Click(0, 0);  // the middle of the track centres the handle there
  EXPECT_NEAR(bar.value(), 0.5f, 0.01);
  // The bar's alpha reaches both the handle and the track.
  bar.set_alpha(0);
  EXPECT_FLOAT_EQ(handle.alpha(), 0.0f);
  EXPECT_FLOAT_EQ(track.alpha(), 0.0f);
}

}  // namespace
}  // namespace engine::ui
