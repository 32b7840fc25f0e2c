#pragma once
// What the mission screens reach before their owners land: the main menu's
// bank page and the play menu's room list. A hook left unset is reported once and does nothing.
#include <functional>
#include <vector>

#include "game/net/online/OnlineManager.h"

namespace vexel {

struct MissionLinks {
  std::function<void()> showBank;  // MainMenu.ShowBank: the open dialogs closed, the bank page
  std::function<std::vector<online::RoomsInfo>()> selectRooms;  // OnlineMenu.selectRooms of the play menu
};

class Missions {
 public:
  static MissionLinks& links();
  static void ShowBank();
  // The play menu's room list; empty (reported once) without the hook.
  static std::vector<online::RoomsInfo> SelectRooms();
};

}  // namespace vexel
