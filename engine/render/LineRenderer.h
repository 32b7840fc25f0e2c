#pragma once
// A line through points with a width and colour from start to end, as data.
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer final : public Renderer {
 public:
  float startWidth = 1, endWidth = 1;
  Color startColor = Color::white, endColor = Color::white;
  bool useWorldSpace = true;
  bool loop = false;

  int positionCount() const { return int(positions_.size()); }
  // Grows with copies of the last point (or the origin), shrinks from the end.
  void set_positionCount(int count) {
    if (count < 0) count = 0;
    Vector3 fill = positions_.empty() ? Vector3::zero : positions_.back();
    positions_.resize(size_t(count), fill);
  }
  // An index outside the line is ignored / reads as the origin.
  void SetPosition(int index, const Vector3& p) {
    if (index >= 0 && index < positionCount()) positions_[size_t(index)] = p;
  }
  Vector3 GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[size_t(index)] : Vector3::zero;
  }
  void SetPositions(std::span<const Vector3> points) { positions_.assign(points.begin(), points.end()); }
  const std::vector<Vector3>& positions() const { return positions_; }
  // Width at a share t (0..1) along the line.
  float WidthAt(float t) const { return startWidth + (endWidth - startWidth) * (t < 0 ? 0 : t > 1 ? 1 : t); }

 private:
  std::vector<Vector3> positions_;
};

}  // namespace engine
