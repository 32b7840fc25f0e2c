#include "apps/vexel/ClientAssembly.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/AssetFolder.h"
#include "engine/assets/Record.h"
#include "engine/base/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Outline.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/LayerMask.h"
#include "engine/input/InputSystem.h"
#include "game/app/MusicManagerScript.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PackPrefab.h"
#include "game/backend/AssetPackList.h"
#include "game/backend/BackendLinks.h"
#include "game/app/BlockingScreens.h"
#include "game/app/GUIConsole.h"
#include "game/backend/ServerScript.h"
#include "game/battle/BattleLinks.h"
#include "game/battle/modes/BattleModes.h"
#include "game/actors/bots/BotScript.h"
#include "game/actors/monsters/MonsterLinks.h"
#include "game/actors/vehicles/VehicleLinks.h"
#include "game/combat/CombatLinks.h"
#include "game/data/DataLinks.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/net/AppRootNetwork.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/ServerSettings.h"
#include "game/net/online/OnlineLinks.h"
#include "game/net/online/OnlineManager.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/net/smartfox/SmartfoxPeer.h"
#include "game/platform/PlatformLinks.h"
#include "game/player/PlayerLinks.h"
#include "game/social/chat/ChatInstall.h"
#include "game/social/chat/NullChatManager.h"
#include "game/progression/battlepass/BattlepassInstall.h"
#include "game/progression/missions/MissionsInstall.h"
#include "game/progression/tasks/TasksInstall.h"
#include "game/progression/tasks/screens/TaskScreensInstall.h"
#include "game/progression/tutorial/TutorialInstall.h"
#include "game/ui/arsenal/cells/CellsInstall.h"
#include "game/ui/arsenal/hub/ArsenalHubInstall.h"
#include "game/ui/arsenal/view/ArsenalViewInstall.h"
#include "game/ui/arsenal/progress/ArsenalProgressInstall.h"
#include "game/ui/arsenal/market/MarketDialogLinks.h"
#include "game/ui/shop/market/MarketInstall.h"
#include "game/ui/shop/cases/CasesInstall.h"
#include "game/ui/shop/pages/ShopPagesInstall.h"
#include "game/social/friends/NewsInstall.h"
#include "game/social/clans/ClansInstall.h"
#include "game/social/friends/FriendsInstall.h"
#include "game/social/ratings/RatingsInstall.h"
#include "game/ui/frame/FrameLinks.h"
#include "game/ui/battle/UiBattleLinks.h"
#include "game/ui/shop/widgets/ShopLinks.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "game/ui/play/PlayInstall.h"
#include "game/ui/play/PopupOnline.h"
#include "game/ui/settings/menus/SettingsInstall.h"
#include "game/world/MapScenes.h"
#include "game/world/WorldLinks.h"

namespace vexel::app {

namespace {
constexpr int32_t kAllRegions = (1 << 14) - 1;  // eu … tr

// The editor-made in-battle bonuses; entry 1 is an assist's, entry 2 a kill's.
struct BonusTable {
  std::vector<BonusParams> bonusParams;
  template <class F>
  void Fields(F& f) {
    f("bonusParams", bonusParams);
  }
};
// Free-for-all, team modes, flag, domination, bomb and its clan war, gun game,
// knives, snipers, random, battle royale (its zone), blitz and its clan war:
// the arena's scene has spawn points for each.
constexpr int32_t kArenaGameTypes = 1 << 2 | 1 << 4 | 1 << 6 | 1 << 7 | 1 << 8 | 1 << 9 | 1 << 10 | 1 << 11 |
                                    1 << 12 | 1 << 14 | 1 << 16 | 1 << 18 | 1 << 19;
// The profile's editor-made table of the game types the shipped map plays:
// ten-minute matches of ten players (two for a duel), open at every level,
// three seconds of spawn protection, each with its settings record where one ships. Custom rooms offer the
// arena's own types (not the clan wars) and survival.
std::vector<GameTypeConfig> ShippedGameTypes() {
  struct Row {
    GameType type;
    const char* record;  // under assets/config/gametypes, or null
  };
  static constexpr Row kRows[] = {
      {GameType::shooter, "Shooter"},   {GameType::teams, "Teams"},       {GameType::captureTheFlag, nullptr},
      {GameType::dominating, "Dominating"}, {GameType::bomb, "Bomb"},   {GameType::gungame, "GunGame"},
      {GameType::knives, nullptr},      {GameType::snipers, nullptr},     {GameType::random, nullptr},
      {GameType::duel, "Duel"},         {GameType::teamsBlitz, "TeamsBlitz"},
      {GameType::survival, "Survival"}, {GameType::mission, nullptr},
      {GameType::battleroyale, "BattleRoyale"}, {GameType::bunnyhop, nullptr},
      {GameType::shootingRange, nullptr}, {GameType::clanwarBomb, "Bomb"},
      {GameType::clanwarBlitz, "TeamsBlitz"}};
  std::vector<GameTypeConfig> table;
  for (const Row& row : kRows) {
    GameTypeConfig config;
    config.gametype = row.type;
    config.damegeDelay = 3;
    config.gameMaxTime = 600;
    config.playersMax = row.type == GameType::duel ? 2 : 10;
    const bool clanWar = row.type == GameType::clanwarBomb || row.type == GameType::clanwarBlitz;
    const bool arena = (kArenaGameTypes >> static_cast<int>(row.type) & 1) != 0;
    if (row.type == GameType::survival || (arena && !clanWar && row.type != GameType::battleroyale))
      config.userAvailFlags = 1;
    if (row.record != nullptr)
      config.config = engine::Records::Shared<GameTypeConfigObj>(std::string("config/gametypes/") + row.record + ".json");
    table.push_back(std::move(config));
  }
  return table;
}

// The layers the game asks for by name; the collision layers it names by
// number (8-10, 13, 14, 17, 18, 20, 21, 23-26) stay unnamed.
void NameLayers() {
  engine::LayerMask::SetLayerName(11, "FPSWeapon");
  engine::LayerMask::SetLayerName(16, "Spectator");
  engine::LayerMask::SetLayerName(28, "MenuRoom");
}

}  // namespace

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
  NameLayers();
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
  InstallVehicles();
  InstallMonsters();  // the monster kinds of the packs and the battle's view of the monsters
  InstallBots();  // the bot brain of own bot characters and the battle's bot names
  InstallPlatformLinks();
  InstallUiFrameLinks();
  InstallUiBattleLinks();
  InstallSettingsLinks();
  InstallArsenalCellLinks();
  InstallArsenalHubLinks();
  InstallArsenalViewLinks();
  InstallShopWidgetLinks();
  InstallArsenalMarketLinks();
  InstallArsenalProgressLinks();
  InstallShopMarketLinks();
  InstallShopCaseLinks();
  InstallShopPagesLinks();
  InstallPlayLinks();
  chat::InstallChatLinks();
  InstallNewsLinks();
  InstallClanLinks();
  InstallFriendLinks();
  InstallRatingsLinks();
  InstallBattlepassScreens();
  InstallMissionScreens();
  InstallTaskLinks();
  InstallTaskScreens();
  InstallTutorialLinks();
}

namespace {

// The sights' clip masks, which the HUD asks for by name ("sights/x5").
void RegisterSightMasks(engine::World& world) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(engine::AssetFolder::Root() / "ui/sights", error)) {
    if (entry.path().extension() != ".png") continue;
    const std::string name = "sights/" + entry.path().stem().string();
    auto texture = std::make_shared<engine::Texture>(name, 1, 1);
    const auto bytes = engine::AssetFolder::ReadBytes("ui/" + name + ".png");
    if (bytes && texture->LoadImage(*bytes))
      world.RegisterResource(name, texture);
    else
      engine::Log::Error("The sight mask " + entry.path().string() + " is no picture");
  }
}

// The battle pass's editor-made season list: every season record, in season
// order, as the back end reads them.
std::vector<SeasonConfigObj> ShippedSeasons() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(engine::AssetFolder::Root() / "config/seasons", error))
    if (entry.path().extension() == ".json") names.push_back(entry.path().filename().string());
  if (error) engine::Log::Error("No season records in " + (engine::AssetFolder::Root() / "config/seasons").string());
  std::sort(names.begin(), names.end());
  std::vector<SeasonConfigObj> seasons;
  for (const std::string& name : names) seasons.push_back(engine::Records::Load<SeasonConfigObj>("config/seasons/" + name));
  std::stable_sort(seasons.begin(), seasons.end(),
                   [](const SeasonConfigObj& a, const SeasonConfigObj& b) { return a.SeasonIndex < b.SeasonIndex; });
  return seasons;
}

}  // namespace

void RegisterBuiltInResources(engine::World& world) {
  // The game's own named button beside the engine's defaults: crouch.
  engine::InputAxis down;
  down.name = "Down";
  down.positive = {engine::KeyCode::LeftControl};
  world.GetSystem<engine::InputSystem>().DefineAxis(std::move(down));
  // The client joins the lobby on the master server: its room list is the custom-room tab's.
  auto client = std::make_shared<RPCSettings>();
  client->JoinLobby = true;
  world.RegisterResource(DizuvoNetwork::rpcSettingsAssetFile, std::move(client));
  world.RegisterResource(DizuvoNetwork::OFFLINE_SETTINGS_FILE, std::make_shared<ServerSettings>());
  RegisterSightMasks(world);
}

void BuildFirstScene() {
  auto& root = engine::SceneObject::Create("ObjectsHolder").AddComponent<ObjectsHolderScript>();
  // The debug console keeps the run's log from the first scene on; it marks itself persistent.
  engine::SceneObject::Create("Console").AddComponent<GUIConsole>();
  // The root's editor-made region list: every region on the realtime cloud
  // (the profile's "phapp" names the application, its "sfc" adds SmartFox servers).
  auto cloud = std::make_shared<PUNServerSettings>();
  cloud->set_name("PhotonServerSettings");
  cloud->UseCloudBestRegion("vexel");
  root.SettingsByRegions = {{kAllRegions, cloud}};
  auto& backend = engine::SceneObject::Create("Backend");
  engine::DontDestroyOnLoad(backend);
  backend.AddComponent<BlockingScreens>();
  auto& server = backend.AddComponent<ServerScript>();
  server.downloadInfo = AssetPackList::Read();
  server.startupUi = &StartupScreens();
  auto& data = engine::SceneObject::Create("Data");
  engine::DontDestroyOnLoad(data);
  data.AddComponent<InventoryScript>();
  // The profile's editor-made map list, each map offered at every level: the
  // shipped arena; survival's yard, with the supply car and monster spawn
  // points; and the modes' own grounds: a duel's square, the range's targets,
  // a bunny-hop course; and for close fights rooms with doors, a lift, a
  // teleport and a jump pad, and a room whose floor trigger is wired to its door.
  auto& profile = data.AddComponent<GameParamsScript>();
  const auto map = [](const char* scene, int32_t gameTypes) {
    BuiltInMap entry;
    entry.sceneName = scene;
    entry.gameTypesFlags = gameTypes;
    entry.AvailableLevelFlags = -1;
    return entry;
  };
  const auto only = [](GameType type) { return int32_t{1} << static_cast<int>(type); };
  profile.builtInMaps = {
      map("arena", kArenaGameTypes),           map("survival", only(GameType::survival)),
      map("duel", only(GameType::duel)),       map("sr_polygon", only(GameType::shootingRange)),
      map("course", only(GameType::bunnyhop)), map("rooms", only(GameType::knives)),
      map("wired", only(GameType::knives)),
  };
  profile.gameTypeConfig = ShippedGameTypes();
  profile.seasonItems = ShippedSeasons();
  // The editor-made rank limits; the login's "ratingConfig2" may replace them.
  profile.RatingConfig = engine::Records::Load<RatingConfigObj>("config/RatingConfig.json");
  profile.bonusParams = engine::Records::Load<BonusTable>("config/BonusParams.json").bonusParams;
  // The outlines of other characters: one per team, then the gun-game leader's.
  profile.PlayerHighlighting = {{engine::Color(1, 0.25f, 0.2f, 1), 2, engine::OutlineMode::OutlineAll},
                                {engine::Color(0.2f, 0.5f, 1, 1), 2, engine::OutlineMode::OutlineAll},
                                {engine::Color(1, 0.85f, 0, 1), 3, engine::OutlineMode::OutlineAll}};
  // The characters' editor-made tuning (kill-streak steps, bone deflection, fog); the login's values go over it.
  if (!engine::Records::Load("config/PlayerConfig.json", profile.playerConfig))
    engine::Log::Error("No player tuning record: the characters keep their built-in tuning");
  // The editor-made clan rules (the upgrade prices by clan level); the login's prices go over them.
  if (!engine::Records::Load("config/ClanConfig.json", profile.clanConfig))
    engine::Log::Error("No clan rules record: clans keep their built-in rules and no upgrade prices");
  // The editor-made clan-war rules (team sizes, warm-up, war window); the login's "cw" patches a copy.
  if (!engine::Records::Load("config/ClanWarConfig.json", profile.clanWarConfig))
    engine::Log::Error("No clan-war rules record: clan wars keep their built-in rules");
  // The options screen's social links; a missing record leaves the buttons opening nothing.
  if (!engine::Records::Load("config/NetworksURLConfig.json", profile.NetworksURLConfig))
    engine::Log::Error("No social links record: the social buttons open nothing");
  // The editor-made lobby waits (the warm-up's and the clan war's).
  if (!engine::Records::Load("config/MatchmakeConfig.json", profile.matchmakeConfig))
    engine::Log::Error("No matchmaking record: the lobbies keep their built-in waits");
  profile.defaultBomb = "Bomb";
  profile.defaultGrenade = "FragGrenade";  // the supply car's grenade and mine slots
  profile.defaultMine = "Mine";
  profile.defaultLandMine = "LandMine";
  // The music: pack Assets4's tracks, the menu's first, then the battles'.
  auto& music = engine::SceneObject::Create("Music").AddComponent<MusicManagerScript>();
  for (int track = 0; track < 4; ++track)
    music.musicClips.emplace_back("Assets/Music/Track" + std::to_string(track) + ".wav", "music" + std::to_string(track));
  // The chat object; the profile's chat mode picks its backend.
  engine::SceneObject::Create("Chat").AddComponent<chat::NullChatManager>();
  // The online manager the play cards call, with its matchmaking popup.
  auto& online = engine::SceneObject::Create("OnlineManager");
  engine::DontDestroyOnLoad(online);
  auto& manager = online.AddComponent<online::OnlineManager>();
  manager.popup = engine::Ref<engine::SceneObject>(&engine::SceneObject::Create("MatchmakePopup"));
  manager.popup->transform().SetParent(&online.transform());
  PopupOnline::Build(*manager.popup);
  manager.popup->SetActive(false);
  UIRootBuilder::Build();  // the menu scene's UI root
}

}  // namespace vexel::app
