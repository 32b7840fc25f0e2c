/*
 * Counts the online friends in the shared holder and writes the number into a label. Enabling,
 * newly arrived profiles and elapsed time all lead to RefreshCounter, which sets the next time
 * itself, so each refresh restarts the wait.
 */
#include "game/social/friends/OnlineCounter.h"

#include "engine/base/Format.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/social/friends/FriendsMenu.h"

ENGINE_MESSAGES_TABLE(vexel::OnlineCounter, FrindProfilesUpdate)

namespace vexel {

void OnlineCounter::RefreshCounter() {
  const ObjectsHolderScript* oh = Vexel::OH.get();
  // Leaves before the next time is set, so Update tries again on each frame until the holder
  // exists.
  if (oh == nullptr) return;
  _nextRefreshTime = engine::Time::time() + _requestDelay;
  const int count = oh->friends ? FriendsMenu::CountOnline(*oh->friends) : 0;
  if (!_counterLabel) return;
  _counterLabel->set_text(count == 0 ? Localize::T(key)
                                     : engine::Format("[32CD32]{0} {1}[-]", Localize::T("zr_onlinecount"), count));
}

void OnlineCounter::Update() {
  if (engine::Time::time() >= _nextRefreshTime) RefreshCounter();
}

OnlineCounter& OnlineCounter::Create(engine::SceneObject& parent) {
  auto& label = engine::ui::Tools::AddWidget<engine::ui::Label>(parent, "onlineCounter", 31);
  label.gameObject().SetActive(false);  // its first count once it has its label
  auto& counter = label.gameObject().AddComponent<OnlineCounter>();
  counter._counterLabel = &label;
  // Switching the object on runs OnEnable, which now finds _counterLabel set.
  label.gameObject().SetActive(true);
  return counter;
}

}  // namespace vexel
