/*
 * Keeps the transform tree and converts poses between local and world space. Local values are the
 * stored truth; world values and matrices are worked out when first read and cached, with a bit in
 * known_ for each. Forget drops those caches downwards, and relies on Learn having marked every
 * ancestor of a transform that caches something. World setters go through the parent to find the
 * local value to store. Changes of structure or values stamp the chain up to the root.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Finding this above the new parent means a cycle, which would make every walk up to the root
  // endless.
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) {
      Log::Error("SetParent: \"" + name() + "\" cannot become a child of itself or of its descendant");
      return;
    }
  if (parent && parent->gameObject().world_ != gameObject().world_) {
    Log::Error("SetParent: \"" + name() + "\" cannot join a parent of another world");
    return;
  }
  // Read before the links change; afterwards these getters would answer through the new parent.
  Vector3 pos = position();
  Quaternion rot = rotation();
  Vector3 scale = lossyScale();

  SceneObject& self = gameObject();
  World& world = *self.world_;
  if (parent_) {
    // The old ancestors are stamped while parent_ still leads to them; the call further down
    // stamps the new chain.
    parent_->MarkHierarchyChanged();
    parent_->RemoveChild(this);
  } else {
    world.SetRoot(self, nullptr);
  }
  parent_ = parent;
  Moved();
  if (parent) {
    parent->children_.push_back(this);
    Scene* scene = parent->gameObject().scene_;
    // The whole subtree takes the new parent's scene, walked with an explicit stack instead of
    // recursion.
    std::vector<Transform*> todo{this};
    while (!todo.empty()) {
      Transform* t = todo.back();
      todo.pop_back();
      t->gameObject().scene_ = scene;
      for (Transform* c : t->children_) todo.push_back(c);
    }
  } else {
    world.SetRoot(self, self.scene_);
  }
  MarkHierarchyChanged();

  if (worldPositionStays) {
    set_position(pos);
    set_rotation(rot);
    if (parent) {
      // Division by axis undoes the product in lossyScale: a world scale of 6 under a parent of 2
      // gives a local 3. Where the parent's axis is 0 the world value is used as it is, which
      // avoids an infinite or NaN scale.
      Vector3 ps = parent->lossyScale();
      auto div = [](float a, float b) { return b == 0 ? a : a / b; };
      set_localScale(Vector3{div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    } else {
      set_localScale(scale);
    }
  }
  // A root has no parent to switch it off, so it counts as being under an active one.
  self.RefreshActive(parent ? parent->gameObject().activeInHierarchy() : true);
}

void Transform::RemoveChild(Transform* child) { std::erase(children_, child); }

namespace {
// One counter serves both kinds of stamp, so a later change always carries a higher number.
uint64_t stamps = 0;  // main thread only, like the hierarchy itself
}  // namespace

void Transform::MarkHierarchyChanged() {
  const uint64_t stamp = ++stamps;
  for (Transform* t = this; t; t = t->parent_) t->hierarchyStamp_ = stamp;
}

void Transform::MarkValuesChanged() {
  const uint64_t stamp = ++stamps;
  for (Transform* t = this; t; t = t->parent_) t->valuesStamp_ = stamp;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Log::Error("Transform child out of bounds: " + std::to_string(index) + " of " + std::to_string(childCount()));
    return nullptr;
  }
  return children_[index];
}

// Matches one path part per level against direct children, and the first of equal names wins with
// no going back: if only the second "a" holds a "b", "a/b" gives null. Empty parts are skipped, so
// "a//b" equals "a/b".
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
  }
  // A path that is empty or only slashes never left this transform, and gives null.
  return const_cast<Transform*>(t == this ? nullptr : t);
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* list = nullptr;
  std::vector<Transform*> roots;
  if (parent_) {
    list = &parent_->children_;
  } else {
    // Roots have no parent list to search, so one is built from the scene on each call.
    for (SceneObject* o : gameObject().scene()->GetRootGameObjects()) roots.push_back(&o->transform());
    list = &roots;
  }
  auto it = std::find(list->begin(), list->end(), this);
  return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& list = parent_->children_;
  // Removed first, so the index counts among the other siblings: in [a, b, c], moving a to 2 gives
  // [b, c, a].
  std::erase(list, this);
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
  MarkHierarchyChanged();
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

// A transform whose world values were read knows something, and so does each
// one above it: a move above it reaches it here.
void Transform::Forget() {
  // A child with known_ at 0 has nothing cached below it either, so its whole subtree can be
  // skipped.
  known_ = 0;
  ++poseVersion_;
  for (Transform* c : children_)
    if (c->known_) c->Forget();
}

void Transform::Learn(unsigned char bit) const {
  const bool knewNothing = known_ == 0;
  known_ |= bit;
  if (!knewNothing) return;
  // Marks ancestors up to the first that is already marked, since those above it are marked too.
  // Without this, Forget from high up would stop at a blank transform in between and leave stale
  // values below it.
  for (const Transform* t = parent_; t && t->known_ == 0; t = t->parent_) t->known_ = kAbove;
}

Matrix4x4 Transform::localToWorldMatrix() const {
  if (!(known_ & kMatrix)) {
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    localToWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    Learn(kMatrix);
  }
  return localToWorld_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
  if (!(known_ & kInverse)) {
    worldToLocal_ = localToWorldMatrix().inverse();
    Learn(kInverse);
  }
  return worldToLocal_;
}

// Points and vectors go through the hierarchy one level at a time, which is
// what the composed matrix does at a fraction of the products (poses are read
// and written many times a frame).
namespace {

bool ChainHasZeroScale(const Transform* t) {
  for (; t; t = t->parent()) {
    const Vector3& s = t->localScale();
    if (s.x == 0 || s.y == 0 || s.z == 0) return true;
  }
  return false;
}

Vector3 Unscale(const Vector3& v, const Vector3& s) { return {v.x / s.x, v.y / s.y, v.z / s.z}; }

// From the world into `t`'s space; no scale on the way is 0.
Vector3 InversePoint(const Transform& t, const Vector3& p) {
  // Levels are undone from the root down, each taking off position, then rotation, then scale.
  // Under an unrotated root at x = 10 with scale 2, world x = 14 becomes (14 - 10) / 2 = 2.
  const Vector3 above = t.parent() ? InversePoint(*t.parent(), p) : p;
  return Unscale(Quaternion::Inverse(t.localRotation()) * (above - t.localPosition()), t.localScale());
}

// As InversePoint, but positions are left out because a vector has no place.
Vector3 InverseVector(const Transform& t, const Vector3& v) {
  const Vector3 above = t.parent() ? InverseVector(*t.parent(), v) : v;
  return Unscale(Quaternion::Inverse(t.localRotation()) * above, t.localScale());
}

}  // namespace

Vector3 Transform::position() const {
  if (!parent_) return localPosition_;
  if (!(known_ & kPosition)) {
    worldPosition_ = parent_->TransformPoint(localPosition_);
    Learn(kPosition);
  }
  return worldPosition_;
}

Quaternion Transform::rotation() const {
  if (!parent_) return localRotation_;
  if (!(known_ & kRotation)) {
    worldRotation_ = parent_->rotation() * localRotation_;
    Learn(kRotation);
  }
  return worldRotation_;
}

Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  if (!(known_ & kScale)) {
    // A product by axis that ignores rotation, so it is only approximate for a child turned under
    // an unevenly scaled parent.
    worldScale_ = Vector3::Scale(parent_->lossyScale(), localScale_);
    Learn(kScale);
  }
  return worldScale_;
}

void Transform::set_position(const Vector3& v) {
  set_localPosition(parent_ ? parent_->InverseTransformPoint(v) : v);
}

void Transform::set_rotation(const Quaternion& q) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  set_localRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  set_position(p);
  set_rotation(q);
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  Vector3 out = p;
  // Each level scales, rotates, then moves, from this transform up to the root; the order matters
  // and InversePoint mirrors it.
  for (const Transform* t = this; t; t = t->parent_)
    out = t->localPosition_ + t->localRotation_ * Vector3::Scale(t->localScale_, out);
  return out;
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  // A flattened level has no inverse; the matrix's answer for it stands.
  return ChainHasZeroScale(this) ? worldToLocalMatrix().MultiplyPoint3x4(p) : InversePoint(*this, p);
}
// Only rotation applies here, while TransformVector also applies the scale of every level.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
  return Quaternion::Inverse(rotation()) * d;
}
Vector3 Transform::TransformVector(const Vector3& v) const {
  Vector3 out = v;
  for (const Transform* t = this; t; t = t->parent_) out = t->localRotation_ * Vector3::Scale(t->localScale_, out);
  return out;
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  return ChainHasZeroScale(this) ? worldToLocalMatrix().MultiplyVector(v) : InverseVector(*this, v);
}

void Transform::Translate(const Vector3& delta, Space space) {
  set_position(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& euler, Space space) {
  Quaternion q = Quaternion::Euler(euler);
  if (space == Space::Self) {
    // Multiplying on the right turns about the transform's own axes; on the left, as below, about
    // the world's.
    set_localRotation(localRotation_ * q);
  } else {
    set_rotation(q * rotation());
  }
}

void Transform::Rotate(const Vector3& axis, float angle, Space space) {
  Quaternion q = Quaternion::AngleAxis(angle, axis);
  if (space == Space::Self) {
    set_localRotation(localRotation_ * q);
  } else {
    set_rotation(q * rotation());
  }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
  Quaternion q = Quaternion::AngleAxis(angle, axis);
  // The offset from the point is turned, then the same turn is applied to the rotation, so the
  // object keeps its side towards the point.
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  Vector3 forward = target - position();
  // Closer than about 1e-6 units there is no usable direction, and the rotation stays as it was.
  if (forward.sqrMagnitude() < 1e-12f) return;
  set_rotation(Quaternion::LookRotation(forward, worldUp));
}

}  // namespace engine
