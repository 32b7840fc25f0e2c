#include "game/ui/battle/ScoreBoard.h"

#include "engine/core/SceneObject.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/ui/battle/ScoreTab.h"

namespace vexel {

void ScoreBoard::Start() {
  if (!tabs) Init();
}

void ScoreBoard::Init() {
  // By game type: 0 none, 1 survival, 2 shooter, 3 (none) survival, 4 teams,
  // 5 mission, 6 flag, 7 domination, 8 bomb, 9 clan-war bomb, 10 gun game,
  // 11 knives, 12 snipers, 13 bunny hop, 14 random, 15 duel, 16 battle
  // royale, 17 shooting range, 18 teams blitz, 19 clan-war blitz.
  const engine::Ref<Tab> n, s = survival, d = dm, t = team;
  tabs = std::vector<engine::Ref<Tab>>{n, s, d, s, t, d, t, t, t, t, d, d, t, d, t, t, d, d, t, t};
  for (const engine::Ref<Tab>& tab : *tabs)
    if (tab) tab->gameObject().SetActive(false);
}

void ScoreBoard::BeginGame() {
  if (!tabs) Init();
  BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr) return;
  auto& tutorial = BattleControllerScript::links().tutorialUiActive;
  if (tutorial && tutorial().has_value()) {
    bcs->ExitGame();
    return;
  }
  if (_tab) _tab->gameObject().SetActive(false);
  const int type = static_cast<int>(bcs->gameType);
  _tab = type >= 0 && type < static_cast<int>(tabs->size()) ? (*tabs)[static_cast<size_t>(type)] : engine::Ref<Tab>();
  if (_tab) _tab->gameObject().SetActive(true);
}

}  // namespace vexel
