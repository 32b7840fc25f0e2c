/*
 * Passes input on to a scroll view while enabled; if none is set, Find climbs from the parent to
 * the nearest ancestor with one.
 */
#include "engine/ui/DragScrollView.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/ScrollView.h"

namespace engine::ui {

ENGINE_MESSAGES_TABLE(DragScrollView, OnPress, OnDrag, OnScroll)

ScrollView* DragScrollView::Find() {
  // An empty reference is searched for again on each message, and a found view is kept.
  if (!scrollView)
    for (Transform* t = transform().parent(); t && !scrollView; t = t->parent())
      scrollView = t->gameObject().GetComponent<ScrollView>();
  return scrollView.get();
}

void DragScrollView::Start() { Find(); }

void DragScrollView::OnPress(bool pressed) {
  if (ScrollView* sv = enabled() ? Find() : nullptr) sv->Press(pressed);
}

void DragScrollView::OnDrag(Vector2) {
  if (ScrollView* sv = enabled() ? Find() : nullptr) sv->Drag();
}

void DragScrollView::OnScroll(float delta) {
  if (ScrollView* sv = enabled() ? Find() : nullptr) sv->Scroll(delta);
}

}  // namespace engine::ui
