/*
 * Runs a search dialog that its opener configures: Open stores the title, callback and input rule
 * and then activates the object, and OnClick runs the callback and hides it. The callback takes no
 * argument, so the typed text is fetched through text(). Enabling empties the input, so text from
 * an earlier search does not come back.
 */
#include "game/social/friends/FindDialog.h"

#include "game/social/friends/ClickButton.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"

namespace vexel {

void FindDialog::Open(const std::string& titleText, std::function<void()> callback, int validation) {
  if (title) title->set_text(titleText);
  onFind = std::move(callback);
  // Only the Integer value is honoured; any other number means no validation.
  if (input)
    input->validation = validation == static_cast<int>(engine::ui::Input::Validation::Integer)
                            ? engine::ui::Input::Validation::Integer
                            : engine::ui::Input::Validation::None;
  gameObject().SetActive(true);
}

void FindDialog::OnClick() {
  // Set before the callback runs, so the callback can reach the dialog it was called from and read
  // its text.
  instance = this;
  // The callback may open another dialog or close this one: take it first.
  std::function<void()> callback = onFind;
  if (callback) callback();
  gameObject().SetActive(false);
}

void FindDialog::Start() {
  if (input) input->set_value("");
}

void FindDialog::OnEnable() {
  if (input) input->set_value("");
}

void FindDialog::OnDestroy() {
  // The pointer is a plain one and would dangle after the destroy; another dialog's entry is left
  // alone.
  if (instance == this) instance = nullptr;
}

std::string FindDialog::text() const { return input ? input->value() : std::string(); }

FindDialog& FindDialog::Create(engine::SceneObject& parent) {
  using engine::ui::Tools;
  engine::SceneObject& o = Tools::AddChild(parent, "dialog_find");
  auto& dialog = o.AddComponent<FindDialog>();
  dialog.title = &Tools::AddWidget<engine::ui::Label>(o, "title", 50);
  engine::SceneObject& field = Tools::AddChild(o, "input");
  dialog.input = &field.AddComponent<engine::ui::Input>();
  engine::Ref<FindDialog> self(&dialog);
  AddClickButton(o, "find", 51, 160, 50, engine::ui::Callback(&dialog, "FindDialog.OnClick", [self] {
                   if (FindDialog* d = self.get()) d->OnClick();
                 }));
  o.SetActive(false);
  return dialog;
}

}  // namespace vexel
