#pragma once
// What weapons and combat fill for the pawn base: the fire effect's gas damage
// and the body push of a ragdoll; the weapon's template types and the hit
// drawer's screen-to-UI conversion.
namespace vexel {

void InstallCombatLinks();

}  // namespace vexel
