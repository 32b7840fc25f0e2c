#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "game/ui/frame/FrameTesting.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/ModalPanel.h"

namespace vexel {
namespace {

using engine::ui::Tools;

class ModalStack : public ::testing::Test {
 protected:
  ModalStack() {
    // A: a dialog with a button; B: a dialog with a nested panel.
    UIRootBuilder::Register("dialog_invite", [this](engine::SceneObject& o) {
      auto& w = Tools::AddWidget<engine::ui::Widget>(o, "invite_send", 5);
      w.SetDimensions(200, 60);
      Tools::AddWidgetCollider(w.gameObject());
      w.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
          engine::ui::Callback("count", [this] { ++sent; }));
    });
    UIRootBuilder::Register("dialog_code", [](engine::SceneObject& o) {
      Tools::AddChild(o, "code_list").AddComponent<engine::ui::Panel>();
    });
    f = std::make_unique<testing::FrameWorld>();
    UIRootBuilder::ClearRegistrations();
  }
  ModalChild& Dialog(std::string_view name) { return *Plex2UI::FindDialog<ModalChild>(name); }
  int Depth(std::string_view name) { return f->Object(name).GetComponent<engine::ui::Panel>()->depth(); }

  int sent = 0;
  std::unique_ptr<testing::FrameWorld> f;
};

TEST_F(ModalStack, TheNewestDialogIsOnTopWithTheOnlyBackdrop) {
  ModalChild& a = Dialog("dialog_invite");
  ModalChild& b = Dialog("dialog_code");
  Plex2UI::FindAndOpenDialog("dialog_invite");
  f->world.Step();
  EXPECT_TRUE(f->Click("invite_send"));
  EXPECT_EQ(sent, 1);
  EXPECT_TRUE(f->Shown("dialog_invite"));  // its own button does not hide it

  Plex2UI::FindAndOpenDialog("dialog_code");
  f->world.Step();
  EXPECT_EQ(Depth("dialog_invite"), 1000);
  EXPECT_EQ(Depth("dialog_code"), 1010);
  EXPECT_EQ(Depth("code_list"), 1011);
  EXPECT_FALSE(a.black->activeSelf());
  EXPECT_TRUE(b.black->activeSelf());
  // B's backdrop takes the press meant for A's button.
  EXPECT_FALSE(f->Click("invite_send"));
  EXPECT_EQ(sent, 1);

  // Hiding B brings back A's backdrop, and A's button answers again.
  b.gameObject().SetActive(false);
  EXPECT_TRUE(a.black->activeSelf());
  EXPECT_TRUE(f->Click("invite_send"));
  EXPECT_EQ(sent, 2);

  // With A and B open again, hiding A leaves B alone at the start depth.
  b.gameObject().SetActive(true);
  a.gameObject().SetActive(false);
  EXPECT_EQ(Depth("dialog_code"), 1000);
  EXPECT_TRUE(b.black->activeSelf());
}

TEST_F(ModalStack, EscapeOnADialogThatKeepsItselfDoesNothingAtAll) {
  f->menu().OpenTab("Friends_menuZR", true);
  ModalChild& a = Dialog("dialog_invite");
  a.closeOnEsc = false;
  int closed = 0;
  a.onClose = engine::ui::Callback("closed", [&] { ++closed; });
  a.gameObject().SetActive(true);
  f->menu().HandleEscape();
  EXPECT_TRUE(f->Shown("dialog_invite"));
  EXPECT_TRUE(f->Shown("Friends_menuZR"));
  EXPECT_FALSE(f->Shown("dialog_exit"));
  EXPECT_EQ(closed, 0);

  // A dialog that lets Escape close it closes with result 0 and its handler.
  a.closeOnEsc = true;
  f->menu().HandleEscape();
  EXPECT_FALSE(f->Shown("dialog_invite"));
  EXPECT_EQ(a.modalResult, 0);
  EXPECT_EQ(closed, 1);
  // Then Escape goes back one tab, then toggles the exit dialog.
  f->menu().HandleEscape();
  EXPECT_FALSE(f->Shown("Friends_menuZR"));
  f->menu().HandleEscape();
  EXPECT_TRUE(f->Shown("dialog_exit"));
}

TEST_F(ModalStack, CloseAllRunsNoCloseHandler) {
  int closed = 0;
  for (auto name : {"dialog_invite", "dialog_code", "dialog_exit"}) {
    ModalChild& d = *Plex2UI::FindDialog<ModalChild>(name);
    d.onClose = engine::ui::Callback("closed", [&] { ++closed; });
    d.gameObject().SetActive(true);
  }
  Plex2UI::CloseAllDialogs();
  EXPECT_EQ(ModalPanel::currentDialog(), nullptr);
  EXPECT_FALSE(f->Shown("dialog_code"));
  EXPECT_FALSE(f->Shown("dialog_exit"));
  EXPECT_EQ(closed, 0);
  // Close itself does run it, with the dialog as the current one.
  ModalChild& a = Dialog("dialog_invite");
  a.gameObject().SetActive(true);
  ModalChild* seen = nullptr;
  a.onClose = engine::ui::Callback("closed", [&] { seen = ModalChild::current; });
  a.CloseCancel();
  EXPECT_EQ(seen, &a);
  EXPECT_EQ(a.modalResult, -1);
}

TEST_F(ModalStack, ABoxReportsItsSecondButtonWhileItsHandlerRuns) {
  MessageBox* seen = nullptr;
  int result = -5;
  Plex2UI::ConfirmationDialog("Sell it?", [&] {
    seen = MessageBox::current;
    result = MessageBox::current ? MessageBox::current->modalResult : -5;
  });
  f->world.Step();
  MessageBox& box = *Plex2UI::FindDialog<MessageBox>("dialog_confirmation");
  EXPECT_EQ(box.label->text(), "Sell it?");
  EXPECT_TRUE(f->Click("dialog_confirmation_ok"));
  EXPECT_EQ(seen, &box);
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(f->Shown("dialog_confirmation"));

  // A second call while the box is open replaces text and handler; a box
  // without a handler only records and hides.
  Plex2UI::MessageBox("first", [&] { result = 100; });
  Plex2UI::MessageBox("second", nullptr);
  f->world.Step();
  EXPECT_EQ(Plex2UI::FindDialog<MessageBox>("dialog_message")->label->text(), "second");
  EXPECT_TRUE(f->Click("dialog_message_ok"));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Plex2UI::FindDialog<MessageBox>("dialog_message")->modalResult, 0);
}

}  // namespace
}  // namespace vexel
