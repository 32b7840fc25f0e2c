#pragma once
// Common base of panels and widgets: opacity that multiplies down the
// hierarchy, four corners, and anchors that make the edges follow another rect
// (a widget, a panel's clip area, or the screen rectangle of a UI root).
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector3.h"

namespace engine::ui {

enum class AnchorUpdate { OnEnable, OnUpdate, OnStart };

struct AnchorPoint {
  Ref<Transform> target;
  float relative = 0.0f;  // 0 the target's left/bottom edge, 1 its right/top edge
  float absolute = 0.0f;  // UI units added after that
};

// Corners in the order bottom-left, top-left, top-right, bottom-right.
using Corners = std::array<Vector3, 4>;

class Rect : public Behaviour {
 public:
  virtual float alpha() const = 0;
  virtual void set_alpha(float alpha) = 0;
  // Own alpha times the final alpha of the nearest rect above.
  float finalAlpha() const;
  // The rect whose alpha this one inherits.
  virtual Rect* parentRect() const;

  virtual Corners localCorners() const = 0;
  Corners worldCorners() const;

  AnchorPoint leftAnchor, bottomAnchor, rightAnchor, topAnchor;
  AnchorUpdate updateAnchors = AnchorUpdate::OnUpdate;
  // Edges follow `target` (null clears the anchors).
  void SetAnchor(SceneObject* target, float leftRelative, float leftAbsolute, float bottomRelative,
                 float bottomAbsolute, float rightRelative, float rightAbsolute, float topRelative,
                 float topAbsolute);
  void ResetAnchors();
  bool isAnchored() const { return leftAnchor.target || rightAnchor.target || bottomAnchor.target || topAnchor.target; }
  void UpdateAnchors();

  void OnEnable() override;
  void Start() override;
  void Update() override;

 protected:
  // New edges in the parent's space.
  virtual void OnAnchor(float left, float bottom, float right, float top) = 0;
  // The nearest rect on an ancestor (a panel before a widget on the same object).
  Rect* AncestorRect() const;
};

// Corners of what a transform shows: its rect, a UI root's screen rectangle, or
// the point itself.
Corners WorldCornersOf(const Transform& target);

}  // namespace engine::ui
