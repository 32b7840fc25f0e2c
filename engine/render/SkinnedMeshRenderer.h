#pragma once
// A renderer of a mesh deformed by a skeleton: the mesh, the bones it follows
// and the box it is culled by, as data.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer final : public Renderer {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  Ref<Transform> rootBone;
  // One entry per bone of the mesh; an entry may be null.
  std::vector<Ref<Transform>> bones;
  // In the root bone's space.
  Bounds localBounds;

  // The shared mesh posed by its bones into `out`, in this renderer's space:
  // each vertex moved by its bone's matrix after its bind pose. False, and
  // `out` untouched, when the mesh names no bone for each vertex.
  bool BakeMesh(Mesh& out) const;
};

}  // namespace engine
