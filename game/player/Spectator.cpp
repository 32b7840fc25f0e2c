/*
 * Flies a free camera from the player's input. Start finds the controller and camera, hides some
 * layers from the view and registers with the battle. Update then refreshes the HUD, reads the
 * mouse, moves, and writes the new angles last, so a frame's movement still follows the angles set
 * before it. Yaw turns this object and pitch only the child camera.
 */
#include "game/player/Spectator.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/VexelInput.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/player/PlayerMoveLinks.h"

namespace vexel {

using engine::Vector3;

void Spectator::Start() {
  controller = gameObject().GetComponent<engine::CharacterController>();
  cameraComp = gameObject().GetComponentInChildren<engine::Camera>(true);
  if (engine::Camera* camera = cameraComp.get()) {
    int hidden = 1 << 14;
    // A negative layer number is skipped, as shifting by it would be undefined.
    for (const char* name : {"UI", "MenuRoom", "FPSWeapon"})
      if (const int layer = engine::LayerMask::NameToLayer(name); layer >= 0) hidden |= 1 << layer;
    camera->cullingMask &= ~hidden;
    camera->depth = 1;
  }
  if (PlayerBattleMoves* battle = PlayerBattleMoves::current) battle->SetSpectator(this);
  else engine::Log::MissingHook("PlayerBattleMoves", "current");
}

void Spectator::Update() {
  if (PlayerHud* hud = PlayerHud::current) {
    const ObjectsHolderScript* oh = Vexel::OH.get();
    hud->SetVisible(oh == nullptr || (!oh->emptyScreen && !oh->isMenu()));
    hud->DrawAsSpectator(true, false);
  }
  const float sens = Vexel::GPS ? Vexel::GPS->mouseSens : 10.0f;
  // Yaw continues from the transform's own angle, while pitch accumulates in its field, where the
  // clamp can hold it: 85 plus 10 stops at 90.
  rotationX = transform().localEulerAngles().y + sens * VexelInput::GetAxis("Mouse X");
  rotationY = engine::Mathf::Clamp(rotationY + sens * VexelInput::GetAxis("Mouse Y"), minimumY, maximumY);

  const engine::Transform& view = cameraComp ? cameraComp->transform() : transform();
  const float v = VexelInput::GetAxis("Vertical"), h = VexelInput::GetAxis("Horizontal");
  Vector3 sum;
  // Only the sign of an axis counts, so a half-pushed stick flies at full speed.
  if (v > 0) sum += view.forward();
  else if (v < 0) sum -= view.forward();
  if (h > 0) sum += view.right();
  else if (h < 0) sum -= view.right();
  // Up and down follow this object, which only yaws, so they ignore the camera's pitch.
  if (VexelInput::GetButton("Jump")) sum += transform().up();
  if (VexelInput::GetButton("Down")) sum -= transform().up();
  // Not normalised: diagonals fly faster.
  if (engine::CharacterController* c = controller.get()) c->Move(sum * flySpeed * engine::Time::deltaTime());

  if (engine::Camera* camera = cameraComp.get()) camera->transform().set_localEulerAngles({-rotationY, 0, 0});
  transform().set_localEulerAngles({0, rotationX, 0});
}

}  // namespace vexel
