/*
 * Builds a hidden popup once and refills its rows whenever it is enabled. A row button carries two
 * callbacks: the template's passes the row's index to ProfileMenu, and the one added in Rebuild
 * hides the popup. While shown, the popup also listens to the global press, click and drag events,
 * and a non-zero pressId_ marks those three handlers as registered. Hiding by whichever route ends
 * in OnDisable, which removes them.
 */
#include "game/social/ratings/UITituls.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tools.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ProfileItemDescObj.h"
#include "game/social/friends/ProfileMenu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/VGUITools.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(TitulItem, OnTitulClick)

using engine::ui::Tools;

void TitulItem::OnTitulClick() {
  if (ProfileMenu* profile = Plex2UI::Find<ProfileMenu>(ProfileMenu::kTab)) profile->set_newTitul(index);
}

UITituls& UITituls::Fill(engine::SceneObject& parent) {
  engine::SceneObject& o = Tools::AddChild(parent, "tituls");
  // Switched off before the component is added, so that OnEnable first runs when the popup is
  // shown, with grid and itemTemplate already set.
  o.SetActive(false);
  auto& popup = o.AddComponent<UITituls>();
  auto& frame = Tools::AddWidget<engine::ui::Widget>(o, "frame", 50);
  frame.SetDimensions(300, 400);
  Tools::AddWidgetCollider(o);
  popup.grid = &Tools::AddChild(o, "grid").AddComponent<engine::ui::Grid>();
  popup.grid->arrangement = engine::ui::Grid::Arrangement::Vertical;
  popup.grid->cellHeight = 40;
  popup.itemTemplate = std::make_shared<engine::Template>("titul", [](engine::SceneObject& root) {
    auto& box = Tools::AddWidget<engine::ui::Widget>(root, "box", 51);
    box.SetDimensions(280, 36);
    Tools::AddWidgetCollider(root);
    auto& item = root.AddComponent<TitulItem>();
    item.button = &root.AddComponent<engine::ui::Button>();
    item.titulLabel = &Tools::AddWidget<engine::ui::Label>(root, "label", 52);
    // The index is read at click time, so Rebuild can set it after the template has built the row.
    item.button->onClick.Add(engine::ui::Callback(&item, "OnTitulClick", [&item] { item.OnTitulClick(); }));
  });
  return popup;
}

void UITituls::OnEnable() {
  // Keeps a repeated enable from adding the three handlers twice; the list is rebuilt in either
  // case.
  if (pressId_ == 0) {
    pressId_ = engine::ui::EventCamera::onPress().Add([this](engine::SceneObject* o, bool down) { OnGlobalPress(o, down); });
    clickId_ = engine::ui::EventCamera::onClick().Add([this](engine::SceneObject* o) { OnGlobalClick(o); });
    dragId_ = engine::ui::EventCamera::onDragStart().Add([this](engine::SceneObject* o) { OnGlobalClick(o); });
  }
  Rebuild();
}

// Hidden by other means, the popup leaves no handler behind on an object that may go.
void UITituls::OnDisable() { RemoveGlobalHandlers(); }

void UITituls::Rebuild() {
  if (!grid || !itemTemplate) return;
  VGUITools::removeAllChildren(grid->gameObject(), true);
  const InventoryScript* is = Vexel::IS.get();
  const GameParamsScript* gps = Vexel::GPS.get();
  // The old rows are already gone here, so without an inventory the popup stays empty.
  if (is == nullptr) return;
  for (size_t i = 0; i < is->avatars.size(); ++i) {
    const auto& entry = is->avatars[i];
    // Titles share the avatars list with other entries, and a row keeps its position in that list.
    // If entry 0 is a picture, 1 an owned title and 2 a title not owned, the single row gets index
    // 1.
    if (!entry || dynamic_cast<const TitulObj*>(entry.get()) == nullptr || !entry->hasItem()) continue;
    engine::SceneObject* row =
        engine::Instantiate(*itemTemplate, engine::Vector3::zero, engine::Quaternion::identity, &grid->transform());
    TitulItem* item = row ? row->GetComponent<TitulItem>() : nullptr;
    if (item == nullptr) continue;
    const int id = static_cast<int>(i);
    if (item->titulLabel) item->titulLabel->set_text(gps ? gps->GetTitul(id, gps->playerLevel()) : std::string());
    item->index = id;
    if (item->button)
      item->button->onClick.Add(engine::ui::Callback(this, "hide", [self = engine::Ref<UITituls>(this)] {
        if (self) self->gameObject().SetActive(false);
      }));
  }
  grid->set_repositionNow(true);
}

void UITituls::OnGlobalClick(engine::SceneObject* touched) {
  // The search upwards from the touched object finds this popup for its rows too, so their own
  // callbacks handle those. A null object counts as outside.
  if (touched != nullptr && touched->GetComponentInParent<UITituls>() == this) return;
  // Clears the ids first, so the OnDisable that follows from SetActive finds pressId_ at 0 and
  // returns.
  RemoveGlobalHandlers();
  gameObject().SetActive(false);
}

void UITituls::OnGlobalPress(engine::SceneObject* touched, bool down) {
  // A finger closes on touch-down, the left mouse button only on its click.
  if (down && engine::ui::EventCamera::currentTouchID() != -1) OnGlobalClick(touched);
}

void UITituls::RemoveGlobalHandlers() {
  if (pressId_ == 0) return;
  engine::ui::EventCamera::onPress().Remove(pressId_);
  engine::ui::EventCamera::onClick().Remove(clickId_);
  engine::ui::EventCamera::onDragStart().Remove(dragId_);
  pressId_ = clickId_ = dragId_ = 0;
}

}  // namespace vexel
