/*
 * Checks where anchored objects land for several screen sizes, how a selector with two arrows
 * moves through its list, and how a container is emptied. The anchor tests set the component up on
 * an inactive object, activate it and step the world before they read the position. The selector
 * tests share a fixture that wires the arrows and the label and records what the change callback
 * sees.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Tools.h"
#include "game/ui/frame/FrameTesting.h"
#include "game/ui/frame/LRButton.h"
#include "game/ui/frame/VGUITools.h"
#include "game/ui/frame/VexelAnchor.h"

namespace vexel {
namespace {

using engine::ui::Tools;

// The origin is the centre of the virtual area, so the top right corner is at (533.5, 300). The
// offset (-20, -10) makes that (513.5, 290) before rounding.
TEST(Anchors, PinToTheSidesOfTheVirtualArea) {
  testing::FrameWorld f(1280, 720);  // 1067 × 600
  auto& o = Tools::AddChild(f.root(), "corner");
  // Switched off while it is being set up, so the anchor first runs with its side and offset in
  // place.
  o.SetActive(false);
  auto& anchor = o.AddComponent<VexelAnchor>();
  anchor.side = VexelAnchor::Side::TopRight;
  anchor.pixelOffset = {-20, -10};
  o.SetActive(true);
  f.world.Step();
  // 513.5 rounds to even.
  EXPECT_EQ(o.transform().localPosition(), engine::Vector3(514, 290, 0));
  EXPECT_FALSE(anchor.enabled());  // once, then off

  // Re-enabled with another side, it lays out again on the next frame.
  anchor.side = VexelAnchor::Side::BottomLeft;
  // Half of the 1067 width is 533.5, which brings x from the left edge back to the centre before
  // the pixel offset applies.
  anchor.relativeOffset = {0.5f, 0};
  anchor.set_enabled(true);
  f.world.Step();
  EXPECT_EQ(o.transform().localPosition(), engine::Vector3(-20, -310, 0));  // -533.5 + 533.5 - 20
  EXPECT_FALSE(anchor.enabled());

  // A new screen size lays it out though it is off.
  anchor.relativeOffset = {0, 0};
  anchor.side = VexelAnchor::Side::Right;
  engine::Input::System().SetScreenSize(800, 600);  // 1000 × 750
  f.world.Step();
  // The right edge is at 500, so x is 500 - 20. Right is centred vertically, so y is just the
  // offset of -10.
  EXPECT_EQ(o.transform().localPosition(), engine::Vector3(480, -10, 0));
}

// With 1000 by 600 the top edge is at 300. At 1024 by 768 the virtual area becomes 1000 by 750,
// which puts it at 375.
TEST(Anchors, AnAnchorThatRunsEveryFrameFollowsTheSize) {
  testing::FrameWorld f(1000, 600);
  auto& o = Tools::AddChild(f.root(), "top");
  o.SetActive(false);
  auto& anchor = o.AddComponent<VexelAnchor>();
  anchor.side = VexelAnchor::Side::Top;
  // Keeps the anchor enabled after its first layout, in contrast to the test above.
  anchor.runOnlyOnce = false;
  o.SetActive(true);
  f.world.Step();
  EXPECT_EQ(o.transform().localPosition(), engine::Vector3(0, 300, 0));
  engine::Input::System().SetScreenSize(1024, 768);
  f.world.StepFrames(2);
  EXPECT_EQ(o.transform().localPosition(), engine::Vector3(0, 375, 0));
  EXPECT_TRUE(anchor.enabled());
}

class Selector : public ::testing::Test {
 protected:
  Selector() {
    auto& o = Tools::AddChild(f.root(), "selector");
    o.SetActive(false);
    lr = &o.AddComponent<LRButton>();
    // Each arrow is 60 wide and centred at -100 or 100, so the two cover -130 to -70 and 70 to 130
    // and a click reaches just one of them.
    auto arrow = [&](const char* name, float x) {
      auto& w = Tools::AddWidget<engine::ui::Widget>(o, name, 5);
      w.SetDimensions(60, 60);
      w.transform().set_localPosition(engine::Vector3(x, 0, 0));
      Tools::AddWidgetCollider(w.gameObject());
      return &w.gameObject().AddComponent<engine::ui::Button>();
    };
    lr->left = arrow("lr_left", -100);
    lr->right = arrow("lr_right", 100);
    lr->label = &Tools::AddWidget<engine::ui::Label>(o, "lr_label");
    lr->onChange.Add(engine::ui::Callback("seen", [this] {
      // No index is ever -99, so a callback that runs while current is null shows up in the
      // recorded list.
      changes.push_back(LRButton::current ? LRButton::current->index() : -99);
    }));
    // Activated only after the wiring, so the selector starts with its arrows, label and callback
    // set.
    o.SetActive(true);
    f.world.Step();
  }
  testing::FrameWorld f;
  LRButton* lr = nullptr;
  std::vector<int> changes;
};

// Clicks go round the ends: left from 0 gives 2, right from 2 gives 0. Writes stop at the ends
// instead: 7 becomes 2 and -3 becomes 0.
TEST_F(Selector, ArrowsWrapAndWritesClamp) {
  lr->PreSet(0, {"low", "mid", "high"});
  EXPECT_EQ(lr->label->text(), "low");
  // PreSet fills the label without running onChange.
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(f.Click("lr_left"));
  EXPECT_EQ(lr->index(), 2);
  EXPECT_EQ(lr->label->text(), "high");
  EXPECT_TRUE(f.Click("lr_right"));
  EXPECT_EQ(lr->index(), 0);
  EXPECT_EQ(changes, (std::vector<int>{2, 0}));
  // The pointer is set while the callback runs and is null again afterwards.
  EXPECT_EQ(LRButton::current, nullptr);

  lr->set_index(7);
  EXPECT_EQ(lr->value(), "high");
  lr->set_index(-3);
  EXPECT_EQ(lr->value(), "low");
  lr->set_value("mid");
  EXPECT_EQ(lr->index(), 1);
  // A text that is not in the list selects the first entry.
  lr->set_value("ultra");
  EXPECT_EQ(lr->index(), 0);
  // A new list keeps the index.
  lr->set_index(2);
  lr->set_states({"a", "b", "c", "d"});
  EXPECT_EQ(lr->value(), "c");
}

// With nothing to select the index is -1 and the value is empty. Clicks still land on the arrows,
// but neither they nor writes move the index.
TEST_F(Selector, AnEmptyListSelectsNothing) {
  lr->PreSet(0, {});
  EXPECT_EQ(lr->value(), "");
  EXPECT_TRUE(f.Click("lr_right"));
  EXPECT_EQ(lr->index(), -1);
  EXPECT_EQ(lr->value(), "");
  EXPECT_TRUE(f.Click("lr_left"));
  EXPECT_EQ(lr->index(), -1);
  lr->set_value("x");
  EXPECT_EQ(lr->index(), -1);
  lr->set_index(4);
  EXPECT_EQ(lr->index(), -1);
}

TEST(Containers, RemoveAllChildrenHidesAndDestroys) {
  engine::testing::World world;
  auto& list = world.Spawn("list");
  for (int i = 0; i < 3; ++i) world.Spawn("row" + std::to_string(i), &list.transform());
  VGUITools::removeAllChildren(list, false);
  // With false the rows are switched off but stay children of the list.
  ASSERT_EQ(list.transform().childCount(), 3);
  for (auto* c : list.transform().children()) EXPECT_FALSE(c->gameObject().activeSelf());
  VGUITools::removeAllChildren(list, true);
  // The count is read after a frame has run, so the test does not require the removal to be
  // immediate.
  world.Step();
  EXPECT_EQ(list.transform().childCount(), 0);
}

}  // namespace
}  // namespace vexel
