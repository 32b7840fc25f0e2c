// The camera rig of a character: the weapon camera while viewed in first
// person and the follow object's offset behind it in third person.
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/VirtualCamera.h"
#include "game/app/PlayerConfig.h"
#include "game/player/FPSCamera.h"
#include "game/player/PlayerScript.h"
#include "game/player/SmoothFollow.h"

namespace vexel {

using engine::Vector3;

void PlayerScript::UpdateCameraRig() {
  engine::Transform* pivot = _cameraParentCached ? _cameraParentCached.get() : transform().Find("CameraPivot");
  FPSCamera* fps = pivot != nullptr ? pivot->gameObject().GetComponent<FPSCamera>() : nullptr;
  if (!_view3face && fps == nullptr && pivot != nullptr) {
    fps = &pivot->gameObject().AddComponent<FPSCamera>();
    fps->Init(*this);
  }
  if (fps != nullptr) {
    fps->set_enabled(!_view3face);
    fps->SetView(_view3face);
  }
  if (isLocalPlayer()) SetCameraOffset(_view3face ? PlayerConfig::playerConfig().thirdPersonOffset : Vector3::zero);
}

void PlayerScript::SetCameraOffset(const Vector3& offset) {
  SmoothFollow* follow = nullptr;
  if (auto* fps = gameObject().GetComponentInChildren<FPSCamera>(true)) follow = fps->follow.get();
  if (follow == nullptr) {
    if (auto* camera = gameObject().GetComponentInChildren<engine::VirtualCamera>(true))
      follow = camera->gameObject().GetComponent<SmoothFollow>();
  }
  if (follow == nullptr) return;
  Vector3 at = offset;
  if (offset.sqrMagnitude() >= 1e-10f) {
    engine::Quaternion q = follow->transform().localRotation();
    q.y = 180;  // a half turn about the vertical once normalised, facing back at the character
    follow->SetRotation(q.normalized());
    at = -offset;
  }
  if (type == 1) follow->SetOwner(*this);
  follow->SetPosition(at);
}

}  // namespace vexel
