#include "apps/vexel/ClientAssembly.h"

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PackPrefab.h"
#include "game/backend/AssetPackList.h"
#include "game/backend/BackendLinks.h"
#include "game/app/BlockingScreens.h"
#include "game/backend/ServerScript.h"
#include "game/battle/BattleLinks.h"
#include "game/battle/modes/BattleModes.h"
#include "game/combat/CombatLinks.h"
#include "game/data/DataLinks.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/net/AppRootNetwork.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/ServerSettings.h"
#include "game/net/online/OnlineLinks.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/net/smartfox/SmartfoxPeer.h"
#include "game/platform/PlatformLinks.h"
#include "game/player/PlayerLinks.h"
#include "game/social/chat/ChatInstall.h"
#include "game/social/chat/NullChatManager.h"
#include "game/progression/battlepass/BattlepassInstall.h"
#include "game/progression/missions/MissionsInstall.h"
#include "game/progression/tasks/TasksInstall.h"
#include "game/progression/tutorial/TutorialInstall.h"
#include "game/ui/arsenal/cells/CellsInstall.h"
#include "game/ui/arsenal/hub/ArsenalHubInstall.h"
#include "game/ui/arsenal/view/ArsenalViewInstall.h"
#include "game/ui/arsenal/market/MarketDialogLinks.h"
#include "game/ui/shop/market/MarketInstall.h"
#include "game/ui/shop/cases/CasesInstall.h"
#include "game/social/friends/NewsInstall.h"
#include "game/social/clans/ClansInstall.h"
#include "game/social/friends/FriendsInstall.h"
#include "game/social/ratings/RatingsInstall.h"
#include "game/ui/frame/FrameLinks.h"
#include "game/ui/battle/UiBattleLinks.h"
#include "game/ui/shop/widgets/ShopLinks.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "game/world/MapScenes.h"
#include "game/world/WorldLinks.h"

namespace vexel::app {

const std::vector<std::string_view>& LinkedLibraries() {
  // Set by the build from the assembly's own link list.
  static const std::vector<std::string_view> libraries = [] {
    std::vector<std::string_view> out;
    std::string_view all = VEXEL_CLIENT_LIBRARIES;
    while (!all.empty()) {
      const size_t cut = all.find(',');
      out.push_back(all.substr(0, cut));
      all = cut == std::string_view::npos ? std::string_view() : all.substr(cut + 1);
    }
    return out;
  }();
  return libraries;
}

void AssembleClient() {
  // Bottom to top, as the libraries sit.
  PackPrefab::Install();  // templates of the asset packs
  InstallBackendLinks();
  InstallDataLinks();
  InstallAppRootNetwork();  // the root's start sets up the facade and its object pool
  photon::InstallPhotonPeer();  // the settings assets pick the peer
  InstallSmartfoxPeer();
  online::InstallOnlineLinks();
  InstallWorldLinks();
  InstallMapScenes();  // map packs bring their scenes
  InstallCombatLinks();
  InstallPlayerLinks();
  InstallBattleLinks();
  InstallBattleModes();
  InstallPlatformLinks();
  InstallUiFrameLinks();
  InstallUiBattleLinks();
  InstallArsenalCellLinks();
  InstallArsenalHubLinks();
  InstallArsenalViewLinks();
  InstallShopWidgetLinks();
  InstallArsenalMarketLinks();
  InstallShopMarketLinks();
  InstallShopCaseLinks();
  chat::InstallChatLinks();
  InstallNewsLinks();
  InstallClanLinks();
  InstallFriendLinks();
  InstallRatingsLinks();
  InstallBattlepassScreens();
  InstallMissionScreens();
  InstallTaskLinks();
  InstallTutorialLinks();
}

void RegisterBuiltInResources(engine::World& world) {
  world.RegisterResource(DizuvoNetwork::rpcSettingsAssetFile, std::make_shared<RPCSettings>());
  world.RegisterResource(DizuvoNetwork::OFFLINE_SETTINGS_FILE, std::make_shared<ServerSettings>());
}

void BuildFirstScene() {
  engine::SceneObject::Create("ObjectsHolder").AddComponent<ObjectsHolderScript>();
  auto& backend = engine::SceneObject::Create("Backend");
  engine::DontDestroyOnLoad(backend);
  backend.AddComponent<BlockingScreens>();
  auto& server = backend.AddComponent<ServerScript>();
  server.downloadInfo = AssetPackList::Read();
  server.startupUi = &StartupScreens();
  auto& data = engine::SceneObject::Create("Data");
  engine::DontDestroyOnLoad(data);
  data.AddComponent<InventoryScript>();
  data.AddComponent<GameParamsScript>();
  // The chat object; the profile's chat mode picks its backend.
  engine::SceneObject::Create("Chat").AddComponent<chat::NullChatManager>();
  UIRootBuilder::Build();  // the menu scene's UI root
}

}  // namespace vexel::app
