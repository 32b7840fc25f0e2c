#pragma once
// The clan screens' share of the assembly: the fillers of the clan tabs.
namespace vexel {

void InstallClanLinks();

}  // namespace vexel
