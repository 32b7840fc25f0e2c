/*
 * Builds the exit dialog from the factories its scene supplies and answers the buttons by leaving
 * the battle, quitting the app or hiding the dialog.
 */
#include "game/ui/frame/ExitMenu.h"

#include "engine/core/World.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/EndGameStats.h"

namespace vexel {

ExitMenu& ExitMenu::Build(engine::SceneObject& dialog, const Faces& faces) {
  auto& menu = dialog.AddComponent<ExitMenu>();
  menu._competitiveAdvice = &faces.advice(dialog);
  engine::Ref<ExitMenu> self = &menu;
  for (const Faces::Place& place : faces.buttons) {
    // Copied because the handler runs after Build, when `faces` may be gone.
    auto onClick = place.onClick;
    faces.button(dialog, place.name, place.x, place.y, [self, onClick] {
      if (self) (self.get()->*onClick)();
    });
  }
  return menu;
}

void ExitMenu::OnEnable() {
  const BattleControllerScript* bcs = Vexel::BCS.get();
  // Decided anew on each enabling; without a battle controller the warning is hidden.
  if (_competitiveAdvice) _competitiveAdvice->SetActive(bcs && bcs->isCompetitiveMatch());
}

void ExitMenu::OnExitButton() {
  if (Vexel::BCS) Vexel::BCS->ExitToMainMenu();
}

void ExitMenu::OnAppExitButton() { engine::World::Get().Quit(); }

void ExitMenu::OnCancelButton() { gameObject().SetActive(false); }

}  // namespace vexel
