#pragma once
// Hover and press scaling of a control. The group version ignores a hover-out
// to a sibling (or inside its group), so moving across a row of controls keeps
// the enlarged scale; the toggle version stays enlarged while its toggle is on.
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/ui/BoxCollider.h"

namespace vexel {

// What both scale effects share: the remembered scale and the tween to a factor of it.
class ScaleEffect : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> tweenTarget;
  engine::Vector3 hover{1.1f, 1.1f, 1.1f};
  engine::Vector3 pressed{1.05f, 1.05f, 1.05f};
  float duration = 0.2f;
  engine::Vector3 mScale{1, 1, 1};
  bool mStarted = false;

  void Start() override;
  void OnPress(bool isPressed);
  void OnSelect(bool selected);
  virtual void OnHover(bool isOver) = 0;

  void OnDisable() override;

 protected:
  void TweenTo(const engine::Vector3& scale);
  bool highlighted() const;
};

class UIGroupScale : public ScaleEffect {
 public:
  engine::Ref<engine::ui::BoxCollider> groupCollider;
  bool misOver = false;

  void OnHover(bool isOver) override;
  void OnEnable() override;
  void Update() override;

 private:
  ENGINE_MESSAGES(UIGroupScale)
};

class UIToggleScale : public ScaleEffect {
 public:
  bool misSet = false;

  void OnHover(bool isOver) override;
  void OnToggle();
  void Awake() override;
  void OnEnable() override;

 private:
  ENGINE_MESSAGES(UIToggleScale)
};

}  // namespace vexel
