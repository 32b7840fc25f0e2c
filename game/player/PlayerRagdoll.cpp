// The dead body: one physical copy per character, made at its first death and
// reused, that takes the body's last pose and the last hit's push.
#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "game/combat/AutoDestroyScript.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerScript.h"
#include "game/player/RagdollHeadHelper.h"
#include "game/ui/arsenal/dressing/DressScript.h"

namespace vexel {

// Makes the body if there is none yet, then switches it on. Without a template it returns with no
// body, so callers must check _ragdoll.
void PlayerScript::InstantiateOrActivateRagdoll() {
  if (!_ragdoll) {
    if (!ragdollPrefab) {
      static bool logged = false;
      if (!logged) engine::Log::Error("No ragdoll template: the dead keep no body");
      logged = true;
      return;
    }
    engine::SceneObject* o = engine::Instantiate(*ragdollPrefab, transform().position(), transform().rotation());
    if (o == nullptr) return;
    _ragdoll = engine::Ref<engine::SceneObject>(o);
    _ragdollAutoDestroy = engine::Ref<AutoDestroyScript>(o->GetComponentInChildren<AutoDestroyScript>(true));
    // The search includes inactive children, and the body is to be switched off rather than
    // destroyed, since the next death uses it again.
    if (AutoDestroyScript* a = _ragdollAutoDestroy.get()) a->setInactive = true;
    TakeRagdollOutline(*o);
  }
  engine::SceneObject& ragdoll = *_ragdoll;
  ragdoll.SetActive(true);
  PlayerModeView* mode = PlayerModeView::current;
  if (mode == nullptr || mode->isRagdollAutodestroyEnabled()) {
    // Sent at every activation, so a reused body is started again like a new one.
    ragdoll.SendMessage("Start", engine::SendMessageOptions::DontRequireReceiver);
  } else if (AutoDestroyScript* a = _ragdollAutoDestroy.get()) {
    a->SetDeactivationMode(AutoDestroyScript::DeactiovationMode::ManualDeactivation);
  }
}

void PlayerScript::ShowRagdoll() {
  InstantiateOrActivateRagdoll();
  engine::SceneObject* ragdoll = _ragdoll.get();
  if (ragdoll == nullptr) return;
  auto* body = gameObject().GetComponentInChildren<engine::Animator>(true);
  engine::Transform* chest = body != nullptr ? body->GetBoneTransform(engine::HumanBodyBones::Chest) : nullptr;
  // Straightened before the copy below, so that the body takes over the chest in this pose.
  if (chest != nullptr) chest->set_localRotation(engine::Quaternion::identity);
  CopyTransformsRecursively(transform(), ragdoll->transform());
  const engine::Vector3 velocity = getVelocity();
  const float speed = velocity.magnitude();
  // The push needs a unit direction: velocity (3, 0, 4) has speed 5 and gives (0.6, 0, 0.8). At
  // rest the zero vector avoids a division by zero.
  PopRigidDamageForce(*ragdoll, speed > 0.00001f ? velocity / speed : engine::Vector3::zero,
                      chest != nullptr ? chest->position() : transform().position());
  if (DressScript* dress = ragdoll->GetComponentInChildren<DressScript>(true)) {
    // Another character without a team is dressed as team 0, the own one keeps -1. Skin 3 with
    // clothes "1;2" then gives "3;0;1;2".
    const int32_t team = facts.team == -1 && !isLocalPlayer() ? 0 : facts.team;
    dress->DressSkin(std::to_string(facts.playerSkin) + ";" + std::to_string(team) + ";" + facts.playerClothes);
    dress->SetView(true);
  }
}

void PlayerScript::TryToLaunchHelmet(bool headHit) {
  // The helper is looked up while no death is counted and the body exists; later deaths use the
  // kept reference.
  if (facts.deadTimes == 0 && _ragdoll) {
    _ragdollHeadHelper = engine::Ref<RagdollHeadHelper>(_ragdoll->GetComponentInChildren<RagdollHeadHelper>(true));
    if (RagdollHeadHelper* h = _ragdollHeadHelper.get()) h->_autoDestroy = _ragdollAutoDestroy;
  }
  if (RagdollHeadHelper* h = _ragdollHeadHelper.get(); h != nullptr && headHit) h->Launch();
}

}  // namespace vexel
