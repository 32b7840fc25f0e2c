/*
 * Turns the menu character's gaze towards the pointer. Look converts the pointer into a world
 * point, Update moves the eased target towards it at a limited speed, and OnAnimatorIK hands that
 * target to the animator.
 */
#include "game/ui/arsenal/hub/MenuPlayerFolow.h"

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"

// OnAnimatorIK is not an override; it is reached by message name, so it is listed here.
ENGINE_MESSAGES_TABLE(vexel::MenuPlayerFolow, OnAnimatorIK)

namespace vexel {

void MenuPlayerFolow::Look() {
  const auto& get = MenuRoomLinks::links().roomCamera;
  if (!get) {
    engine::Log::MissingHook("MenuRoomLinks", "roomCamera");
    return;
  }
  const engine::Camera* camera = get();
  // Without a camera the last point stays, and Update still finishes moving towards it.
  if (camera == nullptr) return;
  const engine::Vector3 pointer = engine::Input::mousePosition();
  // One unit ahead less five puts the point 4 units behind the camera, so the character looks out
  // past the viewer.
  worldPos = camera->ScreenToWorldPoint({pointer.x, pointer.y, 1.0f}) - camera->transform().forward() * 5.0f;
  // A target within about 0.00001 of the origin counts as unset and takes the first point at once.
  if (worldPos0.sqrMagnitude() < 1e-10f) worldPos0 = worldPos;
}

void MenuPlayerFolow::Start() {
  anim = gameObject().GetComponent<engine::Animator>();
  Look();
}

void MenuPlayerFolow::Update() {
  Look();
  worldPos0 = engine::Vector3::MoveTowards(worldPos0, worldPos, kSpeed * engine::Time::deltaTime());
}

void MenuPlayerFolow::OnAnimatorIK(int) {
  if (!anim) return;
  anim->SetLookAtPosition(worldPos0);
  anim->SetLookAtWeight(kLookWeight);
}

}  // namespace vexel
