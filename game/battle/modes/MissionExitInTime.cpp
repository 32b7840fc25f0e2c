/*
 * Runs in two phases from MissionStep: it waits in the start state, showing a countdown, then
 * enters the game and watches the deadline. While the game runs, the master also spends the
 * respawn budget. The deadline is set at the moment of entry, so waiting costs no mission time.
 */
#include "game/battle/modes/MissionExitInTime.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "game/battle/BattleControllerScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/RoomInfo.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(MissionExitInTime, TriggerExitReached, FoundItem)

void MissionWaitBox::OnGUI() {
  if (text.empty()) return;
  const auto width = static_cast<float>(engine::Screen::width());
  const auto height = static_cast<float>(engine::Screen::height());
  // Centred horizontally: on a 1280 by 720 screen the box starts at x 440, y 570.
  engine::imgui::GUI::Box(engine::Rect((width - 400) / 2, height - 150, 400, 35), text);
}

// The match starts from this mode's own step, so no switches of the map.
void MissionExitInTime::InternalAwake() {
  // Makes the inherited BeginGame return without entering the game.
  syncStart = true;
  waitBox_ = &gameObject().AddComponent<MissionWaitBox>();
}

void MissionExitInTime::ReadConfig() {
  frags = Config(0);
  endWaitTime = engine::Time::time() + kWaitSeconds;
  if (hud != nullptr) {
    hud->SetStatusVisible(false);
    hud->SetTimerVisible(true);
  }
}

void MissionExitInTime::MissionStep() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  const float now = engine::Time::time();
  // Only before the start: a match that has ended never starts again.
  const bool waiting = !entered_ && bcs->process() == GameProcess::start;
  // Cleared in every other state, which hides the box. With 7.6 seconds left the line shows 8.
  if (waitBox_)
    waitBox_->text = waiting ? "Ожидаем игроков " + std::to_string(engine::Mathf::RoundToInt(endWaitTime - now)) : "";
  if (hud != nullptr) hud->SetTimer(static_cast<int32_t>(std::trunc(endTime - now)));
  if (waiting) {
    Room* room = DizuvoNetwork::room();
    const bool full = room != nullptr && room->PlayerCount() == room->MaxPlayers();
    if (now > endWaitTime || full) {
      // Set before EnterGame, so this branch can run only once.
      entered_ = true;
      // Entering at 10.1 with a configured 20 seconds puts the deadline at 30.1.
      endTime = now + static_cast<float>(Config(1));
      if (room != nullptr) room->SetIsVisible(false);
      bcs->EnterGame();
    }
    return;
  }
  if (!InGame()) return;
  if (now > endTime) {
    End(EndGameType::lose);
    return;
  }
  // The budget limits the respawns alone; the clock and the exit go on.
  if (!DizuvoNetwork::isMasterClient() || frags < 1) return;
  // A check that didn't run returns no value and leaves the budget alone. One check may overspend:
  // a budget of 2 with three requests becomes -1, and the test above then stops further checks.
  if (const std::optional<int32_t> requests = MonsterRespawnCheck()) frags -= *requests;
  TransportRespawnTick();
}

}  // namespace vexel
