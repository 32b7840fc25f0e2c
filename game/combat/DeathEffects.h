#pragma once
// Smaller effect components: the dissolve of a ragdoll, the level-up
// fireworks, lightning and light-sword lines, the lightning sphere and the
// billboard that keeps facing the camera.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/math/Color.h"

namespace engine {
class LineRenderer;
class Material;
class Renderer;
class Rigidbody;
class Texture;
}  // namespace engine

namespace vexel {

class DieEffectScipt : public engine::Behaviour {
 public:
  float startEffect = 15;
  float effectLength = 20;
  float startEffectTime = 0;
  bool effectStarted = false;
  std::vector<engine::Ref<engine::Renderer>> renderers;
  std::vector<engine::Ref<engine::Rigidbody>> bones;
  std::shared_ptr<engine::Material> dieEffectMaterial;

  template <class F>
  void Fields(F& f) {
    f("startEffect", startEffect);
    f("effectLength", effectLength);
    f("dieEffectMaterial", dieEffectMaterial);
  }

  // Also reached by name: a reused ragdoll's components run their start step again.
  void Start() override;
  void Update() override;

  ENGINE_MESSAGES(DieEffectScipt)
};

class LevelUpEffectScript : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Template> fireWorks;
  float radius = 30;
  float time = 4;
  int32_t numFireWorks = 50;
  float nextFireWorkTime = 0;
  void Update() override;
};

class LightningScript : public engine::Behaviour {
 public:
  enum class PositionType { TargetVector = 0, TargetTransform = 1 };
  std::vector<std::shared_ptr<engine::Texture>> lightningTex;
  float deltaTime = 0.1f;
  float lastChange = 0;
  PositionType startPosType = PositionType::TargetVector, endPosType = PositionType::TargetVector;
  engine::Ref<engine::Transform> startPosTransform, endPosTransform;
  engine::Vector3 startPosVector, endPosVector;
  engine::Ref<engine::LineRenderer> line;
  bool initialized = false;

  void Init();
  void SetSource(engine::Transform& source);
  void SetSource(const engine::Vector3& source);
  void SetDestination(engine::Transform& destination);
  void SetDestination(const engine::Vector3& destination);
  void Update() override;

 private:
  void Retile();
  // One end: follows its transform, or falls back to its last point once the transform is gone.
  bool Follow(PositionType& type, engine::Ref<engine::Transform>& follow, engine::Vector3& point, int index);
};

class LightningSphereScript : public engine::Behaviour {
 public:
  float rotationSpeed = 360;
  float scaleSpeed = 5;
  float lifeTime = 2;
  float startTime = 0;
  void Start() override;
  void Update() override;
};

class LightSwordScript : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Material> lightSwordMat;
  engine::Color col;
  void Start() override;
  void Update() override;
};

class BillboardScript : public engine::Behaviour {
 public:
  void Start() override;
  void Update() override;
};

}  // namespace vexel
