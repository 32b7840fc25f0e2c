#pragma once
// The menu shell of a scene with its tab bar. Code anywhere opens a tab by its
// object name through Plex2Menu::instance() and goes back with CloseAndPopTab.
#include <memory>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "game/ui/frame/HeadPanel.h"
#include "game/ui/frame/Plex2MenuBase.h"

namespace vexel {

class Plex2Menu : public Plex2MenuBase {
 public:
  engine::Ref<HeadPanel> head;
  // The waiting indicator that cells copy under an icon whose picture is not there yet.
  std::shared_ptr<engine::Template> loadingPrefab;
  static engine::Ref<Plex2Menu> _instance;
  static Plex2Menu* instance();

  engine::SceneObject* OpenTab(std::string_view name, bool push);
  template <class T>
  T* OpenTab(std::string_view name, bool push) {
    engine::SceneObject* t = OpenTab(name, push);
    if (!t) return nullptr;
    if (T* c = t->GetComponent<T>()) return c;
    return t->GetComponentInChildren<T>(true);
  }
  void CloseTab(std::string_view name);
  void CloseTab();
  void CloseAndPopTab();
  void Forget(std::string_view name);
  // A direct child of the shell (or a slash-separated path of children).
  template <class T>
  T* Find(std::string_view name) const {
    engine::Transform* t = transform().Find(name);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
  }
  // Escape in the menu: the first open dialog, else back one tab, else the
  // exit dialog toggled.
  void HandleEscape();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace vexel
