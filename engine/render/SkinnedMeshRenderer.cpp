/*
 * Poses a mesh on the CPU, with one bone per vertex and no weights. It builds one matrix per bone,
 * moves every vertex and normal by its bone's matrix, then copies the other streams and triangles.
 * All checks come before the first write to the output.
 */
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

bool SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
  const Mesh* mesh = sharedMesh.get();
  if (mesh == nullptr || bones.empty() || mesh->boneIndices.size() != mesh->vertices.size() || mesh->vertices.empty())
    return false;
  const Matrix4x4 toLocal = transform().worldToLocalMatrix();
  std::vector<Matrix4x4> pose(bones.size(), Matrix4x4::identity);
  for (size_t b = 0; b < bones.size(); ++b)
    if (const Transform* bone = bones[b].get())  // a missing bone keeps its vertices at the bind pose
      pose[b] = toLocal * bone->localToWorldMatrix() *
                (b < mesh->bindposes.size() ? mesh->bindposes[b] : Matrix4x4::identity);
  const size_t n = mesh->vertices.size();
  const bool normals = mesh->normals.size() == n;
  out.vertices.resize(n);
  out.normals.resize(normals ? n : 0);
  for (size_t i = 0; i < n; ++i) {
    const int32_t b = mesh->boneIndices[i];
    // A vertex whose bone index is out of range stays where the mesh has it.
    const Matrix4x4& m = b >= 0 && static_cast<size_t>(b) < pose.size() ? pose[b] : Matrix4x4::identity;
    out.vertices[i] = m.MultiplyPoint3x4(mesh->vertices[i]);
    if (normals) out.normals[i] = m.MultiplyVector(mesh->normals[i]).normalized();
  }
  out.uv = mesh->uv;
  out.colors32 = mesh->colors32;
  // Sub-meshes must exist, and vertices be in place, before triangles are set, as indices are
  // checked against both.
  out.set_subMeshCount(mesh->subMeshCount());
  for (int s = 0; s < mesh->subMeshCount(); ++s) out.SetTriangles(mesh->GetTriangles(s), s, false);
  out.RecalculateBounds();
  // Direct writes to the streams do not change the mesh's version by themselves.
  out.MarkModified();
  return true;
}

}  // namespace engine
