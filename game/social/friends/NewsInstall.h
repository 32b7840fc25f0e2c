#pragma once
// The news feed's share of the assembly: the news tab's filler.
namespace vexel {

void InstallNewsLinks();

}  // namespace vexel
