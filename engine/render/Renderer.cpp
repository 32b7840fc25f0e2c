/*
 * Gives mesh filters and renderers their own copies of shared assets on first request. The copy
 * takes the shared slot, so the shared getters return it from then on, and a flag stops a second
 * copy. Assigning materials clears the renderer's flag, so the next request copies again.
 */
#include "engine/render/Renderer.h"

namespace engine {

std::shared_ptr<Mesh> MeshFilter::mesh() {
  if (!ownsMesh_) {
    auto own = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
    sharedMesh = std::move(own);
    ownsMesh_ = true;
  }
  return sharedMesh;
}

// Replaces only the first slot; further materials stay.
void Renderer::set_sharedMaterial(std::shared_ptr<Material> m) {
  if (sharedMaterials_.empty()) {
    sharedMaterials_.push_back(std::move(m));
  } else {
    sharedMaterials_.front() = std::move(m);
  }
  instanced_ = false;
}

void Renderer::set_sharedMaterials(std::vector<std::shared_ptr<Material>> m) {
  sharedMaterials_ = std::move(m);
  instanced_ = false;
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  if (!instanced_) {
    // Null slots are kept, so positions in the list do not shift.
    for (auto& m : sharedMaterials_)
      if (m) m = std::make_shared<Material>(*m);
    instanced_ = true;
  }
  return sharedMaterials_;
}

std::shared_ptr<Material> Renderer::material() {
  // An empty list gets a default material first, because front() on an empty vector is undefined.
  if (sharedMaterials_.empty()) sharedMaterials_.push_back(std::make_shared<Material>());
  return materials().front();
}

}  // namespace engine
