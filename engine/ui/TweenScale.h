/*
 * Animates an object's local scale by blending two vectors and writing the result to its transform
 * on each update.
 */
#pragma once
#include "engine/math/Vector3.h"
#include "engine/ui/Tweener.h"

namespace engine::ui {

// Local scale from `from` to `to`.
class TweenScale final : public Tweener {
 public:
  Vector3 from{1, 1, 1};
  Vector3 to{1, 1, 1};
  Vector3 value() const { return transform().localScale(); }
  void set_value(const Vector3& v) { transform().set_localScale(v); }
  static TweenScale& Begin(SceneObject& object, float duration, const Vector3& scale) {
    return BeginFromCurrent<TweenScale>(object, duration, scale);
  }

 protected:
  // Unclamped, so a factor outside 0..1 overshoots: from 1 to 2 at 1.1 gives 2.1.
  void OnUpdate(float v, bool) override { set_value(Vector3::LerpUnclamped(from, to, v)); }
};

}  // namespace engine::ui
