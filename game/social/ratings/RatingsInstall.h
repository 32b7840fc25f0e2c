#pragma once
// The ratings screens' share of the assembly: the career screen's builder.
namespace vexel {

void InstallRatingsLinks();

}  // namespace vexel
