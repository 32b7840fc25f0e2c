#pragma once
// The engine components pack templates carry (animator, bodies, colliders,
// joints, wheels, cameras and impulses, particles, levels of detail, meshes
// and sounds), with the pack entries they name: ".controller" (an animator
// controller), ".anim" (a clip) and ".mesh". PackPrefab::Install calls it.
namespace vexel {

void InstallPackPrefabEngine();

}  // namespace vexel
