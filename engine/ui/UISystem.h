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

  template <class T>
  static void Register(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
  template <class T>
  static void Unregister(std::vector<T*>& list, T* item) {
    std::erase(list, item);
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
