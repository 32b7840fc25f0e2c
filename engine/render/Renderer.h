#pragma once
// Mesh filter and renderers. A renderer's shared materials belong to whoever
// made them; asking for `material()` gives this renderer its own copy first,
// as the engine does, so changing it leaves other users alone.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter final : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  // This filter's own mesh (a copy of the shared one, made on first use).
  std::shared_ptr<Mesh> mesh();

 private:
  bool ownsMesh_ = false;
};

class Renderer : public Component {
 public:
  bool enabled = true;
  int sortingOrder = 0;
  // Off: drawn through what stands in front (outlined characters).
  bool allowOcclusionWhenDynamic = true;

  std::shared_ptr<Material> sharedMaterial() const {
    return sharedMaterials_.empty() ? nullptr : sharedMaterials_.front();
  }
  void set_sharedMaterial(std::shared_ptr<Material> m);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return sharedMaterials_; }
  void set_sharedMaterials(std::vector<std::shared_ptr<Material>> m);
  // Instances owned by this renderer (copied from the shared ones once).
  std::shared_ptr<Material> material();
  const std::vector<std::shared_ptr<Material>>& materials();
  bool hasInstanceMaterials() const { return instanced_; }

 private:
  std::vector<std::shared_ptr<Material>> sharedMaterials_;
  bool instanced_ = false;
};

class MeshRenderer final : public Renderer {};

// How the particle system on its object is drawn: its material's colour,
// texture and blending. Without one the particles draw plainly.
class ParticleSystemRenderer final : public Renderer {};

}  // namespace engine
