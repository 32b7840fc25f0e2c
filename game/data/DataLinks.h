#pragma once
// What the profile and the catalogue fill for the libraries below them: the
// app root's levels, maps, money and mission and task answers, item references'
// skins, codes and clock, the player and rating settings' sources, the console's
// player. Each entry
// reads Vexel::GPS, Vexel::IS or Vexel::SS at call time, so a later object
// takes over and none leaves a dangling pointer.

namespace vexel {

void InstallDataLinks();

}  // namespace vexel
