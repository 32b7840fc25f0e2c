/*
 * Connects the app root and the console to the network layer through callbacks, so that the setup
 * itself runs only when the root invokes it.
 */
#include "game/net/AppRootNetwork.h"

#include "game/app/GUIConsole.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PhotonPrefabPool.h"
#include "game/app/Vexel.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/ServerSettings.h"

namespace vexel {

namespace {

void AllowNetworkedTemplate(const std::string& name) { DizuvoNetwork::S().networkedTemplates.insert(name); }

// Names the root collected earlier are copied here; later ones arrive through the
// allowNetworkedTemplate link.
void ConfigureNetwork() {
  NetworkState& s = DizuvoNetwork::S();
  s.UseRpcComponentCache = true;
  s.UsePrefabCache = false;
  DizuvoNetwork::set_PrefabPool(PhotonPrefabPool::CreateInstance());
  DizuvoNetwork::set_sendRate(10);
  DizuvoNetwork::set_sendRateOnSerialize(4);
  // Templates the root was given before the network layer was set up.
  if (Vexel::OH)
    for (const std::string& name : Vexel::OH->networkedTemplateNames()) AllowNetworkedTemplate(name);
}

}  // namespace

// Must run before the root uses its links, since it only stores functions and configures nothing
// itself.
void InstallAppRootNetwork() {
  ObjectsHolderLinks& l = ObjectsHolderScript::links();
  l.configureNetwork = ConfigureNetwork;
  l.ping = [] { return static_cast<int>(DizuvoNetwork::GetPing()); };
  l.allowNetworkedTemplate = AllowNetworkedTemplate;
  GUIConsole::links().onlineVersion = [] {
    // Without client settings the console gets an empty version.
    const auto& settings = DizuvoNetwork::S().clientSettings;
    return settings ? settings->OnlineVersion : std::string();
  };
}

}  // namespace vexel
