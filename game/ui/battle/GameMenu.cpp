/*
 * Decides, each time the battle menu is enabled, which of its buttons suit the current battle, and
 * refreshes the rows of the daily sub-tasks. In a competitive match the surrender button waits
 * behind a countdown: OnEnable arms the label, at once or through the end of the warm-up, and
 * Update turns the time left into text until the button replaces it. The number in a row is the
 * progress stored in the task plus a live count from this battle, with the counters fetched
 * through BattleUiHooks.
 */
#include "game/ui/battle/GameMenu.h"

#include <charconv>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/TaskBox.h"
#include "game/ui/battle/BattleUiHooks.h"
#include "game/ui/battle/TeamStartMenu.h"
#include "game/ui/frame/ExitMenu.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {
namespace {

template <class T>
void SetActive(const engine::Ref<T>& c, bool on) {
  if (c) c->gameObject().SetActive(on);
}
void SetActive(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// An unbound link counts as no tutorial. Only the presence of a value is tested, not what it
// holds.
bool Tutorial() {
  auto& tutorial = BattleControllerScript::links().tutorialUiActive;
  return tutorial && tutorial().has_value();
}

// Element `kind` of a counter array; a kind outside it counts nothing.
int At(const std::vector<int>& counts, int kind) {
  return kind >= 0 && static_cast<size_t>(kind) < counts.size() ? counts[static_cast<size_t>(kind)] : 0;
}

// Progress may be held as an int or as text. Any other alternative counts as 0.
int Stored(const data::TaskParam& p) {
  if (const int* i = std::get_if<int>(&p)) return *i;
  if (const std::string* s = std::get_if<std::string>(&p)) {
    int v = 0;
    const auto [ptr, ec] = std::from_chars(s->data(), s->data() + s->size(), v);
    // Both tests are needed: ec rejects text without leading digits or too large for an int, ptr
    // rejects trailing characters. "12" gives 12, while "12a" gives 0.
    return ec == std::errc() && ptr == s->data() + s->size() ? v : 0;
  }
  return 0;
}

}  // namespace

void GameMenu::Resume() { gameObject().SetActive(false); }

void GameMenu::ExitMain() {
  if (Plex2UI::instance) Plex2UI::FindAndOpenMenu<ExitMenu>("EXIT_MENU");
}

void GameMenu::ChangeTeam() {
  // Without a local player the pause is skipped, but the team menu still opens.
  if (PlayerScript* own = Vexel::BCS ? Vexel::BCS->ps.get() : nullptr) own->_paused = true;
  if (Plex2UI::instance) Plex2UI::FindAndOpenMenu<TeamStartMenu>("start_teams");
}

void GameMenu::OnEnable() {
  Plex2Menu::OnEnable();
  BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs != nullptr && bcs->gameTypeController_ != nullptr) {
    SetActive(teamButton, !bcs->isSpectator() && bcs->roomChoice.privateRoom() && bcs->gameMode() == GameMode::teams);
    SetActive(_battleShopButton, bcs->gameTypeController_->CanCustomizeSetsAndLoadouts() && !Tutorial());
  }
  const bool competitive = bcs != nullptr && bcs->isCompetitiveMatch();
  // With _timeInGame at 30 the button appears here from just after 150 on. An earlier opening
  // leaves it to the countdown in Update.
  if (competitive && engine::Time::time() - bcs->_timeInGame > kSurrenderDelay && !bcs->IsLocalPlayerVoteToSurrender())
    SetActive(_surrenderButton, true);
  // Arms once per menu object. Without the flag, each opening during warm-up would wrap
  // OnWarmupEnd in another layer, and later openings would bring back a finished countdown.
  if (competitive && !_labelArmed) {
    _labelArmed = true;
    GameTypeControllerBase* mode = bcs->gameTypeController_;
    if (mode != nullptr && mode->isWarmup()) {
      // The handler is stored in the mode, not in the menu, so it holds a Ref and tests it before
      // touching the menu.
      engine::Ref<GameMenu> self = this;
      // Other listeners of the warm-up's end keep their turn.
      mode->OnWarmupEnd = [self, previous = std::move(mode->OnWarmupEnd)] {
        if (previous) previous();
        if (self) self->ShowSurrenderLabel();
      };
    } else {
      ShowSurrenderLabel();
    }
  }
  FillTasksView();
}

void GameMenu::ShowSurrenderLabel() { SetActive(_surrenderAvailibilityAwaitingLabel, true); }

void GameMenu::Update() {
  engine::ui::Label* label = _surrenderAvailibilityAwaitingLabel.get();
  const BattleControllerScript* bcs = Vexel::BCS.get();
  // The label's own active state serves as the flag that a countdown is running.
  if (label == nullptr || !label->gameObject().activeSelf() || bcs == nullptr) return;
  // No countdown is shown during warm-up. A handler installed by OnEnable in that phase turns the
  // label on again when it ends.
  if (bcs->gameTypeController_ != nullptr && bcs->gameTypeController_->isWarmup()) {
    label->gameObject().SetActive(false);
    return;
  }
  // Seconds left. With _timeInGame at 30 and the clock at 75, r is 75, shown as 1 minute and 15
  // seconds; fractions are dropped.
  const float r = bcs->_timeInGame - engine::Time::time() + kSurrenderDelay;
  if (r > 0) {
    label->set_text(Localize::Format("ui_surrenderTimer", static_cast<int>(r / 60), static_cast<int>(std::fmod(r, 60.0f))));
  } else {
    label->gameObject().SetActive(false);
    SetActive(_surrenderButton, true);
  }
}

int GameMenu::LiveCount(const data::SubTaskDesc& subTask, const DailyTaskCounters& c) {
  using T = data::SubTaskDesc;
  switch (subTask.type) {
    case T::kill: return c.playersKilled;
    case T::killBy: return At(c.playersKilledBy, subTask.kind);
    case T::killHead: return c.playersKilledHeadshot;
    case T::killHeadBy: return At(c.playersKilledHeadshotBy, subTask.kind);
    case T::killGren: return c.playersKilledGrenade;
    case T::getHelp: {
      // Assists come from the local player's facts rather than from the counters passed in.
      const PlayerScript* own = Vexel::BCS ? Vexel::BCS->ps.get() : nullptr;
      return own != nullptr ? own->facts.fragsHelp : 0;
    }
    case T::killCombo: return c.killCombo;
    case T::DefuseBomb: return c.DefuseBomb;
    case T::winRoundsInBombMode: return c.winRoundsInBombMode;
    case T::killById: return At(c.playersKilledByID, subTask.kind);
    case T::killHeadById: return At(c.playersKilledHeadshotByID, subTask.kind);
    default: return 0;
  }
}

void GameMenu::FillTasksView() {
  const data::TaskDesc* task = nullptr;
  // The first daily task in the list wins; later ones are ignored.
  if (Vexel::OH)
    for (const auto& t : Vexel::OH->tasks)
      if (t && t->grp_id == data::TaskDesc::DAILY) {
        task = t.get();
        break;
      }
  auto& hooks = BattleUiHooks::links();
  const DailyTaskCounters* counted = nullptr;
  if (task != nullptr && BattleUiHooks::Has(hooks.taskCounter, "taskCounter")) counted = hooks.taskCounter(*task);
  if (counted == nullptr) {
    // Without an active daily task there is nothing to show.
    for (const auto& view : _tasksView) SetActive(view, false);
    // This counts as the first fill too, so a later call will not hide sub-tasks for being
    // finished.
    _isTasksInitialized = true;
    return;
  }
  const DailyTaskCounters* live =
      BattleUiHooks::Has(hooks.progressCounter, "progressCounter") ? hooks.progressCounter() : nullptr;
  const bool first = !_isTasksInitialized;
  // Row j, sub-task j and progress j belong together. A row without a sub-task is hidden, and a
  // missing progress entry counts as 0.
  for (size_t j = 0; j < _tasksView.size(); ++j) {
    engine::SceneObject* view = _tasksView[j].get();
    const data::SubTaskDesc* sub = j < counted->subtask.size() ? counted->subtask[j] : nullptr;
    if (view == nullptr || sub == nullptr) {
      SetActive(_tasksView[j], false);
      continue;
    }
    const int stored = j < task->progress.size() ? Stored(task->progress[j]) : 0;
    // Without live counters the stored progress stands alone. Stored 7 and live 3 show as 10.
    const int shown = stored + (live != nullptr ? LiveCount(*sub, *live) : 0);
    if (BattleUiHooks::Has(hooks.fillTaskView, "fillTaskView")) hooks.fillTaskView(*view, *sub, shown);
    // Only the first fill hides finished rows: with a target of 10, a shown count of 10 is enough.
    // A sub-task completed later in the battle is not hidden here, so the player can see its final
    // count.
    if (first && shown >= sub->target) view->SetActive(false);
  }
  // Closes the gaps left by the rows just hidden.
  if (first && _tasksViewGrid) _tasksViewGrid->Reposition();
  _isTasksInitialized = true;
}

void PauseMenu::ResumeGame() {
  if (engine::SceneObject* menu = Plex2UI::currentMenu()) menu->SetActive(false);
}

}  // namespace vexel
