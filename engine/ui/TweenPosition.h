#pragma once
#include "engine/math/Vector3.h"
#include "engine/ui/Tweener.h"

namespace engine::ui {

// Local position from `from` to `to`; `to` may be rewritten while it runs.
class TweenPosition final : public Tweener {
 public:
  Vector3 from;
  Vector3 to;
  Vector3 value() const { return transform().localPosition(); }
  void set_value(const Vector3& v) { transform().set_localPosition(v); }
  static TweenPosition& Begin(SceneObject& object, float duration, const Vector3& position) {
    return BeginFromCurrent<TweenPosition>(object, duration, position);
  }

 protected:
  void OnUpdate(float v, bool) override { set_value(Vector3::LerpUnclamped(from, to, v)); }
};

}  // namespace engine::ui
