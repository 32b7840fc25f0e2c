/*
 * Measures widget trees, picks depths and cameras, builds UI objects and plays UI sounds. Bounds
 * come from one recursive walk over the scene objects, and collider sizing rests on the same walk.
 * Built objects go through AddChild, which passes on the parent's layer. Sounds share one audio
 * source on the first UI camera's object.
 */
#include "engine/ui/Tools.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

float Tools::soundVolume = 1.0f;

namespace {

// Grows lo and hi over the widget corners, converted into relativeTo's space. `any` is shared
// through the recursion: the first corner found sets both ends, so their starting value never
// enters the box. An inactive object ends the walk for its whole subtree unless considerInactive
// is set.
void CollectBounds(const Transform& relativeTo, const SceneObject& o, bool considerInactive, bool recurse,
                   bool& any, Vector3& lo, Vector3& hi) {
  if (!considerInactive && !o.activeInHierarchy()) return;
  for (const Widget* w : o.GetComponents<Widget>()) {
    if (!considerInactive && !w->enabled()) continue;
    for (const Vector3& c : w->worldCorners()) {
      Vector3 p = relativeTo.InverseTransformPoint(c);
      lo = any ? Vector3::Min(lo, p) : p;
      hi = any ? Vector3::Max(hi, p) : p;
      any = true;
    }
  }
  if (!recurse) return;
  for (const Transform* child : o.transform().children())
    CollectBounds(relativeTo, child->gameObject(), considerInactive, true, any, lo, hi);
}

}  // namespace

Bounds Tools::CalculateRelativeWidgetBounds(const Transform& relativeTo, const Transform& content,
                                            bool considerInactive, bool includeChildren) {
  bool any = false;
  Vector3 lo, hi;
  CollectBounds(relativeTo, content.gameObject(), considerInactive, includeChildren, any, lo, hi);
  Bounds b;
  if (any) {
    b.SetMinMax(lo, hi);
  } else {
    b.center = relativeTo.InverseTransformPoint(content.position());
  }
  return b;
}

int Tools::CalculateNextDepth(const SceneObject& object) {
  auto widgets = object.GetComponentsInChildren<Widget>(true);
  if (widgets.empty()) return 0;
  // Starts from a real depth, not 0, so negative depths work: widgets at -5 and -3 give -2.
  int top = widgets.front()->depth();
  for (const Widget* w : widgets) top = std::max(top, w->depth());
  return top + 1;
}

EventCamera* Tools::FindCameraForLayer(int layer) {
  for (EventCamera* c : EventCamera::list())
    if (c->Covers(layer)) return c;
  return nullptr;
}

SceneObject& Tools::AddChild(SceneObject& parent, std::string name) {
  SceneObject& child = SceneObject::Create(std::move(name), &parent.transform());
  child.set_layer(parent.layer());
  return child;
}

BoxCollider& Tools::AddWidgetCollider(SceneObject& object) {
  // An existing collider is reused, so repeated calls do not stack up boxes.
  BoxCollider* box = object.GetComponent<BoxCollider>();
  if (!box) box = &object.AddComponent<BoxCollider>();
  UpdateWidgetCollider(object);
  if (Widget* w = object.GetComponent<Widget>()) w->autoResizeCollider = true;
  return *box;
}

void Tools::UpdateWidgetCollider(SceneObject& object) {
  BoxCollider* box = object.GetComponent<BoxCollider>();
  if (!box) return;
  // Measured in the object's own space, with inactive children and disabled widgets included, so
  // hiding a part does not shrink the box.
  Bounds b = CalculateRelativeWidgetBounds(object.transform(), object.transform(), true);
  // Only x and y follow the widgets; the collider keeps its own z centre and depth.
  box->center = Vector3(b.center.x, b.center.y, box->center.z);
  box->size = Vector3(b.size().x, b.size().y, box->size.z);
}

Root& Tools::CreateUI(std::string name) {
  SceneObject& root = SceneObject::Create(std::move(name));
  Root& r = root.AddComponent<Root>();
  root.AddComponent<Panel>();
  AddChild(root, "Camera").AddComponent<EventCamera>();
  return r;
}

void Tools::PlaySound(const std::shared_ptr<AudioClip>& clip, float volume, float pitch) {
  // Near-silent sounds stop before the camera lookup: 0.1 × 0.05 = 0.005 plays nothing and logs no
  // warning.
  if (!clip || soundVolume * volume <= 0.01f) return;
  EventCamera* cam = EventCamera::first();
  if (!cam) {
    Log::Warning("UI: no UI camera to play " + clip->name());
    return;
  }
  // The source is made at the first sound and found again later, so pitch must be written on every
  // call.
  AudioSource* source = cam->gameObject().GetComponent<AudioSource>();
  if (!source) {
    source = &cam->gameObject().AddComponent<AudioSource>();
    source->playOnAwake = false;
  }
  source->pitch = pitch;
  source->PlayOneShot(clip, soundVolume * volume);
}

}  // namespace engine::ui
