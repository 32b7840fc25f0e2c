#pragma once
// The base of the context menus: a frame beside the element that opened it,
// with an arrow pointing at it, kept on screen and closed by any press, click
// or drag elsewhere. Subclasses open it by activating it, setting `_owner` and
// calling MoveAndConstrain with the owner's position; they compare `hideFrame`
// with the current frame so that the press that closed a menu does not reopen it.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"

namespace vexel {

class UIPopupMenu : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Widget> _widget;
  engine::Ref<engine::ui::Sprite> _arrowSprite;
  engine::Ref<engine::SceneObject> _owner;
  int hideFrame = -1;
  engine::Ref<engine::ui::Panel> m_rootPanel;

  engine::ui::Panel* _rootPanel();
  // Right of the point when the frame fits there, else left of it.
  void MoveAndConstrain(const engine::Vector3& worldPosition);
  void Hide();
  void OnGlobalPress(engine::SceneObject* g, bool pressed);
  void OnGlobalClick(engine::SceneObject* g);
  void OnGlobalDrag(engine::SceneObject* g);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void StopListening();
  int pressId_ = 0;
  int clickId_ = 0;
  int dragId_ = 0;
};

}  // namespace vexel
