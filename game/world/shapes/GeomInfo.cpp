/*
 * Gives the mesher spans over a table's arrays and fills in per-vertex normals on request, the one
 * part a GeomInfo stores itself.
 */
#include "game/world/shapes/GeomInfo.h"

namespace vexel {

using engine::Vector3;

GeomInfo::GeomInfo(const std::array<std::vector<int32_t>, ShapeSlot::kCount>& slotIndexes,
                   const std::array<std::vector<Vector3>, ShapeSlot::kCount>& slotPoints,
                   const std::array<std::vector<engine::Vector2>, ShapeSlot::kCount>& slotUv) {
  for (size_t s = 0; s < ShapeSlot::kCount; ++s) {
    indexes[s] = slotIndexes[s];
    points[s] = slotPoints[s];
    uv[s] = slotUv[s];
  }
}

void GeomInfo::CalcNormals() {
  if (hasNormals_) return;
  for (size_t s = 0; s < ShapeSlot::kCount; ++s) {
    const auto& p = points[s];
    const auto& tri = indexes[s];
    std::vector<Vector3>& out = normals[s];
    // Starting from zero means a vertex that no triangle uses keeps a zero normal.
    out.assign(p.size(), Vector3());
    // The bound t + 2 skips an incomplete last triple.
    for (size_t t = 0; t + 2 < tri.size(); t += 3) {
      // The cast turns a negative index into a huge one, so the range test below catches it too.
      const auto a = static_cast<size_t>(tri[t]), b = static_cast<size_t>(tri[t + 1]),
                 c = static_cast<size_t>(tri[t + 2]);
      if (a >= p.size() || b >= p.size() || c >= p.size()) continue;  // the table checks rule this out
      Vector3 n = Vector3::Cross(p[b] - p[a], p[c] - p[a]).normalized();
      out[a] = out[b] = out[c] = n;
    }
  }
  hasNormals_ = true;
}

}  // namespace vexel
