/*
 * Drives the drop-down list and the pop-up menu with simulated clicks, touches and keys. Two
 * fixtures, DropDown and Menu, each own a UI world, build the control with its neighbours in it
 * and offer helpers that feed input and step the world. Input takes effect only in a step, so the
 * tests step between an action and its check. Expected positions are in virtual units with the
 * origin at the screen's centre.
 */
#include <gtest/gtest.h>

#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UITesting.h"
#include "game/ui/frame/UIPopupListEx.h"
#include "game/ui/frame/UIPopupMenu.h"

namespace vexel {
namespace {

using engine::Vector3;
using engine::ui::Tools;
using engine::ui::testing::FindByName;

// A drop-down of three maps, 200 × 30, centred at (0, y).
struct DropDown {
  engine::ui::testing::UIWorld ui;
  UIPopupListEx* list = nullptr;
  // The values announced through onChange, in order; repeats show up as repeats.
  std::vector<std::string> changes;

  explicit DropDown(float y) {
    auto& box = ui.Box(ui.rootObject(), "maps", 0, y, 200, 30);
    // Off until everything is set, so that the list starts up with its items and callback in
    // place. That is how the selection of "Alpha" at start gets into the record.
    box.gameObject().SetActive(false);
    list = &box.gameObject().AddComponent<UIPopupListEx>();
    list->atlas = engine::ui::Atlas::Load("ui/atlases/common.json");
    list->highlightSprite = "highlight";
    list->trueTypeFont = engine::ui::Font::Load("ui/fonts/vexel-sans-dynamic.json");
    list->popupPrefab = UIPopupListEx::DefaultTemplate();
    list->items = {"Alpha", "Bravo", "Charlie"};
    list->label = &Tools::AddWidget<engine::ui::Label>(box.gameObject(), "maps_label");
    list->label->SetDimensions(180, 20);
    // Reads the value through the static current, which thereby has to be set during the callback.
    // "null" stands for a list without a value, "none" for no current list. The callback holds
    // this fixture's address, so the fixture must not be copied or moved.
    list->onChange.Add(engine::ui::Callback("seen", [this] {
      changes.push_back(UIPopupListEx::current ? UIPopupListEx::current->value().value_or("null") : "none");
    }));
    ui.Box(ui.rootObject(), "elsewhere", 400, 250, 60, 60);
    box.gameObject().SetActive(true);
    ui.world.Step();
  }
  // True only if the click reached the control and the list is open once the animation has had its
  // time.
  bool Open() {
    const bool clicked = ui.ClickObject("maps");
    ui.world.StepSeconds(0.2);  // the opening animation
    return clicked && list->isOpen();
  }
  // The list names its entries by index, so "1" is "Bravo". Null while there is no popup.
  engine::SceneObject* Entry(int i) { return list->popup ? FindByName(*list->popup, std::to_string(i)) : nullptr; }
  // Press and release each get a step of their own, so one call counts as one key press and the
  // same key can follow at once.
  void Key(engine::KeyCode k) {
    ui.input().PressKey(k);
    ui.world.Step();
    ui.input().ReleaseKey(k);
    ui.world.Step();
  }
};

TEST(UIPopupListEx, OpensBelowAndAClickOnAnEntrySelectsItOnce) {
  DropDown d(100);
  EXPECT_EQ(d.changes, (std::vector<std::string>{"Alpha"})) << "the first entry is selected at start";
  EXPECT_EQ(d.list->label->text(), "Alpha");
  ASSERT_TRUE(d.Open());
  // The control is 200 × 30 around (0, 100): its left edge is at -100 and its bottom at 100 - 15 =
  // 85.
  EXPECT_EQ(d.list->popup->transform().localPosition(), Vector3(-100, 85, 0)) << "hangs from the control's bottom";
  EXPECT_EQ(d.list->mLabelList.size(), 3u);
  EXPECT_EQ(d.list->mHighlightedLabel.get(), d.list->mLabelList[0].get());
  EXPECT_EQ(d.list->mPanel->depth(), 1) << "above the control's panel";
  ASSERT_NE(d.Entry(1), nullptr);
  EXPECT_EQ(d.Entry(1)->GetComponent<engine::ui::Label>()->text(), "Bravo");

  EXPECT_TRUE(d.ui.ClickObject("1"));
  EXPECT_EQ(d.changes, (std::vector<std::string>{"Alpha", "Bravo"}));
  EXPECT_EQ(d.list->value(), "Bravo");
  EXPECT_EQ(d.list->label->text(), "Bravo");
  EXPECT_FALSE(d.list->isOpen());
  EXPECT_TRUE(d.list->mLabelList.empty());
  EXPECT_EQ(UIPopupListEx::current, nullptr);
}

TEST(UIPopupListEx, OpensAboveInTheLowerHalf) {
  DropDown d(-200);
  ASSERT_TRUE(d.Open());
  // Its top sits a background's height (150) above the control's top.
  EXPECT_EQ(d.list->popup->transform().localPosition(), Vector3(-100, -185 + 150, 0));
  // A fixed position overrides the choice by screen half. The list now hangs from the bottom edge,
  // -200 - 15 = -215, although this control is in the lower half.
  d.list->position = UIPopupListEx::Position::Below;
  d.list->Close();
  ASSERT_TRUE(d.Open());
  EXPECT_EQ(d.list->popup->transform().localPosition(), Vector3(-100, -215, 0));
}

TEST(UIPopupListEx, KeysStepTheSelectionAndEscapeCloses) {
  DropDown d(100);
  d.list->set_value("Zulu");  // not an entry: nothing is highlighted when it opens
  ASSERT_TRUE(d.Open());
  EXPECT_EQ(d.list->mHighlightedLabel.get(), nullptr);
  d.Key(engine::KeyCode::DownArrow);
  EXPECT_EQ(d.list->value(), "Bravo") << "from nothing, Down takes entry 1";
  d.Key(engine::KeyCode::DownArrow);
  d.Key(engine::KeyCode::DownArrow);  // past the end: stays
  EXPECT_EQ(d.list->value(), "Charlie");
  d.Key(engine::KeyCode::UpArrow);
  EXPECT_EQ(d.list->value(), "Bravo");
  EXPECT_TRUE(d.list->isOpen());
  d.Key(engine::KeyCode::Escape);
  EXPECT_FALSE(d.list->isOpen());
  // "Zulu" is announced although it is no entry, while the Down key pressed at the last entry adds
  // nothing: "Charlie" stands here once.
  EXPECT_EQ(d.changes, (std::vector<std::string>{"Alpha", "Zulu", "Bravo", "Charlie", "Bravo"}));
}

TEST(UIPopupListEx, FocusMovingElsewhereCloses) {
  DropDown d(100);
  ASSERT_TRUE(d.Open());
  EXPECT_TRUE(d.ui.PressObject("0")) << "inside the list: stays open";
  EXPECT_TRUE(d.list->isOpen());
  // Ends the press on the entry before the list is opened afresh.
  engine::ui::testing::Release(d.ui.world);
  ASSERT_TRUE(d.Open());
  EXPECT_TRUE(d.ui.ClickObject("elsewhere"));
  EXPECT_FALSE(d.list->isOpen());
  EXPECT_FALSE(d.ui.ClickObject("1")) << "the list is gone";
}

TEST(UIPopupListEx, WritingTheValue) {
  DropDown d(100);
  d.list->set_value(std::nullopt);
  EXPECT_EQ(d.changes.size(), 1u) << "null is stored silently";
  EXPECT_FALSE(d.list->value());
  d.list->set_value("Bravo");
  // Writing the value it already has still announces it, so a listener must cope with repeats.
  d.list->set_value("Bravo");
  EXPECT_EQ(d.changes, (std::vector<std::string>{"Alpha", "Bravo", "Bravo"}));
}

TEST(UIPopupListEx, TheHighlightFollowsItsEntryWhileItMoves) {
  DropDown d(100);
  ASSERT_TRUE(d.Open());
  auto* entry = d.Entry(2)->GetComponent<engine::ui::Label>();
  // Hovering over the entry starts the highlight on its way there; one step later it is still
  // moving.
  d.ui.input().SetMousePosition(*engine::ui::testing::ScreenPointOf(entry->gameObject()));
  d.ui.world.Step();
  EXPECT_EQ(d.list->mHighlightedLabel.get(), entry);
  EXPECT_TRUE(d.list->mTweening);
  // The entry is shifted by 30 while the highlight travels. The highlight must end at the new
  // place, so its target cannot be fixed when the movement starts.
  entry->transform().set_localPosition(entry->transform().localPosition() + Vector3(0, -30, 0));
  d.ui.world.StepSeconds(0.3);
  // 4 units of sprite border left and up of the entry, one step in front.
  const Vector3 at = entry->transform().localPosition();
  EXPECT_EQ(d.list->mHighlight->transform().localPosition(), Vector3(at.x - 4, at.y + 4, at.z + 1));
  EXPECT_FALSE(d.list->mTweening);
}

TEST(UIPopupListEx, WithoutAtlasFontOrItemsItStaysShut) {
  DropDown d(100);
  d.list->items.clear();
  EXPECT_TRUE(d.ui.ClickObject("maps"));
  EXPECT_FALSE(d.list->isOpen());
  // An item is put back so that the missing font alone keeps the list shut in the second half. In
  // both halves the click itself still lands.
  d.list->items = {"Alpha"};
  d.list->trueTypeFont = nullptr;
  EXPECT_TRUE(d.ui.ClickObject("maps"));
  EXPECT_FALSE(d.list->isOpen());
}

// Opens the menu on a click unless the same frame closed it.
class MenuOwner final : public engine::Behaviour {
 public:
  UIPopupMenu* menu = nullptr;
  // Counts real openings; a click turned away by the frame check leaves it as it is.
  int opened = 0;
  void OnClick() {
    // A click on the owner while the menu is open counts as input outside the menu and closes it,
    // and the same click arrives here. Without this check it would open the menu again at once,
    // and the owner could never close it.
    if (menu->hideFrame == engine::Time::frameCount()) return;
    menu->gameObject().SetActive(true);
    menu->_owner = &gameObject();
    menu->MoveAndConstrain(transform().position());
    ++opened;
  }
  ENGINE_MESSAGES_INLINE(MenuOwner, OnClick)
};

struct Menu {
  engine::ui::testing::UIWorld ui;
  UIPopupMenu* menu = nullptr;
  MenuOwner* owner = nullptr;

  explicit Menu(float ownerX = 0, float ownerY = 0) {
    auto& frame = ui.Box(ui.rootObject(), "menu", 0, 0, 200, 100, 20);
    menu = &frame.gameObject().AddComponent<UIPopupMenu>();
    menu->_widget = &frame;
    auto& arrow = Tools::AddWidget<engine::ui::Sprite>(frame.gameObject(), "menu_arrow");
    arrow.SetDimensions(20, 20);
    // The depth of -2 must survive the placing: it returns in each expected arrow position.
    arrow.transform().set_localPosition(Vector3(0, 0, -2));
    menu->_arrowSprite = &arrow;
    ui.Box(frame.gameObject(), "menu_item", 0, 20, 180, 30, 21);
    // The menu starts shut; the owner's click is what opens it.
    frame.gameObject().SetActive(false);
    owner = &ui.Box(ui.rootObject(), "owner", ownerX, ownerY, 60, 30).gameObject().AddComponent<MenuOwner>();
    owner->menu = menu;
    ui.Box(ui.rootObject(), "elsewhere", -400, -250, 60, 60);
    ui.world.Step();
  }
  bool open() { return menu->gameObject().activeSelf(); }
  Vector3 at() { return menu->transform().localPosition(); }
  Vector3 arrowAt() { return menu->_arrowSprite->transform().localPosition(); }
  // Without a release the finger stays down after the step, which shows what the press alone does.
  // The caller then has to end touch 0 itself.
  void Touch(std::string_view name, bool release = true) {
    auto pixel = engine::ui::testing::ScreenPointOf(*FindByName(ui.rootObject(), name));
    ASSERT_TRUE(pixel);
    ui.input().BeginTouch(0, *pixel);
    ui.world.Step();
    if (!release) return;
    ui.input().EndTouch(0);
    ui.world.Step();
  }
};

TEST(UIPopupMenu, SitsBesideItsOwnerAndStaysOnScreen) {
  struct Case {
    float x, y;
    Vector3 menu, arrow;
    engine::ui::Flip flip;
  };
  // The menu's centre lies 120 from the owner's: half its width, 100, plus the arrow's 20.
  // Vertically it is held within 300 of the centre, so an owner at 280 gets a menu at 300 - 50 =
  // 250 and an arrow at 280 - 250 = 30. At -295 the arrow would need -45 but stops at -40, half
  // the frame less half the arrow.
  const Case cases[] = {
      {0, 0, {120, 0, 0}, {-100, 0, -2}, engine::ui::Flip::Horizontally},
      {400, 0, {280, 0, 0}, {120, 0, -2}, engine::ui::Flip::Nothing},  // no room on the right
      {0, 280, {120, 250, 0}, {-100, 30, -2}, engine::ui::Flip::Horizontally},
      {0, -295, {120, -250, 0}, {-100, -40, -2}, engine::ui::Flip::Horizontally},  // arrow kept on the frame
  };
  for (const Case& c : cases) {
    // A new world for each case, so no placement carries over from the one before.
    Menu m(c.x, c.y);
    EXPECT_TRUE(m.ui.ClickObject("owner"));
    ASSERT_TRUE(m.open());
    EXPECT_EQ(m.at(), c.menu) << c.x << ", " << c.y;
    EXPECT_EQ(m.arrowAt(), c.arrow) << c.x << ", " << c.y;
    EXPECT_EQ(m.menu->_arrowSprite->flip(), c.flip);
  }
}

TEST(UIPopupMenu, ClosesOnInputOutsideIt) {
  Menu m;
  EXPECT_TRUE(m.ui.ClickObject("owner"));
  m.Touch("menu_item");
  EXPECT_TRUE(m.open()) << "a touch inside keeps it";
  m.Touch("elsewhere", false);
  EXPECT_FALSE(m.open()) << "a touch press outside closes it at once";
  // Lifts the finger left down above, so that the mouse part starts without a touch.
  m.ui.input().EndTouch(0);
  m.ui.world.Step();

  EXPECT_TRUE(m.ui.ClickObject("owner"));
  EXPECT_TRUE(m.ui.ClickObject("menu_item"));
  EXPECT_TRUE(m.open());
  EXPECT_TRUE(m.ui.PressObject("elsewhere"));
  EXPECT_TRUE(m.open()) << "the left button closes through its click";
  engine::ui::testing::Release(m.ui.world);
  EXPECT_FALSE(m.open());

  // The click on the owner that closes the menu does not open it again.
  EXPECT_TRUE(m.ui.ClickObject("owner"));
  // Three openings so far, one for each owner click made while the menu was shut. The next click
  // closes it and leaves the count at 3; the one after that falls in a later frame and opens it
  // again.
  EXPECT_EQ(m.owner->opened, 3);
  EXPECT_TRUE(m.ui.ClickObject("owner"));
  EXPECT_FALSE(m.open());
  EXPECT_EQ(m.owner->opened, 3);
  EXPECT_TRUE(m.ui.ClickObject("owner"));
  EXPECT_TRUE(m.open());
}

TEST(UIPopupMenu, AHiddenOwnerClosesItOnTheNextFrame) {
  Menu m;
  EXPECT_TRUE(m.ui.ClickObject("owner"));
  m.owner->gameObject().SetActive(false);
  // Hiding the owner does nothing by itself; the menu notices in its next frame, closes and lets
  // go of the owner.
  EXPECT_TRUE(m.open());
  m.ui.world.Step();
  EXPECT_FALSE(m.open());
  EXPECT_FALSE(m.menu->_owner);

  m.owner->gameObject().SetActive(true);
  // Called directly, without a step, so that opening and hiding fall in one frame and hideFrame
  // can be compared with the current count.
  m.owner->OnClick();
  m.menu->Hide();
  EXPECT_FALSE(m.open());
  EXPECT_EQ(m.menu->hideFrame, engine::Time::frameCount());
}

}  // namespace
}  // namespace vexel
