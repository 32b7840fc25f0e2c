/*
 * Guards and edits a mesh's triangle lists and derives its bounds and normals from them and the
 * vertices. Lists come in through SetTriangles or the two swap methods, which check first, then
 * exchange the vectors, take a new version and, if asked, recompute the bounds. A refused list
 * changes nothing in the mesh. Indices are checked against the vertices present at that moment, so
 * the vertices must be filled before the triangles.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

void Mesh::set_subMeshCount(int count) {
  if (count < 1) count = 1;
  // Shrinking drops the lists at the end, growing adds empty ones, and the lists that remain keep
  // their indices.
  triangles_.resize(static_cast<size_t>(count));
  MarkModified();
}

bool Mesh::AcceptsShape(const std::vector<int32_t>& triangles, int submesh) const {
  if (submesh < 0 || submesh >= subMeshCount()) {
    Log::Error("Mesh \"" + name() + "\": sub-mesh " + std::to_string(submesh) + " out of range");
    return false;
  }
  if (triangles.size() % 3 != 0) {
    Log::Error("Mesh \"" + name() + "\": index count is not a multiple of 3");
    return false;
  }
  return true;
}

bool Mesh::Accepts(const std::vector<int32_t>& triangles, int submesh) const {
  if (!AcceptsShape(triangles, submesh)) return false;
  const int32_t n = vertexCount();
  // One pass that the compiler can vectorise; a negative index reads as a huge one.
  uint32_t largest = 0;
  // Cast to unsigned, -1 becomes 4294967295, so one maximum catches both negative and too large
  // indices.
  for (int32_t i : triangles) largest = std::max(largest, static_cast<uint32_t>(i));
  if (!triangles.empty() && largest >= static_cast<uint32_t>(n)) {
    // The list is already known to be bad; this second pass only finds the first offender for the
    // log.
    for (int32_t i : triangles)
      if (i < 0 || i >= n) {
        Log::Error("Mesh \"" + name() + "\": index " + std::to_string(i) + " is out of the vertex range");
        break;
      }
    return false;
  }
  return true;
}

bool Mesh::SetTriangles(std::vector<int32_t> triangles, int submesh, bool calculateBounds) {
  // The parameter is this method's own copy, so the previous list swapped into it is freed on
  // return.
  return SwapTriangles(triangles, submesh, calculateBounds);
}

bool Mesh::SwapTriangles(std::vector<int32_t>& triangles, int submesh, bool calculateBounds) {
  if (!Accepts(triangles, submesh)) return false;
  triangles_[static_cast<size_t>(submesh)].swap(triangles);
  MarkModified();
  if (calculateBounds) RecalculateBounds();
  return true;
}

bool Mesh::SwapTrianglesBelow(std::vector<int32_t>& triangles, int32_t indexEnd, int submesh, bool calculateBounds) {
  if (!AcceptsShape(triangles, submesh)) return false;
  // The indices themselves are not read here. With 100 vertices an indexEnd of 100 passes and 101
  // is refused; an empty list passes with whatever bound is given.
  if (!triangles.empty() && (indexEnd <= 0 || indexEnd > vertexCount())) {
    Log::Error("Mesh \"" + name() + "\": indices up to " + std::to_string(indexEnd - 1) +
               " are out of the vertex range");
    return false;
  }
  triangles_[static_cast<size_t>(submesh)].swap(triangles);
  MarkModified();
  if (calculateBounds) RecalculateBounds();
  return true;
}

const std::vector<int32_t>& Mesh::GetTriangles(int submesh) const {
  // Static, so that the reference returned for a bad sub-mesh stays valid after the call.
  static const std::vector<int32_t> kNone;
  if (submesh < 0 || submesh >= subMeshCount()) return kNone;
  return triangles_[static_cast<size_t>(submesh)];
}

std::vector<int32_t> Mesh::triangles() const {
  std::vector<int32_t> all;
  for (auto& t : triangles_) all.insert(all.end(), t.begin(), t.end());
  return all;
}

size_t Mesh::triangleCount() const {
  size_t n = 0;
  for (auto& t : triangles_) n += t.size() / 3;
  return n;
}

void Mesh::Clear(bool) {
  vertices.clear();
  normals.clear();
  tangents.clear();
  uv.clear();
  uv2.clear();
  colors32.clear();
  boneIndices.clear();
  bindposes.clear();
  // The lists are emptied but not removed, so the sub-mesh count survives a Clear.
  for (auto& t : triangles_) t.clear();
  bounds_ = Bounds();
  MarkModified();
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Two runs side by side, so that each min and max chain waits on itself only.
  Vector3 lo0 = vertices.front(), hi0 = lo0, lo1 = lo0, hi1 = lo0;
  const size_t n = vertices.size();
  size_t i = 0;
  for (; i + 1 < n; i += 2) {
    const Vector3& a = vertices[i];
    const Vector3& b = vertices[i + 1];
    lo0 = {Mathf::Min(lo0.x, a.x), Mathf::Min(lo0.y, a.y), Mathf::Min(lo0.z, a.z)};
    hi0 = {Mathf::Max(hi0.x, a.x), Mathf::Max(hi0.y, a.y), Mathf::Max(hi0.z, a.z)};
    lo1 = {Mathf::Min(lo1.x, b.x), Mathf::Min(lo1.y, b.y), Mathf::Min(lo1.z, b.z)};
    hi1 = {Mathf::Max(hi1.x, b.x), Mathf::Max(hi1.y, b.y), Mathf::Max(hi1.z, b.z)};
  }
  // An odd count leaves one vertex over: with five, the loop takes 0 to 3 and this step takes 4.
  if (i < n) {
    lo0 = Vector3::Min(lo0, vertices[i]);
    hi0 = Vector3::Max(hi0, vertices[i]);
  }
  bounds_.SetMinMax(Vector3::Min(lo0, lo1), Vector3::Max(hi0, hi1));
}

// Needs every stored index to be within the current vertices, as nothing is checked here; after
// shortening the vertices, replace the triangle lists first.
void Mesh::RecalculateNormals() {
  MarkModified();
  normals.assign(vertices.size(), Vector3::zero);
  for (auto& list : triangles_)
    for (size_t i = 0; i + 2 < list.size(); i += 3) {
      const Vector3& a = vertices[list[i]];
      const Vector3& b = vertices[list[i + 1]];
      const Vector3& c = vertices[list[i + 2]];
      // Clockwise triangles face the viewer in a left-handed system.
      Vector3 n = Vector3::Cross(b - a, c - a);
      // The cross product is left unnormalised because its length is twice the triangle's area,
      // which makes larger triangles weigh more in the sum.
      for (int k = 0; k < 3; ++k) normals[list[i + k]] += n;
    }
  for (Vector3& n : normals) n = n.normalized();
}

}  // namespace engine
