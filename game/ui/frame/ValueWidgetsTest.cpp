/*
 * Drives the small value widgets through a test UI world and checks what they show. The fixture
 * tests build their widgets under an inactive holder, set the public fields, then activate the
 * holder and step the world once, so that the widgets start with their references in place. After
 * that, input comes as simulated clicks or direct setter calls, and labels, sprites and active
 * flags are read back. The rounding table of SliderTextValue needs no world and runs alone.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITesting.h"
#include "game/ui/frame/DayToggle.h"
#include "game/ui/frame/IncDecButton.h"
#include "game/ui/frame/SliderTextValue.h"
#include "game/ui/frame/SliderValue.h"
#include "game/ui/frame/ToggleButton.h"
#include "game/ui/frame/ToggleState.h"
#include "game/ui/frame/UIGroupScale.h"
#include "game/ui/frame/UIToggleGroup.h"
#include "game/ui/frame/UIToggleIcon.h"

namespace vexel {
namespace {

using engine::ui::Button;
using engine::ui::Label;
using engine::ui::Tools;

struct Widgets : ::testing::Test {
  engine::ui::testing::UIWorld ui;
  // Returned inactive, so a test can wire up fields before the components come alive; the test has
  // to activate it itself.
  engine::SceneObject& Holder(const char* name) {
    auto& o = Tools::AddChild(ui.rootObject(), name);
    o.SetActive(false);
    return o;
  }
  // Boxes are 60 wide, so callers keep them further apart than that for a click to land on one
  // button only.
  Button& ButtonAt(engine::SceneObject& parent, const char* name, float x) {
    return ui.Box(parent, name, x, 0, 60, 60).gameObject().AddComponent<Button>();
  }
};

TEST_F(Widgets, IncDecButtonKeepsItsBoundsThroughItsButtons) {
  auto& o = Holder("counter");
  auto& c = o.AddComponent<IncDecButton>();
  c._countLabel = &Tools::AddWidget<Label>(o, "count");
  c._incButton = &ButtonAt(o, "plus", 100);
  c._decButton = &ButtonAt(o, "minus", -100);
  // With bounds 1 and 3 the count starts at the minimum, which is why minus is disabled at first
  // and two clicks on plus (1, 2, 3) reach the limit.
  c._minCount = 1;
  c._maxCount = 3;
  o.SetActive(true);
  ui.world.Step();
  EXPECT_EQ(c._countLabel->text(), "1/3");
  EXPECT_FALSE(c._decButton->isEnabled());
  EXPECT_TRUE(ui.ClickObject("plus"));
  EXPECT_TRUE(ui.ClickObject("plus"));
  EXPECT_EQ(c._countLabel->text(), "3/3");
  EXPECT_FALSE(c._incButton->isEnabled());
  EXPECT_FALSE(ui.ClickObject("plus")) << "a disabled plus takes no click";
  EXPECT_EQ(c.Count(), 3);

  // Off and on again: the count restarts and the maximum waits for its owner.
  o.SetActive(false);
  // Re-enabling puts the count back to the minimum of 1 but leaves the maximum at 0, so the label
  // reads "1/0" and plus is disabled until set_MaxCount is called.
  o.SetActive(true);
  ui.world.Step();
  EXPECT_EQ(c._countLabel->text(), "1/0");
  EXPECT_FALSE(c._incButton->isEnabled());
  EXPECT_FALSE(ui.ClickObject("plus"));

  c.set_MaxCount(3);
  // SetCount does not clamp to the maximum: 7 stays 7 with a maximum of 3. Plus is then disabled,
  // while minus still works and steps to 6.
  c.SetCount(7);
  EXPECT_EQ(c._countLabel->text(), "7/3");
  EXPECT_FALSE(c._incButton->isEnabled());
  EXPECT_TRUE(ui.ClickObject("minus"));
  EXPECT_EQ(c._countLabel->text(), "6/3");
  // The flag is a plain field, so RedrawCounter is called to bring the label in line with it.
  c.HideMaxCount = true;
  c.RedrawCounter();
  EXPECT_EQ(c._countLabel->text(), "6");
}

// The expected index is value * (steps - 1), rounded, then capped at the last state; without
// states it is -1. 0.625 and 0.875 are exact in binary, so 2.5 and 3.5 are true ties and really
// test the half-to-even rule.
TEST(SliderTextValue, PicksTheStateByStepRoundingHalvesToEven) {
  struct Case {
    float value;
    int steps;
    size_t states;
    int expected;
  };
  const Case cases[] = {
      {0.625f, 5, 5, 2},  // 2.5 → 2
      {0.875f, 5, 5, 4},  // 3.5 → 4
      {1.0f, 5, 5, 4},
      {0.0f, 5, 5, 0},
      {1.0f, 5, 3, 2},  // fewer states than steps: the last one
      {0.5f, 5, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SliderTextValue::StateIndex(c.value, c.steps, c.states), c.expected) << c.value << " of " << c.steps;
}

TEST_F(Widgets, SliderCaptionsFollowTheirSliders) {
  auto& o = Holder("sliders");
  // The sliders share one spot, which does no harm here because their values are set by code and
  // not by clicks.
  auto slider = [&](const char* name) -> engine::ui::Slider& {
    auto& s = ui.Box(o, name, 0, 0, 200, 20).gameObject().AddComponent<engine::ui::Slider>();
    s.foregroundWidget = &Tools::AddWidget<engine::ui::Widget>(s.gameObject(), std::string(name) + "_fg");
    return s;
  };
  auto& stepped = slider("quality");
  // Three steps give the indexes 0, 1 and 2 for the values 0, 0.5 and 1. With two states, index 2
  // is capped to 1, so the full slider still shows "mid".
  stepped.numberOfSteps = 3;
  auto& text = stepped.gameObject().AddComponent<SliderTextValue>();
  text.label = &Tools::AddWidget<Label>(o, "quality_label");
  text.states = {"low", "mid"};  // one state short
  auto& percent = slider("volume");
  auto& value = percent.gameObject().AddComponent<SliderValue>();
  value.label = &Tools::AddWidget<Label>(o, "volume_label");
  auto& doubled = slider("speed");
  auto& mod = doubled.gameObject().AddComponent<SliderValueMod>();
  mod.label = &Tools::AddWidget<Label>(o, "speed_label");
  o.SetActive(true);
  ui.world.Step();

  stepped.set_value(0.5f);
  EXPECT_EQ(text.label->text(), "mid");
  stepped.set_value(1.0f);
  EXPECT_EQ(text.label->text(), "mid") << "past the list: the last state";
  // The percentage is cut, not rounded: 99.9 shows as "99%".
  percent.set_value(0.999f);
  EXPECT_EQ(value.label->text(), "99%");
  // SliderValueMod shows twice the slider's value, so half way reads "100%".
  doubled.set_value(0.5f);
  EXPECT_EQ(mod.label->text(), "100%");
}

TEST_F(Widgets, OnOffButtonsAndSwitches) {
  auto& o = Holder("switches");
  auto& day = ButtonAt(o, "day", -200).gameObject().AddComponent<DayToggle>();
  day.sprite = &Tools::AddWidget<engine::ui::Sprite>(day.gameObject(), "day_icon");
  day.states = {"morning", "noon", "night"};
  std::vector<int> seen;
  // DayToggle::current is read inside the callback to check that it is set while the event runs; a
  // -1 in the list would mean it was not.
  day.onChange = engine::ui::Callback("seen", [&] { seen.push_back(DayToggle::current ? DayToggle::current->state : -1); });

  auto& textButton = ButtonAt(o, "sound", 200);
  auto& tt = textButton.gameObject().AddComponent<ToggleTextButton>();
  tt.label = &Tools::AddWidget<Label>(o, "sound_label");
  tt.states = {"off", "on"};
  tt.mNormalSprite = "lit";
  // The button's own sprite, given before the switch starts, is what it returns to when off;
  // mNormalSprite is the look while on.
  textButton.set_normalSprite("plain");

  auto& state = o.AddComponent<ToggleState>();
  for (const char* n : {"a", "b", "c"}) state.objects.emplace_back(&Tools::AddChild(o, n));
  o.SetActive(true);
  ui.world.Step();

  // Three clicks over three states go 1, 2 and back to 0, so the sprite ends on the first name
  // again.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(ui.ClickObject("day"));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(day.sprite->spriteName(), "morning");

  EXPECT_TRUE(ui.ClickObject("sound"));
  EXPECT_TRUE(tt.value());
  EXPECT_EQ(tt.label->text(), "on");
  EXPECT_EQ(textButton.normalSprite(), "lit");
  EXPECT_TRUE(ui.ClickObject("sound"));
  EXPECT_EQ(tt.label->text(), "off");
  EXPECT_EQ(textButton.normalSprite(), "plain");

  EXPECT_EQ(state.current()->name(), "a");
  EXPECT_FALSE(state.objects[1]->activeSelf());
  // With three objects the valid states are 0 to 2, so the two calls after this one must leave "c"
  // current.
  state.set_state(2);
  state.set_state(3);  // outside: ignored
  state.set_state(-1);
  EXPECT_EQ(state.current()->name(), "c");
  EXPECT_TRUE(state.objects[2]->activeSelf());
  EXPECT_FALSE(state.objects[0]->activeSelf());
}

TEST_F(Widgets, ToggleGroupTakesTheLastToggleThatStartsOn) {
  auto& o = Holder("group");
  std::vector<engine::ui::Toggle*> toggles;
  float x = -100;
  // x is advanced before use, so starting from -100 the toggles land at 0, 100 and 200, clear of
  // each other at a width of 40.
  for (const char* n : {"A", "B", "C"}) {
    auto& t = ui.Box(o, n, x += 100, 0, 40, 40).gameObject().AddComponent<engine::ui::Toggle>();
    t.group = 7;
    toggles.push_back(&t);
  }
  // Two toggles start on, to show that the later one, index 2, decides the group's value.
  toggles[1]->startsActive = toggles[2]->startsActive = true;
  auto& group = o.AddComponent<UIToggleGroup>();
  for (auto* t : toggles)
    t->onChange.Add(engine::ui::Callback(&group, "UIToggleGroup.OnToggle", [&group] { group.OnToggle(); }));
  o.SetActive(true);
  ui.world.Step();
  EXPECT_EQ(group.value(), 2);
  EXPECT_EQ(group.current(), toggles[2]);

  EXPECT_TRUE(ui.ClickObject("A"));
  EXPECT_EQ(group.value(), 0);
  // Setting the group's value works in the other direction too: it switches the toggle itself on.
  group.set_value(1);
  EXPECT_TRUE(toggles[1]->value());
  EXPECT_EQ(group.current(), toggles[1]);
}

TEST_F(Widgets, LooksFollowTheirToggleOrButton) {
  auto& o = Holder("looks");
  auto& toggle = ui.Box(o, "music", 0, 0, 60, 60).gameObject().AddComponent<engine::ui::Toggle>();
  auto& scale = toggle.gameObject().AddComponent<UIToggleScale>();
  auto& colour = toggle.gameObject().AddComponent<UIToggleTextColor>();
  colour.target = &Tools::AddWidget<Label>(toggle.gameObject(), "music_label");
  auto& locked = ButtonAt(o, "locked", 200);
  auto& icon = locked.gameObject().AddComponent<UIToggleIcon>();
  icon.enabledSprite = &Tools::AddChild(o, "open_icon");
  icon.disabledSprite = &Tools::AddChild(o, "lock_icon");
  // Disabled before the first step, so the lock icon has to come from the start-up state and not
  // from a later change.
  locked.set_isEnabled(false);
  ui.Box(o, "away", -300, 0, 60, 60);
  o.SetActive(true);
  ui.world.Step();
  EXPECT_FALSE(icon.enabledSprite->activeSelf());
  EXPECT_TRUE(icon.disabledSprite->activeSelf());
  EXPECT_EQ(colour.target->color(), colour.idle);

  EXPECT_TRUE(ui.ClickObject("music"));
  ui.MouseTo(-300, 0);  // the pointer leaves; the toggle stays on
  // Half a second lets the scale animation finish before it is measured: 1.1 while on, 1.0 while
  // off. With the pointer moved away first, a hover look cannot pass for the toggle's own.
  ui.world.StepSeconds(0.5);
  EXPECT_TRUE(toggle.value());
  EXPECT_NEAR(scale.transform().localScale().x, 1.1f, 1e-4f);
  EXPECT_EQ(colour.target->color(), colour.pressed);
  toggle.set_value(false);
  ui.world.StepSeconds(0.5);
  EXPECT_NEAR(scale.transform().localScale().x, 1.0f, 1e-4f);
  EXPECT_EQ(colour.target->color(), colour.idle);
}

}  // namespace
}  // namespace vexel
