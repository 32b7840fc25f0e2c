/*
 * Runs the tutorial's targets, kill counters, trigger zones, texts and doors through callback
 * lists. When a target falls, _Die publishes it in the static `current` while its callbacks run,
 * which is how TutorialKill::KilledNearPawn, taking no argument, learns who fell. The controller's
 * kill streak is told after those callbacks.
 */
#include "game/progression/tutorial/TutorialActors.h"

#include <algorithm>
#include <limits>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/ui/Label.h"
#include "game/app/AssetHolders.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/combat/ActiveGrenades.h"
#include "game/data/InventoryScript.h"
#include "game/progression/tutorial/TutorialController.h"

namespace vexel {

engine::Ref<TutorialPawn> TutorialPawn::current;

void TutorialPawn::Awake() {
  _animation = gameObject().GetComponentInChildren<engine::Animation>();
  _audiosource = gameObject().GetComponentInChildren<engine::AudioSource>();
}

// Repeated each frame, so a grenade thrown later gets the unlimited radius too. Target::Update is
// not called from here.
void TutorialPawn::Update() {
  for (const ActiveGrenade& g : ActiveGrenades::Grenades)
    if (g.Grenade != nullptr) g.Grenade->SetExplosionRadius(std::numeric_limits<float>::max());
}

void TutorialPawn::ApplyDamage(const DamageMessage& dm) {
  DamageMessage hit = dm;
  const InventoryScript* is = Vexel::IS.get();
  // The range is tested before the entry is read: a negative weaponType marks a source that is no
  // weapon and must not index the list. Such hits keep their own damage.
  if (hit.weaponType > 0 && is != nullptr && hit.weaponType < is->WeaponCount() && is->weaponParams[hit.weaponType] &&
      is->weaponParams[hit.weaponType]->bulletGroup == BulletGroup::rockets)
    hit.damage = 999;
  Target::ApplyDamage(hit);
}

void TutorialPawn::_Die(const PhotonMessageInfo&) {
  // A target that is already down runs no callbacks and adds nothing to the streak.
  if (dead) return;
  if (bloodType == 0 && Vexel::ASS3 && Vexel::ASS3->bloodGibs)
    engine::Instantiate(*Vexel::ASS3->bloodGibs, transform().position(), engine::Quaternion::identity);
  current = this;
  // Set before the callbacks, so one that hits this target again returns at the check above
  // instead of recursing.
  dead = true;
  isDown = true;
  const TutorialCallbacks callbacks = onTrigger;  // a callback may change the list
  for (const auto& callback : callbacks)
    if (callback) callback();
  current = nullptr;
  if (TutorialController* c = TutorialController::instance.get()) c->GetKillStreakBonus();
  if (_animation) _animation->Play("target_down");
}

void TutorialKill::KilledNearPawn() {
  if (!gameObject().activeInHierarchy() || !TutorialPawn::current) return;
  if (std::find(kills.begin(), kills.end(), TutorialPawn::current) == kills.end()) return;
  ++nnKilledNear;
  // The count is not reset here, so with two targets the second counted fall fires the callbacks,
  // and so do the third and later ones.
  if (nnKilledNear < static_cast<int>(kills.size())) return;
  const TutorialCallbacks callbacks = onKilledNear;
  for (const auto& callback : callbacks)
    if (callback) callback();
}

void TutorialActivator::OnTriggerEnter(engine::Collider&) {
  if (_once) return;
  // Latches only for a one-time zone; otherwise `_once` stays false and the next entry fires
  // again.
  _once = once;
  for (const auto& o : goToActivate)
    if (o) o->SetActive(true);
  // Runs after the activation, so an object in both lists ends up inactive.
  for (const auto& o : goToDisable)
    if (o) o->SetActive(false);
  const TutorialCallbacks callbacks = onTrigger;
  for (const auto& callback : callbacks)
    if (callback) callback();
}

void TutorialText::OnTriggerEnter(engine::Collider&) { ShowText(); }

void TutorialText::ShowText() {
  // ShowText can also be called directly or by message, so the enabled state that `once` clears is
  // checked here and not left to the trigger.
  if (!enabled()) return;
  const TutorialController* c = TutorialController::instance.get();
  if (c != nullptr && c->tutorialUI && c->tutorialUI->label) c->tutorialUI->label->set_text(Localize::T(locale));
  if (once) set_enabled(false);
}

void TutorialDoor::Activate() {
  if (auto* animation = gameObject().GetComponentInChildren<engine::Animation>()) animation->Play();
}

ENGINE_MESSAGES_TABLE(TutorialKill, KilledNearPawn)
ENGINE_MESSAGES_TABLE(TutorialText, ShowText)
ENGINE_MESSAGES_TABLE(TutorialDoor, Activate)

}  // namespace vexel
