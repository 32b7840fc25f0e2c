#pragma once
// The builders of the battle scene's screens beside the HUD widgets: the score
// board, the death and spectator screens and the battle menus.
#include <memory>

#include "engine/core/Template.h"
#include "game/ui/battle/UiMaker.h"

namespace vexel {
class HUDChat;
class HUDModeTouch;
class MiniMap;
class UIHUD;
}

namespace vexel::battleui {

// A battle chat box on `chat`: its label, its text input and, with
// `touchButton`, the button that types a line with the on-screen keyboard.
HUDChat& BuildChatBox(Maker& m, SceneObject& chat, bool touchButton);
// The weapon button's switch and drop: its choice panel of the first slots
// and its drop meter.
HUDModeTouch& BuildWeaponSwitch(Maker& m, engine::ui::Sprite& button);
// One player's row of the score tables and the team choice.
std::shared_ptr<engine::Template> TabRowTemplate(const Maker& m);
void BuildScoreBoard(Maker& m, SceneObject& score);
// The minimap under the HUD's minimap object: a clipped view turning with the
// viewer, the map picture and its pool of point sprites.
MiniMap& BuildMiniMap(Maker& m, SceneObject& map, int viewSize);
// The death screen with its killer panel, follow bar, spectator tab (whose
// chat box goes beside the HUD's) and battle-royale panel.
void BuildDeadTab(Maker& m, SceneObject& deadTab, SceneObject& hud);
// The battle menu on `menu`, the team choice "start_teams" and the exit
// dialog "EXIT_MENU" under the root.
void BuildBattleMenus(Maker& m, SceneObject& root, SceneObject& menu, UIHUD& hud);

}  // namespace vexel::battleui
