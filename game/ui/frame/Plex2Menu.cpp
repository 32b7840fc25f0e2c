/*
 * Keeps track of the scene's menu shell and passes tab requests on to its HeadPanel. Tabs are
 * looked up by object name, and selecting, closing and going back are left to the panel. Without a
 * head the tab calls do nothing.
 */
#include "game/ui/frame/Plex2Menu.h"

#include "engine/core/World.h"
#include "game/ui/frame/ModalPanel.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {

engine::Ref<Plex2Menu> Plex2Menu::_instance;

// Awake normally sets the instance; before that, or after it was cleared, the first shell found in
// the world is taken and remembered.
Plex2Menu* Plex2Menu::instance() {
  if (!_instance) {
    for (Plex2Menu* m : engine::World::Get().FindObjectsOfType<Plex2Menu>()) {
      _instance = m;
      break;
    }
  }
  return _instance.get();
}

void Plex2Menu::Awake() { _instance = this; }

void Plex2Menu::OnDestroy() {
  // Another shell may have taken over in its own Awake, and its entry must survive this one's end.
  if (_instance.get() == this) _instance = nullptr;
  Plex2MenuBase::OnDestroy();
}

engine::SceneObject* Plex2Menu::OpenTab(std::string_view name, bool push) {
  name = UIRootBuilder::TabFor(name);
  Plex2Menu* shell = instance();
  HeadPanel* bar = head ? head.get() : nullptr;
  if (!bar) return nullptr;
  for (size_t i = 0; i < bar->tab.size(); ++i) {
    engine::SceneObject* t = bar->tab[i].get();
    if (!t || t->name() != name) continue;
    // tab and btn run in parallel by index, but btn may be shorter or hold empty entries.
    if (i < bar->btn.size() && bar->btn[i]) {
      bar->btn[i]->set_value(true);  // its onMenu selects with push
    } else if (shell && shell->head) {
      shell->head->select(static_cast<int>(i), push);
    }
    return t;
  }
  return nullptr;
}

void Plex2Menu::CloseTab(std::string_view name) {
  if (!head) return;
  if (engine::SceneObject* t = head->FindTabObject(name)) head->CloseAndPop(t);
}

void Plex2Menu::CloseTab() {
  if (head) head->select(-1, true);
}

void Plex2Menu::CloseAndPopTab() {
  if (head) head->CloseAndPop(nullptr);
}

void Plex2Menu::Forget(std::string_view name) {
  if (!head) return;
  head->Forget(nullptr);
  if (engine::SceneObject* t = head->FindTabObject(name)) t->SetActive(false);
}

void Plex2Menu::HandleEscape() {
  // The dialog comes first, so that Escape does not close the tab beneath it.
  if (ModalChild* dialog = ModalPanel::currentDialog()) {
    dialog->OnEscape();
    return;
  }
  if (head && head->currentTab) {
    head->CloseAndPop(nullptr);
    return;
  }
  // The exit dialog toggles: hidden when shown, else opened through the modal stack.
  if (auto* exit = Find<ModalChild>("dialog_exit"); exit != nullptr && exit->gameObject().activeSelf())
    exit->gameObject().SetActive(false);
  else
    Plex2UI::FindAndOpenDialog("dialog_exit");
}

}  // namespace vexel
