#pragma once
// The UI root of a scene: the virtual UI size, lookup of dialogs and menus by
// object name, the three message boxes, the loading screen and the waiting
// indicator, the current menu, screen-to-UI conversions and the hot-marker
// paths of catalogue items. One per scene; the statics outlive it.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Root.h"
#include "game/data/FastInventar.h"
#include "game/data/InventarType.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/Plex2Menu.h"

namespace vexel {

class LoadingMenu;
class TouchController;

}  // namespace vexel

namespace engine::ui {
class TextureWidget;
}

namespace vexel {

class Plex2UI : public engine::Behaviour {
 public:
  engine::Ref<engine::Behaviour> hud;  // the battle HUD, set by the battle scene's builder
  engine::Ref<Plex2MenuBase> menu;
  engine::Ref<TouchController> tc;
  engine::Ref<LoadingMenu> loading;
  engine::Ref<engine::SceneObject> waitingForAnswer;
  bool _startwaitAnwer = false;

  static engine::Ref<Plex2UI> instance;
  static std::optional<std::string> _state;
  static engine::Ref<engine::SceneObject> _currentMenu;
  static int activeWidth;
  static int activeHeight;

  // The virtual size of a screen: the toolkit root's fit of 1000 × 600.
  static engine::ui::VirtualSize VirtualSize(int screenWidth, int screenHeight) {
    return engine::ui::Root::Fit(screenWidth, screenHeight);
  }
  // activeWidth and activeHeight from the current screen.
  static void UpdateActiveSize();

  static std::string LoadingState();
  static void BeginLoading(std::optional<std::string_view> state);
  static void EndLoading();
  static void BeginLightLoading();
  static void EndLightLoading();

  static engine::SceneObject* currentMenu() { return _currentMenu.get(); }
  static void set_currentMenu(engine::SceneObject* menu);
  static void CloseMenu(engine::SceneObject* menu);

  // The first object of that name under the root (depth-first, object first,
  // hidden ones included) and its component T, on it or below it.
  template <class T>
  static T* Find(std::string_view name) {
    engine::SceneObject* o = FindObject(name);
    if (!o) return nullptr;
    if (T* t = o->GetComponent<T>()) return t;
    return o->GetComponentInChildren<T>(true);
  }
  static engine::SceneObject* FindObject(std::string_view name);
  // A dialog under the root, else a direct child of the menu shell.
  template <class T>
  static T* FindDialog(std::string_view name) {
    ModalChild* dialog = FindModal(name);
    return dialog ? dialog->gameObject().GetComponent<T>() : nullptr;
  }
  static ModalChild* FindModal(std::string_view name);
  static void FindAndOpenDialog(std::string_view name) { FindAndOpenDialog<ModalChild>(name); }
  template <class T>
  static T* FindAndOpenDialog(std::string_view name) {
    ModalChild* dialog = FindModal(name);
    if (!dialog) return nullptr;
    dialog->gameObject().SetActive(true);
    return dialog->gameObject().GetComponent<T>();
  }
  template <class T>
  static T* FindAndOpenMenu(std::string_view name) {
    T* found = Find<T>(name);
    if (found) found->gameObject().SetActive(true);
    return found;
  }
  static void CloseAllDialogs();

  // The boxes "dialog_message", "dialog_confirmation" and "push_invite".
  static void MessageBox(const std::string& text, std::function<void()> cb);
  static void ConfirmationDialog(const std::string& text, std::function<void()> cb);
  static void PushBox(const std::string& text, std::function<void()> cb);

  static engine::Vector3 ScreenPoint(const engine::Vector3& p);
  static engine::Vector3 FromScreenPoint(const engine::Vector3& p);
  static engine::Vector2 FromScreenSize(const engine::Vector2& s);
  static engine::Vector3 WorldToScreenPoint(const engine::Vector3& world);

  // Downloads a picture into the widget on a routine of the root, so it
  // outlives the widget's own object; a 1 × 1 texture until then, and after
  // an answer that is no picture.
  static void LoadTexture(engine::ui::TextureWidget& widget, const std::string& address);

  // The hot-marker path of a catalogue item, or none.
  static std::optional<std::string> BuildURI(InventarType type, int num);
  static void ToggleFIMark(InventarType type, int num, bool on);
  static void ToggleFIMarks(std::span<const FastInventarCnt> items, bool on);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  ~Plex2UI() override;

 private:
  static void OpenBox(std::string_view name, const std::string& text, std::function<void()> cb);
  engine::Routine Download(engine::Ref<engine::ui::TextureWidget> widget, std::string address);
  void Refresh();
  // The loading screen is up after a scene load exactly while the app root loads.
  void OnSceneLoaded();
  int sceneLoaded_ = 0;
};

}  // namespace vexel
