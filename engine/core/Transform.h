#pragma once
// Position, rotation and scale of a scene object and its place in the hierarchy.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  Transform* parent() const { return parent_; }
  // Keeps the world pose unless worldPositionStays is false.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // "a/b/c" walks child names below this transform; null when missing.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();

  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  // Writing the same bits again keeps the world values worked out below.
  void set_localPosition(const Vector3& v) {
    if (Same(localPosition_, v)) return;
    localPosition_ = v;
    Moved();
  }
  void set_localRotation(const Quaternion& q) {
    if (Same(localRotation_, q)) return;
    localRotation_ = q;
    Moved();
  }
  void set_localScale(const Vector3& v) {
    if (Same(localScale_, v)) return;
    localScale_ = v;
    Moved();
  }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void set_localEulerAngles(const Vector3& e) { set_localRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  void set_position(const Vector3& v);
  void set_rotation(const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void set_eulerAngles(const Vector3& e) { set_rotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 forward() const { return rotation() * Vector3::forward; }
  Vector3 right() const { return rotation() * Vector3::right; }
  Vector3 up() const { return rotation() * Vector3::up; }
  void set_forward(const Vector3& v) { set_rotation(Quaternion::LookRotation(v)); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;

  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;  // rotation only
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 TransformVector(const Vector3& v) const;  // rotation and scale
  Vector3 InverseTransformVector(const Vector3& v) const;

  void Translate(const Vector3& delta, Space space = Space::Self);
  void Rotate(const Vector3& euler, Space space = Space::Self);
  void Rotate(const Vector3& axis, float angle, Space space = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float angle);
  void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::up);
  void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up) {
    LookAt(target.position(), worldUp);
  }

  // Changes whenever the world pose changes after this read, so a value worked
  // out from the pose can be kept while it stays the same. The read makes the
  // transform known (see Known), so that a move above it reaches it.
  uint32_t poseVersion() const {
    if (!known_) Learn(kAbove);
    return poseVersion_;
  }

  // Changes whenever something at or below this transform changed that a walk
  // down the hierarchy sees: a child added, removed or reordered, an object
  // turned on or off, a component added, removed or enabled.
  uint64_t hierarchyStamp() const { return hierarchyStamp_; }
  // Gives this transform and each one above it a new stamp.
  void MarkHierarchyChanged();
  // Changes whenever a library marks a value its walk reads at or below this
  // transform (the UI marks alphas): a kept walk then needs its values again,
  // not a new walk.
  uint64_t valuesStamp() const { return valuesStamp_; }
  void MarkValuesChanged();

 private:
  friend class SceneObject;
  friend class World;
  void RemoveChild(Transform* child);

  // World values are kept once worked out, each with a bit in `known_`, and
  // computed exactly as from scratch. A local change forgets them here and
  // below; a transform that knows nothing has descendants that know nothing,
  // so forgetting stops there.
  enum Known : unsigned char {
    kRotation = 1,
    kScale = 2,
    kPosition = 4,
    kMatrix = 8,
    kInverse = 16,
    kAbove = 32,  // holds nothing itself: marks the path up to a knowing ancestor,
                  // or a transform whose pose version was read
  };
  template <class T>
  static bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }
  void Moved() {
    ++poseVersion_;
    if (known_) Forget();
  }
  void Forget();
  // Sets `bit` here and keeps the rule above true for the ancestors.
  void Learn(unsigned char bit) const;

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{};
  Quaternion localRotation_ = Quaternion::identity;
  Vector3 localScale_ = Vector3::one;

  mutable unsigned char known_ = 0;
  uint32_t poseVersion_ = 0;
  uint64_t hierarchyStamp_ = 0;
  uint64_t valuesStamp_ = 0;
  mutable Quaternion worldRotation_;
  mutable Vector3 worldScale_;
  mutable Vector3 worldPosition_;
  mutable Matrix4x4 localToWorld_;
  mutable Matrix4x4 worldToLocal_;
};

}  // namespace engine
