#pragma once
// What the app root and the console need of the network layer, installed by
// the client's assembly before the root starts.

namespace vexel {

// The root's start then sets up the facade: cached RPC receivers, no template
// cache, the game's networked object pool, 10 sends and 4 serialisations a
// second; and it reads the ping and fills the allow-list of networked
// templates through the facade.
void InstallAppRootNetwork();

}  // namespace vexel
