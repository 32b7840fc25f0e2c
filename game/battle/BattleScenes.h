#pragma once
// The battle scene "HUDMob": the match controller's object, the output camera
// with its brain, and the overview camera it falls back on while nothing is
// followed (the map's scene moves it to the map's camera place). The map scenes come with their packs
// (game/world/MapScenes.h).

namespace vexel {

void RegisterBattleScene();

}  // namespace vexel
