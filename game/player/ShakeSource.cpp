/*
 * Finds the follow object of the camera in use and asks it for one shake that weakens with
 * distance. ViewedFollow chooses the camera from the battle's current state, and null from it
 * means Start shakes nothing.
 */
#include "game/player/ShakeSource.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "game/player/FPSCamera.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/player/PlayerScript.h"
#include "game/player/SmoothFollow.h"

ENGINE_MESSAGES_TABLE(vexel::ShakeSource, Start)

namespace vexel {

SmoothFollow* ShakeSource::ViewedFollow() {
  const PlayerBattleView* battle = PlayerBattleView::current;
  if (battle == nullptr) return nullptr;
  PlayerScript* viewer = battle->viewer();
  const PlayerBattleMoves* moves = PlayerBattleMoves::current;
  // A viewer of type 0 is searched for its own camera, inactive children included; an FPSCamera
  // decides the result even if its follow is null.
  if (viewer != nullptr && viewer->type == 0) {
    if (auto* fps = viewer->gameObject().GetComponentInChildren<FPSCamera>(true)) return fps->follow.get();
    auto* camera = viewer->gameObject().GetComponentInChildren<engine::VirtualCamera>(true);
    return camera != nullptr ? camera->gameObject().GetComponent<SmoothFollow>() : nullptr;
  }
  if (viewer != nullptr || (moves != nullptr && moves->spectating())) {
    engine::Camera* output = battle->GetCamera();
    return output != nullptr ? output->gameObject().GetComponent<SmoothFollow>() : nullptr;
  }
  return nullptr;
}

void ShakeSource::Start() {
  SmoothFollow* follow = ViewedFollow();
  if (follow == nullptr) return;
  // The lower bound of 1 caps the strength at magnitude: by default 5 units away gives 0.35 / 5 =
  // 0.07, while 20 or more clamps to 20 and is skipped.
  const float d = engine::Mathf::Clamp(
      engine::Vector3::Distance(follow->transform().position(), transform().position()), 1.0f, _distance);
  if (d < _distance) follow->ShakeCamera(magnitude / d, _roughness, _fadeInTime, _fadeOutTime);
}

}  // namespace vexel
