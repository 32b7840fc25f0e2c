#pragma once
// Installs what the battle library provides to the libraries below it.

namespace vexel {

void InstallBattleLinks();

}  // namespace vexel
