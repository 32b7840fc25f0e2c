/*
 * Wires a home-screen button to one pack: Build sets the pack's id, Start resolves it once, and a
 * click hands the result to a dialog that is looked up on first use and then kept.
 */
#include "game/ui/shop/pages/EventPackButton.h"

#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/pages/PackDialog.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

EventPackButton& EventPackButton::Build(engine::SceneObject& parent, int id) {
  auto& button = market::Place(parent, "eventPack", 0, 0, 160, 60, 6);
  engine::SceneObject& o = button.gameObject();
  auto& decor = market::Place(o, "decor", 0, 0, 170, 70, 5);
  market::Place<engine::ui::Label>(o, "caption", 0, 0, 150, 40, 7).set_text(Localize::T("pack"));
  auto& c = o.AddComponent<EventPackButton>();
  c.packId = id;
  c.packDecor = &decor.gameObject();
  EventPackButton* self = &c;
  engine::ui::Tools::AddWidgetCollider(o);
  o.AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(self, "OnClick", [self] { self->OnClick(); }));
  return c;
}

// Needs packId, which Build sets right after adding the component; the lookup happens just here,
// so a later change of packId has no effect.
void EventPackButton::Start() { info = PackBox::FindPack(packId); }

void EventPackButton::OnEnable() {
  if (packDecor) packDecor->SetActive(true);
}

void EventPackButton::OnDisable() {
  if (packDecor) packDecor->SetActive(false);
}

void EventPackButton::OnClick() {
  if (!info || !PackBox::ValidateType0(info->items)) return;
  // The dialogs are built beside the tabs, after the home screen.
  if (!packDialog)
    if (ModalChild* modal = Plex2UI::FindModal(HalloweenpackDialog::kName)) packDialog = &modal->gameObject();
  PackDialog* dialog = packDialog ? packDialog->GetComponent<PackDialog>() : nullptr;
  if (dialog == nullptr) {
    engine::Log::Warning("EventPackButton: no dialog for pack " + std::to_string(packId));
    return;
  }
  // The pack goes in before the dialog is activated, so that code running on its enabling already
  // finds the pack there.
  dialog->info = info;
  packDialog->SetActive(true);
}

}  // namespace vexel
