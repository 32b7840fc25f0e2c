/*
 * Filters the footsteps that reach a first-person weapon by gait, clip weight and time, then calls
 * the matching handler list; shell and bullet events pass straight through once an animator is
 * set.
 */
#include "game/combat/AnimatorEventsCatcher.h"

#include "engine/anim/Animator.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

ENGINE_MESSAGES_TABLE(vexel::AnimatorEventsCatcher, Step, ShellDropEvent, InsertBulletEvent)

namespace vexel {

void AnimatorEventsCatcher::Raise(const std::vector<Handler>& handlers) {
  // Runs over a copy, so a handler may add to or clear the list that is calling it.
  for (const Handler& h : std::vector<Handler>(handlers))
    if (h) h();
}

void AnimatorEventsCatcher::Step() {
  engine::Animator* a = animator.get();
  if (a == nullptr) return;
  const float now = engine::Time::time();
  // _stepped lets the first footstep through even while game time is still below 0.1 s.
  if (_stepped && _lastPlayTime + 0.1f > now) return;
  const std::string_view expected = a->HasParameter("Y") && a->GetFloat("Y") > 0.7f ? _sprintName : _walkName;
  if (a->layerCount() < 2) return;
  for (const engine::AnimatorClipInfo& info : a->GetCurrentAnimatorClipInfo(1)) {
    if (info.clip == nullptr || info.clip->name != expected || info.weight < _weightThreshold) continue;
    _lastPlayTime = now;
    _stepped = true;
    Raise(OnStepEv);
    return;
  }
}

void AnimatorEventsCatcher::ShellDropEvent() {
  if (animator) Raise(OnShellDropEv);
}

void AnimatorEventsCatcher::InsertBulletEvent() {
  if (animator) Raise(OnBulletInsertEv);
}

}  // namespace vexel
