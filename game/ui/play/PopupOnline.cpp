/*
 * Shows either a connecting view or a waiting-for-players view on the online manager's popup
 * object, with a line of rotating advice below. OfManager finds the component or has Build create
 * it, and Display derives what is visible from waitplayers and the squad role. A matchmaking
 * request made while the popup is hidden is remembered in waitplayers and used up by the next
 * OnEnable, so it lasts for one showing.
 */
#include "game/ui/play/PopupOnline.h"

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/net/online/OnlineManager.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Timer.h"
#include "game/ui/play/PlayWidgets.h"

namespace vexel {
namespace {
// Skips an empty reference, so Display can run before Build has filled in the variants and
// buttons.
void Show(engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

engine::SceneObject& Variant(engine::SceneObject& parent, const char* name) {
  engine::SceneObject& o = engine::ui::Tools::AddChild(parent, name);
  engine::ui::Tools::AddWidget<engine::ui::Label>(o, "text", 5);
  return o;
}
}  // namespace

PopupOnline* PopupOnline::OfManager() {
  online::OnlineManager* manager = online::OnlineManager::Instance.get();
  if (manager == nullptr || !manager->popup) return nullptr;
  // The search includes inactive children, because the popup is usually looked up while hidden;
  // without that a second view would be built.
  if (auto* popup = manager->popup->GetComponentInChildren<PopupOnline>(true)) return popup;
  return &Build(*manager->popup);
}

PopupOnline& PopupOnline::Build(engine::SceneObject& popup) {
  engine::SceneObject& view = engine::ui::Tools::AddChild(popup, kName);
  auto& p = view.AddComponent<PopupOnline>();
  p.connectionPopup = engine::Ref<engine::SceneObject>(&Variant(view, "connection"));
  engine::SceneObject& waiting = Variant(view, "wait_players");
  p.waitPlayersPopup = engine::Ref<engine::SceneObject>(&waiting);
  // How long the search has run, counted from each showing of the variant.
  auto& waited = waiting.AddComponent<Timer>();
  waited.label = &engine::ui::Tools::AddWidget<engine::ui::Label>(waiting, "time", 5);
  waited.label->transform().set_localPosition(engine::Vector3(0, -50, 0));
  constexpr float kButtonY = -120;
  // Cancel and exit_squad share one position, since Display shows exactly one of them.
  auto& cancel = play::AddButton(view, "cancel", [] {
    if (online::OnlineManager* manager = online::OnlineManager::Instance.get()) manager->CancelPopup();
  });
  cancel.transform().set_localPosition(engine::Vector3(0, kButtonY, 0));
  p.cancelBtn = engine::Ref<engine::SceneObject>(&cancel.gameObject());
  // A squad's follower waits on its master: it can only leave the squad.
  auto& exitSquad = play::AddButton(view, "exit_squad", [] {
    if (MainMenu* menu = MainMenu::meinMenu()) menu->LeaveSquad();
    if (online::OnlineManager* manager = online::OnlineManager::Instance.get()) manager->EndAllActivity(true);
  });
  exitSquad.transform().set_localPosition(engine::Vector3(0, kButtonY, 0));
  p.exitSquadBtn = engine::Ref<engine::SceneObject>(&exitSquad.gameObject());
  auto& advice = engine::ui::Tools::AddWidget<engine::ui::Label>(view, "advice", 5);
  advice.transform().set_localPosition(engine::Vector3(0, -200, 0));
  p.adviceLabel = &advice;
  p.Display();
  return p;
}

void PopupOnline::MatchmakePopup() {
  // While visible this only redraws from the current flag; the flag is set only when hidden, for
  // OnEnable to read.
  if (gameObject().activeInHierarchy())
    Display();
  else
    waitplayers = true;
}

void PopupOnline::OnEnable() {
  // Display must come before the reset, or the wait variant would never appear.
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

void PopupOnline::Update() {
  nextAdvice_ -= engine::Time::unscaledDeltaTime();
  if (nextAdvice_ > 0) return;
  // Adding the period instead of assigning it carries the overshoot along: firing at -0.1 leaves
  // 4.9 seconds, so the rhythm doesn't drift.
  nextAdvice_ += kAdviceSeconds;
  ShowAdvice();
}

void PopupOnline::ShowAdvice() {
  engine::ui::Label* label = adviceLabel.get();
  if (label == nullptr) return;
  const std::vector<std::string>* advices = Localize::TT("advices");
  const bool any = advices != nullptr && !advices->empty();
  label->gameObject().SetActive(any);
  if (!any) return;
  // The seed moves on only when a text is picked. From seed 1 it becomes 1015568748; shifted by 8
  // that is 3967065, which with four advices leaves remainder 1, the second text. The shift drops
  // the low bits, which repeat quickly in this kind of generator.
  adviceSeed_ = adviceSeed_ * 1664525u + 1013904223u;
  label->set_text((*advices)[(adviceSeed_ >> 8) % advices->size()]);
}

}  // namespace vexel
