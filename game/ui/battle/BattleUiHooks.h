#pragma once
// What the in-battle screens reach of the screens built above them (the
// social pop-ups, the shop's item cells, the daily tasks); each owner installs
// its entries when it starts. A missing entry is logged once and does nothing.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SceneObject;
}

namespace vexel {
class HUDChat;
class PlayerScript;
namespace data {
class SubTaskDesc;
class TaskDesc;
}  // namespace data

// A daily task's three sub-tasks and the live counters of the running battle
// that count them, indexed by a sub-task's kind where they are arrays.
struct DailyTaskCounters {
  std::vector<const data::SubTaskDesc*> subtask;
  int playersKilled = 0, playersKilledHeadshot = 0, playersKilledGrenade = 0;
  std::vector<int> playersKilledBy, playersKilledHeadshotBy, playersKilledByID, playersKilledHeadshotByID;
  int killCombo = 0, DefuseBomb = 0, winRoundsInBombMode = 0;
};

struct BattleUiHooks {
  static BattleUiHooks& links();
  // True when `hook` is installed; otherwise says once that it is missing.
  template <class F>
  static bool Has(const std::function<F>& hook, std::string_view name) {
    if (hook) return true;
    Missing(name);
    return false;
  }
  static void Missing(std::string_view name);

  // The user pop-up ("UserPopup" under the UI root) shown next to `anchor`
  // for a back-end player id and a nickname.
  std::function<void(engine::SceneObject& popup, engine::SceneObject& anchor, int serverId, const std::string& nick)>
      showUserPopup;
  // An item cell drawn for a weapon skin (no click action), or for a plain
  // weapon (a negative id empties it).
  std::function<void(engine::SceneObject& cell, int skinId)> showSkinItem;
  std::function<void(engine::SceneObject& cell, int weaponId)> showWeaponItem;
  // The component that counts a task in battle (null without one), the first
  // counter below the app root, and one task card filled with a sub-task and
  // the progress to show.
  std::function<const DailyTaskCounters*(const data::TaskDesc& task)> taskCounter;
  std::function<const DailyTaskCounters*()> progressCounter;
  std::function<void(engine::SceneObject& view, const data::SubTaskDesc& subTask, int progress)> fillTaskView;
  // The own player drops a weapon (-1: the one in hand), empties its slot
  // and, with `next`, takes the next weapon.
  std::function<void(PlayerScript& ps, int weapon, bool next)> dropWeaponAndClearSlot;
  // The tutorial's shop: its one weapon, its finger hint moved to a control,
  // and the fire zone shown once the shop closes.
  std::function<int()> tutorialWeaponNumShop;
  std::function<void(engine::SceneObject& target)> tutorialSetFinger;
  std::function<void()> tutorialShowPreviewFireZone;
  // The chat of the players left in the room, put on the end-of-battle menu's chat box.
  std::function<void(HUDChat& box)> placeEndBattleChat;
};

}  // namespace vexel
