#pragma once
// The UI of one world: its roots, panels, colliders, cameras and toggles, the
// pointer states, and the frame steps. At PreUpdate (before every behaviour's
// Update) the roots follow the screen size and the pointers and keys turn into
// events; at LateUpdate (after the game's LateUpdate) panels rebuild what they draw.
#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/EventCamera.h"

namespace engine::ui {

class BoxCollider;
class Panel;
class Root;
class Toggle;

class UISystem final : public WorldSystem {
 public:
  explicit UISystem(World& world);

  void PreUpdate() override;
  void LateUpdate() override;

  // The system of the current world (made on first use).
  static UISystem& Get() { return World::Get().GetSystem<UISystem>(); }
  // The current world's system if it has one (for teardown).
  static UISystem* Find() { return World::current() ? World::current()->FindSystem<UISystem>() : nullptr; }

  // The toolkit's components join one of the lists below while they are
  // enabled (or alive): Join(&UISystem::panels, this) adds the item to the
  // current world's list once; Leave takes it out, if the world still has a UI.
  template <class T>
  static void Join(std::vector<T*> UISystem::*list, T* item) {
    std::vector<T*>& items = Get().*list;
    if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
  }
  template <class T>
  static void Leave(std::vector<T*> UISystem::*list, T* item) {
    if (UISystem* s = Find()) std::erase(s->*list, item);
  }

  std::vector<Panel*> panels;
  std::vector<BoxCollider*> colliders;
  std::vector<EventCamera*> cameras;
  std::vector<Root*> roots;
  std::vector<Toggle*> toggles;

  // Front-most hit over all cameras; `camera` gets the camera that hit.
  SceneObject* Raycast(Vector2 screenPos, EventCamera** camera = nullptr);
  std::vector<EventCamera*> SortedCameras() const;
  void SetSelected(SceneObject* object);
  // Recomputes the roots and raises the resize event when the screen changed.
  void CheckScreen();
  // A held pointer's press moves from `from` to `to`: its drags and its release
  // go to `to` from now on. False when that pointer does not hold `from`.
  bool HandOverPress(int pointerId, SceneObject* from, SceneObject* to);

  Ref<SceneObject> hovered;
  Ref<SceneObject> selected;
  ControlScheme scheme = ControlScheme::Mouse;
  bool ignoreAllEvents = false;
  bool overUI = false;
  Vector2 lastEventPosition;
  Delegate<SceneObject*, bool> onPress;
  Delegate<SceneObject*> onClick;
  Delegate<SceneObject*> onDragStart;
  Delegate<> onScreenResize;

 private:
  void ProcessMouse(EventCamera& settings);
  void ProcessTouches(EventCamera& settings);
  void ProcessKeys();
  void ProcessPointer(MouseOrTouch& touch, bool pressed, bool released, bool isMouse, EventCamera& settings);

  MouseOrTouch mouse_[3];
  std::map<int, MouseOrTouch> touches_;
  Vector2 lastMousePos_;
  bool mouseSeen_ = false;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
};

// Sends a toolkit event to one object (no receiver required).
void Notify(SceneObject* target, std::string_view event);
void Notify(SceneObject* target, std::string_view event, const Value& arg);

}  // namespace engine::ui
