#pragma once
// The first-person weapon camera: an overlay of the battle's output camera
// that draws only the held weapon, with its own zoom and a recoil kick.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class VirtualCamera;
}  // namespace engine

namespace vexel {

class PlayerScript;
class SmoothFollow;

class FPSCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::Camera> playerView;
  engine::Ref<engine::Camera> cameraComp;
  engine::Ref<engine::VirtualCamera> _playerVirtualCamera;
  engine::Ref<PlayerScript> _ps;
  engine::Ref<SmoothFollow> follow;
  float _fov = 15;
  float VignetteChangeSpeed = 5, VignetteTime = 1;
  float CamAnimForce = 100;
  engine::Vector3 _recoil, _AccumulatedRecoil;
  float recoilSharpness = 50, maxRecoilDistance = 0.05f, recoilRestitutionSharpness = 10;
  engine::Vector3 _bob;
  bool _showVignette = false;

  void Init(PlayerScript& owner);
  void set_ps(PlayerScript& owner);
  PlayerScript* ps() const { return _ps.get(); }
  void ShowVignette(bool show) { _showVignette = show; }
  void SetView(bool thirdPerson);
  void Recoil(float force);
  void ApplyConfig() {}

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void JoinStack();
  void LeaveStack();
  void CalculateRecoil(float dt);
};

}  // namespace vexel
