#pragma once
// What the battle-pass screens reach above or beside them before their owners
// land: the main menu's shop pages. A hook left unset is reported once and
// does nothing.
#include <functional>

namespace vexel {

struct BattlepassLinks {
  std::function<void()> showGold;  // MainMenu.ShowGold: all dialogs closed, the shop's currency page
};

class Battlepass {
 public:
  static BattlepassLinks& links();
  static void ShowGold();
};

}  // namespace vexel
