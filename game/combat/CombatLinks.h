#pragma once
// What weapons and combat fill for the pawn base: the fire effect's gas damage
// and the body push of a ragdoll.
namespace vexel {

void InstallCombatLinks();

}  // namespace vexel
