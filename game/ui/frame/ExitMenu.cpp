#include "game/ui/frame/ExitMenu.h"

#include "engine/core/World.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/EndGameStats.h"

namespace vexel {
namespace {

// Bomb and team blitz are the competitive modes.
bool CompetitiveMatch() {
  const BattleControllerScript* bcs = Vexel::BCS.get();
  return bcs && (bcs->gameType == GameType::bomb || bcs->gameType == GameType::teamsBlitz);
}

}  // namespace

void ExitMenu::OnEnable() {
  if (_competitiveAdvice) _competitiveAdvice->SetActive(CompetitiveMatch());
}

void ExitMenu::OnExitButton() {
  if (Vexel::BCS) Vexel::BCS->EndGame(EndGameType::exit);
}

void ExitMenu::OnAppExitButton() { engine::World::Get().Quit(); }

void ExitMenu::OnCancelButton() { gameObject().SetActive(false); }

}  // namespace vexel
