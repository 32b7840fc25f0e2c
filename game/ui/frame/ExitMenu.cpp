#include "game/ui/frame/ExitMenu.h"

#include "engine/core/World.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/EndGameStats.h"

namespace vexel {

void ExitMenu::OnEnable() {
  const BattleControllerScript* bcs = Vexel::BCS.get();
  if (_competitiveAdvice) _competitiveAdvice->SetActive(bcs && bcs->isCompetitiveMatch());
}

void ExitMenu::OnExitButton() {
  if (Vexel::BCS) Vexel::BCS->ExitToMainMenu();
}

void ExitMenu::OnAppExitButton() { engine::World::Get().Quit(); }

void ExitMenu::OnCancelButton() { gameObject().SetActive(false); }

}  // namespace vexel
