/*
 * Rebuilds the grid of avatar cells at every opening and keeps track of the one selected. OnEnable
 * destroys the old cells and adds new ones, SelectItem moves the marker between them, and onApply
 * passes the selected id to the profile tab. The dialog registers itself twice, in its own
 * _instance and in AvatarDialogView::Instance, and both are released together.
 */
#include "game/social/friends/AvatarDialog.h"

#include "game/social/friends/ClickButton.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/app/Vexel.h"
#include "game/data/InventoryScript.h"
#include "game/data/ProfileItemDescObj.h"
#include "game/social/friends/ProfileMenu.h"
#include "game/ui/frame/GridUtils.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

engine::Ref<AvatarDialog> AvatarDialog::_instance;

void AvatarDialog::Awake() {
  _instance = this;
  AvatarDialogView::Instance = this;
}

void AvatarDialog::OnDestroy() {
  // Each pointer is cleared only while it still names this dialog, so a late destroy does not
  // unregister a newer one.
  if (_instance.get() == this) _instance = nullptr;
  if (AvatarDialogView::Instance == this) AvatarDialogView::Instance = nullptr;
}

void AvatarDialog::OnEnable() {
  AvatarDialogView::Instance = this;
  for (auto& cell : cells_)
    if (cell) engine::Object::Destroy(&cell->gameObject());
  cells_.clear();
  // Reset before the cells are built, so that a selection made while they are being bound is not
  // lost.
  _curAvatar = nullptr;
  const InventoryScript* is = Vexel::IS.get();
  if (is == nullptr || !grid) return;
  for (size_t i = 0; i < is->avatars.size(); ++i) {
    const auto* avatar = dynamic_cast<const AvatarObj*>(is->avatars[i].get());
    // The index is the position in the avatars list, not the number of the cell: if entry 1 is not
    // shown, the cells are avatar0 and avatar2.
    if (avatar != nullptr && avatar->Show()) AddCell(static_cast<int>(i));
  }
  GridUtils::CalculateGridBounds(grid.get(), 5, 5);
  grid->Reposition();
  if (_scroll) _scroll->ResetPosition();
}

AvatarItem& AvatarDialog::AddCell(int index) {
  using engine::ui::Tools;
  // Made with an empty callback because the click needs the AvatarItem, which is added to this
  // object just below.
  engine::SceneObject& o = AddClickButton(grid->gameObject(), "avatar" + std::to_string(index), 60, 100, 100, {})
                              .gameObject();
  auto& cell = o.AddComponent<AvatarItem>();
  cell.avatarSprite = &Tools::AddWidget<engine::ui::Sprite>(o, "picture", 61);
  cell.currentSprite = &Tools::AddWidget<engine::ui::Sprite>(o, "current", 62);
  cell.currentSprite->gameObject().SetActive(false);
  cell.lockSprite = &Tools::AddWidget<engine::ui::Sprite>(o, "lock", 62);
  engine::Ref<AvatarItem> self(&cell);
  o.GetComponent<engine::ui::Button>()->onClick.Add(engine::ui::Callback(&cell, "AvatarItem.onClick", [self] {
    if (AvatarItem* c = self.get()) c->onClick();
  }));
  cells_.emplace_back(&cell);
  cell.Bind(index);
  return cell;
}

void AvatarDialog::SelectItem(AvatarItem& cell) {
  // The old marker goes off before the new one comes on, so selecting the same cell twice leaves
  // it marked.
  if (_curAvatar && _curAvatar->currentSprite) _curAvatar->currentSprite->gameObject().SetActive(false);
  _curAvatar = &cell;
  if (cell.currentSprite) cell.currentSprite->gameObject().SetActive(true);
}

void AvatarDialog::onApply() {
  // With no selection, or no profile tab to be found, nothing is handed over and the dialog just
  // closes.
  if (_curAvatar)
    if (auto* profile = Plex2UI::Find<ProfileMenu>(ProfileMenu::kTab))
      profile->set_newAvatar(_curAvatar->avatarId);
  gameObject().SetActive(false);
}

AvatarDialog& AvatarDialog::Fill(engine::SceneObject& dialog) {
  using engine::ui::Tools;
  auto& d = dialog.AddComponent<AvatarDialog>();
  engine::SceneObject& view = Tools::AddChild(dialog, "scroll");
  view.AddComponent<engine::ui::Panel>().set_depth(59);
  d._scroll = &view.AddComponent<engine::ui::ScrollView>();
  d.grid = &Tools::AddChild(view, "grid").AddComponent<engine::ui::Grid>();
  d.grid->cellWidth = d.grid->cellHeight = 110;
  d.grid->maxPerLine = 5;
  engine::Ref<AvatarDialog> self(&d);
  AddClickButton(dialog, "apply", 70, 160, 50, engine::ui::Callback(&d, "AvatarDialog.onApply", [self] {
                   if (AvatarDialog* a = self.get()) a->onApply();
                 }));
  return d;
}

}  // namespace vexel
