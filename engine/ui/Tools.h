#pragma once
// Helpers of the toolkit, and the builders screens use to make their named
// child objects in code.
#include <climits>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Bounds.h"

namespace engine::ui {

class BoxCollider;
class EventCamera;
class Root;

class Tools {
 public:
  // Volume of every UI sound (0..1).
  static float soundVolume;

  // Bounds of the widgets under `content` (its own, and its descendants' when
  // `includeChildren`) in `relativeTo`'s space. Inactive objects and disabled
  // widgets count only with `considerInactive`. Without any widget: a zero box
  // at the content's position.
  static Bounds CalculateRelativeWidgetBounds(const Transform& relativeTo, const Transform& content,
                                              bool considerInactive = false, bool includeChildren = true);
  // Highest widget depth under the object (inactive included) plus one; 0 without widgets.
  static int CalculateNextDepth(const SceneObject& object);
  // The first UI camera whose mask covers the layer, or null.
  static EventCamera* FindCameraForLayer(int layer);

  // A child at the parent's origin, on the parent's layer.
  static SceneObject& AddChild(SceneObject& parent, std::string name);
  // A child carrying a widget of type T, drawn above its siblings (next depth)
  // unless a depth is given.
  template <class T>
  static T& AddWidget(SceneObject& parent, std::string name, int depth = INT_MIN) {
    int d = depth == INT_MIN ? CalculateNextDepth(parent) : depth;
    T& w = AddChild(parent, std::move(name)).template AddComponent<T>();
    w.set_depth(d);
    return w;
  }
  // A box collider sized to the widgets of the object (kept in size when it has a widget).
  static BoxCollider& AddWidgetCollider(SceneObject& object);
  static void UpdateWidgetCollider(SceneObject& object);

  // A UI hierarchy: a root with its root panel and a child "Camera" carrying the
  // event camera. Screens are built under the returned root's object.
  static Root& CreateUI(std::string name = "UI Root");

  // Plays a UI sound at `volume` × soundVolume through an audio source on the
  // first UI camera's object.
  static void PlaySound(const std::shared_ptr<AudioClip>& clip, float volume = 1.0f, float pitch = 1.0f);
};

}  // namespace engine::ui
