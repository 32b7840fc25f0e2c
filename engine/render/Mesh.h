#pragma once
// A mesh built at run time: vertex streams, triangle lists per sub-mesh and
// bounds. Nothing is drawn; renderers and tests read it as data.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

class Mesh final : public Object {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) { set_name(std::move(name)); }
  // A copy with its own identity, as an instance mesh is made from a shared one.
  Mesh(const Mesh& other)
      : Object(),
        vertices(other.vertices),
        normals(other.normals),
        tangents(other.tangents),
        uv(other.uv),
        uv2(other.uv2),
        colors32(other.colors32),
        boneIndices(other.boneIndices),
        bindposes(other.bindposes),
        triangles_(other.triangles_),
        bounds_(other.bounds_),
        dynamic_(other.dynamic_),
        version_(NextVersion()) {
    set_name(other.name() + " Instance");
  }

  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector4> tangents;
  std::vector<Vector2> uv;
  std::vector<Vector2> uv2;
  std::vector<Color32> colors32;
  // Rigid skinning: the entry of a skinned renderer's `bones` each vertex
  // follows, and each bone's matrix from the mesh's space to the bone's at the
  // bind pose (identity where missing). Empty: the mesh follows its root bone.
  std::vector<int32_t> boneIndices;
  std::vector<Matrix4x4> bindposes;

  int subMeshCount() const { return static_cast<int>(triangles_.size()); }
  void set_subMeshCount(int count);
  // Index lists; every index must name a vertex (checked, logged, refused).
  bool SetTriangles(std::vector<int32_t> triangles, int submesh = 0, bool calculateBounds = true);
  // SetTriangles that hands the sub-mesh's previous list back in `triangles`,
  // so that a caller rebuilding the mesh reuses it as a buffer; a refused list
  // stays where it was.
  bool SwapTriangles(std::vector<int32_t>& triangles, int submesh = 0, bool calculateBounds = true);
  // SwapTriangles for a list whose builder vouches that every index is in
  // 0 to indexEnd - 1: only that bound is checked against the vertex count.
  bool SwapTrianglesBelow(std::vector<int32_t>& triangles, int32_t indexEnd, int submesh = 0,
                          bool calculateBounds = true);
  const std::vector<int32_t>& GetTriangles(int submesh = 0) const;
  // All sub-meshes' indices, one after another.
  std::vector<int32_t> triangles() const;
  size_t triangleCount() const;  // triangles over all sub-meshes

  void Clear(bool keepVertexLayout = true);
  void RecalculateBounds();
  // Area-weighted normals of the triangles each vertex belongs to.
  void RecalculateNormals();
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }

  // Changes on every edit of the index lists, Clear and RecalculateNormals; a
  // builder that writes the vertex streams in place calls MarkModified, so that
  // the drawing uploads the mesh again. Unique over all meshes.
  uint64_t version() const { return version_; }
  void MarkModified() { version_ = NextVersion(); }

  const Bounds& bounds() const { return bounds_; }
  void set_bounds(const Bounds& b) { bounds_ = b; }
  int vertexCount() const { return static_cast<int>(vertices.size()); }

 private:
  bool Accepts(const std::vector<int32_t>& triangles, int submesh) const;
  bool AcceptsShape(const std::vector<int32_t>& triangles, int submesh) const;

  std::vector<std::vector<int32_t>> triangles_{{}};
  Bounds bounds_;
  bool dynamic_ = false;
  static uint64_t NextVersion() { return ++lastVersion_; }
  static inline uint64_t lastVersion_ = 0;  // main thread
  uint64_t version_ = NextVersion();
};

}  // namespace engine
