#pragma once
// A path over the navigation mesh as its corner points, start and end included.
#include <span>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

enum class NavMeshPathStatus {
  PathComplete,  // reaches the target
  PathPartial,   // ends at the reachable point nearest to the target
  PathInvalid,
};

class NavMeshPath {
 public:
  const std::vector<Vector3>& corners() const { return corners_; }
  NavMeshPathStatus status() const { return status_; }
  void ClearCorners() {
    corners_.clear();
    status_ = NavMeshPathStatus::PathInvalid;
  }
  // Copies as many corners as fit; returns how many.
  int GetCornersNonAlloc(std::span<Vector3> results) const {
    size_t n = corners_.size() < results.size() ? corners_.size() : results.size();
    for (size_t i = 0; i < n; ++i) results[i] = corners_[i];
    return static_cast<int>(n);
  }

 private:
  friend class NavSystem;
  std::vector<Vector3> corners_;
  NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
};

}  // namespace engine
