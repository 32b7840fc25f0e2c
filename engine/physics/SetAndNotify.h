#pragma once
// The setters of the physics components store the value and then tell the
// physics world through the component's own notice (rebuild the shape,
// refresh the joint or the collider, apply the body's settings).
#include <type_traits>
#include <utility>

namespace engine {

template <class T, class Notify>
void SetAndNotify(T& field, std::type_identity_t<T> value, Notify&& notify) {
  field = std::move(value);
  notify();
}

// The same, doing nothing when the value is already set.
template <class T, class Notify>
void SetIfChanged(T& field, std::type_identity_t<T> value, Notify&& notify) {
  if (field == value) return;
  field = std::move(value);
  notify();
}

}  // namespace engine
