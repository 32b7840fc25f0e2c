#pragma once
// Small components of scenes and scene assets: team-coloured clothes, a
// flickering torch, a lens flare driven by the viewer, and a marker arrow that
// hides while the local player stands by it.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Material;
class MeshRenderer;
}

namespace vexel {

// A lens-flare effect as data: how bright it is drawn; switched off, it is not drawn.
class LensFlare : public engine::Behaviour {
 public:
  float brightness = 1.0f;
};

class TeamDress : public engine::Behaviour {
 public:
  std::vector<std::shared_ptr<engine::Material>> mat;  // entry i: team i
  template <class F>
  void Fields(F& f) {
    f("mat", mat);
  }
  // A team outside `mat` leaves the item's material as it is.
  void SetColor(int team);
  engine::MeshRenderer* _meshRenderer();

 private:
  engine::Ref<engine::MeshRenderer> _renderer;
};

class TorchLightScript : public engine::Behaviour {
 public:
  float i0 = 1.2f, a1 = 0.3f, f1 = 1.0f, a2 = 0.1f, f2 = 2.1f;
  void Update() override;
};

class LensDir : public engine::Behaviour {
 public:
  // The main menu's 3D room camera while the menu shell shows the main menu; the
  // menu installs it. Unset or null: no viewer outside a battle.
  static inline std::function<engine::Transform*()> menuRoomCamera;

  engine::Ref<LensFlare> lf;
  engine::Ref<engine::Transform> tr;  // the viewer; found when empty
  float mul = 1.0f;
  float superBarrier = 0.9f;
  float superMul = 10.0f;
  float _brightnessLimit = 1.6f;
  float _minDirectionalBrightnessDist = 1.0f;
  bool Directional = false;

  void Update() override;
};

class PointingArrow : public engine::Behaviour {
 public:
  float distToHide = 3.0f;
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::MeshRenderer> _mr;
};

}  // namespace vexel
