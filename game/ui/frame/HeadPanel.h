#pragma once
// The tab bar of a menu shell: shows home or exactly one tab, keeps the
// back-history of tabs left with a push, and fits the header to the tab.
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Toggle.h"

namespace vexel {

class HeadPanel : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::ui::Toggle>> btn;
  std::vector<engine::Ref<engine::SceneObject>> tab;
  engine::Ref<engine::SceneObject> home;
  engine::Ref<engine::SceneObject> quit;
  engine::Ref<engine::ui::Button> BurgerButton;
  engine::Ref<engine::ui::Button> HomeButton;
  engine::Ref<engine::ui::Button> close;
  engine::Ref<engine::SceneObject> toolbar;
  std::vector<engine::Ref<engine::SceneObject>> currency;
  engine::Ref<engine::SceneObject> Money;
  engine::Ref<engine::ui::Toggle> fullscreenToggle;
  engine::ui::CallbackList changeTabEvent;
  bool isInit = false;
  engine::Ref<engine::SceneObject> currentTab;
  bool isUpdate = false;
  std::vector<engine::Ref<engine::SceneObject>> _history;  // newest last
  // The tab being returned to while CloseAndPop selects it.
  static engine::SceneObject* currentHistoryPop;

  void select(int index, bool push);
  void select(engine::ui::Toggle* toggle);
  engine::ui::Toggle* current() const;
  template <class T>
  T* FindTab(std::string_view name) const {
    engine::SceneObject* t = FindTabObject(name);
    if (!t) return nullptr;
    if (T* c = t->GetComponent<T>()) return c;
    return t->GetComponentInChildren<T>(true);
  }
  engine::SceneObject* FindTabObject(std::string_view name) const;
  int IndexOfTab(const engine::SceneObject* o) const;
  bool InHistory(const engine::SceneObject* o) const;
  void CloseAndPop(engine::SceneObject* o);
  void CloseAll() { CloseAndPop(nullptr); }
  void OnHomeClick();
  void Forget(engine::SceneObject* o);
  void ForgetAll() { _history.clear(); }

  void onMenu();
  void onMenuNum(int n);
  void onBurgerClick();
  void onQuit();
  void onOptions();
  void onBank();
  void onFullscreen();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Init();
};

}  // namespace vexel
