/*
 * Keeps each panel's list of open dialogs and derives depths and backdrops from it. Opening or
 * closing a dialog finds the nearest panel above it, edits that list and restacks it through
 * InvalidateList and RefreshChilds. The close without arguments and currentDialog ignore the lists
 * and search the active objects under the UI root.
 */
#include "game/ui/frame/ModalPanel.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Panel.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {
namespace {

// Depth-first, the object first, hidden ones included.
void CollectPanels(engine::SceneObject& o, std::vector<engine::ui::Panel*>& out) {
  if (auto* p = o.GetComponent<engine::ui::Panel>()) out.push_back(p);
  for (engine::Transform* child : o.transform().children()) CollectPanels(child->gameObject(), out);
}

// An inactive object ends its whole branch, while a disabled ModalChild is passed over and its
// children are still searched.
ModalChild* FirstActive(engine::SceneObject& o) {
  if (!o.activeInHierarchy()) return nullptr;
  if (auto* d = o.GetComponent<ModalChild>(); d && d->enabled()) return d;
  for (engine::Transform* child : o.transform().children())
    if (ModalChild* d = FirstActive(child->gameObject())) return d;
  return nullptr;
}

}  // namespace

ModalPanel* ModalPanel::Of(ModalChild& dialog) { return dialog.gameObject().GetComponentInParent<ModalPanel>(); }

void ModalPanel::open(ModalChild& dialog) {
  ModalPanel* panel = Of(dialog);
  if (!panel) return;
  auto& list = panel->childs;
  // OnEnable and Start both call open, so the second call must not list the dialog twice.
  if (std::any_of(list.begin(), list.end(), [&](const auto& c) { return c.get() == &dialog; })) return;
  list.emplace_back(&dialog);
  // The start depth of the dialog that changed becomes the base for the whole stack.
  panel->InvalidateList(dialog.startDepth);
}

void ModalPanel::close(ModalChild& dialog) {
  ModalPanel* panel = Of(dialog);
  if (!panel) return;
  auto& list = panel->childs;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& c) { return !c || c.get() == &dialog; }),
             list.end());
  panel->InvalidateList(dialog.startDepth);
}

void ModalPanel::close() {
  // Bounded: each pass hides one dialog, and a dialog that stays active ends it.
  for (ModalChild* d = currentDialog(); d; d = currentDialog()) {
    // Deactivation reaches ModalChild::OnDisable, which takes the dialog off its list.
    d->gameObject().SetActive(false);
    if (d->gameObject().activeInHierarchy()) break;
  }
}

ModalChild* ModalPanel::currentDialog() {
  Plex2UI* root = Plex2UI::instance.get();
  return root ? FirstActive(root->gameObject()) : nullptr;
}

void ModalPanel::InvalidateList(int startDepth) {
  // References to destroyed dialogs go first, because the loop dereferences each entry.
  std::erase_if(childs, [](const auto& c) { return !c; });
  for (size_t i = 0; i < childs.size(); ++i) {
    ModalChild& d = *childs[i];
    d.getBlack(i + 1 == childs.size());
    // From 1000, the second dialog (i = 1) gets 1010 and its first nested panel (k = 1) 1011.
    RefreshChilds(d, startDepth + 10 * static_cast<int>(i));
  }
}

void ModalPanel::RefreshChilds(ModalChild& dialog, int depth) {
  std::vector<engine::ui::Panel*> panels;
  CollectPanels(dialog.gameObject(), panels);
  for (size_t k = 0; k < panels.size(); ++k) panels[k]->set_depth(depth + static_cast<int>(k));
}

void ModalPanel::Start() { instance = this; }

}  // namespace vexel
