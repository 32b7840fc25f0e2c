/*
 * Collects the touch zones and sticks below the controller in Awake, hands them out by index and
 * calls BeforeInput on them in LateUpdate. Since that follows the frame's Update calls, these can
 * still read a press or release edge.
 */
#include "game/app/TouchController.h"

#include <algorithm>
#include <string>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "game/app/TouchStick.h"
#include "game/app/TouchZone.h"

namespace vexel {

engine::Ref<TouchController> TouchController::instance;

void TouchController::Awake() {
  instance = this;
  if (zones.empty())
    for (TouchZone* z : gameObject().GetComponentsInChildren<TouchZone>(true)) zones.emplace_back(z);
  if (sticks.empty())
    for (TouchStick* s : gameObject().GetComponentsInChildren<TouchStick>(true)) sticks.emplace_back(s);
  std::erase_if(zones, [](const engine::Ref<TouchZone>& z) { return !z; });
  // Null zones must be gone by now, because the comparison dereferences both sides. Zones of equal
  // depth keep their order.
  std::stable_sort(zones.begin(), zones.end(),
                   [](const engine::Ref<TouchZone>& a, const engine::Ref<TouchZone>& b) { return a->depth() < b->depth(); });
}

void TouchController::OnDestroy() {
  // Another controller may have taken `instance` since, and it then stays.
  if (instance == this) instance = nullptr;
}

template <class T>
static T* At(const std::vector<engine::Ref<T>>& list, int i, const char* what) {
  if (i < 0 || static_cast<size_t>(i) >= list.size()) {
    engine::Log::Error(engine::Format("TouchController: no {0} {1}", what, i));
    return nullptr;
  }
  return list[static_cast<size_t>(i)].get();
}

TouchZone* TouchController::GetZone(int i) const { return At(zones, i, "zone"); }
TouchStick* TouchController::GetStick(int i) const { return At(sticks, i, "stick"); }

void TouchController::LateUpdate() {
  for (auto& z : zones)
    if (z) z->BeforeInput();
  for (auto& s : sticks)
    if (s) s->BeforeInput();
}

}  // namespace vexel
