/*
 * Springs a panel with SpringStep, using Panel::MoveBy when the object has a Panel and setting the
 * position directly otherwise. Scroll bars are refreshed after the move, so they see the new
 * place.
 */
#include "engine/ui/SpringPanel.h"

#include "engine/core/Time.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/SpringPosition.h"

namespace engine::ui {

SpringPanel& SpringPanel::Begin(SceneObject& panelObject, const Vector3& targetLocalPosition, float strength) {
  SpringPanel* sp = panelObject.GetComponent<SpringPanel>();
  if (!sp) sp = &panelObject.AddComponent<SpringPanel>();
  sp->target = targetLocalPosition;
  sp->strength = strength;
  // A retargeted spring drops the callback of its earlier run, so callers set onFinished after
  // Begin.
  sp->onFinished = nullptr;
  sp->set_enabled(true);
  return *sp;
}

void SpringPanel::Update() {
  Transform& t = transform();
  Vector3 before = t.localPosition();
  Vector3 after = before;
  bool done = SpringStep(after, target, strength, Time::unscaledDeltaTime());
  if (Panel* panel = gameObject().GetComponent<Panel>())
    panel->MoveBy(after - before);
  else
    t.set_localPosition(after);
  if (ScrollView* sv = gameObject().GetComponent<ScrollView>()) sv->UpdateScrollbars(false);
  if (done) {
    set_enabled(false);
    if (auto fn = onFinished) fn();
  }
}

}  // namespace engine::ui
