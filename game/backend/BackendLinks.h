#pragma once
// What the back-end client fills for the libraries below it: the registry's
// pack loads and signing secret, the resource manager's packs, the app root's
// requests and download state, and the console's asset revision. Each entry reads Vexel::SS at call time.

namespace vexel {

void InstallBackendLinks();

}  // namespace vexel
