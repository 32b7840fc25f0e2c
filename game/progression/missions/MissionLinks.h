#pragma once
// What the mission screens reach before their owners land: the main menu's
// bank page. A hook left unset is reported once and does nothing.
#include <functional>

namespace vexel {

struct MissionLinks {
  std::function<void()> showBank;  // MainMenu.ShowBank: the open dialogs closed, the bank page
};

class Missions {
 public:
  static MissionLinks& links();
  static void ShowBank();
};

}  // namespace vexel
