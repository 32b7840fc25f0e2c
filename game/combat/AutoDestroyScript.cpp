/*
 * Start picks at most one removal by mode and hands it to After, which waits timeToDestroy and
 * then runs it. The handle of that routine is kept in pending_, so that a restart, OnDisable or
 * ManualDeactivate can cancel the wait. InactiveDelay and DestroyDelay call the registered
 * handlers before they act; ReturnToPool does not.
 */
#include "game/combat/AutoDestroyScript.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "game/app/CachedObject.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"

ENGINE_MESSAGES_TABLE(vexel::AutoDestroyScript, Start, ManualDeactivate)

namespace vexel {

void AutoDestroyScript::Start() {
  _photonView = engine::Ref<PhotonView>(GetComponent<PhotonView>());
  if (random) timeToDestroy = engine::Random::Range(randomMin, randomMax);
  // If Start runs again, the earlier wait is stopped first, so two removals never overlap.
  StopRoutine(pending_);
  pending_ = {};
  switch (_deactivationMode) {
    case DeactiovationMode::InstantDestroy:
      pending_ = StartRoutine(After(&AutoDestroyScript::ReturnToPool));
      break;
    case DeactiovationMode::LegacyDeactivation:
      if (setInactive)
        pending_ = StartRoutine(After(&AutoDestroyScript::InactiveDelay));
      else if (_photonView) {
        // On a client that does not own the view no wait starts, and the copy stays until
        // something else removes it.
        if (_photonView->isMine()) pending_ = StartRoutine(After(&AutoDestroyScript::DestroyDelay));
      } else {
        pending_ = StartRoutine(After(&AutoDestroyScript::ReturnToPool));
      }
      break;
    case DeactiovationMode::ManualDeactivation:
      break;
  }
}

void AutoDestroyScript::OnDisable() {
  StopAllRoutines();
  pending_ = {};
}

engine::Routine AutoDestroyScript::After(void (AutoDestroyScript::*action)()) {
  const double startedAt = engine::Time::timeAsDouble();
  co_await engine::WaitUntil([this, startedAt] { return engine::Time::timeAsDouble() >= startedAt + timeToDestroy; });
  // Cleared before the action, which can deactivate the object and so lead into OnDisable.
  pending_ = {};
  (this->*action)();
}

void AutoDestroyScript::ReturnToPool() {
  gameObject().SetActive(false);
  game::CachedObject::Destroy(&gameObject(), 0);
}

void AutoDestroyScript::InactiveDelay() {
  RaiseOnDestroyAction();
  gameObject().SetActive(false);
}

void AutoDestroyScript::DestroyDelay() {
  RaiseOnDestroyAction();
  if (_photonView && _photonView->isMine()) DizuvoNetwork::Destroy(&gameObject());
}

void AutoDestroyScript::ManualDeactivate() {
  StopRoutine(pending_);
  pending_ = {};
  InactiveDelay();
}

// Ids count up from 1 and are not reused, so a stale id removes nothing.
int AutoDestroyScript::AddOnDestroyAction(std::function<void()> handler) {
  onDestroyAction_.emplace_back(nextHandler_, std::move(handler));
  return nextHandler_++;
}

void AutoDestroyScript::RemoveOnDestroyAction(int id) {
  std::erase_if(onDestroyAction_, [id](const auto& entry) { return entry.first == id; });
}

void AutoDestroyScript::RaiseOnDestroyAction() {
  // A handler removed by an earlier one still runs in this round, since the copy keeps it.
  auto handlers = onDestroyAction_;  // a handler may remove itself
  for (auto& [id, handler] : handlers)
    if (handler) handler();
}

}  // namespace vexel
