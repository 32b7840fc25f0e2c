/*
 * Resolves inherited opacity and anchored edges by walking the transform hierarchy. UpdateAnchors
 * takes the rect's current corners and those of its targets through world space into the space of
 * the rect's parent, works out four edges there and hands them to the subclass through OnAnchor.
 * The updateAnchors setting decides which of OnEnable, Start and Update triggers that work.
 */
#include "engine/ui/Rect.h"

#include "engine/base/Log.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Root.h"

namespace engine::ui {
namespace {

Rect* RectOn(const SceneObject& o) {
  // The panel is looked up first, because an object may carry both a panel and a widget and the
  // plain Rect lookup could return either.
  if (Panel* p = o.GetComponent<Panel>()) return p;
  return o.GetComponent<Rect>();
}

Vector3 ToParent(const Transform& self, const Vector3& world) {
  const Transform* parent = self.parent();
  return parent ? parent->InverseTransformPoint(world) : world;
}

}  // namespace

Rect* Rect::AncestorRect() const {
  // Starts at the parent, so a rect does not find itself and finalAlpha's recursion climbs until
  // no rect is left.
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (Rect* r = RectOn(t->gameObject())) return r;
  return nullptr;
}

Rect* Rect::parentRect() const { return AncestorRect(); }

float Rect::finalAlpha() const {
  const Rect* p = parentRect();
  // Recomputed up the whole chain on each call: 0.5 under a parent of 0.5 gives 0.25.
  return alpha() * (p ? p->finalAlpha() : 1.0f);
}

Corners Rect::worldCorners() const {
  Corners c = localCorners();
  for (Vector3& v : c) v = transform().TransformPoint(v);
  return c;
}

Corners WorldCornersOf(const Transform& target) {
  if (Rect* r = RectOn(target.gameObject())) return r->worldCorners();
  if (Root* root = target.gameObject().GetComponent<Root>()) {
    Corners c = root->localCorners();
    for (Vector3& v : c) v = target.TransformPoint(v);
    return c;
  }
  Vector3 p = target.position();
  // A bare transform has no extent, so both ends of an edge coincide: an anchor's relative part
  // has no effect and only its absolute offset counts.
  return {p, p, p, p};
}

void Rect::SetAnchor(SceneObject* target, float leftRelative, float leftAbsolute, float bottomRelative,
                     float bottomAbsolute, float rightRelative, float rightAbsolute, float topRelative,
                     float topAbsolute) {
  Transform* t = target ? &target->transform() : nullptr;
  // Following itself or a descendant would feed the rect's own movement back into its edges. Such
  // a target is logged and dropped, which leaves all four edges unanchored.
  if (t && (t == &transform() || t->IsChildOf(transform()))) {
    Log::Error("UI: " + name() + " cannot anchor to itself or to its own child");
    t = nullptr;
  }
  leftAnchor = {t, leftRelative, leftAbsolute};
  bottomAnchor = {t, bottomRelative, bottomAbsolute};
  rightAnchor = {t, rightRelative, rightAbsolute};
  topAnchor = {t, topRelative, topAbsolute};
  if (t) UpdateAnchors();
}

void Rect::ResetAnchors() { leftAnchor = bottomAnchor = rightAnchor = topAnchor = AnchorPoint{}; }

void Rect::UpdateAnchors() {
  if (!isAnchored()) return;
  // Corners 0 and 2, bottom-left and top-right, are enough to give all four current edges.
  Corners mine = worldCorners();
  Vector3 bl = ToParent(transform(), mine[0]);
  Vector3 tr = ToParent(transform(), mine[2]);
  auto edge = [&](const AnchorPoint& a, bool horizontal, float current) {
    // An edge without a target keeps its present place, so a rect can be anchored on some sides
    // only.
    if (!a.target) return current;
    Corners c = WorldCornersOf(*a.target);
    Vector3 lo = ToParent(transform(), c[0]);
    Vector3 hi = ToParent(transform(), c[2]);
    // With target edges at 0 and 200, relative 0.5 and absolute 10 give 110. The lerp is
    // unclamped, so a relative value outside 0..1 lands beyond the target.
    return horizontal ? Mathf::LerpUnclamped(lo.x, hi.x, a.relative) + a.absolute
                      : Mathf::LerpUnclamped(lo.y, hi.y, a.relative) + a.absolute;
  };
  OnAnchor(edge(leftAnchor, true, bl.x), edge(bottomAnchor, false, bl.y), edge(rightAnchor, true, tr.x),
           edge(topAnchor, false, tr.y));
}

void Rect::OnEnable() {
  if (updateAnchors == AnchorUpdate::OnEnable) UpdateAnchors();
}

void Rect::Start() {
  if (updateAnchors == AnchorUpdate::OnStart) UpdateAnchors();
}

void Rect::Update() {
  if (updateAnchors == AnchorUpdate::OnUpdate) UpdateAnchors();
}

}  // namespace engine::ui
