/*
 * Checks small UI components in a simulated UI world: each test builds widgets under a root
 * object, feeds input or calls the component, and compares the visible result. Input takes effect
 * in world.Step(), so the tests that press keys or move the pointer step the world before they
 * look. Localize::provider, Tools::soundVolume and the selected object are static state that
 * outlives a test, and the first two are put back at the end of the test that changes them.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/ui/DragObject.h"
#include "engine/ui/KeyNavigation.h"
#include "engine/ui/Label.h"
#include "engine/ui/Localize.h"
#include "engine/ui/PlaySound.h"
#include "engine/ui/Tooltip.h"
#include "engine/ui/UITesting.h"

namespace engine::ui {
namespace {

using testing::UIWorld;

TEST(KeyNavigation, ArrowsMoveTheSelection) {
  UIWorld ui;
  Widget& a = ui.Box(ui.rootObject(), "a", 0, 0, 40, 40);
  Widget& b = ui.Box(ui.rootObject(), "b", 100, 0, 40, 40);
  Widget& c = ui.Box(ui.rootObject(), "c", 0, -100, 40, 40);
  for (Widget* w : {&a, &b, &c}) w->gameObject().AddComponent<KeyNavigation>();
  EventCamera::set_selectedObject(&a.gameObject());
  // From a at (0, 0), b lies to the right at (100, 0) and c lies below, so the right arrow must
  // pick b.
  ui.input().PressKey(KeyCode::RightArrow);
  ui.world.Step();
  EXPECT_EQ(EventCamera::selectedObject(), &b.gameObject());
  ui.input().ReleaseKey(KeyCode::RightArrow);
  ui.input().PressKey(KeyCode::UpArrow);  // nothing above
  ui.world.Step();
  EXPECT_EQ(EventCamera::selectedObject(), &b.gameObject());
  // Widget a lies to the left of b, so the selection would move if the disabled component still
  // handled the key.
  b.gameObject().GetComponent<KeyNavigation>()->set_enabled(false);
  ui.input().ReleaseKey(KeyCode::UpArrow);
  ui.input().PressKey(KeyCode::LeftArrow);
  ui.world.Step();
  EXPECT_EQ(EventCamera::selectedObject(), &b.gameObject());
}

TEST(DragObject, MovesItsTargetByTheDrag) {
  UIWorld ui(2000, 1200);  // two pixels per UI unit
  Widget& handle = ui.Box(ui.rootObject(), "handle", 0, 0, 100, 100);
  DragObject& drag = handle.gameObject().AddComponent<DragObject>();
  drag.dragMovement = Vector3(1, 0, 0);  // horizontal only
  ui.MouseTo(0, 0);
  ui.input().PressMouseButton(0);
  ui.world.Step();
  ui.MouseTo(30, 40);
  ui.world.Step();
  // The pointer moves by (30, 40) UI units, which is 60 pixels across; a drag left in pixels would
  // give 60 here. The y part is multiplied by 0.
  EXPECT_NEAR(handle.transform().localPosition().x, 30, 1e-3f);
  EXPECT_NEAR(handle.transform().localPosition().y, 0, 1e-3f);
}

TEST(Localize, TextFromTheProviderOnEnableAndBroadcast) {
  UIWorld ui;
  std::string language = "en";
  Localize::provider = [&](const std::string& key) { return language + ":" + key; };
  Label& l = Tools::AddWidget<Label>(ui.rootObject(), "title");
  l.set_text("ui_play");
  Localize& loc = l.gameObject().AddComponent<Localize>();
  // No step is needed: adding the component already replaces the text, with the label's own text
  // as the key.
  EXPECT_EQ(l.text(), "en:ui_play");
  language = "ru";
  ui.rootObject().BroadcastMessage("OnLocalize", Value(), SendMessageOptions::DontRequireReceiver);
  // The key was kept from the first pass; a key reread from the label would give "ru:en:ui_play".
  EXPECT_EQ(l.text(), "ru:ui_play");
  loc.set_enabled(false);  // disabled: the game writes the label itself
  l.set_text("Loading");
  ui.rootObject().BroadcastMessage("OnLocalize", Value(), SendMessageOptions::DontRequireReceiver);
  EXPECT_EQ(l.text(), "Loading");
  // The lambda holds a reference to the local `language`, so it must not stay installed after the
  // test returns.
  Localize::provider = nullptr;
}

TEST(Tooltip, ShowsNearThePointerAndHides) {
  UIWorld ui;
  SceneObject& tipObject = Tools::AddChild(ui.rootObject(), "tooltip");
  Label& text = Tools::AddWidget<Label>(tipObject, "text");
  text.set_bitmapFont(Font::Fixed(10, 10));
  text.set_overflowMethod(Overflow::ResizeFreely);
  Tooltip& tip = tipObject.AddComponent<Tooltip>();
  tip.text = &text;
  tip.Awake();
  EXPECT_FALSE(Tooltip::isVisible());
  ui.MouseTo(120, -40);
  ui.world.Step();
  Tooltip::Show("Gold\nneeded");
  EXPECT_TRUE(Tooltip::isVisible());
  EXPECT_EQ(text.text(), "Gold\nneeded");
  EXPECT_FLOAT_EQ(text.alpha(), 1);
  EXPECT_NEAR(tipObject.transform().localPosition().x, 120, 1e-3f);
  EXPECT_NEAR(tipObject.transform().localPosition().y, -40, 1e-3f);
  Tooltip::Hide();
  EXPECT_FALSE(Tooltip::isVisible());
  EXPECT_FLOAT_EQ(text.alpha(), 0);
}

TEST(PlaySound, PlaysOnItsTriggerAtTheUiVolume) {
  UIWorld ui;
  Widget& w = ui.Box(ui.rootObject(), "w", 0, 0, 100, 100);
  PlaySound& sound = w.gameObject().AddComponent<PlaySound>();
  sound.clip = std::make_shared<AudioClip>("click", 0.1f);
  ui.Click(0, 0);
  AudioSource* source = EventCamera::first()->gameObject().GetComponent<AudioSource>();
  // ASSERT stops the test here because the next lines dereference the source.
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->playCount(), 1);
  Tools::soundVolume = 0;  // muted: nothing plays
  ui.Click(0, 0);
  EXPECT_EQ(source->playCount(), 1);
  Tools::soundVolume = 1;
}

}  // namespace
}  // namespace engine::ui
