#include "game/ui/play/PopupOnline.h"

#include "engine/core/SceneObject.h"
#include "game/net/online/OnlineManager.h"
#include "game/ui/frame/MainMenu.h"

namespace vexel {
namespace {
void Show(engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

PopupOnline* PopupOnline::OfManager() {
  online::OnlineManager* manager = online::OnlineManager::Instance.get();
  if (manager == nullptr || !manager->popup) return nullptr;
  if (auto* popup = manager->popup->GetComponent<PopupOnline>()) return popup;
  return &manager->popup->AddComponent<PopupOnline>();
}

void PopupOnline::MatchmakePopup() {
  if (gameObject().activeInHierarchy())
    Display();
  else
    waitplayers = true;
}

void PopupOnline::OnEnable() {
  Display();
  waitplayers = false;
}

void PopupOnline::Display() {
  Show(connectionPopup, !waitplayers);
  Show(waitPlayersPopup, waitplayers);
  const bool follower = MainMenu::isSquad() && !MainMenu::isSquadMaster();
  Show(exitSquadBtn, follower);
  Show(cancelBtn, !follower);
}

}  // namespace vexel
