#pragma once
// Pins a widget to a side or corner of the virtual UI area, with offsets, and
// lays it out again when the screen size changes.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"

namespace engine {
class Animation;
class Transform;
namespace ui {
class EventCamera;
class Root;
}  // namespace ui
}  // namespace engine

namespace vexel {

class VexelAnchor : public engine::Behaviour {
 public:
  enum class Side { BottomLeft = 0, Left = 1, TopLeft = 2, Top = 3, TopRight = 4, Right = 5, BottomRight = 6, Bottom = 7, Center = 8 };

  engine::Ref<engine::ui::EventCamera> uiCamera;
  Side side = Side::Center;
  bool runOnlyOnce = true;
  engine::Vector2 relativeOffset;
  engine::Vector2 pixelOffset;
  engine::Transform* mTrans = nullptr;
  engine::Ref<engine::Animation> mAnim;
  engine::Ref<engine::ui::Root> mRoot;
  bool mStarted = false;

  void ScreenSizeChanged();
  // One layout pass.
  void Layout();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  ~VexelAnchor() override;

 private:
  int resizeHandler_ = 0;
};

}  // namespace vexel
