/*
 * Shows the social quest's tasks and reward and collects the reward through the back end.
 * Everything shown comes from the installed platform, and without one the handlers return early.
 * Start fills the rows and connects their buttons, while OnEnable refreshes the marks, the reward
 * and the collect button at each opening. A click on collect sends the request and closes the
 * dialog, and the static OnTakeBonus grants the reward when the answer comes.
 */
#include "game/progression/missions/ViralDialog.h"

#include "engine/core/MessagesTable.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Tools.h"
#include "game/progression/battlepass/DialogShell.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/progression/answers/PassAnswers.h"
#include "game/ui/frame/ModalChild.h"

namespace vexel {

using engine::ui::Tools;

ViralDialog& ViralDialog::Build(engine::SceneObject& parent, int icons) {
  return Fill(MakeProgressionDialog(parent, kName, 700, 420), icons);
}

ViralDialog& ViralDialog::Fill(engine::SceneObject& o, int icons) {
  auto& d = o.AddComponent<ViralDialog>();
  for (int i = 0; i < kTasks; ++i) {
    engine::SceneObject& row = Tools::AddChild(o, "mission" + std::to_string(i));
    row.AddComponent<engine::ui::Toggle>();
    Tools::AddWidget<engine::ui::Label>(row, "name", 4);
    // The button gets no handler here; Start connects it once it knows which rows have a task.
    MakeProgressionButton(row, "go");
    d.missions.emplace_back(&row);
  }
  for (int i = 0; i < icons; ++i) {
    engine::SceneObject& icon = Tools::AddChild(o, "item" + std::to_string(i));
    Tools::AddWidget<engine::ui::Label>(icon, "count", 4);
    d.items.emplace_back(&icon);
  }
  d.money1 = &Tools::AddWidget<engine::ui::Label>(o, "money1", 4);
  d.collect = &MakeProgressionButton(o, "collect");
  d.collect->onClick.Add(engine::ui::Callback(&d, "onPostClick", [&d] { d.onPostClick(); }));
  return d;
}

// The click handlers are added here and not in OnEnable, which runs at every opening and would add
// them again. All rows share one handler that takes no row number.
void ViralDialog::Start() {
  ISocialQuestPlatform* platform = ISocialQuestPlatform::Get();
  if (platform == nullptr) return;
  _missions = platform->getMissions();
  for (size_t i = 0; i < missions.size(); ++i) {
    if (!missions[i]) continue;
    // A platform with fewer tasks leaves the rows without one hidden.
    missions[i]->SetActive(i < _missions.size());
    if (i >= _missions.size()) continue;
    if (auto* label = missions[i]->GetComponentInChildren<engine::ui::Label>(true)) label->set_text(_missions[i].name);
    if (auto* button = missions[i]->GetComponentInChildren<engine::ui::Button>(true))
      button->onClick.Add(engine::ui::Callback(this, "onMissionClick", [this] { onMissionClick(); }));
  }
  SetToggles();
}

// True when every one of the four tasks is done.
bool ViralDialog::SetToggles() {
  ISocialQuestPlatform* platform = ISocialQuestPlatform::Get();
  if (platform == nullptr) return false;
  // A platform with three tasks starts at false here, so its quest never counts as complete, even
  // with all three done.
  bool all = _missions.size() >= static_cast<size_t>(kTasks);
  for (size_t i = 0; i < missions.size() && i < static_cast<size_t>(kTasks); ++i) {
    // The size test comes first, so the platform is not asked about a task it did not list.
    const bool done = i < _missions.size() && platform->isMissionDone(static_cast<int>(i));
    all = all && done;
    if (!missions[i]) continue;
    if (auto* toggle = missions[i]->GetComponent<engine::ui::Toggle>()) toggle->Set(done, false);
  }
  return all;
}

void ViralDialog::OnEnable() {
  ISocialQuestPlatform* platform = ISocialQuestPlatform::Get();
  if (platform == nullptr) return;
  if (_missions.empty()) _missions = platform->getMissions();  // before the first Start
  const bool allDone = SetToggles();
  const SocialQuest quest = platform->socialQuest();
  _items = quest.bonus;
  // Pairs beyond the icons are not shown; icons beyond the pairs are hidden.
  for (size_t j = 0; j < items.size(); ++j) {
    if (!items[j]) continue;
    items[j]->SetActive(j < _items.size());
    if (j >= _items.size()) continue;
    // The pair {3, 2} names the icon "i3" and makes its label read "2".
    items[j]->set_name("i" + std::to_string(_items[j].first));
    if (auto* label = items[j]->GetComponentInChildren<engine::ui::Label>(true))
      label->set_text(std::to_string(_items[j].second));
  }
  if (money1) money1->set_text(quest.money);
  if (collect) collect->set_isEnabled(allDone && !platform->isQuestDone());
}

void ViralDialog::onMissionClick() {
  ISocialQuestPlatform* platform = ISocialQuestPlatform::Get();
  engine::ui::Button* pressed = engine::ui::Button::current;
  if (platform == nullptr || pressed == nullptr) return;
  // The click carries no argument, so the row is found as the one whose transform has the pressed
  // button beneath it.
  for (size_t i = 0; i < missions.size() && i < _missions.size(); ++i)
    if (missions[i] && pressed->transform().IsChildOf(missions[i]->transform())) platform->gotoMission(_missions[i].id);
}

void ViralDialog::onPostClick() {
  TakeBonus();
  if (auto* modal = gameObject().GetComponent<ModalChild>()) modal->Close(1);
}

void ViralDialog::TakeBonus() {
  GameParamsScript* gps = Vexel::GPS.get();
  ISocialQuestPlatform* platform = ISocialQuestPlatform::Get();
  if (gps == nullptr || platform == nullptr) return;
  // The quest is read now and kept by value in the callback, so the grant uses the reward as it
  // stood at sending, whatever the platform reports later.
  gps->Request(ToInt(ServerRequestCode::TakeBonus), {{"id", std::to_string(gps->playerId)}},
               [quest = platform->socialQuest()](const std::string& answer) { OnTakeBonus(answer, quest); }, false);
}

// Static, because the dialog has been closed by the time the answer comes; the globals are fetched
// and tested again for the same reason. A refused answer neither marks the quest as done nor
// grants anything.
void ViralDialog::OnTakeBonus(const std::string& answer, const SocialQuest& quest) {
  GameParamsScript* gps = Vexel::GPS.get();
  ISocialQuestPlatform* platform = ISocialQuestPlatform::Get();
  if (!BonusTaken(answer) || gps == nullptr || platform == nullptr) return;
  platform->QuestDone();
  gps->playerMoney += data::TryConvert::ToInt32(std::string_view(quest.money), 0);
  for (const auto& [item, count] : quest.bonus) {
    // Item numbers outside 0 to 999 are skipped, which also bounds the resize below.
    if (item < 0 || item >= 1000) continue;
    const auto i = static_cast<size_t>(item);
    // Item 5 with four slots grows the list to six, the new ones at 0, before the count is added.
    if (i >= gps->inventarItems.size()) gps->inventarItems.resize(i + 1, 0);
    gps->inventarItems[i] += count;
  }
}

ENGINE_MESSAGES_TABLE(ViralDialog, OnViralMissionDone)

}  // namespace vexel
