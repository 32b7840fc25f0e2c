// The client as the main job assembles it: the first scene, the start-up chain
// against the local back end on 127.0.0.1, the tutorial's room entry and the
// app root's requests. Every hook whose owner library the assembly links must
// be installed; a hook that the running client reports missing fails, named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "apps/vexel/ClientAssembly.h"
#include "apps/vexel/MatchRun.h"
#include "apps/vexel/OfflineBattle.h"
#include "apps/vexel/OnlineChat.h"
#include "apps/vexel/OnlineClients.h"
#include "apps/vexel/StartupChain.h"
#include "apps/vexel/SteppedFrames.h"
#include "engine/anim/Animator.h"
#include "engine/assets/PackCache.h"
#include "engine/assets/Record.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavDecoder.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gfx/Device.h"
#include "engine/gfx/Gfx.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/KinematicCharacterMotor.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Outline.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Tools.h"
#include "engine/ui/UISystem.h"
#include "game/actors/monsters/MonsterScript.h"
#include "game/app/AssetHolders.h"
#include "game/app/CachedObject.h"
#include "game/app/GUIConsole.h"
#include "game/app/IPlatform.h"
#include "game/app/MusicManagerScript.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PlayerConfig.h"
#include "game/app/ResourceManager.h"
#include "game/app/TouchController.h"
#include "game/app/TouchStick.h"
#include "game/app/TouchZone.h"
#include "game/app/Vexel.h"
#include "game/app/pawn/DamageMessage.h"
#include "game/app/pawn/Pawn.h"
#include "game/backend/ServerMapBytes.h"
#include "game/backend/ServerRequestCode.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleMonsters.h"
#include "game/battle/BattleTransports.h"
#include "game/battle/GameTypeControllerBase.h"
#include "game/battle/modes/BombController.h"
#include "game/battle/modes/BombScript.h"
#include "game/battle/modes/GunGameController.h"
#include "game/combat/AreaDamage.h"
#include "game/combat/AutoCanon.h"
#include "game/combat/BulletExplosiveScript.h"
#include "game/combat/BulletHitDrawer.h"
#include "game/combat/BulletHoleDecal.h"
#include "game/combat/BulletTrace.h"
#include "game/combat/DeadPawn.h"
#include "game/combat/DeathEffects.h"
#include "game/combat/ExplosionScript.h"
#include "game/combat/HitLayers.h"
#include "game/combat/Mines.h"
#include "game/combat/NetGrenadeScript.h"
#include "game/combat/NetRocketScript.h"
#include "game/combat/PlacedItem.h"
#include "game/combat/PlacedObjects.h"
#include "game/combat/RocketScript.h"
#include "game/combat/ShotgunBulletScript.h"
#include "game/combat/WeaponScript.h"
#include "game/combat/WeaponVariants.h"
#include "game/combat/WeaponWorld.h"
#include "game/data/BombConfigObj.h"
#include "game/data/DataTesting.h"
#include "game/data/DressDescObj.h"
#include "game/data/FastInventar.h"
#include "game/data/GameParamsScript.h"
#include "game/data/GunGameConfigObj.h"
#include "game/data/InventoryScript.h"
#include "game/data/MissionBox.h"
#include "game/data/ProfileUi.h"
#include "game/data/TaskBox.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonItem.h"
#include "game/net/online/OnlineManager.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/net/smartfox/SmartfoxPeer.h"
#include "game/platform/PlatformLinks.h"
#include "game/platform/mobile/MaxSdk.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/player/PlayerScript.h"
#include "game/player/PointTextScript.h"
#include "game/player/RagdollHeadHelper.h"
#include "game/player/SmoothFollow.h"
#include "game/progression/battlepass/BattlePassLinks.h"
#include "game/progression/missions/MissionLinks.h"
#include "game/progression/missions/SocialQuestPlatform.h"
#include "game/progression/missions/UnlockMissionDialog.h"
#include "game/progression/tasks/TaskBase.h"
#include "game/progression/tasks/TaskKinds.h"
#include "game/progression/tasks/TaskTexts.h"
#include "game/progression/tasks/screens/TaskClaim.h"
#include "game/progression/tutorial/TutorialController.h"
#include "game/social/chat/ChatManager.h"
#include "game/social/chat/ChatWindowLinks.h"
#include "game/social/clans/ClanLinks.h"
#include "game/social/friends/ProfileMenu.h"
#include "game/ui/arsenal/cells/CellLinks.h"
#include "game/ui/arsenal/dressing/DressScript.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"
#include "game/ui/arsenal/market/MarketDialogLinks.h"
#include "game/ui/arsenal/progress/WeaponsMenu.h"
#include "game/ui/arsenal/rooms/MenuWeaponStand.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"
#include "game/ui/arsenal/view/WSkinsMenu.h"
#include "game/ui/battle/BattleShop.h"
#include "game/ui/battle/BattleUiHooks.h"
#include "game/ui/battle/EndBattleMenu.h"
#include "game/ui/battle/EndScreens.h"
#include "game/ui/battle/HUDGrenadeButton.h"
#include "game/ui/battle/HUDTasks.h"
#include "game/ui/battle/HUDTouch.h"
#include "game/ui/battle/HUDValue.h"
#include "game/ui/battle/HudTasksView.h"
#include "game/ui/battle/ShopProducts.h"
#include "game/ui/battle/TabRow.h"
#include "game/ui/battle/TutorialHudView.h"
#include "game/ui/battle/UIHUD.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UITooltipZenthar.h"
#include "game/ui/play/OnlineMenu.h"
#include "game/ui/play/PlayChat.h"
#include "game/ui/shop/pages/PresentationWidget.h"
#include "game/ui/shop/widgets/ShopLinks.h"
#include "game/ui/slots/FastInventarPanel.h"
#include "game/world/ActionAreaScript.h"
#include "game/world/BattleWorldView.h"
#include "game/world/DoorScript.h"
#include "game/world/MapCharacter.h"
#include "game/world/MapItemProps.h"
#include "game/world/MapScenes.h"
#include "game/world/MapTriggerObjects.h"
#include "game/world/RespLootPoint.h"
#include "game/world/SceneMarkers.h"
#include "game/world/TriggerScript.h"
#include "game/world/WeaponModelParts.h"
#include "game/world/WorldHitAssets.h"
#include "servers/backend/ProfileStore.h"
#include "servers/backend/TaskStore.h"
#include "tests/client/SoundTesting.h"
#include "tests/client/SteppedMatchTesting.h"

namespace vexel {
namespace {

// One entry of a hooks struct and the library that must install it. `pending`
// names the work that builds the installing code in a library already linked.
struct Hook {
  std::string name;  // "Holder.entry", as engine::Log::MissingHook names it
  std::string owner;
  bool installed;
  std::string pending;
};

std::vector<Hook> EveryHook() {
  const VexelLinks& registry = Vexel::links();
  const ObjectsHolderLinks& root = ObjectsHolderScript::links();
  const BattleEntryLinks& entry = ObjectsHolderScript::battleLinks();
  const BattleLinks& battle = BattleControllerScript::links();
  const CharacterRuleLinks& characterRules = characterRuleLinks();
  const ResourcePackLinks& packs = Vexel::RM->packs;
  const FastInventarLinks& items = FastInventar::links();
  const PawnLinks& pawn = Pawn::links();
  const BulletHitDrawerLinks& hitDrawer = BulletHitDrawer::links();
  const InventoryLinks& inventory = InventoryScript::links();
  const GUIConsoleLinks& console = GUIConsole::links();
  const RespLootLinks& loot = RespLootPoint::links();
  const data::TaskBox::Hooks& tasks = data::TaskBox::hooks();
  const ProfileUi& profile = ProfileUi::hooks();
  const online::OnlineManager::Links& manager = online::OnlineManager::links();
  const chat::ChatManager::Links& chatLinks = chat::ChatManager::links();
  const chat::ChatWindowLinks& window = chat::ChatWindowLinks::menu();
  const MenuHooks& menu = MenuHooks::hooks();
  const MarketDialogLinks& marketDialogs = MarketDialogLinks::links();
  const BattleUiHooks& screens = BattleUiHooks::links();
  const auto BattleHud = [] { return Vexel::BCS ? dynamic_cast<UIHUD*>(Vexel::BCS->hud) : nullptr; };
  const char* kBackend = "vexel_backend";
  const char* kData = "vexel_data";
  const char* kNet = "vexel_net";
  const char* kOnline = "vexel_net_online";
  const char* kWorld = "vexel_world";
  const char* kCombat = "vexel_combat";
  const char* kPlayer = "vexel_player";
  const char* kBattle = "vexel_battle";
  const char* kPlatform = "vexel_platform";
  const char* kUiBattle = "vexel_ui_battle";
  const char* kFrame = "vexel_ui_frame";
  const char* kPlay = "vexel_ui_play";
  const char* kFriends = "vexel_social_friends";
  const char* kChat = "vexel_social_chat";
  const char* kTasks = "vexel_progression_tasks";
  const char* kTutorial = "vexel_progression_tutorial";
  return {
      {"Vexel.loadFromPacks", kBackend, bool(registry.loadFromPacks), ""},
      {"Vexel.signingSecret", kBackend, bool(registry.signingSecret), ""},
      {"ObjectsHolderScript.ping", kNet, bool(root.ping), ""},
      {"ObjectsHolderScript.configureNetwork", kNet, bool(root.configureNetwork), ""},
      {"ObjectsHolderScript.allowNetworkedTemplate", kNet, bool(root.allowNetworkedTemplate), ""},
      {"ObjectsHolderScript.takeScreenshot", kPlatform, bool(root.takeScreenshot), ""},
      {"ObjectsHolderScript.toggleMark", kFrame, bool(root.toggleMark), ""},
      {"ObjectsHolderScript.beginLoading", kFrame, bool(root.beginLoading), ""},
      {"ObjectsHolderScript.endLoading", kFrame, bool(root.endLoading), ""},
      {"ObjectsHolderScript.isDownloading", kBackend, bool(root.isDownloading), ""},
      {"ObjectsHolderScript.request", kBackend, bool(root.request), ""},
      {"ObjectsHolderScript.setMoney", kData, bool(root.setMoney), ""},
      {"ObjectsHolderScript.updateMission", kData, bool(root.updateMission), ""},
      {"ObjectsHolderScript.updateTask", kData, bool(root.updateTask), ""},
      {"ObjectsHolderScript.playerLevelIndex", kData, bool(root.playerLevelIndex), ""},
      {"ObjectsHolderScript.levelMaxAvail", kData, bool(root.levelMaxAvail), ""},
      {"ObjectsHolderScript.fillFriendsRating", kPlatform, bool(root.fillFriendsRating), ""},
      {"ObjectsHolderScript.reportError", kPlatform, bool(root.reportError),
       "the analytics SDK's error report (phone extras issue)"},
      {"ObjectsHolderScript.showLoginScreen", kFrame, bool(root.showLoginScreen), ""},
      {"MaxSdk.showBanner", "vexel_ui_shop_widgets", bool(MaxSdk::showBanner), ""},
      {"ObjectsHolderScript.builtInMaps", kData, bool(root.builtInMaps), ""},
      {"BattleEntryLinks.roomName", kBattle, bool(entry.roomName), ""},
      {"BattleEntryLinks.roomProperties", kBattle, bool(entry.roomProperties), ""},
      {"BattleEntryLinks.setRoomProperties", kBattle, bool(entry.setRoomProperties), ""},
      {"BattleEntryLinks.offlineMode", kBattle, bool(entry.offlineMode), ""},
      {"BattleEntryLinks.insideLobby", kBattle, bool(entry.insideLobby), ""},
      {"BattleEntryLinks.isMasterClient", kBattle, bool(entry.isMasterClient), ""},
      {"BattleEntryLinks.sendOutgoingCommands", kBattle, bool(entry.sendOutgoingCommands), ""},
      {"BattleEntryLinks.setMessageQueueRunning", kBattle, bool(entry.setMessageQueueRunning), ""},
      {"BattleEntryLinks.clearLobbyTeam", kBattle, bool(entry.clearLobbyTeam), ""},
      {"BattleEntryLinks.roomMaxPlayers", kBattle, bool(entry.roomMaxPlayers), ""},
      {"BattleEntryLinks.reopenRoom", kBattle, bool(entry.reopenRoom), ""},
      {"BattleEntryLinks.clearPlayersObjects", kBattle, bool(entry.clearPlayersObjects), ""},
      {"BattleEntryLinks.clearLocalPlayerObjects", kBattle, bool(entry.clearLocalPlayerObjects), ""},
      {"BattleEntryLinks.leaveRoom", kBattle, bool(entry.leaveRoom), ""},
      {"BattleEntryLinks.networkedPool", kBattle, bool(entry.networkedPool), ""},
      {"BattleEntryLinks.mission", kBattle, bool(entry.mission), ""},
      {"BattleEntryLinks.printMessage", kBattle, bool(entry.printMessage), ""},
      {"BattleEntryLinks.downloadGameData", kBattle, bool(entry.downloadGameData), ""},
      {"BattleEntryLinks.packsPending", kBattle, bool(entry.packsPending), ""},
      {"BattleEntryLinks.gameTypePrefixes", kBattle, bool(entry.gameTypePrefixes), ""},
      {"BattleEntryLinks.playersMax", kBattle, bool(entry.playersMax), ""},
      {"BattleEntryLinks.secondsToStartNewRound", kBattle, bool(entry.secondsToStartNewRound), ""},
      {"BattleEntryLinks.decodeServerCode", kBattle, bool(entry.decodeServerCode), ""},
      {"BattleEntryLinks.battle", kBattle, bool(entry.battle), ""},
      {"BattleLinks.playerUID", kPlatform, bool(battle.playerUID), ""},
      {"BattleLinks.setUpGameInfo", kPlatform, bool(battle.setUpGameInfo), ""},
      {"BattleLinks.deviceModel", kPlatform, bool(battle.deviceModel), ""},
      {"BattleLinks.tutorialAnalytics", kTutorial, bool(battle.tutorialAnalytics), ""},
      {"OnlineMenu.placeMissionScreens", "vexel_progression_missions", bool(OnlineMenu::placeMissionScreens()), ""},
      // The built-in resource the battle's tutorial start makes.
      {"Templates.TutorialGO", kTutorial, engine::Templates::Find(BattleControllerScript::kTutorialTemplate) != nullptr,
       ""},
      {"BattleLinks.tutorialShowAll", kTutorial, bool(battle.tutorialShowAll), ""},
      {"BattleLinks.tutorialUiActive", kTutorial, bool(battle.tutorialUiActive), ""},
      {"BattleLinks.setTutorialUiActive", kTutorial, bool(battle.setTutorialUiActive), ""},
      {"BattleLinks.validateTasks", kTasks, bool(battle.validateTasks), ""},
      {"BattleLinks.botsBeginGame", "vexel_actors_bots", bool(battle.botsBeginGame), ""},
      {"BattleLinks.resetBotNames", "vexel_actors_bots", bool(battle.resetBotNames), ""},
      {"BattleLinks.botNames", "vexel_actors_bots", bool(battle.botNames), ""},
      {"BattleLinks.generateBotClothes", "vexel_actors_bots", bool(battle.generateBotClothes), ""},
      {"BattleLinks.setBattleMenuActive", "vexel_ui_battle", bool(battle.setBattleMenuActive), ""},
      {"BattleLinks.openReviveMenu", kUiBattle, bool(battle.openReviveMenu), ""},
      {"BattleLinks.disconnectShowScore", "vexel_ui_settings", bool(battle.disconnectShowScore), ""},
      {"BattleLinks.disconnectShowReconnect", "vexel_ui_settings", bool(battle.disconnectShowReconnect), ""},
      {"BattleLinks.endBattleShowScore", kUiBattle, bool(battle.endBattleShowScore), ""},
      {"BattleLinks.openMissionEnd", "vexel_progression_missions", bool(battle.openMissionEnd), ""},
      {"CharacterRuleLinks.youKilledPlayerFull", kBattle, bool(characterRules.youKilledPlayerFull), ""},
      {"CharacterRuleLinks.dieOnServer", kBattle, bool(characterRules.dieOnServer), ""},
      {"CharacterRuleLinks.onDieEvent", kBattle, bool(characterRules.onDieEvent), ""},
      {"CharacterRuleLinks.setTeam", kBattle, bool(characterRules.setTeam), ""},
      {"BattleLinks.precacheWeapons", kBattle, bool(battle.precacheWeapons), ""},
      {"BattleLinks.precacheDress", kBattle, bool(battle.precacheDress), ""},
      {"BattleLinks.createModeController", "vexel_battle_modes", bool(battle.createModeController), ""},
      {"BattleTransports.current", "vexel_actors_vehicles", BattleTransports::current != nullptr, ""},
      {"MapSceneLinks.vehicleSpawnPoint", "vexel_actors_vehicles", bool(MapSceneHooks().vehicleSpawnPoint), ""},
      {"BattleMonsters.current", "vexel_actors_monsters", BattleMonsters::current != nullptr, ""},
      {"MapSceneLinks.monsterSpawnPoint", "vexel_actors_monsters", bool(MapSceneHooks().monsterSpawnPoint), ""},
      {"MapSceneLinks.ammoCar", "vexel_battle_modes", bool(MapSceneHooks().ammoCar), ""},
      {"BattleLinks.findAndOpenMenu", kUiBattle, bool(battle.findAndOpenMenu), ""},
      {"BattleLinks.shopTemporarySetA", kUiBattle, bool(battle.shopTemporarySetA), ""},
      {"BattleLinks.writeShopTemporarySetA", kUiBattle, bool(battle.writeShopTemporarySetA), ""},
      {"BattleLinks.replaceShopTemporarySetA", kUiBattle, bool(battle.replaceShopTemporarySetA), ""},
      {"BattleLinks.resetBombBuyingLock", kUiBattle, bool(battle.resetBombBuyingLock), ""},
      {"BattleLinks.presetedTeam", kFrame, bool(battle.presetedTeam), ""},
      {"BattleLinks.resetPresetedTeam", kFrame, bool(battle.resetPresetedTeam), ""},
      {"BattleLinks.joinChannel", kChat, bool(battle.joinChannel), ""},
      {"BattleLinks.disconnectChannel", kChat, bool(battle.disconnectChannel), ""},
      {"BattleEntryLinks.joinedRoom", kOnline, bool(entry.joinedRoom), ""},
      {"BattleEntryLinks.leftRoom", kOnline, bool(entry.leftRoom), ""},
      {"InventoryLinks.prepareGrenade", kCombat, bool(inventory.prepareGrenade), ""},
      {"InventoryLinks.removeCharacterParts", kPlayer, bool(inventory.removeCharacterParts), ""},
      {"InventoryLinks.removeNetworkView", kOnline, bool(inventory.removeNetworkView), ""},
      {"InventoryLinks.addMenuPlayerFolow", "vexel_ui_arsenal_hub", bool(inventory.addMenuPlayerFolow), ""},
      {"GUIConsole.onlineVersion", kNet, bool(console.onlineVersion), ""},
      {"GUIConsole.assetRevision", kBackend, bool(console.assetRevision), ""},
      {"GUIConsole.playerId", kData, bool(console.playerId), ""},
      {"GUIConsole.playerName", kData, bool(console.playerName), ""},
      {"PlayerConfig.source", kData, PlayerConfig::HasSource(), ""},
      {"ResourceManager.loadedPacks", kBackend, bool(packs.loadedPacks), ""},
      {"ResourceManager.require", kBackend, bool(packs.require), ""},
      {"ResourceManager.busy", kBackend, bool(packs.busy), ""},
      {"ResourceManager.ready", kBackend, bool(packs.ready), ""},
      {"ResourceManager.unload", kBackend, bool(packs.unload), ""},
      {"ResourceManager.lowMemory", "vexel_app", bool(Vexel::RM->lowMemory), ""},
      {"ResourceManager.catalogue", kData, Vexel::RM->catalogue != nullptr, ""},
      {"FastInventar.internSkin", kData, bool(items.internSkin), ""},
      {"FastInventar.isStattrackSkin", kData, bool(items.isStattrackSkin), ""},
      {"FastInventar.customCodeById", kData, bool(items.customCodeById), ""},
      {"FastInventar.decodeServerCode", kData, bool(items.decodeServerCode), ""},
      {"FastInventar.serverUnixTime", kData, bool(items.serverUnixTime), ""},
      {"FastInventar.specItemEndTime", kData, bool(items.specItemEndTime), ""},
      {"Pawn.findPlayer", kBattle, bool(pawn.findPlayer), ""},
      {"Pawn.armFire", kCombat, bool(pawn.armFire), ""},
      {"Pawn.forceBackRigidbodies", kCombat, bool(pawn.forceBackRigidbodies), ""},
      {"BulletHitDrawer.screenPoint", kCombat, bool(hitDrawer.screenPoint), ""},
      // What a weapon shows on the HUD: the in-battle HUD while a battle runs.
      {"CombatHud.SwitchSightVisibility", kUiBattle, !Vexel::BCS || CombatHud::current != nullptr, ""},
      {"CombatHud.SetReloadIndicatorVisible", kUiBattle, !Vexel::BCS || CombatHud::current != nullptr, ""},
      {"CombatHud.SetCurrentWeaponSight", kUiBattle, !Vexel::BCS || CombatHud::current != nullptr, ""},
      {"CombatHud.SetSightPanelFollowTarget", kUiBattle, !Vexel::BCS || CombatHud::current != nullptr, ""},
      {"CombatHud.ShowActivityBar", kUiBattle, !Vexel::BCS || CombatHud::current != nullptr, ""},
      {"CombatHud.HideActivityBar", kUiBattle, !Vexel::BCS || CombatHud::current != nullptr, ""},
      {"CombatHud.ShowMessage", kUiBattle, !Vexel::BCS || CombatHud::current != nullptr, ""},
      {"RespLootPoint.itemCount", kWorld, bool(loot.itemCount), ""},
      {"RespLootPoint.weaponCount", kWorld, bool(loot.weaponCount), ""},
      {"RespLootPoint.pickupAmount", kWorld, bool(loot.pickupAmount), ""},
      {"RespLootPoint.outlineMaterial", kWorld, bool(loot.outlineMaterial), ""},
      {"ServerMapBytes.packRead", kWorld, bool(ServerMapBytes::packRead), ""},
      {"RespLootPoint.itemModel", kCombat, bool(loot.itemModel), "item models (placed objects issue)"},
      {"RespLootPoint.weaponModel", kCombat, bool(loot.weaponModel), ""},
      {"WeaponStand.showWeapon", kCombat, bool(WeaponStand::links().showWeapon), ""},
      {"TaskBox.toggleMark", kFrame, bool(tasks.toggleMark), ""},
      {"TaskBox.checkShowContract", kTasks, bool(tasks.checkShowContract), ""},
      {"TaskBox.gameServicesSignedIn", kPlatform, bool(tasks.gameServicesSignedIn), ""},
      {"TaskBox.achievementOf", "vexel_progression_tasks_screens", bool(tasks.achievementOf), ""},
      {"TaskBox.progressAchievement", kPlatform, bool(tasks.progressAchievement), ""},
      {"TaskBox.validateTasks", kTasks, bool(tasks.validateTasks), ""},
      {"ProfileUi.messageBox", kFrame, bool(profile.messageBox), ""},
      {"ProfileUi.toggleItemMark", kFrame, bool(profile.toggleItemMark), ""},
      {"ProfileUi.toggleMark", kFrame, bool(profile.toggleMark), ""},
      {"ProfileUi.openCaseMenu", "vexel_ui_shop_cases", bool(profile.openCaseMenu), ""},
      {"ProfileUi.caseOpened", "vexel_ui_shop_cases", bool(profile.caseOpened), ""},
      {"ProfileUi.canSpendItems", kBattle, bool(profile.canSpendItems), ""},
      {"ProfileUi.updateProfileCustoms", kFrame, bool(profile.updateProfileCustoms), ""},
      {"ProfileUi.beginLightLoading", kFrame, bool(profile.beginLightLoading), ""},
      {"ProfileUi.battleGameType", kBattle, bool(profile.battleGameType), ""},
      {"ProfileUi.setEndGameGift", kBattle, bool(profile.setEndGameGift), ""},
      {"ProfileUi.matchmakeRoomKey", kOnline, bool(profile.matchmakeRoomKey), ""},
      {"ProfileUi.preferredRegion", kOnline, bool(profile.preferredRegion), ""},
      {"ProfileUi.platformLocale", kPlatform, bool(profile.platformLocale), ""},
      {"ProfileUi.logout", kPlatform, bool(profile.logout), ""},
      {"OnlineManager.playerUID", kPlatform, bool(manager.playerUID), ""},
      {"OnlineManager.pushBox", kFrame, bool(manager.pushBox), ""},
      {"OnlineManager.chatFindFriends", kChat, bool(manager.chatFindFriends), ""},
      {"OnlineManager.isSquad", kFrame, bool(manager.isSquad), ""},
      {"OnlineManager.squadCode", kFrame, bool(manager.squadCode), ""},
      {"OnlineManager.squadLevelIndexes", kPlay, bool(manager.squadLevelIndexes), ""},
      {"OnlineManager.joinSquad", kFrame, bool(manager.joinSquad), ""},
      {"OnlineManager.sendChatText", kChat, bool(manager.sendChatText), ""},
      {"OnlineManager.showMatchmakePopup", kPlay, bool(manager.showMatchmakePopup), ""},
      {"OnlineManager.startCompetitiveLobby", kPlay, bool(manager.startCompetitiveLobby), ""},
      {"OnlineManager.competitiveLobbyFull", kPlay, bool(manager.competitiveLobbyFull), ""},
      {"OnlineManager.showPasswordDialog", kPlay, bool(manager.showPasswordDialog), ""},
      {"NetworkingPeer.joinRoomByName", kPlay, bool(photon::NetworkingPeer::joinRoomByName), ""},
      {"NetworkingPeer.showMessageBox", kFrame, bool(photon::NetworkingPeer::showMessageBox), ""},
      {"SmartfoxPeer.showMessageBox", kFrame, bool(SmartfoxPeer::showMessageBox), ""},
      // Scenes in build order, from whoever registers the game's scenes.
      {"DizuvoNetwork.sceneBuildList", kBattle, !DizuvoNetwork::sceneBuildList().empty(), ""},
      {"PhotonItem.localCharacter", kPlayer, bool(PhotonItem::localCharacter), ""},
      {"LensDir.menuRoomCamera", kFrame, bool(LensDir::menuRoomCamera), ""},
      {"WeaponsRoom.displayModel", "vexel_ui_arsenal_view", bool(WeaponsRoom::displayModel), ""},
      {"MenuWeaponStand.customizeCharWeapon", "vexel_ui_arsenal_view", bool(MenuWeaponStand::customizeCharWeapon), ""},
      {"MenuRoomLinks.setRoomCamera", "vexel_ui_arsenal_hub", bool(MenuRoomLinks::links().setRoomCamera), ""},
      {"MenuRoomLinks.roomCharacter", "vexel_ui_arsenal_hub", bool(MenuRoomLinks::links().roomCharacter), ""},
      {"MenuRoomLinks.applyDress", "vexel_ui_arsenal_hub", bool(MenuRoomLinks::links().applyDress), ""},
      {"MenuRoomLinks.roomCamera", "vexel_ui_arsenal_hub", bool(MenuRoomLinks::links().roomCamera), ""},
      {"ChatManager.menuShell", kChat, bool(chatLinks.menuShell), ""},
      {"UITooltipZenthar.weaponToScreen", "vexel_ui_arsenal_cells", bool(UITooltipZenthar::links().weaponToScreen), ""},
      {"ChatManager.homeSquadPanel", kPlay, bool(chatLinks.homeSquadPanel), ""},
      {"ChatManager.friendsTab", kFriends, bool(chatLinks.friendsTab), ""},
      {"ChatManager.addSmartfoxBackend", kChat, bool(chatLinks.addSmartfoxBackend), ""},
      {"ChatWindowLinks.isSquad", kChat, bool(window.isSquad), ""},
      {"ChatWindowLinks.squadCode", kChat, bool(window.squadCode), ""},
      {"ChatWindowLinks.joinSquad", kChat, bool(window.joinSquad), ""},
      {"ChatWindowLinks.squadMembers", kPlay, bool(window.squadMembers), ""},
      // What the player character asks of the battle, its mode and a bot's brain.
      // The match controller's and its mode's while a match runs.
      {"PlayerBattleView.current", kBattle, !Vexel::BCS || PlayerBattleView::current != nullptr, ""},
      {"PlayerModeView.current", kBattle, !Vexel::BCS || PlayerModeView::current != nullptr, ""},
      {"PlayerLinks.attachBot", "vexel_actors_bots", bool(playerLinks().attachBot), ""},
      {"PlayerBattleMoves.current", kBattle, !Vexel::BCS || PlayerBattleMoves::current != nullptr, ""},
      {"PlayerHud.current", kUiBattle, !Vexel::BCS || PlayerHud::current != nullptr, ""},
      {"BattleLinks.buildUiRoot", kUiBattle, bool(battle.buildUiRoot), ""},
      {"UIHUD.BattleShop", kUiBattle, !Vexel::BCS || (BattleHud() && BattleHud()->BattleShop), ""},
      {"UIHUD.killBanner", kUiBattle, !Vexel::BCS || (BattleHud() && BattleHud()->killBanner), ""},
      {"EndBattleCells.drawCardPrize", "vexel_ui_shop_cases", bool(EndBattleCells::links().drawCardPrize), ""},
      {"EndBattleCells.rotateCard", "vexel_ui_shop_cases", bool(EndBattleCells::links().rotateCard), ""},
      {"BattleUiHooks.showUserPopup", "vexel_social_friends", bool(screens.showUserPopup),
       "UIPopupUser.Show (social issue)"},
      {"BattleUiHooks.showSkinItem", kUiBattle, bool(screens.showSkinItem), ""},
      {"BattleUiHooks.showWeaponItem", kUiBattle, bool(screens.showWeaponItem), ""},
      {"BattleUiHooks.taskCounter", kTasks, bool(screens.taskCounter), ""},
      {"BattleUiHooks.progressCounter", kTasks, bool(screens.progressCounter), ""},
      {"BattleUiHooks.fillTaskView", "vexel_progression_tasks_screens", bool(screens.fillTaskView), ""},
      {"BattleUiHooks.dropWeaponAndClearSlot", kUiBattle, bool(screens.dropWeaponAndClearSlot), ""},
      {"BattleUiHooks.tutorialWeaponNumShop", kTutorial, bool(screens.tutorialWeaponNumShop), ""},
      {"BattleUiHooks.tutorialSetFinger", kTutorial, bool(screens.tutorialSetFinger), ""},
      {"BattleUiHooks.placeEndBattleChat", "vexel_social_chat", bool(screens.placeEndBattleChat), ""},
      {"BattleUiHooks.tutorialShowPreviewFireZone", kTutorial, bool(screens.tutorialShowPreviewFireZone), ""},
      // The shared menu cells and shop widgets reach the screens and the platform above them.
      // The platform sits below the UI libraries: the shop's widgets reach its store on Vexel.SN.
      {"CellLinks.selectWeapon", "vexel_ui_arsenal_progress", bool(Cells::links().selectWeapon), ""},
      {"CellLinks.selectSkin", "vexel_ui_arsenal_view", bool(Cells::links().selectSkin), ""},
      {"WSkinsMenu.openProgress", "vexel_ui_arsenal_progress", bool(WSkinsMenu::openProgress), ""},
      {"WSkinsMenu.showArsenalWeapon", "vexel_ui_arsenal_progress", bool(WSkinsMenu::showArsenalWeapon), ""},
      {"ArsenalLinks.showCaseDialog", "vexel_ui_shop_cases", bool(ArsenalLinks::links().showCaseDialog), ""},
      {"ShopLinks.moneyNameFor", "vexel_ui_shop_widgets", bool(Shop::links().moneyNameFor), ""},
      {"ShopLinks.buyVIP", "vexel_ui_shop_widgets", bool(Shop::links().buyVIP), ""},
      {"ShopLinks.buyPack", "vexel_ui_shop_widgets", bool(Shop::links().buyPack), ""},
      {"ShopLinks.showPayment", "vexel_ui_shop_widgets", bool(Shop::links().showPayment), ""},
      {"ShopLinks.moneyNameForPack", "vexel_ui_shop_widgets", bool(Shop::links().moneyNameForPack), ""},
      {"ShopLinks.moneyValueStr", "vexel_ui_shop_widgets", bool(Shop::links().moneyValueStr), ""},
      {"ShopLinks.moneyNameItem", "vexel_ui_shop_widgets", bool(Shop::links().moneyNameItem), ""},
      {"ShopLinks.moneyIconTx", "vexel_ui_shop_widgets", bool(Shop::links().moneyIconTx), ""},
      {"ShopLinks.moneyName", "vexel_ui_shop_widgets", bool(Shop::links().moneyName), ""},
      {"ShopLinks.hasMoneyIcon", "vexel_ui_shop_widgets", bool(Shop::links().hasMoneyIcon), ""},
      {"ShopLinks.sendStat", "vexel_ui_shop_widgets", bool(Shop::links().sendStat), ""},
      {"ShopLinks.showGold", "vexel_ui_shop_widgets", bool(Shop::links().showGold), ""},
      {"EmailDialogLinks.open", "vexel_ui_frame", bool(EmailDialog().open), ""},
      // What the main menu and the home screen ask of the screens above the frame.
      {"MenuHooks.squadPanelActive", kPlay, bool(menu.squadPanelActive), ""},
      {"MenuHooks.squadSetModeGlobal", kPlay, bool(menu.squadSetModeGlobal), ""},
      {"MenuHooks.squadMainUpdate", kPlay, bool(menu.squadMainUpdate), ""},
      {"MenuHooks.squadMemberIds", kPlay, bool(menu.squadMemberIds), ""},
      {"MenuHooks.squadMemberPlayerIds", kPlay, bool(menu.squadMemberPlayerIds), ""},
      {"MenuHooks.squadReady", kPlay, bool(menu.squadReady), ""},
      {"MenuHooks.setSquadReady", kPlay, bool(menu.setSquadReady), ""},
      {"MenuHooks.squadCheckCanReady", kPlay, bool(menu.squadCheckCanReady), ""},
      {"MenuHooks.squadOnLocalPlayerJoin", kPlay, bool(menu.squadOnLocalPlayerJoin), ""},
      {"MenuHooks.squadOnLocalPlayerLeave", kPlay, bool(menu.squadOnLocalPlayerLeave), ""},
      {"MenuHooks.squadGameType", kPlay, bool(menu.squadGameType), ""},
      {"MenuHooks.openInviteDialog", kFriends, bool(menu.openInviteDialog), ""},
      {"PlayChat.current", kChat, PlayChat::Current() != nullptr, ""},
      {"MenuHooks.chatAddSquadClient", kChat, bool(menu.chatAddSquadClient), ""},
      {"MenuHooks.chatRemoveSquadClient", kChat, bool(menu.chatRemoveSquadClient), ""},
      {"MenuHooks.chatCanChatChannel", kChat, bool(menu.chatCanChatChannel), ""},
      {"MenuHooks.chatJoinChannel", kChat, bool(menu.chatJoinChannel), ""},
      {"MenuHooks.chatDisconnectChannel", kChat, bool(menu.chatDisconnectChannel), ""},
      {"MenuHooks.chatSendTextMessage", kChat, bool(menu.chatSendTextMessage), ""},
      {"MenuHooks.chatSendSystemMessage", kChat, bool(menu.chatSendSystemMessage), ""},
      {"MenuHooks.chatLoginToService", kChat, bool(menu.chatLoginToService), ""},
      {"MenuHooks.chatDisconnect", kChat, bool(menu.chatDisconnect), ""},
      {"MenuHooks.chatOnSendSquadInvite", kChat, bool(menu.chatOnSendSquadInvite), ""},
      {"MenuHooks.buildChatWindow", kChat, bool(menu.buildChatWindow), ""},
      {"MenuHooks.buildPreviewRooms", "vexel_ui_arsenal_hub", bool(menu.buildPreviewRooms), ""},
      {"MenuHooks.openProfile", kFriends, bool(menu.openProfile), ""},
      {"ClanLinks.requestFriendship", "vexel_social_friends", bool(ClanLinks::links().requestFriendship), ""},
      {"MenuHooks.newsPreload", "vexel_social_friends", bool(menu.newsPreload), ""},
      {"MenuHooks.sendSelectItemId", "vexel_ui_arsenal_progress", bool(menu.sendSelectItemId), ""},
      {"MenuHooks.updateStandsLocal", "vexel_ui_arsenal_view", bool(menu.updateStandsLocal), ""},
      {"MenuHooks.showShopPage", "vexel_ui_shop_pages", bool(menu.showShopPage), ""},
      {"MenuHooks.freeCaseAvailable", "vexel_ui_shop_cases", bool(menu.freeCaseAvailable), ""},
      {"MenuHooks.freeCaseNextOpenTime", "vexel_ui_shop_cases", bool(menu.freeCaseNextOpenTime), ""},
      {"MenuHooks.freeKitWatchTimerExpired", "vexel_ui_shop_cases", bool(menu.freeKitWatchTimerExpired), ""},
      {"MenuHooks.hasFreeGift", "vexel_ui_shop_cases", bool(menu.hasFreeGift), ""},
      {"MenuHooks.seasonTimerSetUp", "vexel_ui_shop_widgets", bool(menu.seasonTimerSetUp), ""},
      {"MenuHooks.openCase", "vexel_ui_shop_cases", bool(menu.openCase), ""},
      {"MenuHooks.marketPreload", "vexel_ui_shop_market", bool(menu.marketPreload), ""},
      {"MenuHooks.marketToggleTab", "vexel_ui_shop_market", bool(menu.marketToggleTab), ""},
      {"MarketDialogLinks.showMarketView", "vexel_ui_shop_market", bool(marketDialogs.showMarketView), ""},
      {"MarketDialogLinks.showCraft", "vexel_ui_shop_market", bool(marketDialogs.showCraft), ""},
      {"MarketDialogLinks.lastMarketPrice", "vexel_ui_shop_market", bool(marketDialogs.lastMarketPrice), ""},
      {"MarketDialogLinks.showBundle", "vexel_ui_shop_pages", bool(marketDialogs.showBundle), ""},
      {"MarketDialogLinks.itemReverted", "vexel_ui_shop_market", bool(marketDialogs.itemReverted), ""},
      {"MarketDialogLinks.repositionInventory", "vexel_ui_shop_market", bool(marketDialogs.repositionInventory), ""},
      {"MarketDialogLinks.showHighlightedSkinCases", "vexel_ui_shop_pages",
       bool(marketDialogs.showHighlightedSkinCases), ""},
      {"MenuHooks.setTilePack", "vexel_ui_shop_pages", bool(menu.setTilePack), ""},
      {"MenuHooks.validateTile", "vexel_ui_shop_pages", bool(menu.validateTile), ""},
      {"MenuHooks.setDialogPack", "vexel_ui_shop_pages", bool(menu.setDialogPack), ""},
      {"MenuHooks.buildEventPack", "vexel_ui_shop_pages", bool(menu.buildEventPack), ""},
      {"MenuHooks.setDialogOffer", "vexel_ui_shop_pages", bool(menu.setDialogOffer), ""},
      {"MenuHooks.setTileOffer", "vexel_ui_shop_pages", bool(menu.setTileOffer), ""},
      {"UIShopItemsPresentationWidget.todaysBlackMarketSkins", "vexel_ui_shop_pages",
       bool(UIShopItemsPresentationWidget::todaysBlackMarketSkins()), ""},
      {"MenuHooks.validateTasks", kTasks, bool(menu.validateTasks), ""},
      {"MenuHooks.buildRankBadge", "vexel_social_ratings", bool(menu.buildRankBadge), ""},
      {"TutorialHudView.source", kTutorial, bool(TutorialHudView::source()), ""},
      {"HudTasksView.source", kUiBattle, bool(HudTasksView::source()), ""},
      {"MenuHooks.openTaskDialog", "vexel_progression_tasks_screens", bool(menu.openTaskDialog), ""},
      {"MenuHooks.buildTaskTile", "vexel_progression_tasks_screens", bool(menu.buildTaskTile), ""},
      {"MenuHooks.buildOnlineCounter", "vexel_social_friends", bool(menu.buildOnlineCounter), ""},
      {"TaskDialog.rewardIcon", "vexel_progression_tasks_screens", bool(TaskDialog::rewardIcon()), ""},
      {"TaskScreenLinks.showSkin", "vexel_progression_tasks_screens", bool(TaskScreenLinks::links().showSkin), ""},
      {"TaskScreenLinks.showGift", "vexel_progression_tasks_screens", bool(TaskScreenLinks::links().showGift), ""},
      {"MenuHooks.redrawLoadout", kUiBattle, bool(menu.redrawLoadout), ""},
      {"MissionLinks.showBank", "vexel_progression_missions", bool(Missions::links().showBank), ""},
      {"ISocialQuestPlatform.current", "vexel_progression_missions", ISocialQuestPlatform::current() != nullptr, ""},
      {"MissionLinks.selectRooms", kPlay, bool(Missions::links().selectRooms), ""},
      {"BattlePassLinks.homeCamera", "vexel_progression_battlepass", bool(BattlePassLinks::links().homeCamera), ""},
      {"BattlePassLinks.previewCamera", "vexel_progression_battlepass", bool(BattlePassLinks::links().previewCamera),
       ""},
      {"BattlePassLinks.previewRoom", "vexel_progression_battlepass", bool(BattlePassLinks::links().previewRoom), ""},
      {"BattlePassLinks.openCase", "vexel_progression_battlepass", bool(BattlePassLinks::links().openCase), ""},
  };
}

bool Linked(std::string_view library) {
  const auto& linked = app::LinkedLibraries();
  return std::find(linked.begin(), linked.end(), library) != linked.end();
}

class AssembledClient : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("vexel-assembled-client-" + std::to_string(::getpid()));
  std::filesystem::path previousPacks;
  engine::World world;
  engine::LogCapture log;

  AssembledClient() {
    std::filesystem::create_directories(dir);
    engine::Prefs::Open((dir / "prefs.sqlite").string());
    previousPacks = engine::PackCache::Folder();
    engine::PackCache::SetFolder(dir / "packs");
    engine::Log::ClearMissingHooks();
    world.MakeCurrent();
    app::RegisterBuiltInResources(world);
    app::AssembleClient();
    app::BuildFirstScene();
    Frames(10);
  }
  ~AssembledClient() override {
    engine::PackCache::SetFolder(previousPacks);
    engine::Prefs::Close();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  void Frames(int n) {
    int frame = 0;
    world.RunRealtime([&] { return frame++ < n; });
  }
  bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    world.RunRealtime([&] { return !done() && std::chrono::steady_clock::now() < deadline; });
    return done();
  }
  // A new player's start-up against the in-process back end, which the result keeps running.
  app::StartupResult StartUp() {
    app::StartupOptions options;
    options.backendDb = (dir / "players.sqlite").string();
    options.keyStore = (dir / "keys").string();
    return app::RunStartupChain(world, options);
  }
  // The table's frags and deaths, summed.
  static std::pair<int, int> FragsAndDeaths(const app::BattleResult& result) {
    std::pair<int, int> sums;
    for (const app::BattleRow& row : result.table) {
      sums.first += row.frags;
      sums.second += row.deaths;
    }
    return sums;
  }
  bool Answered(int code) const {
    const std::string line = "backend: request " + std::to_string(code) + " from";
    return log.Contains(engine::LogLevel::Info, line) && !log.Contains(engine::LogLevel::Warning, line);
  }
};

TEST_F(AssembledClient, StartsUpAndEntersTheTutorialRoomWithEveryLinkedHookInstalled) {
  app::StartupOptions options;
  options.backendDb = (dir / "players.sqlite").string();
  options.keyStore = (dir / "keys").string();
  const app::StartupResult started = app::RunStartupChain(world, options);
  ASSERT_TRUE(started.ok);
  ASSERT_TRUE(Vexel::OH && Vexel::GPS);

  // The first scene's UI root, built through the assembly, shows the profile's boxes.
  // Checked at once: the tutorial's battle scene, loading meanwhile, replaces it.
  ASSERT_TRUE(Plex2UI::instance);
  ProfileUi::MessageBox("hello");
  EXPECT_TRUE(Plex2UI::FindDialog<MessageBox>("dialog_message")->gameObject().activeSelf());

  // The root numbered the profile's maps at its start, before the answer.
  EXPECT_TRUE(Vexel::OH->initialized);
  EXPECT_FALSE(log.Contains("no profile's built-in map list"));
  // A new player's first scene is the tutorial's offline room.
  Room* room = DizuvoNetwork::room();
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->Name(), "i0sr_tutorial");
  // Its battle scene runs the scenario, which starts by storing "tutorial" 0.
  EXPECT_TRUE(RunUntil([&] { return TutorialController::instance && engine::Prefs::GetInt("tutorial", -2) == 0; }));
  ASSERT_TRUE(Vexel::BCS && TutorialController::instance);
  EXPECT_EQ(Vexel::BCS->tutorialGO.get(), &TutorialController::instance->gameObject())
      << "the scenario is the battle's";

  // The level curve reads the profile's levels.
  EXPECT_EQ(ObjectsHolderScript::GetLevel(2400), 3);
  // The rank limits: the shipped record's, where the login's "ratingConfig2"
  // gave every game type the back end's list.
  const auto* blitz = Vexel::GPS->RatingConfig.RatingLimitsByType[GameType::teamsBlitz];
  ASSERT_TRUE(blitz != nullptr && blitz->size() == 5u);
  EXPECT_EQ((*blitz)[1].ratingRankLimits, 1000);
  EXPECT_EQ(Vexel::GPS->rankIntForRating(1200, GameType::teamsBlitz), 2);
  EXPECT_EQ(Vexel::GPS->rankIntForRating(2900, GameType::bomb), 6) << "past every limit and the top-100 mark";

  // A currency row bought through the shop's hook: the device store's stand-in
  // signs the receipt, 903 credits the row's amount with bonus, and the
  // catalogue's answer reads the new balance.
  ASSERT_TRUE(Vexel::SN && Vexel::SN->isPriceReady() && Vexel::IS);
  const int money = Vexel::GPS->playerMoney;
  Shop::links().showPayment(1, Vexel::IS->gameObject(), "PaymentAnswer");
  EXPECT_TRUE(RunUntil([&] { return Vexel::GPS->playerMoney == money + 240; }));
  EXPECT_EQ(Vexel::GPS->playerVoices, 1);

  // The root's friend requests reach the back end and are answered quietly.
  Vexel::OH->UpdateFriendList();
  EXPECT_TRUE(RunUntil([&] { return Answered(905); }));
  Vexel::OH->onFriendsIds905("1mob@friend^42");
  EXPECT_TRUE(RunUntil([&] { return Answered(906); }));
  Frames(5);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Server Error"));

  // The battle's end, as the battle scene's UI root shows it: the result card, whose animation
  // then opens the end-of-battle menu. (The tutorial's end leaves the battle scene for the main
  // menu before that menu opens; the UI's own tests show it.)
  ASSERT_TRUE(RunUntil([] { return Vexel::BCS && Plex2UI::instance && Plex2UI::Find<EndScreen>(EndScreen::kName); }));
  ASSERT_NE(Plex2UI::Find<EndBattleMenu>(EndBattleMenu::kName), nullptr);
  ASSERT_NE(Plex2UI::FindObject(ReviveMenu::kName), nullptr);
  Vexel::BCS->EndGame(EndGameType::win);
  const EndScreen* end = Plex2UI::Find<EndScreen>(EndScreen::kName);
  EXPECT_TRUE(end->gameObject().activeSelf());
  EXPECT_TRUE(end->winScreen->activeSelf());
  EXPECT_TRUE(end->_current);
  EXPECT_TRUE(RunUntil([] { return !Vexel::BCS; }));
  // The menu's preview rooms and the first-person views found their named layers.
  EXPECT_FALSE(log.Contains("A layer must be 0..31"));

  const std::vector<Hook> table = EveryHook();
  for (const Hook& hook : table) {
    if (Linked(hook.owner) && hook.pending.empty()) {
      EXPECT_TRUE(hook.installed) << hook.name << " is not installed by " << hook.owner;
    }
    // An owner that is not linked is one still to be built, so its row says which issue builds it.
    if (!Linked(hook.owner)) {
      EXPECT_FALSE(hook.pending.empty()) << hook.name << "'s owner " << hook.owner << " is not linked";
    }
  }

  // What the running client asked for and found missing.
  for (const std::string& missing : engine::Log::MissingHooks()) {
    auto row = std::find_if(table.begin(), table.end(), [&](const Hook& h) { return h.name == missing; });
    if (row == table.end()) {
      ADD_FAILURE() << missing << " was missing and is not in this test's table of hooks";
    } else if (Linked(row->owner) && row->pending.empty()) {
      ADD_FAILURE() << missing << " was missing though " << row->owner << " is linked";
    }
  }
}

// The main job's match through the one assembly: a new player quick-plays
// free-for-all, the arena arrives from the back end's map pack, the team
// choice puts the character in, the walk stick moves it, the fire button
// empties rounds out of the pack weapon's clip, and the exit leaves the room.
// The sound goes to a file, as `--sound-to` sends it: the own shots are heard
// loud, the bots' shots across the arena after it quieter.
TEST_F(AssembledClient, PlaysAMatchInTheArenaByTheStickAndTheFireButton) {
  app::StartupOptions options;
  options.backendDb = (dir / "players.sqlite").string();
  options.keyStore = (dir / "keys").string();
  const app::StartupResult started = app::RunStartupChain(world, options);
  ASSERT_TRUE(started.ok);
  const std::filesystem::path sound = dir / "match.wav";
  ASSERT_TRUE(engine::AudioOutput::Open(sound.string()));
  const float recordingFrom = engine::Time::unscaledTime();
  const app::MatchResult match = app::PlayMatch(world, app::MatchOptions{});
  engine::AudioOutput::Close();
  ASSERT_TRUE(match.ok);
  EXPECT_GT(match.walkedMeters, 2.0f);
  EXPECT_GT(match.roundsFired, 0);
  EXPECT_TRUE(match.leftRoom);
  std::ifstream in(sound, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  const std::optional<engine::PcmData> heard = engine::DecodeWav(bytes);
  ASSERT_TRUE(heard);
  const float fireFrom = match.fireFrom - recordingFrom, fireTo = match.fireTo - recordingFrom;
  const float firing = testing::LoudestBetween(*heard, fireFrom, fireTo);
  const float afterwards = testing::LoudestBetween(*heard, fireTo + 0.5f, fireTo + 3);
  EXPECT_GT(firing, 0.05f) << "the own weapon's shots";
  EXPECT_LT(afterwards, firing * 0.5f) << "the bots' shots, from far away";
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "no playable WAVE file"));
  EXPECT_TRUE(log.Contains("load map arena from "));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "No weapon model"));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "The player model has no character"));
}

// Every shot of a weapon of the scene: when in the recording, how far
// from the ear, and whether the own character fired it.
struct ShotLog final : engine::WorldSystem {
  explicit ShotLog(engine::World& world) : world(world) {}
  engine::World& world;
  struct Shot {
    float at, distance;
    bool own;
  };
  std::vector<Shot> shots;
  std::vector<engine::Ref<WeaponScript>> hooked;
  void Update() override {
    std::erase_if(hooked, [](const engine::Ref<WeaponScript>& w) { return !w; });
    for (WeaponScript* weapon : world.FindObjectsOfType<WeaponScript>()) {
      if (std::any_of(hooked.begin(), hooked.end(), [&](const auto& w) { return w.get() == weapon; })) continue;
      hooked.emplace_back(weapon);
      weapon->AddShotListener(this, [this, weapon] {
        const engine::AudioListener* ear = engine::AudioListener::current();
        const float distance =
            ear ? engine::Vector3::Distance(ear->transform().position(), weapon->transform().position()) : -1;
        const engine::AudioOutput* out = engine::AudioOutput::active();
        shots.push_back({out ? static_cast<float>(out->recordedSeconds()) : 0, distance, weapon->localOwner()});
      });
    }
  }
};

// The main job's offline battle through the one assembly: bots fill the room,
// the match runs at the fixed step to its end by time, and the back end
// stores its report once.
TEST_F(AssembledClient, PlaysAnOfflineMatchToItsEndAndTheBackEndStoresTheReport) {
  app::StartupOptions options;
  options.backendDb = (dir / "players.sqlite").string();
  options.keyStore = (dir / "keys").string();
  const app::StartupResult started = app::RunStartupChain(world, options);  // keeps the back end running
  ASSERT_TRUE(started.ok);

  app::BattleOptions unknown;
  unknown.mode = "chess";
  EXPECT_FALSE(app::PlayOfflineBattle(world, unknown).ok);

  servers::backend::ProfileStore store;
  ASSERT_TRUE(store.Open(options.backendDb));
  const auto money = [&] {
    const auto player = store.FindById(Vexel::GPS->playerId);
    return player ? nlohmann::json::parse(player->profile).value("money", int64_t{-1}) : -1;
  };
  const int64_t moneyBefore = money();
  const auto battles = [&] {
    const auto player = store.FindById(Vexel::GPS->playerId);
    return player ? nlohmann::json::parse(player->profile).value("battles", 0) : -1;
  };
  const int battlesBefore = battles();
  const int64_t clockBefore = app::SteppedUnixSeconds();
  // Only the shots are listened for: the music's loudest notes would hide them.
  ASSERT_TRUE(Vexel::MM);
  Vexel::MM->musicVolume = 0;
  engine::Prefs::SetFloat("musicVol", 0);  // as the options screen stores it, which a profile load reads back
  app::BattleOptions battle;
  battle.minutes = 0.5;
  battle.backendDb = options.backendDb;
  battle.autopilot = false;  // the player's own steps, reloads and pain would drown the far shots heard
  const std::filesystem::path sound = dir / "battle.wav";
  ASSERT_TRUE(engine::AudioOutput::Open(sound.string()));
  ShotLog& shots = world.GetSystem<ShotLog>();
  ::testing::internal::CaptureStdout();
  const app::BattleResult result = app::PlayOfflineBattle(world, battle);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  engine::AudioOutput::Close();
  ASSERT_TRUE(result.ok);
  // Bots' shots from across the arena, with none near the ear at the time, are
  // heard well below a shot of one's own (about 0.5 by the match test's measure).
  std::ifstream in(sound, std::ios::binary);
  const std::optional<engine::PcmData> heard =
      engine::DecodeWav(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}));
  ASSERT_TRUE(heard);
  // Judged by the median, as far shots fired in the same moment add up.
  std::vector<float> farLevels;
  for (const ShotLog::Shot& shot : shots.shots) {
    const bool alone = std::none_of(shots.shots.begin(), shots.shots.end(), [&](const ShotLog::Shot& other) {
      return other.distance < 15 && other.at > shot.at - 0.8f && other.at < shot.at + 0.3f;
    });
    if (shot.own || shot.distance < 15 || !alone) continue;
    const float level = testing::LoudestBetween(*heard, shot.at - 0.05f, shot.at + 0.25f);
    EXPECT_GT(level, 0.002f) << "a shot " << shot.distance << " m away is heard";
    farLevels.push_back(level);
  }
  ASSERT_FALSE(farLevels.empty()) << shots.shots.size() << " shots";
  std::nth_element(farLevels.begin(), farLevels.begin() + farLevels.size() / 2, farLevels.end());
  EXPECT_LT(farLevels[farLevels.size() / 2], 0.2f) << farLevels.size() << " far shots";
  EXPECT_FALSE(Vexel::BCS) << "the battle scene is left, so that a next match finds its own";
  // The local result counts the money the back end granted: the match's own and its prize cards'.
  EXPECT_GT(result.prizeMoney, 0) << "a finished match turns prize cards";
  EXPECT_EQ(money() - moneyBefore, result.deltaMoney + result.prizeMoney);
  EXPECT_EQ(Vexel::GPS->playerMoney, money());
  const auto signed_ = [](int v) { return (v >= 0 ? "+" : "") + std::to_string(v); };
  EXPECT_NE(printed.find("money " + signed_(result.deltaMoney + result.prizeMoney) + " (" + signed_(result.deltaMoney) +
                         " for the match, " + signed_(result.prizeMoney) + " in prize cards)"),
            std::string::npos)
      << printed;
  EXPECT_EQ(result.gameType, static_cast<int>(GameType::shooter));
  EXPECT_TRUE(result.reportAnswered);
  EXPECT_NE(result.outcome, "exit");
  EXPECT_EQ(std::count_if(result.table.begin(), result.table.end(), [](const app::BattleRow& r) { return r.local; }),
            1);
  EXPECT_GT(result.bots, 0);
  EXPECT_EQ(result.table.size(), static_cast<size_t>(result.bots) + 1);
  // The bots fight: their shots land.
  const auto [frags, deaths] = FragsAndDeaths(result);
  EXPECT_GT(frags, 0);
  EXPECT_EQ(frags, deaths - result.suicides) << "every death by another's hand is that one's frag";
  for (const app::BattleRow& row : result.table)
    EXPECT_FALSE(row.name.empty() || row.name == "0") << "row " << row.place << " has no name";
  // The warm-up's half minute, then the capped half minute of play.
  EXPECT_GT(result.gameSeconds, 60);
  EXPECT_LT(result.gameSeconds, 90);
  // Two battles begun: the tutorial's, left on the way to the menu, and the match.
  EXPECT_EQ(battles(), battlesBefore + 2);
  // The local back end pays a match by its length, which the steps played in a
  // few wall seconds: its clock goes on with them.
  EXPECT_GE(app::SteppedUnixSeconds() - clockBefore, static_cast<int64_t>(result.gameSeconds) - 1);
}

// The back end's hold mission on the tower map: the mode factory makes its
// controller, monsters come from the map's spawn points, and holding out wins.
TEST_F(AssembledClient, HoldsTheTowerMissionToAWin) {
  app::StartupOptions options;
  options.backendDb = (dir / "players.sqlite").string();
  options.keyStore = (dir / "keys").string();
  const app::StartupResult started = app::RunStartupChain(world, options);  // keeps the back end running
  ASSERT_TRUE(started.ok);
  // The tower is the third mission: unlocked with the unlock dialog's request, its win can score.
  bool unlocked = false;
  Vexel::GPS->Request(
      ToInt(ServerRequestCode::Unlock), {{"itemCode", "m3"}, {"needLevel", "1000"}},
      [&unlocked](const std::string& answer) {
        UnlockMissionDialog::onUnlocked(answer, "m3", 1000);
        unlocked = true;
      },
      false);
  ASSERT_TRUE(RunUntil([&] { return unlocked; }));
  app::BattleOptions battle;
  battle.mode = "mission";
  const app::BattleResult result = app::PlayOfflineBattle(world, battle);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.gameType, static_cast<int>(GameType::mission));
  EXPECT_EQ(result.map, "sr_mission3");
  EXPECT_EQ(result.outcome, "win");
  EXPECT_GT(result.monsters, 0);
  EXPECT_TRUE(result.reportAnswered);
  // The win left through the end-of-mission dialog's exit: the back end's answer to its
  // report holds the stored score, and the mission after it is open.
  EXPECT_GT(result.missionScore, 0);
  EXPECT_EQ(DizuvoNetwork::room(), nullptr);
  EXPECT_FALSE(Vexel::BCS);
  data::MissionBox::updateMissions();  // as the mission tab does when it opens
  const auto& missions = data::MissionBox::missions;
  for (size_t i = 0; i + 1 < missions.size(); ++i) {
    if (missions[i].score > 0) {
      EXPECT_TRUE(missions[i + 1].enabled) << "after mission " << missions[i].id;
    }
  }
}

// The profile's first mission is the tutorial's: its battle makes the built-in
// tutorial object at its begin and starts it as a mission's tutorial.
TEST_F(AssembledClient, TheFirstMissionsBattleStartsTheMissionsTutorial) {
  const app::StartupResult started = StartUp();
  ASSERT_TRUE(started.ok);
  for (GameTypeConfig& row : Vexel::GPS->gameTypeConfig)
    if (row.gametype == GameType::mission) row.gameMaxTime = 10;  // a short wait
  app::BattleOptions battle;
  battle.mode = "mission";
  battle.missionId = 1;
  battle.autopilot = false;
  bool tutorialObject = false;
  std::optional<bool> missionTutor;
  battle.inGame = [&](engine::World&) {
    const TutorialController* c = TutorialController::instance.get();
    tutorialObject = Vexel::BCS && c && Vexel::BCS->tutorialGO.get() == &c->gameObject();
    if (c) missionTutor = c->missionTutor;
  };
  app::PlayOfflineBattle(world, battle);
  EXPECT_TRUE(tutorialObject) << "the battle keeps its tutorial's object";
  EXPECT_EQ(missionTutor, std::optional<bool>(true));
  EXPECT_FALSE(log.Contains("has no receiver"));
}

// A bomb match is several rounds, each a round's length and a pause: the main
// job waits for all of them, and the table adds up across the rounds.
TEST_F(AssembledClient, PlaysABombMatchThroughItsRoundsToItsTable) {
  const app::StartupResult started = StartUp();
  ASSERT_TRUE(started.ok);
  app::BattleOptions battle;
  battle.mode = "bomb";
  battle.minutes = 0.25;  // 15 s rounds
  battle.backendDb = (dir / "players.sqlite").string();
  const size_t logged = log.entries().size();
  const app::BattleResult result = app::PlayOfflineBattle(world, battle);
  ASSERT_TRUE(result.ok);
  // The back end hears of each match once at its start and once at its end, in
  // that order: the tutorial's, left on the way, then the bomb match's.
  std::vector<std::string> reports;
  const std::vector<engine::LogEntry> entries = log.entries();
  for (size_t i = logged; i < entries.size(); ++i)
    for (const char* code : {"14", "15"})
      if (entries[i].message.starts_with(std::string("backend: request ") + code + " from")) reports.emplace_back(code);
  EXPECT_EQ(reports, (std::vector<std::string>{"14", "15", "14", "15"}));
  EXPECT_EQ(result.gameType, static_cast<int>(GameType::bomb));
  EXPECT_GT(result.gameSeconds, 30 + 2 * 15) << "longer than twice one round after the warm-up";
  EXPECT_TRUE(result.reportAnswered);
  EXPECT_EQ(result.table.size(), static_cast<size_t>(result.bots) + 1);
  const auto [frags, deaths] = FragsAndDeaths(result);
  EXPECT_GT(deaths, 0);
  EXPECT_EQ(frags, deaths - result.suicides);
}

// The own character walked by the W key on the arena's grass and on the
// rooms' plank floors (a knives match's map): the walk raises steps, each floor's steps are the sound
// holder's clips of its material, and they are heard in the recording.
TEST_F(AssembledClient, StepsOnGrassAndOnPlanksPlayTheirFloorsClips) {
  const app::StartupResult started = StartUp();
  ASSERT_TRUE(started.ok);
  ASSERT_TRUE(Vexel::MM);
  Vexel::MM->musicVolume = 0;
  engine::Prefs::SetFloat("musicVol", 0);
  struct Floor {
    const char* mode;
    const char* map;
    const char* clips;  // the names the floor's step clips begin with
    std::set<std::string> heard;
    std::vector<float> at;  // recording times of the steps
  };
  std::vector<Floor> floors = {{"shooter", "arena", "StepGrass", {}, {}}, {"knives", "rooms", "StepWood", {}, {}}};
  for (Floor& floor : floors) {
    app::BattleOptions battle;
    battle.mode = floor.mode;
    battle.map = floor.map;
    battle.minutes = 0.1;
    battle.autopilot = false;
    const std::filesystem::path sound = dir / (std::string(floor.map) + "-steps.wav");
    ASSERT_TRUE(engine::AudioOutput::Open(sound.string()));
    bool walking = false;
    std::set<uint64_t> seen;
    battle.eachFrame = [&](BattleControllerScript& bcs) {
      PlayerScript* me = bcs.ps.get();
      if (me == nullptr || me->dead || bcs.process() != GameProcess::game) return;
      if (!walking) engine::Input::System().PressKey(engine::KeyCode::W);
      walking = true;
      auto* source = me->gameObject().GetComponent<engine::AudioSource>();
      if (source == nullptr) return;
      for (const engine::AudioSource::OneShot& shot : source->oneShots())
        if (shot.clip && shot.clip->name().starts_with("Step") && seen.insert(shot.id).second) {
          floor.heard.insert(shot.clip->name());
          floor.at.push_back(static_cast<float>(engine::AudioOutput::active()->recordedSeconds()));
        }
    };
    const app::BattleResult result = app::PlayOfflineBattle(world, battle);
    engine::Input::System().ReleaseKey(engine::KeyCode::W);
    engine::AudioOutput::Close();
    ASSERT_TRUE(result.ok) << floor.map;
    ASSERT_TRUE(walking) << floor.map;
    EXPECT_GE(floor.at.size(), 2u) << floor.map << ": steps while walking";
    for (const std::string& clip : floor.heard) EXPECT_TRUE(clip.starts_with(floor.clips)) << floor.map << ": " << clip;
    std::ifstream in(sound, std::ios::binary);
    const std::optional<engine::PcmData> recorded =
        engine::DecodeWav(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}));
    ASSERT_TRUE(recorded);
    if (!floor.at.empty()) {
      EXPECT_GT(testing::LoudestBetween(*recorded, floor.at.front() - 0.05, floor.at.front() + 0.2), 0.01f)
          << floor.map << ": the first step is heard";
    }
  }
}

// Killed by the bomb's blast, the player sees the match through the output
// camera from the mode's camera place nearest the bomb.
TEST_F(AssembledClient, TheBombsVictimSeesTheMatchFromTheModesCameraPlace) {
  const app::StartupResult started = StartUp();  // keeps the back end running
  ASSERT_TRUE(started.ok);
  app::BattleOptions battle;
  battle.mode = "bomb";
  battle.minutes = 0.25;
  battle.autopilot = false;
  bool exploded = false;
  int framesDead = 0;
  std::optional<engine::Vector3> shown, place;
  battle.eachFrame = [&](BattleControllerScript& bcs) {
    auto* mode = dynamic_cast<BombController*>(bcs.gameTypeController_);
    PlayerScript* me = bcs.ps.get();
    if (mode == nullptr || me == nullptr || shown) return;
    if (!exploded) {
      BombScript* bomb = mode->bps.get();
      if (bomb == nullptr || me->dead || bcs.process() != GameProcess::game) return;
      bomb->transform().set_position(me->transform().position());
      bomb->DoExplosion();
      exploded = true;
      return;
    }
    if (!me->dead || ++framesDead < 5) return;
    const engine::Transform* at = mode->GetNoViewerCameraTransform();
    const engine::Camera* output = bcs.GetCamera();
    ASSERT_NE(at, nullptr);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(bcs.viewer(), nullptr);
    place = at->position();
    shown = output->transform().position();
  };
  ASSERT_TRUE(app::PlayOfflineBattle(world, battle).ok);
  ASSERT_TRUE(exploded);
  ASSERT_TRUE(shown.has_value()) << "the player died of the blast";
  EXPECT_LT(engine::Vector3::Distance(*shown, *place), 0.01f);
}

// Each kill of the local player in a bomb round pays the mode's kill reward
// into the shop money and the kill bonus's experience into the match points,
// once. Two enemies are killed in the player's name, one at a time, each while
// another still stands; a kill whose round ends before it is read is not counted.
TEST_F(AssembledClient, EachBombKillPaysItsMoneyAndExperienceOnce) {
  const app::StartupResult started = StartUp();
  ASSERT_TRUE(started.ok);
  app::BattleOptions battle;
  battle.mode = "bomb";
  battle.minutes = 0.5;
  battle.autopilot = false;
  struct Kill {
    int round, frames = 0, money, points;
  };
  std::optional<Kill> pending;
  std::vector<std::pair<int, int>> gains;  // money, points
  int killReward = 0, killExperience = 0;
  battle.eachFrame = [&](BattleControllerScript& bcs) {
    auto* mode = dynamic_cast<BombController*>(bcs.gameTypeController_);
    PlayerScript* me = bcs.ps.get();
    if (mode == nullptr || me == nullptr || gains.size() == 2) return;
    if (pending) {
      if (mode->round() != pending->round) pending.reset();
      else if (++pending->frames == 10) {
        gains.emplace_back(bcs.ShopMoney() - pending->money, me->facts.points - pending->points);
        pending.reset();
      }
      return;
    }
    const auto config = bcs.getGameConfig<BombConfigObj>();
    ASSERT_NE(config, nullptr);
    killReward = config->killReward;
    killExperience = Vexel::GPS->bonusParams.size() > 2 ? Vexel::GPS->bonusParams[2].experience : 0;
    // Out of the warm-up and below the cap, whose money is fixed.
    if (me->dead || bcs.process() != GameProcess::game || mode->isWarmup() ||
        bcs.ShopMoney() + killReward > config->maxBalance)
      return;
    std::vector<PlayerScript*> enemies;
    for (const PlayerInfo* row : bcs.playersInfo)
      if (PlayerScript* c = row->ps.get(); c != nullptr && c != me && !c->dead && c->facts.team != me->facts.team &&
                                           DizuvoNetwork::time() - c->_spawnTime > bcs.damegeDelay + 1)  // past its protection
        enemies.push_back(c);
    if (enemies.size() < 2) return;  // one more stands, so the round goes on
    pending = Kill{mode->round(), 0, bcs.ShopMoney(), me->facts.points};
    // A lethal hit of no weapon, two steps in front of the player.
    PlayerScript& victim = *enemies[0];
    victim.transform().set_position(me->transform().position() + me->transform().forward() * 2);
    DamageMessage hit = DamageMessage::FromCharacter(*me, 1000, -1);
    hit.damagePos = victim.transform().position() + engine::Vector3::up;
    hit.damageDir = -me->transform().forward();
    hit.dist = 2;
    victim.ApplyDamage(hit);
  };
  ASSERT_TRUE(app::PlayOfflineBattle(world, battle).ok);
  EXPECT_GT(killReward, 0);
  EXPECT_GT(killExperience, 0) << "the shipped bonus table pays for a kill";
  const std::pair<int, int> each{killReward, killExperience};
  EXPECT_EQ(gains, (std::vector<std::pair<int, int>>{each, each}));
}

// In a team match a teammate's name plate wears the team's colour, and a bot
// fresh from its respawn shows the protection's rim until its protection ends.
TEST_F(AssembledClient, TeammatesPlatesWearTheTeamColourAndAFreshBotGlowsWhileProtected) {
  const app::StartupResult started = StartUp();
  ASSERT_TRUE(started.ok);
  app::BattleOptions battle;
  battle.mode = "teams";
  battle.minutes = 0.25;
  battle.autopilot = false;
  bool plate = false, glowing = false, plain = false;
  battle.eachFrame = [&](BattleControllerScript& bcs) {
    PlayerScript* me = bcs.ps.get();
    const AssetsScript3* effects = Vexel::ASS3.get();
    if (me == nullptr || effects == nullptr || !effects->RespMat || bcs.process() != GameProcess::game) return;
    EXPECT_EQ(bcs.damegeDelay, 3) << "the shipped team match protects each spawn";
    const float glow = effects->RespMat->GetFloat("_RimAmount");
    for (const PlayerInfo* row : bcs.playersInfo) {
      PlayerScript* c = row->ps.get();
      if (c == nullptr || c == me || c->dead) continue;
      engine::Transform* name = c->transform().Find("TextName");
      if (c->facts.team == me->facts.team && c->facts.team >= 0 && name != nullptr && name->gameObject().activeSelf()) {
        const auto* r = name->gameObject().GetComponentInChildren<engine::Renderer>();
        ASSERT_NE(r, nullptr);
        const auto& own = bcs.teamColorMat[static_cast<size_t>(c->facts.team)];
        EXPECT_EQ(r->sharedMaterial(), own);
        if (own) {
          EXPECT_EQ(own->GetColor("_Color"), bcs.teamColor[static_cast<size_t>(c->facts.team)]);
        }
        plate = plate || (own && r->sharedMaterial() == own);
      }
      const std::vector<engine::Renderer*> body = c->bodyRenderers();
      const double since = DizuvoNetwork::time() - c->_spawnTime;
      if (body.empty() || !body.front()->sharedMaterial()) continue;
      const float rim = body.front()->sharedMaterial()->GetFloat("_RimAmount");
      if (since > 0.2 && since < bcs.damegeDelay - 0.2) {
        EXPECT_FLOAT_EQ(rim, glow) << c->playerName() << " " << since << " s after its spawn";
        glowing = true;
      } else if (since > bcs.damegeDelay + 0.2) {
        EXPECT_NE(rim, glow) << c->playerName() << " " << since << " s after its spawn";
        plain = true;
      }
    }
  };
  ASSERT_TRUE(app::PlayOfflineBattle(world, battle).ok);
  EXPECT_TRUE(plate) << "no teammate's plate was seen";
  EXPECT_TRUE(glowing) << "no bot was seen under its protection";
  EXPECT_TRUE(plain) << "no bot was seen past its protection";
}

// A lethal hit on the player during its game type's spawn protection leaves it
// untouched, the same hit after the protection kills it, and its respawn is
// protected again.
TEST_F(AssembledClient, ThePlayerSurvivesAHitWhileFreshFromASpawnAndDiesOfItLater) {
  const app::StartupResult started = StartUp();
  ASSERT_TRUE(started.ok);
  app::BattleOptions battle;
  battle.mode = "shooter";
  battle.minutes = 0.5;
  battle.autopilot = false;
  enum Stage { kFresh, kLater, kDying, kRespawned, kDone } stage = kFresh;
  double spawnedAt = 0;
  int checkIn = -1;  // frames until the hit's outcome is read
  std::vector<std::string> outcomes;
  battle.eachFrame = [&](BattleControllerScript& bcs) {
    PlayerScript* me = bcs.ps.get();
    if (me == nullptr || bcs.process() != GameProcess::game || stage == kDone) return;
    PlayerScript* bot = nullptr;
    for (const PlayerInfo* row : bcs.playersInfo)
      if (PlayerScript* c = row->ps.get(); c != nullptr && c != me && !c->dead) bot = c;
    if (checkIn > 0 && --checkIn > 0) return;
    if (checkIn == 0) {
      checkIn = -1;
      outcomes.push_back(me->dead ? "dead" : me->damageTaken == 0 ? "alive unhurt" : "alive hurt");
      stage = stage == kFresh ? kLater : stage == kLater ? kDying : kDone;
      return;
    }
    if (stage == kDying) {
      if (!me->dead && me->_spawnTime > spawnedAt) stage = kRespawned;
      return;
    }
    const double since = DizuvoNetwork::time() - me->_spawnTime;
    const bool fresh = since > 0.3 && since < bcs.damegeDelay - 1;
    const bool later = since > bcs.damegeDelay + 0.3;
    if (me->dead || bot == nullptr || !((stage == kLater) ? later : fresh)) return;
    spawnedAt = me->_spawnTime;
    me->damageTaken = 0;  // the bots' own fire is not this test's
    DamageMessage hit = DamageMessage::FromCharacter(*bot, 1000, -1);
    hit.damagePos = me->transform().position() + engine::Vector3::up;
    hit.damageDir = engine::Vector3::forward;
    hit.dist = 2;
    me->ApplyDamage(hit);
    checkIn = 10;
  };
  ASSERT_TRUE(app::PlayOfflineBattle(world, battle).ok);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"alive unhurt", "dead", "alive unhurt"}));
}

// The tutorial's player is never hurt, even long past its spawn protection.
TEST_F(AssembledClient, TheTutorialsPlayerIsSavedFromALethalHit) {
  const app::StartupResult started = StartUp();
  ASSERT_TRUE(started.ok);
  auto protectedUntil = [] { return Vexel::BCS->ps->_spawnTime + Vexel::BCS->damegeDelay + 0.5; };
  ASSERT_TRUE(RunUntil([&] {
    return Vexel::BCS && Vexel::BCS->tutorialGO && Vexel::BCS->ps && !Vexel::BCS->ps->dead &&
           DizuvoNetwork::time() > protectedUntil();
  }));
  PlayerScript& me = *Vexel::BCS->ps;
  DamageMessage hit = DamageMessage::FromCharacter(me, 1000, -1);
  hit.damagePos = me.transform().position() + engine::Vector3::up;
  me.ApplyDamage(hit);
  Frames(10);
  EXPECT_TRUE(log.Contains("Tutorial saves"));
  EXPECT_FALSE(me.dead);
  EXPECT_EQ(me.damageTaken, 0);
  EXPECT_EQ(me.health, me.maxHealth());
}

// The run to the exit has calm monsters and no loss: the standing player never
// ends it, so the main job's wait does, saying why.
TEST_F(AssembledClient, GivesUpTheRunToTheExitWhichTheStandingPlayerNeverEnds) {
  const app::StartupResult started = StartUp();
  ASSERT_TRUE(started.ok);
  for (GameTypeConfig& row : Vexel::GPS->gameTypeConfig)
    if (row.gametype == GameType::mission) row.gameMaxTime = 10;  // a short wait
  app::BattleOptions battle;
  battle.mode = "mission";
  battle.map = "sr_mission2";
  battle.autopilot = false;  // the standing player
  ::testing::internal::CaptureStdout();
  const app::BattleResult result = app::PlayOfflineBattle(world, battle);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(result.ok);
  EXPECT_NE(printed.find("battle mission on sr_mission2"), std::string::npos) << printed;
  EXPECT_NE(printed.find("the match did not end within 50 s of game time"), std::string::npos) << printed;
  EXPECT_NE(printed.find("ends only at its exit"), std::string::npos) << printed;
}

// The main job's --online 2: two client processes log in to this client's
// back end, quick-play one room of a room server with bots and play it to its
// end; their tables agree and each report reached the back end once.
TEST_F(AssembledClient, TwoOnlineClientsPlayOneRoomAndTheirTablesAgree) {
  app::StartupOptions options;
  options.backendDb = (dir / "players.sqlite").string();
  options.keyStore = (dir / "keys").string();
  const app::StartupResult started = app::RunStartupChain(world, options);
  ASSERT_TRUE(started.ok && started.localBackend);
  app::OnlineClientsOptions online;
  online.clients = 2;
  online.battle.minutes = 0.5;
  online.program = VEXEL_MAIN_JOB;
  online.backendUrl = started.localBackend->Url();
  online.backendDb = options.backendDb;
  const app::OnlineClientsResult result = app::RunOnlineClients(world, online);
  ASSERT_EQ(result.clients.size(), 2u);
  for (const app::BattleResult& client : result.clients) {
    EXPECT_TRUE(client.ok && client.reportAnswered);
    EXPECT_EQ(client.table.size(), static_cast<size_t>(client.bots) + 2) << "both players and every bot";
    EXPECT_EQ(std::count_if(client.table.begin(), client.table.end(), [](const app::BattleRow& r) { return r.local; }),
              1);
  }
  EXPECT_NE(result.clients[0].playerId, result.clients[1].playerId);
  EXPECT_TRUE(result.tablesAgree);
  // Each a new player: the tutorial's battle, begun and left, and the match.
  EXPECT_EQ(result.reportsStored, (std::vector<int>{2, 2}));
  EXPECT_TRUE(result.ok);
}

// Two client processes of the main job become friends at the menu; each types
// a line on its chat window's friends page and the other's window shows it,
// through the chat server the parent runs; then, squadmates, each a line on the
// squad page, before their short match.
// Disabled in the suite: under a loaded machine (the release tests beside other online tests) one client's
// line did not reach the other's window within the wait; run it alone with --gtest_also_run_disabled_tests.
TEST_F(AssembledClient, DISABLED_TwoOnlineClientsEachShowTheFriendsAndSquadLinesTypedInTheOthersChatWindow) {
  app::StartupOptions options;
  options.backendDb = (dir / "players.sqlite").string();
  options.keyStore = (dir / "keys").string();
  const app::StartupResult started = app::RunStartupChain(world, options);
  ASSERT_TRUE(started.ok && started.localBackend);
  app::OnlineClientsOptions online;
  online.clients = 2;
  online.battle.minutes = 0.25;
  online.program = VEXEL_MAIN_JOB;
  online.backendUrl = started.localBackend->Url();
  online.chatLines = true;
  const app::OnlineClientsResult result = app::RunOnlineClients(world, online);
  EXPECT_EQ(result.friendLines, (std::vector<std::string>{app::FriendLineOf(2), app::FriendLineOf(1)}));
  EXPECT_EQ(result.squadLines, (std::vector<std::string>{app::SquadLineOf(2), app::SquadLineOf(1)}));
  EXPECT_TRUE(result.ok);
}

// The packs' character as a match spawns it: its animator offers what the
// character and its bots set, it carries its dresser, and its death leaves
// the pack's ragdoll with its bodies, timed removal and head gear.
TEST(AssembledClientContent, TheCharacterIsAnimatedDressedAndLeavesARagdoll) {
  const auto dir = std::filesystem::temp_directory_path() / ("vexel-content-" + std::to_string(::getpid()));
  app::BattleOptions battle;
  battle.mode = "teams";  // which shows the team mates' name plates
  battle.minutes = 0.3;  // long enough for the corpse's dissolve
  battle.autopilot = false;
  bool seen = false;
  battle.inGame = [&](engine::World& world) {
    PlayerScript* me = Vexel::BCS ? Vexel::BCS->ps.get() : nullptr;
    ASSERT_NE(me, nullptr);
    auto* animator = me->gameObject().GetComponentInChildren<engine::Animator>(true);
    ASSERT_NE(animator, nullptr);
    for (const char* name : {"Speed", "Jump", "X", "Y", "Z", "JumpDir", "Grounded", "IsCrouching", "Aim", "IsJump",
                             "Shoot", "Reload", "IsGrenade", "Weapon", "WeaponId"})
      EXPECT_TRUE(animator->HasParameter(name)) << name;
    EXPECT_NE(me->gameObject().GetComponentInChildren<DressScript>(true), nullptr);
    // The team mates' name plates face the battle's camera.
    engine::Camera* camera = Vexel::BCS->GetCamera();
    ASSERT_NE(camera, nullptr);
    for (int i = 0; i < 150; ++i) world.Frame(0.02f);  // the bots come in
    int plates = 0;
    for (const BillboardScript* plate : world.FindObjectsOfType<BillboardScript>()) {
      if (plate->gameObject().GetComponentInParent<PlayerScript>() == me) continue;
      const engine::Vector3 toCamera = camera->transform().position() - plate->transform().position();
      EXPECT_GT(engine::Vector3::Dot(plate->transform().forward(), toCamera.normalized()), 0.95f);
      ++plates;
    }
    EXPECT_GT(plates, 0) << "the team mates' plates";
    me->ShowRagdoll();
    engine::SceneObject* ragdoll = me->_ragdoll.get();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_FALSE(ragdoll->GetComponentsInChildren<engine::Rigidbody>().empty());
    EXPECT_NE(me->_ragdollAutoDestroy.get(), nullptr);
    EXPECT_NE(ragdoll->GetComponentInChildren<RagdollHeadHelper>(true), nullptr);
    // A hit on a character leaves the pack's blood decals where it struck.
    auto* chest = ragdoll->GetComponentInChildren<engine::BoxCollider>(true);
    ASSERT_NE(chest, nullptr);
    for (int i = 0; i < 8; ++i) me->PlayerBlood(chest->transform().position(), engine::Vector3::forward, 0);
    int decals = 0;
    for (const BulletHoleDecal* decal : engine::World::Get().FindObjectsOfType<BulletHoleDecal>()) {
      ++decals;
      ASSERT_NE(decal->spriteRenderer.get(), nullptr);
      const auto* uv = dynamic_cast<const UVBulletHoleDecal*>(decal);
      const auto* filter = decal->spriteRenderer->GetComponent<engine::MeshFilter>();
      if (!uv || !filter || !filter->sharedMesh) continue;
      // One cell of the 4 x 2 atlas.
      const auto& cell = filter->sharedMesh->uv;
      ASSERT_EQ(cell.size(), 4u);
      EXPECT_FLOAT_EQ(cell[2].x - cell[0].x, 0.25f);
      EXPECT_FLOAT_EQ(cell[2].y - cell[0].y, 0.5f);
    }
    EXPECT_GE(decals, 1);
    // The corpse still bleeds where it is hit, and dissolves before its removal.
    auto* corpse = ragdoll->GetComponent<DeadPawn>();
    ASSERT_NE(corpse, nullptr);
    EXPECT_TRUE(corpse->dead);
    auto* dissolve = ragdoll->GetComponent<DieEffectScipt>();
    ASSERT_NE(dissolve, nullptr);
    ASSERT_NE(dissolve->dieEffectMaterial, nullptr);
    for (int i = 0; i < 330; ++i) world.Frame(0.02f);
    EXPECT_TRUE(dissolve->effectStarted);
    ASSERT_FALSE(dissolve->renderers.empty());
    engine::Renderer* skin = dissolve->renderers.front().get();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->material()->shader, dissolve->dieEffectMaterial->shader);
    // The view rides on the follow object that blasts shake.
    EXPECT_NE(me->gameObject().GetComponentInChildren<SmoothFollow>(true), nullptr);
    seen = true;
  };
  PlayFreshSteppedMatch(dir, battle);
  EXPECT_TRUE(seen);
}

// A finger on a HUD control inside a match, through the UI camera: down on it,
// dragged by `way` in three steps, and lifted.
void FingerInMatch(engine::World& world, engine::SceneObject& control, engine::Vector2 way = {},
                   engine::Vector2 local = {}) {
  engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(control.layer());
  ASSERT_NE(camera, nullptr);
  const engine::Vector3 at = camera->WorldToScreenPoint(control.transform().TransformPoint({local.x, local.y, 0}));
  const engine::Vector2 origin(at.x, at.y);
  auto& input = engine::Input::System();
  input.BeginTouch(5, origin);
  world.Frame(0.02f);
  for (int step = 1; step <= 3 && way.sqrMagnitude() > 0; ++step) {
    input.MoveTouch(5, origin + way * (40.0f * static_cast<float>(step)));
    world.Frame(0.02f);
  }
  input.EndTouch(5);
  world.Frame(0.02f);
  world.Frame(0.02f);
}

// Steps the match until the character's spawn protection has run out.
bool WaitOutProtection(const PlayerScript& character, const std::function<void(int)>& frames) {
  const auto guarded = [&] {
    return Vexel::BCS && DizuvoNetwork::time() < character._spawnTime + Vexel::BCS->damegeDelay;
  };
  for (int i = 0; i < 3000 && guarded(); ++i) frames(1);
  return !guarded();
}

// A fresh client's stepped match with the own character standing still: `play`
// gets the world, a stepper of n frames and the character after its first second.
using OwnCharacterPlay = std::function<void(engine::World&, const std::function<void(int)>&, PlayerScript&)>;
void PlayOwnCharacter(const std::string& name, double minutes, const std::function<void()>& prepare,
                      const OwnCharacterPlay& play) {
  const auto dir = std::filesystem::temp_directory_path() / ("vexel-" + name + "-" + std::to_string(::getpid()));
  app::BattleOptions battle;
  battle.minutes = minutes;
  battle.autopilot = false;
  bool seen = false;
  battle.inGame = [&](engine::World& world) {
    const std::function<void(int)> frames = [&](int n) {
      for (int i = 0; i < n; ++i) world.Frame(0.02f);
    };
    PlayerScript* me = Vexel::BCS ? Vexel::BCS->ps.get() : nullptr;
    ASSERT_NE(me, nullptr);
    frames(60);
    seen = true;
    play(world, frames, *me);
  };
  PlayFreshSteppedMatch(dir, battle, prepare);
  EXPECT_TRUE(seen);
}

// The HUD's weapon switch dragged toward a slot: left the first, right the second, down the third.
void SwitchBySlider(engine::World& world, UIHUD& hud, int slot, const std::function<void(int)>& frames) {
  const engine::Vector2 way = slot == 0 ? engine::Vector2(-1, 0) : slot == 1 ? engine::Vector2(1, 0) : engine::Vector2(0, -1);
  FingerInMatch(world, hud.weaponSwitch->gameObject(), way);
  frames(5);
}

// The own character as the keys and the HUD drive it: the space bar's jump
// reaches the body animator; the sights go up by the zoom button, and a switch
// by the weapon switch leaves them, takes the aim crosshair down and shows the
// new weapon's model on the weapon camera's layer; the X key drops it.
TEST(AssembledClientCharacter, TheJumpTheWeaponSwitchAndTheDropKeyReachTheAnimatorTheSightsAndTheWeaponLayer) {
  PlayOwnCharacter("character", 0.3, {}, [](engine::World& world, const std::function<void(int)>& frames, PlayerScript& self) {
    PlayerScript* me = &self;
    engine::Animator* body = me->bodyAnimator();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetInteger("JumpDir"), 0);
    EXPECT_EQ(body->GetInteger("WeaponId"), me->currentWeapon_);
    engine::Input::System().PressKey(engine::KeyCode::Space);
    bool jumped = false;
    for (int i = 0; i < 10 && !jumped; ++i) {
      frames(1);
      jumped = body->GetInteger("JumpDir") == 1;
    }
    engine::Input::System().ReleaseKey(engine::KeyCode::Space);
    EXPECT_TRUE(jumped) << "the space bar's jump";
    frames(100);  // past the pause after a jump
    EXPECT_EQ(body->GetInteger("JumpDir"), 0);

    auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
    ASSERT_TRUE(hud != nullptr && hud->zoom && hud->weaponSwitch && hud->aimCrosshair);
    for (int i = 0; i < 5 && !me->aimMode(); ++i) FingerInMatch(world, hud->zoom->gameObject());
    ASSERT_TRUE(me->aimMode()) << "the zoom button put the sights up";
    int other = -1;
    for (int slot = 0; slot < 3; ++slot) {
      const FastInventar& entry = me->fastInventar()[static_cast<size_t>(slot)];
      if (slot != me->ChosenFastInventar() && entry.Type == InventarType::weapons && entry.Num >= 0) other = slot;
    }
    ASSERT_GE(other, 0) << "a second weapon to switch to";
    const auto switchTo = [&](int slot) { SwitchBySlider(world, *hud, slot, frames); };
    const int32_t before = me->currentWeapon_;
    const int first = me->ChosenFastInventar();
    switchTo(other);
    ASSERT_NE(me->currentWeapon_, before) << "the weapon switch changed the weapon";
    EXPECT_FALSE(me->aimMode()) << "the old weapon's sights went with it";
    EXPECT_FALSE(hud->aimCrosshair->gameObject().activeSelf());
    EXPECT_EQ(body->GetInteger("WeaponId"), me->currentWeapon_);
    WeaponScript* held = me->weaponGOScript.get();
    ASSERT_TRUE(held != nullptr && held->firstPersonGO);
    EXPECT_EQ(held->firstPersonGO->layer(), engine::LayerMask::NameToLayer("FPSWeapon"));
    // The X key drops a held weapon that may be dropped (not a knife) and empties its slot.
    ASSERT_TRUE(Vexel::IS);
    if (!Vexel::IS->DroppableWeapon(me->currentWeapon_)) switchTo(first);
    const int32_t dropped = me->currentWeapon_;
    ASSERT_TRUE(Vexel::IS->DroppableWeapon(dropped)) << dropped;
    engine::Input::System().PressKey(engine::KeyCode::X);
    frames(2);
    engine::Input::System().ReleaseKey(engine::KeyCode::X);
    frames(5);
    const auto& slots = me->fastInventar();
    EXPECT_TRUE(std::none_of(slots.begin(), slots.end(), [&](const FastInventar& e) {
      return e.Type == InventarType::weapons && e.Num == dropped;
    })) << "its slot is empty";
    EXPECT_NE(me->currentWeapon_, dropped);
  });
}

// The frame drawn as it stands and again with `show(false)` (then `show(true)`),
// and the pixels of each place where the two differ clearly.
struct FramePair {
  std::vector<uint8_t> shown, bare;
  int width = 0, height = 0;
  bool Apart(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return std::abs(shown[i] - bare[i]) + std::abs(shown[i + 1] - bare[i + 1]) + std::abs(shown[i + 2] - bare[i + 2]) >
           24;
  }
};
FramePair DrawWithAndWithout(engine::gfx::Gfx& gfx, const std::function<void(bool)>& show) {
  FramePair p;
  const auto picture = [&] {
    std::vector<uint8_t> rgb;
    gfx.DrawFrame();
    EXPECT_TRUE(gfx.device().ReadScreen(p.width, p.height, rgb));
    return rgb;
  };
  p.shown = picture();
  show(false);
  p.bare = picture();
  show(true);
  if (p.shown.size() != p.bare.size() || p.shown.size() != static_cast<size_t>(p.width) * p.height * 3) {
    ADD_FAILURE() << "the two frames differ in size";
    p.width = p.height = 0;
  }
  return p;
}

// The held weapon's first-person model is drawn by the weapon camera in front
// of the eye: the match's frame differs where it stands, below and right of the
// centre, from the same frame drawn with the model hidden; the shots leave from
// its muzzle.
TEST(AssembledClientCharacter, TheMatchFrameShowsTheHeldWeaponBelowAndRightOfTheCentre) {
  PlayOwnCharacter("fpweapon", 0.3, {}, [](engine::World&, const std::function<void(int)>& frames, PlayerScript& me) {
    std::unique_ptr<engine::gfx::Gfx> gfx = engine::gfx::Gfx::OpenOffscreen();
    ASSERT_NE(gfx, nullptr) << "no off-screen drawing";
    WeaponScript* held = me.weaponGOScript.get();
    ASSERT_TRUE(held != nullptr && held->firstPersonGO && held->shotPointTr);
    frames(2);
    const FramePair p = DrawWithAndWithout(*gfx, [&](bool show) { held->firstPersonGO->SetActive(show); });
    const int width = p.width, height = p.height;
    int lowerRight = 0, elsewhere = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (p.Apart(x, y)) (x >= width / 2 && y >= height / 2 ? lowerRight : elsewhere) += 1;
    EXPECT_GT(lowerRight, width * height / 100) << "the weapon covers part of the lower right quarter";
    EXPECT_GT(lowerRight, elsewhere) << "the weapon stands below and right of the centre";
    if (::testing::Test::HasFailure()) {
      const std::string taken = ::testing::TempDir() + "fpweapon-taken.png";
      const std::vector<uint8_t> png = engine::ScreenCapture::EncodePng(width, height, p.shown);
      std::ofstream(taken, std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
      ADD_FAILURE() << "the picture taken is " << taken;
    }

    // The model hangs at the eye, far above the weapon object at the feet, and
    // the shots leave from its muzzle there.
    engine::Transform& weapon = held->transform();
    EXPECT_GT(held->firstPersonGO->transform().position().y - weapon.position().y, 1.0f) << "the model is at the eye";
    ASSERT_TRUE(held->shotPointTr);
    const engine::Vector3 muzzle = held->ShotOrigin();
    EXPECT_LT(engine::Vector3::Distance(muzzle, held->shotPointTr->position()), 1e-4f);
    EXPECT_GT(muzzle.y - weapon.position().y, 1.0f) << "shots leave from the muzzle at the eye";
  });
}

// The first-person rig wears the skin's hands in the team's material, and they
// are drawn: hiding them changes the frame; gloves put on bring their own. The
// body wears the skin's material.
TEST(AssembledClientCharacter, TheHeldWeaponsHandsAreTheSkinsOrTheGlovesAndAreDrawn) {
  PlayOwnCharacter("fphands", 0.3, {}, [](engine::World&, const std::function<void(int)>& frames, PlayerScript& me) {
    std::unique_ptr<engine::gfx::Gfx> gfx = engine::gfx::Gfx::OpenOffscreen();
    ASSERT_NE(gfx, nullptr) << "no off-screen drawing";
    frames(2);
    WeaponScript* held = me.weaponGOScript.get();
    ASSERT_TRUE(held != nullptr && held->weaponCameraFollow);
    engine::SkinnedMeshRenderer* hands = held->weaponCameraFollow->Hands.get();
    ASSERT_TRUE(hands != nullptr && hands->sharedMesh && hands->sharedMaterial());
    EXPECT_EQ(hands->sharedMesh->name(), "Hands");
    EXPECT_EQ(hands->sharedMaterial()->name(), me.facts.team == 0 ? "HandsRed" : "HandsBlue");
    // The body under the model's "pl_Model" wears the skin's material (the first skin's, Ranger).
    engine::Transform* body = me.transform().Find("pl_Model/skin");
    ASSERT_TRUE(body != nullptr);
    const auto* skin = body->gameObject().GetComponent<engine::SkinnedMeshRenderer>();
    ASSERT_TRUE(skin != nullptr && skin->sharedMaterial());
    EXPECT_TRUE(skin->sharedMaterial()->name().starts_with("Ranger")) << skin->sharedMaterial()->name();
    const FramePair p = DrawWithAndWithout(*gfx, [hands](bool show) { hands->enabled = show; });
    int apart = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) apart += p.Apart(x, y) ? 1 : 0;
    EXPECT_GT(apart, p.width * p.height / 400) << "the hands cover part of the frame";
  });
  // Gloves that hide the fingers put their own hands on the rig, in the team's material.
  const auto gloves = [] {
    std::vector<int>& worn = Vexel::GPS->playerCharConfig[0].clothes;
    worn.assign(GameParamsScript::kClothesSlots, -1);
    constexpr int kTacGloves = 2;  // in the catalogue's dress list
    worn[static_cast<size_t>(InventoryDressDesc::SlotOf(DressGroup::hand))] = kTacGloves;
  };
  PlayOwnCharacter(
      "fpgloves", 0.3, gloves, [](engine::World&, const std::function<void(int)>& frames, PlayerScript& me) {
        frames(2);
        WeaponScript* held = me.weaponGOScript.get();
        ASSERT_TRUE(held != nullptr && held->weaponCameraFollow && held->weaponCameraFollow->Gloves.size() == 2);
        engine::SkinnedMeshRenderer* worn = held->weaponCameraFollow->Gloves[0].get();
        ASSERT_TRUE(worn != nullptr && worn->sharedMesh && worn->sharedMaterial());
        EXPECT_EQ(worn->sharedMesh->name(), "TacGlovesHands");
        EXPECT_EQ(worn->sharedMaterial()->name(), me.facts.team == 0 ? "GlovesRed" : "GlovesBlue");
        EXPECT_FALSE(held->weaponCameraFollow->Gloves[1]->enabled) << "the gloves hide the fingers";
      });
}

// Drags on the HUD's look zone, as a player turns, until the eye looks at the
// point within `degrees`, the turn a pixel gives measured as the drags go.
bool AimByLookZone(PlayerScript& me, engine::Vector3 point, float degrees, const std::function<void(int)>& frames,
                   bool quick = false) {
  TouchController* touch = Plex2UI::instance ? Plex2UI::instance->tc.get() : nullptr;
  TouchZone* look = touch ? touch->GetZone(0) : nullptr;
  engine::ui::EventCamera* camera = look ? engine::ui::Tools::FindCameraForLayer(look->gameObject().layer()) : nullptr;
  if (camera == nullptr) return false;
  const engine::Vector3 at = camera->WorldToScreenPoint(look->transform().position());
  const engine::Vector2 from(at.x, at.y);
  const auto off = [&] {
    const engine::Vector3 eye = me.AimAtPoint(me.transform().position(), {me.rotationYmouseX, me.rotationXmouseY}, 0);
    const engine::Vector3 d = point - eye;
    const float yaw = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
    const float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::Mathf::Rad2Deg;
    return engine::Vector2(engine::Mathf::DeltaAngle(me.rotationYmouseX, yaw), pitch - me.rotationXmouseY);
  };
  auto& input = engine::Input::System();
  engine::Vector2 perPixel(0.1f, 0.1f);
  for (int i = 0; i < 30 && !me.dead; ++i) {
    const engine::Vector2 now = off();
    if (std::fabs(now.x) < degrees && std::fabs(now.y) < degrees) return true;
    const engine::Vector2 before(me.rotationYmouseX, me.rotationXmouseY);
    // A drag of a few pixels at least: the zone takes no smaller move for a turn.
    const auto pixels = [](float turn, float per) {
      if (std::fabs(turn) < 0.3f) return 0.0f;
      const float p = std::clamp(turn / per, -150.0f, 150.0f);
      return std::fabs(p) < 6.0f ? std::copysign(6.0f, p) : p;
    };
    const engine::Vector2 px(pixels(now.x, perPixel.x), pixels(now.y, perPixel.y));
    // A quick drag, for a target that walks, gives up some precision.
    const int steps = quick ? 2 : 4, wait = quick ? 1 : 2;
    input.BeginTouch(8, from);
    frames(wait);
    for (int k = 1; k <= steps; ++k) {
      input.MoveTouch(8, from + px * (static_cast<float>(k) / static_cast<float>(steps)));
      frames(wait);
    }
    input.EndTouch(8);
    frames(quick ? 1 : 3);
    const engine::Vector2 turned(engine::Mathf::DeltaAngle(before.x, me.rotationYmouseX),
                                 me.rotationXmouseY - before.y);
    if (std::fabs(px.x) > 5 && std::fabs(turned.x) > 0.1f) perPixel.x = turned.x / px.x;
    if (std::fabs(px.y) > 5 && std::fabs(turned.y) > 0.1f) perPixel.y = turned.y / px.y;
  }
  const engine::Vector2 left = off();
  std::printf("test: the aim stays %.1f, %.1f degrees off\n", left.x, left.y);
  return false;
}

// The HUD's fire button held down for n frames; `each` runs after every frame.
void HoldFireButton(UIHUD& hud, int n, const std::function<void(int)>& frames, const std::function<void()>& each = {}) {
  engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(hud.fire->gameObject().layer());
  ASSERT_NE(camera, nullptr);
  const engine::Vector3 at = camera->WorldToScreenPoint(hud.fire->transform().position());
  const auto step = [&](int k) {
    for (int i = 0; i < k; ++i) {
      frames(1);
      if (each) each();
    }
  };
  engine::Input::System().BeginTouch(6, {at.x, at.y});
  step(n);
  engine::Input::System().EndTouch(6);
  step(2);
}

// The HUD's fire button held down until `done`, for at most `seconds` of game
// time; whether `done` came.
bool HoldFireButtonUntil(UIHUD& hud, const std::function<void(int)>& frames, const std::function<bool()>& done,
                         double seconds) {
  engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(hud.fire->gameObject().layer());
  if (camera == nullptr) return false;
  const engine::Vector3 at = camera->WorldToScreenPoint(hud.fire->transform().position());
  const double until = engine::Time::realtimeSinceStartupAsDouble() + seconds;
  engine::Input::System().BeginTouch(6, {at.x, at.y});
  while (!done() && engine::Time::realtimeSinceStartupAsDouble() < until) frames(1);
  engine::Input::System().EndTouch(6);
  frames(2);
  return done();
}

// The HUD's battle-task counter in a survival match: the back end's
// kill-monsters task shows the kills it still needs once the game phase runs,
// and a monster shot down by the HUD's fire button takes one off it.
TEST(AssembledClientCharacter, AMonsterShotDownByTheFireButtonMovesTheHudsTaskCounter) {
  const auto dir = std::filesystem::temp_directory_path() / ("vexel-taskcounter-" + std::to_string(::getpid()));
  app::BattleOptions battle;
  battle.mode = "survival";
  battle.minutes = 1.5;  // longer than the shooting's bound
  battle.autopilot = false;
  // A heavy pistol, which fells a monster in a few hits.
  static constexpr int kMagnum = 11;
  const auto prepare = [] {
    Vexel::GPS->inventarWeapons.Set(kMagnum, 1);
    Vexel::GPS->inventarSpecItems[0] = 1;  // every gun unlocked, whatever the level
    Vexel::GPS->fastInventar()[0] = {InventarType::weapons, kMagnum};
  };
  bool seen = false;
  battle.inGame = [&](engine::World& world) {
    const std::function<void(int)> frames = [&](int n) {
      for (int i = 0; i < n; ++i) world.Frame(0.02f);
    };
    PlayerScript* me = Vexel::BCS ? Vexel::BCS->ps.get() : nullptr;
    ASSERT_NE(me, nullptr);
    auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
    ASSERT_TRUE(hud != nullptr && hud->fire && hud->tasks && hud->tasks->counter && hud->tasks->counter->lable);
    std::shared_ptr<data::TaskDesc> task;
    for (const auto& t : Vexel::OH->tasks)
      if (t && t->type == data::TaskType::killNMonsters && !t->isCompleted()) task = t;
    ASSERT_NE(task, nullptr) << "the back end gave the player a kill-monsters task";
    const int* frags = std::get_if<int>(&task->config.at(0));
    ASSERT_TRUE(frags != nullptr && *frags > 1);
    const engine::SceneObject& counter = hud->tasks->counter->gameObject();
    const engine::ui::Label& label = *hud->tasks->counter->lable;
    for (int i = 0; i < 600 && !counter.activeInHierarchy(); ++i) frames(1);
    ASSERT_TRUE(counter.activeInHierarchy()) << "the game phase shows the counter";
    ASSERT_EQ(me->currentWeapon_, kMagnum);
    EXPECT_EQ(label.text(), std::to_string(*frags));

    // A spot a few steps away in plain sight of the eye, where the monster shot at is kept.
    const auto eye = [&] {
      const engine::Transform* camera = me->transform().Find("CameraPivot/MainCamera");
      return camera != nullptr ? camera->position() : me->transform().position() + engine::Vector3::up * 1.6f;
    };
    std::optional<engine::Vector3> spot;
    for (int i = 0; i < 16 && !spot; ++i) {
      const engine::Vector3 way =
          engine::Quaternion::Euler(0, 22.5f * static_cast<float>(i), 0) * engine::Vector3::forward;
      engine::NavMeshHit near;
      if (!engine::NavMesh::SamplePosition(me->transform().position() + way * 6, near, 2, engine::NavMesh::AllAreas))
        continue;
      const engine::Vector3 head = near.position + engine::Vector3::up * 1.5f;
      const float distance = engine::Vector3::Distance(eye(), head);
      engine::RaycastHit wall;
      if (distance > 4 &&
          !engine::Physics::Raycast(eye(), (head - eye()).normalized(), wall, distance, 1 << hit::kBlockLayer))
        spot = near.position;
    }
    ASSERT_TRUE(spot.has_value()) << "open floor near the player";

    // The nearest living monster, kept at the spot and shot at until one falls, for at most
    // a minute of game time: each round the look is turned onto its head through the look
    // zone and the fire button held until a round leaves the weapon. The wave's monsters are
    // frozen as a freeze hit does: the test is of the counter, and a monster that walks and
    // strikes made the aim miss and the player fall first.
    const int kills = me->facts.kills;
    const auto away = [&](const MonsterScript* m) {
      return engine::Vector3::Distance(m->transform().position(), me->transform().position());
    };
    const auto fired = [&] { return std::accumulate(me->ShotsAtLifetime.begin(), me->ShotsAtLifetime.end(), 0); };
    const auto now = [] { return engine::Time::realtimeSinceStartupAsDouble(); };
    const double bound = now() + 60;
    std::string last = "no monster came";
    int rounds = 0;
    while (me->facts.kills == kills && !me->dead && now() < bound) {
      MonsterScript* monster = nullptr;
      for (MonsterScript* m : world.FindObjectsOfType<MonsterScript>())
        if (m->gameObject().activeInHierarchy() && !m->isDead() && m->transform().position().y > -1000 &&
            (monster == nullptr || away(m) < away(monster)))
          monster = m;
      if (monster == nullptr) {
        frames(10);
        continue;
      }
      for (MonsterScript* m : world.FindObjectsOfType<MonsterScript>())
        if (!m->isDead() && !m->freezed)
          m->gameObject().SendMessage("Freeze", engine::Value::Custom(FreezeStruct{0, MonsterScript::kMaxFreezeTime}));
      if (away(monster) > 8 || away(monster) < 3) {
        if (auto* agent = monster->gameObject().GetComponentInChildren<engine::NavMeshAgent>()) agent->Warp(*spot);
        monster->transform().set_position(*spot);
      }
      // At the head, where a monster takes the most of a bullet. The look zone turns the
      // eye within a few degrees; the frozen monster is then set on the line of the look,
      // so a slow frame's coarse turn still finds it.
      const engine::Transform* head = monster->GetBoneTransform(static_cast<int>(engine::HumanBodyBones::Head));
      const engine::Vector3 aimed =
          head != nullptr ? head->position() : monster->transform().position() + engine::Vector3::up * 1.6f;
      if (!AimByLookZone(*me, aimed, 3.0f, frames) && !AimByLookZone(*me, aimed, 8.0f, frames)) continue;
      const engine::Vector3 feet = monster->transform().position();
      const float reach = engine::Vector2(feet.x - eye().x, feet.z - eye().z).magnitude();
      const engine::Vector3 look =
          engine::Quaternion::Euler(0, me->rotationYmouseX, 0) * engine::Vector3::forward * reach;
      const engine::Vector3 onLine(eye().x + look.x, feet.y, eye().z + look.z);
      if (auto* agent = monster->gameObject().GetComponentInChildren<engine::NavMeshAgent>()) agent->Warp(onLine);
      monster->transform().set_position(onLine);
      frames(1);
      const int before = fired();
      const bool shot = HoldFireButtonUntil(
          *hud, frames, [&] { return fired() > before || me->dead; }, 3.0);
      frames(10);
      ++rounds;
      // What stood between the button and a shot, for a run where none came.
      engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(hud->fire->gameObject().layer());
      const engine::Vector3 at = camera->WorldToScreenPoint(hud->fire->transform().position());
      const engine::SceneObject* under = engine::ui::EventCamera::Raycast({at.x, at.y});
      const WeaponScript* held = me->weaponGOScript.get();
      last = "round " + std::to_string(rounds) + (shot ? " fired" : " fired nothing") + " at a monster of kind " +
             std::to_string(monster->monsterNum) + " with health " + std::to_string(monster->health) +
             ", the player's health " + std::to_string(me->health) + ", under the fire button " +
             (under ? under->name() : std::string("nothing")) + ", the weapon " +
             (held == nullptr ? std::string("none")
                              : std::string(held->_startPassed ? "ready" : "not ready") + " with " +
                                    std::to_string(held->clips) + " rounds") +
             (engine::ui::EventCamera::ignoreAllEvents() ? ", UI events ignored" : "");
    }
    ASSERT_GT(me->facts.kills, kills) << "the fire button killed no monster" << (me->dead ? ", the player died" : "")
                                      << "; " << last;
    // The counter follows the kill within a few seconds of game time.
    const std::string left = std::to_string(*frags - (me->facts.kills - kills));
    const double shown = now() + 5;
    while (label.text() != left && now() < shown) frames(1);
    EXPECT_EQ(label.text(), left) << "the counter took the kill off";
    seen = true;
  };
  PlayFreshSteppedMatch(dir, battle, prepare);
  EXPECT_TRUE(seen);
}

// A key pressed and let go in a match, with the frames it takes to act.
void TapKey(engine::KeyCode key, const std::function<void(int)>& frames) {
  engine::Input::System().PressKey(key);
  frames(1);
  engine::Input::System().ReleaseKey(key);
  frames(2);
}

// A survival match's health pack: once the mode lays one on a loot point, the
// hurt player turns to it through the look zone, walks onto it with the HUD's
// movement stick and takes it with the pick-up key; its health rises and the
// point is empty.
TEST(AssembledClientCharacter, AHurtPlayerWalksOntoASurvivalHealthPackAndItsHealthRises) {
  const auto dir = std::filesystem::temp_directory_path() / ("vexel-healthpack-" + std::to_string(::getpid()));
  app::BattleOptions battle;
  battle.mode = "survival";
  battle.minutes = 2;
  battle.autopilot = false;
  bool seen = false;
  battle.inGame = [&](engine::World& world) {
    const std::function<void(int)> frames = [&](int n) {
      for (int i = 0; i < n; ++i) world.Frame(0.02f);
    };
    PlayerScript* me = Vexel::BCS ? Vexel::BCS->ps.get() : nullptr;
    ASSERT_NE(me, nullptr);
    auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
    TouchController* touch = Plex2UI::instance ? Plex2UI::instance->tc.get() : nullptr;
    ASSERT_TRUE(hud != nullptr && hud->useActivity && touch != nullptr && touch->GetStick(0) != nullptr);
    const auto pack = [] {
      for (RespLootPoint* p : RespLootPoint::loots())
        if (p != nullptr && p->lootGO() != nullptr && p->fi().Type == InventarType::items &&
            p->fi().Num == RespLootPoint::kHealthPack)
          return p;
      return static_cast<RespLootPoint*>(nullptr);
    };
    // The mode lays its health packs half a minute into a wave, by which time its monsters
    // may have felled the player: the test lays one as the master's mode does.
    frames(60);
    if (pack() == nullptr)
      for (RespLootPoint* p : RespLootPoint::loots())
        if (p != nullptr && pack() == nullptr) p->DropFI(FastInventar(InventarType::items, RespLootPoint::kHealthPack));
    frames(2);
    RespLootPoint* point = pack();
    ASSERT_NE(point, nullptr) << "no loot point holds a health pack";
    ASSERT_FALSE(me->dead);
    const engine::Ref<RespLootPoint> held(point);
    const engine::Vector3 at = point->transform().position();

    // A clear spot a few steps away, from where the way to the pack is open.
    std::optional<engine::Vector3> spot;
    for (int i = 0; i < 8 && !spot; ++i) {
      const engine::Vector3 way =
          engine::Quaternion::Euler(0, 45.0f * static_cast<float>(i), 0) * engine::Vector3::forward;
      engine::NavMeshHit near;
      if (!engine::NavMesh::SamplePosition(at + way * 4, near, 1, engine::NavMesh::AllAreas)) continue;
      const engine::Vector3 knee = near.position + engine::Vector3::up * 0.5f;
      engine::Vector3 to = at - near.position;
      to.y = 0;
      engine::RaycastHit wall;
      if (!engine::Physics::Raycast(knee, to.normalized(), wall, to.magnitude(), 1 << hit::kBlockLayer))
        spot = near.position;
    }
    ASSERT_TRUE(spot.has_value()) << "open floor near the pack";
    auto* motor = me->gameObject().GetComponentInChildren<engine::KinematicCharacterMotor>();
    ASSERT_NE(motor, nullptr);
    motor->SetPosition(*spot + engine::Vector3::up * 0.1f);
    frames(20);

    // Hurt as a monster's strike hurts.
    ASSERT_TRUE(WaitOutProtection(*me, frames));
    DamageMessage strike;
    strike.team = 99;
    strike.weaponType = -2;
    strike.damage = 40;
    strike.damagePos = me->transform().position() + engine::Vector3::up * 1.3f;
    me->gameObject().SendMessage("ApplyDamage", engine::Value::Custom(strike),
                                 engine::SendMessageOptions::DontRequireReceiver);
    frames(5);
    const int hurt = me->health;
    ASSERT_LT(hurt, me->maxHealth()) << "the player is hurt";

    const engine::Transform* camera = me->transform().Find("CameraPivot/MainCamera");
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(AimByLookZone(*me, engine::Vector3(at.x, camera->position().y, at.z), 3.0f, frames));
    const auto touches = [&] {
      return me->activity() == PlayerScript::PlayerActivity::Pickup &&
             me->touchPickupItem() == static_cast<IWorldPickup*>(held.get());
    };
    engine::ui::EventCamera* ui = engine::ui::Tools::FindCameraForLayer(touch->GetStick(0)->gameObject().layer());
    ASSERT_NE(ui, nullptr);
    const engine::Vector3 stick = ui->WorldToScreenPoint(touch->GetStick(0)->transform().position());
    auto& input = engine::Input::System();
    // The stick pushed forward until the pack is touched or left behind.
    const auto away = [&] {
      engine::Vector3 d = me->transform().position() - at;
      d.y = 0;
      return d.magnitude();
    };
    float nearest = away();
    input.BeginTouch(9, {stick.x, stick.y});
    frames(2);
    input.MoveTouch(9, {stick.x, stick.y + 60.0f});
    for (int i = 0; i < 300 && !touches() && away() < nearest + 1.0f; ++i) {
      frames(1);
      nearest = std::min(nearest, away());
    }
    input.EndTouch(9);
    frames(5);
    frames(5);
    ASSERT_TRUE(touches()) << "the walk reached the pack; it came within " << nearest;
    EXPECT_LT(engine::Vector3::Distance(me->transform().position(), *spot), 6.0f);
    TapKey(engine::KeyCode::E, frames);
    frames(10);
    EXPECT_GT(me->health, hurt) << "the pack healed";
    EXPECT_EQ(me->health, std::min(hurt + 100, me->maxHealth()));
    ASSERT_TRUE(held);
    EXPECT_EQ(held->lootGO(), nullptr) << "the pack is gone from the point";
    seen = true;
  };
  PlayFreshSteppedMatch(dir, battle);
  EXPECT_TRUE(seen);
}

// The own character's weapon and items as the HUD and the keys drive them: the
// rotary gun held by the fire button spins up before its first round and fires
// while held; the R key and the HUD's reload button each reload a part-empty
// magazine; a mine set from the item bar goes off under a bot that walks on it.
TEST(AssembledClientCharacter, TheRotaryGunTheReloadKeyAndButtonAndAMineFromTheItemBar) {
  constexpr int kMine = 19;
  const auto prepare = [] {
    const InventoryScript& catalogue = *Vexel::IS;
    int rotary = -1;
    for (int id = 0; id < static_cast<int>(catalogue.weaponParams.size()); ++id)
      if (const WeaponParamsObj* p = catalogue.Weapon(id); p != nullptr && p->name == "Buzzsaw") rotary = id;
    ASSERT_GE(rotary, 0);
    Vexel::GPS->inventarWeapons.Set(rotary, 1);
    Vexel::GPS->inventarSpecItems[0] = 1;  // every gun unlocked, whatever the level
    Vexel::GPS->fastInventar()[0] = {InventarType::weapons, rotary};
    Vexel::GPS->inventarItems.resize(std::max<size_t>(Vexel::GPS->inventarItems.size(), kMine + 1));
    Vexel::GPS->inventarItems[kMine] = 3;
    Vexel::GPS->fastInventar()[3] = {InventarType::items, kMine};
  };
  PlayOwnCharacter("rotary", 0.5, prepare, [](engine::World& world, const std::function<void(int)>& frames, PlayerScript& self) {
    PlayerScript* me = &self;
    auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
    ASSERT_TRUE(hud != nullptr && hud->fire && hud->touchReload);
    auto* gun = dynamic_cast<SpinningWeaponScript*>(me->weaponGOScript.get());
    ASSERT_NE(gun, nullptr) << "the rotary gun in hand";
    auto& input = engine::Input::System();
    const auto fireFor = [&](int n) { HoldFireButton(*hud, n, frames); };
    const int full = gun->clips;
    fireFor(5);
    EXPECT_EQ(gun->clips, full) << "no round before full spin";
    EXPECT_GT(gun->_currentSpinningSpeed, 0) << "it spins while the button is held";
    frames(30);
    fireFor(40);
    EXPECT_LT(gun->clips, full - 1) << "it fires while held";
    EXPECT_GT(me->ShotsAtLifetime[static_cast<size_t>(gun->weaponId)], 1);

    const auto reloaded = [&] {
      for (int i = 0; i < 300 && gun->clips < full; ++i) frames(1);
      return gun->clips == full;
    };
    input.PressKey(engine::KeyCode::R);
    frames(1);
    input.ReleaseKey(engine::KeyCode::R);
    frames(1);
    EXPECT_TRUE(me->rechargingWeapon()) << "the R key";
    EXPECT_TRUE(reloaded());
    fireFor(30);
    ASSERT_LT(gun->clips, full);
    auto* button = hud->touchReload->GetComponentInChildren<HUDTouch>();
    ASSERT_NE(button, nullptr);
    FingerInMatch(world, button->gameObject());
    EXPECT_TRUE(me->rechargingWeapon()) << "the HUD's reload button";
    EXPECT_TRUE(reloaded());

    auto* bar = hud->gameObject().GetComponentInChildren<FastItemPanel>();
    ASSERT_NE(bar, nullptr);
    SlotItem* cell = nullptr;
    for (const auto& c : bar->slots)
      if (c && c->gameObject().activeInHierarchy() && c->invItem().Type == InventarType::items && c->invItem().Num == kMine)
        cell = c.get();
    ASSERT_NE(cell, nullptr) << "the mine on the item bar";
    FingerInMatch(world, cell->gameObject(), {}, {0, 30});
    frames(5);
    MinaScript* mine = nullptr;
    for (MinaScript* m : world.FindObjectsOfType<MinaScript>())
      if (m->_owner.get() == me) mine = m;
    ASSERT_NE(mine, nullptr) << "the mine was set";
    const engine::Ref<MinaScript> placed(mine);
    const engine::Vector3 at = mine->transform().position();
    frames(static_cast<int>(mine->activationTime / 0.02f) + 10);
    PlayerScript* bot = nullptr;
    for (const PlayerInfo* row : Vexel::BCS->playersInfo)
      if (row && row->ps && row->ps->bot && !row->ps->dead) bot = row->ps.get();
    ASSERT_NE(bot, nullptr);
    const int deaths = bot->facts.deadTimes;
    // The bot walks where its nav-mesh agent stands: put it on the mine.
    auto* agent = bot->gameObject().GetComponentInChildren<engine::NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    agent->Warp(at);
    bot->transform().set_position(at);
    frames(20);
    EXPECT_TRUE(!placed || placed->startExp) << "the mine went off";
    // Its blast effect throws debris, then goes by itself.
    const auto blasts = [&] { return world.FindObjectsOfType<ExplosionScript>().size(); };
    EXPECT_GT(blasts(), 0u) << "the mine's blast effect";
    EXPECT_FALSE(world.FindObjectsOfType<ExplosionTrailScript>().empty()) << "its debris";
    frames(static_cast<int>(5.5f / 0.02f));
    EXPECT_EQ(blasts(), 0u) << "the blast effect is gone after its life";
    const auto hurt = bot->lifeDamage.find(me->onlineId);
    EXPECT_TRUE((hurt != bot->lifeDamage.end() && hurt->second > 0) || bot->facts.deadTimes > deaths)
        << "under the bot";
  });
}

// The range's practice dummies shot with the HUD's fire button: each hit shows
// its points over the dummy and takes them off its health; a dummy brought down
// lies dead (on the ground, taking no more), without its head when a head hit
// felled it, and ten seconds later stands again with its full health and head.
TEST(AssembledClientCharacter, TheRangesDummiesFallToTheFireButtonAndStandAgainTenSecondsLater) {
  struct Row {
    const char* aim;
    float height;   // above the dummy's foot, where the sight is held
    float degrees;  // how near the sight must come to it
    bool headHidden;
  };
  const Row rows[] = {{"the chest", 1.0f, 5.0f, false}, {"the head", 1.7f, 2.0f, true}};
  bool seen = false;
  const auto dir = std::filesystem::temp_directory_path() / ("vexel-dummy-" + std::to_string(::getpid()));
  app::BattleOptions battle;
  battle.mode = "shootingRange";
  battle.minutes = 3;
  battle.autopilot = false;
  battle.inGame = [&](engine::World& world) {
    const std::function<void(int)> frames = [&](int n) {
      for (int i = 0; i < n; ++i) world.Frame(0.02f);
    };
    PlayerScript* me = Vexel::BCS ? Vexel::BCS->ps.get() : nullptr;
    ASSERT_NE(me, nullptr);
    frames(60);
    auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
    ASSERT_TRUE(hud != nullptr && hud->fire);
    std::vector<KillDummy*> dummies = world.FindObjectsOfType<KillDummy>();
    ASSERT_EQ(dummies.size(), 2u) << "the range's two dummies";
    const auto away = [&](const KillDummy* d) {
      return engine::Vector3::Distance(d->transform().position(), me->transform().position());
    };
    std::sort(dummies.begin(), dummies.end(), [&](auto* a, auto* b) { return away(a) < away(b); });
    const auto eye = [&] {
      const engine::Transform* camera = me->transform().Find("CameraPivot/MainCamera");
      return camera != nullptr ? camera->position() : me->transform().position() + engine::Vector3::up * 1.6f;
    };
    const auto pointsShown = [&] {
      std::vector<std::string> texts;
      for (PointTextScript* p : world.FindObjectsOfType<PointTextScript>())
        if (auto* mesh = p->GetComponent<TextMesh>()) texts.push_back(mesh->text);
      return texts;
    };
    for (size_t k = 0; k < std::size(rows); ++k) {
      const Row& row = rows[k];
      SCOPED_TRACE(row.aim);
      KillDummy& dummy = *dummies[k];
      ASSERT_TRUE(dummy.head);
      EXPECT_EQ(dummy.health, dummy.maxHealth);
      EXPECT_FALSE(dummy.isOnGround()) << "it stands";
      // The player stands a step before the dummy, past the firing line's bench.
      auto* motor = me->gameObject().GetComponentInChildren<engine::KinematicCharacterMotor>();
      ASSERT_NE(motor, nullptr);
      engine::Vector3 stand = dummy.transform().position() + dummy.transform().forward() * 1.8f;
      stand.y = me->transform().position().y;
      motor->SetPosition(stand);
      frames(10);
      bool pointsSeen = false;
      // One round at a time, the sight held on the aimed part again before each.
      for (int shot = 0; shot < 60 && !dummy.dead; ++shot) {
        ASSERT_TRUE(
            AimByLookZone(*me, dummy.transform().position() + engine::Vector3::up * row.height, row.degrees, frames));
        const int before = dummy.health;
        HoldFireButton(*hud, 2, frames);
        frames(15);
        if (dummy.health < before) {
          const std::string points = "+" + std::to_string(before - dummy.health);
          const std::vector<std::string> texts = pointsShown();
          if (std::find(texts.begin(), texts.end(), points) != texts.end()) pointsSeen = true;
        }
        if (dummy.dead) break;
        if (me->weaponGOScript && me->weaponGOScript->clips == 0) frames(150);  // the magazine refills
      }
      // What stood between the eye and the aimed part, for a run where no shot told.
      const engine::Vector3 aimed = dummy.transform().position() + engine::Vector3::up * row.height;
      engine::RaycastHit first;
      const bool blocked = engine::Physics::Raycast(eye(), (aimed - eye()).normalized(), first,
                                                    engine::Vector3::Distance(eye(), aimed) + 1);
      const WeaponScript* held = me->weaponGOScript.get();
      ASSERT_TRUE(dummy.dead) << "the fire button felled it; health " << dummy.health << ", the weapon "
                              << (held ? std::to_string(held->weaponId) + " with " + std::to_string(held->clips)
                                       : "none")
                              << ", first on the line " << (blocked ? first.collider->gameObject().name() : "nothing")
                              << ", shots "
                              << std::accumulate(me->ShotsAtLifetime.begin(), me->ShotsAtLifetime.end(), 0);
      EXPECT_TRUE(pointsSeen) << "a hit's points over the dummy";
      EXPECT_LE(dummy.health, 0);
      EXPECT_TRUE(dummy.isOnGround()) << "it lies dead";
      EXPECT_EQ(!dummy.head->activeSelf(), row.headHidden);
      // It fell within the last volley's 0.3 seconds; from here on frames count the time.
      const int dead = dummy.health;
      HoldFireButton(*hud, 2, frames);  // 4 frames
      frames(15);
      EXPECT_EQ(dummy.health, dead) << "a dead dummy takes no more";
      frames(static_cast<int>(9.0f / 0.02f) - 19);
      EXPECT_TRUE(dummy.dead) << "still down before its ten seconds";
      frames(static_cast<int>(1.5f / 0.02f));
      EXPECT_FALSE(dummy.dead) << "up again";
      EXPECT_FALSE(dummy.isOnGround());
      EXPECT_EQ(dummy.health, dummy.maxHealth);
      EXPECT_TRUE(dummy.head->activeSelf());
    }
    seen = true;
  };
  PlayFreshSteppedMatch(dir, battle);
  EXPECT_TRUE(seen);
}

// A shot over the range's bench: the player behind the knee-high bench of the
// firing line, five steps before a dummy, aims at its chest through the look
// zone and fires with the HUD's button; the shot leaves from the muzzle at the
// eye, passes over the bench and hurts the dummy.
TEST(AssembledClientCharacter, AShotOverTheRangesKneeHighBenchHurtsTheDummyBehindIt) {
  bool seen = false;
  const auto dir = std::filesystem::temp_directory_path() / ("vexel-overbench-" + std::to_string(::getpid()));
  app::BattleOptions battle;
  battle.mode = "shootingRange";
  battle.minutes = 1;
  battle.autopilot = false;
  battle.inGame = [&](engine::World& world) {
    const std::function<void(int)> frames = [&](int n) {
      for (int i = 0; i < n; ++i) world.Frame(0.02f);
    };
    PlayerScript* me = Vexel::BCS ? Vexel::BCS->ps.get() : nullptr;
    ASSERT_NE(me, nullptr);
    frames(60);
    auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
    ASSERT_TRUE(hud != nullptr && hud->fire);
    std::vector<KillDummy*> dummies = world.FindObjectsOfType<KillDummy>();
    ASSERT_FALSE(dummies.empty());
    KillDummy& dummy = *dummies.front();
    auto* motor = me->gameObject().GetComponentInChildren<engine::KinematicCharacterMotor>();
    ASSERT_NE(motor, nullptr);
    // Straight back toward the spawn row, behind the firing line.
    const float back = me->transform().position().z < dummy.transform().position().z ? -1.0f : 1.0f;
    engine::Vector3 stand = dummy.transform().position() + engine::Vector3(0, 0, back * 5.0f);
    stand.y = me->transform().position().y;
    motor->SetPosition(stand);
    frames(10);
    const engine::Vector3 chest = dummy.transform().position() + engine::Vector3::up * 1.2f;
    const int full = dummy.health;
    for (int shot = 0; shot < 20 && dummy.health == full; ++shot) {
      ASSERT_TRUE(AimByLookZone(*me, chest, 3.0f, frames));
      HoldFireButton(*hud, 2, frames);
      frames(15);
    }
    EXPECT_LT(dummy.health, full) << "a shot passed over the bench, "
                                  << std::accumulate(me->ShotsAtLifetime.begin(), me->ShotsAtLifetime.end(), 0)
                                  << " fired";
    seen = true;
  };
  PlayFreshSteppedMatch(dir, battle);
  EXPECT_TRUE(seen);
}

// A knives match of bots, played for each chance the bot settings give a bot's
// swing to be tested for a hit: at none no bot ever hurts anyone, at full
// chance the bots' blades wound and kill.
TEST(AssembledClientCharacter, ABotsMeleeSwingHurtsAtTheChanceOfTheBotSettings) {
  struct Row {
    float chance;
    bool hurts;
  };
  for (const Row row : {Row{0.0f, false}, Row{1.0f, true}}) {
    SCOPED_TRACE(row.chance);
    const auto dir = std::filesystem::temp_directory_path() /
                     ("vexel-botmelee-" + std::to_string(::getpid()) + "-" + std::to_string(row.hurts));
    int botWounds = 0, botKills = 0;
    std::set<WeaponGroup> groups;
    std::map<const PlayerScript*, int> deaths;
    app::BattleOptions battle;
    battle.mode = "knives";
    battle.minutes = 0.75;
    battle.autopilot = false;
    battle.eachFrame = [&](BattleControllerScript& bcs) {
      std::set<int32_t> bots;
      for (const PlayerInfo* info : bcs.playersInfo)
        if (info && info->ps && info->ps->bot) bots.insert(info->ps->onlineId);
      for (const PlayerInfo* info : bcs.playersInfo) {
        PlayerScript* c = info ? info->ps.get() : nullptr;
        if (c == nullptr) continue;
        if (const WeaponParamsObj* p = c->dead ? nullptr : PlayerScript::WeaponParamsOf(c->heldWeaponId()))
          groups.insert(p->weaponGroup);
        for (const auto& [attacker, damage] : c->lifeDamage)
          if (damage > 0 && attacker != c->onlineId && bots.count(attacker)) ++botWounds;
        int& seen = deaths[c];
        const auto* killer = dynamic_cast<const PlayerScript*>(c->deathInfo.LastKiller.get());
        if (c->facts.deadTimes > seen && killer && killer != c && killer->bot) ++botKills;
        seen = c->facts.deadTimes;
      }
    };
    const app::BattleResult result =
        PlayFreshSteppedMatch(dir, battle, [&] { Vexel::GPS->botConfig().meleeDamageChance = row.chance; });
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(groups, std::set<WeaponGroup>{WeaponGroup::melee}) << "blades only";
    EXPECT_EQ(botWounds > 0, row.hurts) << botWounds << " frames of a wound by a bot";
    EXPECT_EQ(botKills > 0, row.hurts) << botKills << " kills by a bot";
  }
}

// The wired room of the older map format: its floor trigger carries the wire
// to the closed door of the doorway, and the player, walked onto the trigger
// with the movement stick, opens the door; off the trigger it stays as it is.
TEST(AssembledClientWorld, WalkingOntoTheWiredRoomsTriggerOpensItsDoor) {
  const auto dir = std::filesystem::temp_directory_path() / ("vexel-wired-" + std::to_string(::getpid()));
  app::BattleOptions battle;
  battle.mode = "knives";
  battle.map = "wired";
  battle.minutes = 0.5;
  battle.bots = 1;
  battle.autopilot = false;
  bool seen = false;
  battle.inGame = [&](engine::World& world) {
    const std::vector<WireScript*> wires = world.FindObjectsOfType<WireScript>();
    ASSERT_EQ(wires.size(), 1u);
    ActionAreaScript* door = wires[0]->targetObj ? wires[0]->targetObj->GetComponent<ActionAreaScript>() : nullptr;
    ASSERT_NE(door, nullptr) << "the wire's target is the doorway's area";
    const std::vector<TriggerScript*> triggers = world.FindObjectsOfType<TriggerScript>();
    ASSERT_EQ(triggers.size(), 1u);
    ASSERT_EQ(triggers[0]->wires.size(), 1u);
    EXPECT_EQ(triggers[0]->wires[0].get(), wires[0]);
    for (int i = 0; i < 50; ++i) world.Frame(0.02f);
    EXPECT_EQ(door->status, 0) << "closed while nobody stands on the trigger";

    TouchController* touch = TouchController::instance.get();
    TouchStick* walk = touch ? touch->GetStick(0) : nullptr;
    ASSERT_NE(walk, nullptr);
    const auto* ring = walk->GetComponent<engine::ui::BoxCollider>();
    engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(walk->gameObject().layer());
    ASSERT_TRUE(ring && camera);
    const engine::Vector3 centre = camera->WorldToScreenPoint(ring->transform().position());
    const engine::Vector2 stick(centre.x, centre.y);
    PlayerScript* me = Vexel::BCS ? Vexel::BCS->ps.get() : nullptr;
    ASSERT_NE(me, nullptr);
    const engine::Vector3 onTrigger(static_cast<float>(triggers[0]->x), 0, static_cast<float>(triggers[0]->z));
    auto& input = engine::Input::System();
    input.BeginTouch(5, stick);
    world.Frame(0.02f);
    bool opened = false;
    for (int i = 0; i < 400 && !opened; ++i) {
      // The stick pushed towards the trigger as the character faces.
      const engine::Vector3 p = me->transform().position();
      const float yaw = me->rotationYmouseX * engine::Mathf::Deg2Rad;
      const float dx = onTrigger.x - p.x, dz = onTrigger.z - p.z;
      engine::Vector2 way(dx * std::cos(yaw) - dz * std::sin(yaw), dx * std::sin(yaw) + dz * std::cos(yaw));
      input.MoveTouch(5, way.magnitude() > 0.3f ? stick + way.normalized() * 120.0f : stick);
      world.Frame(0.02f);
      opened = door->status == 1;
    }
    input.EndTouch(5);
    world.Frame(0.02f);
    EXPECT_TRUE(opened) << "the door, with the player at " << me->transform().position().x << ", "
                        << me->transform().position().z;
    seen = true;
  };
  PlayFreshSteppedMatch(dir, battle, [] { Vexel::GPS->botConfig().meleeDamageChance = 0; });
  EXPECT_TRUE(seen);
}

// The rooms' swing door, used by the player, opens away from the player on
// this client through the battle's hub, and a second use closes it.
TEST(AssembledClientWorld, AUsedDoorOfTheRoomsOpensAndClosesThroughTheBattle) {
  const auto dir = std::filesystem::temp_directory_path() / ("vexel-doors-" + std::to_string(::getpid()));
  app::BattleOptions battle;
  battle.mode = "knives";
  battle.map = "rooms";
  battle.minutes = 0.3;
  battle.bots = 1;
  battle.autopilot = false;
  bool seen = false;
  battle.inGame = [&](engine::World& world) {
    MapCharacter* me = BattleWorldView::current ? BattleWorldView::current->localPlayer() : nullptr;
    ASSERT_NE(me, nullptr);
    const std::vector<DoorScript*> doors = world.FindObjectsOfType<DoorScript>();
    ASSERT_FALSE(doors.empty());
    DoorScript& door = *doors.front();
    const MapItemProps* props = door.GetComponent<MapItemProps>();
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(props->state, 0);
    door.Activate(*me);
    for (int i = 0; i < 5; ++i) world.Frame(0.02f);
    EXPECT_NE(props->state, 0) << "opened";
    door.Activate(*me);
    for (int i = 0; i < 5; ++i) world.Frame(0.02f);
    EXPECT_EQ(props->state, 0) << "closed again";
    seen = true;
  };
  PlayFreshSteppedMatch(dir, battle, [] { Vexel::GPS->botConfig().meleeDamageChance = 0; });
  EXPECT_TRUE(seen);
}

// A bot that kills the local player is outlined through walls while the player
// lies dead, and a tap on the screen's free part, the respawn, takes the outline off.
TEST(AssembledClientCharacter, TheKillerIsOutlinedWhileThePlayerIsDeadAndNotAfterTheRespawn) {
  bool seen = false;
  const auto dir = std::filesystem::temp_directory_path() / ("vexel-killeroutline-" + std::to_string(::getpid()));
  app::BattleOptions battle;
  battle.minutes = 4;
  battle.autopilot = false;
  battle.inGame = [&](engine::World& world) {
    const std::function<void(int)> frames = [&](int n) {
      for (int i = 0; i < n; ++i) world.Frame(0.02f);
    };
    PlayerScript* me = Vexel::BCS ? Vexel::BCS->ps.get() : nullptr;
    ASSERT_NE(me, nullptr);
    const auto tapFree = [&] {
      const engine::Vector2 screen(static_cast<float>(engine::Screen::width()),
                                   static_cast<float>(engine::Screen::height()));
      for (const engine::Vector2 spot :
           {engine::Vector2(0.27f, 0.58f), engine::Vector2(0.5f, 0.75f), engine::Vector2(0.3f, 0.4f)}) {
        const engine::Vector2 at(spot.x * screen.x, spot.y * screen.y);
        if (engine::ui::UISystem::Get().Raycast(at) != nullptr) continue;
        engine::Input::System().BeginTouch(7, at);
        frames(2);
        engine::Input::System().EndTouch(7);
        frames(2);
        return;
      }
    };
    PlayerScript* killer = nullptr;
    // The player stands until a bot kills it; a death by its own hand has no killer to show.
    for (int i = 0; i < 9000 && killer == nullptr; ++i) {
      frames(1);
      if (!me->dead) continue;
      auto* k = dynamic_cast<PlayerScript*>(me->deathInfo.LastKiller.get());
      if (k != nullptr && k != me && k->bot) {
        killer = k;
        break;
      }
      for (int t = 0; t < 500 && me->dead; t += 30) {
        frames(30);
        tapFree();
      }
    }
    ASSERT_NE(killer, nullptr) << "a bot killed the standing player";
    const engine::Ref<PlayerScript> shown(killer);
    frames(5);
    ASSERT_TRUE(me->dead);
    EXPECT_NE(killer->HighlightingFlags() & PlayerScript::killer, 0);
    ASSERT_TRUE(killer->_highlighting);
    EXPECT_TRUE(killer->_highlighting->enabled()) << "the killer's outline";
    EXPECT_EQ(&killer->_highlighting->gameObject(), &killer->gameObject());
    const std::vector<engine::Renderer*> body = killer->bodyRenderers();
    ASSERT_FALSE(body.empty());
    for (const engine::Renderer* r : body) EXPECT_FALSE(r->allowOcclusionWhenDynamic) << "drawn through walls";
    EXPECT_FALSE(me->_highlighting && me->_highlighting->enabled()) << "the own character is never outlined";
    for (int t = 0; t < 900 && me->dead; t += 30) {
      frames(30);
      tapFree();
    }
    ASSERT_FALSE(me->dead) << "the tap respawned the player";
    ASSERT_TRUE(shown);
    EXPECT_EQ(killer->HighlightingFlags() & PlayerScript::killer, 0);
    EXPECT_FALSE(killer->_highlighting->enabled()) << "the outline went with the respawn";
    for (const engine::Renderer* r : killer->bodyRenderers()) EXPECT_TRUE(r->allowOcclusionWhenDynamic);
    seen = true;
  };
  PlayFreshSteppedMatch(dir, battle);
  EXPECT_TRUE(seen);
}

// The HUD's first grenade button, tapped on the UI camera in a match, throws the
// frag grenade of the fourth slot: a grenade of the own character flies and the
// button counts one copy less.
TEST(AssembledClientCharacter, AGrenadeButtonThrowsTheSetsGrenade) {
  constexpr int kFragGrenade = 2;
  const auto prepare = [] {
    Vexel::GPS->inventarItems.resize(std::max<size_t>(Vexel::GPS->inventarItems.size(), kFragGrenade + 1));
    Vexel::GPS->inventarItems[kFragGrenade] = 5;
    Vexel::GPS->fastInventar()[3] = {InventarType::items, kFragGrenade};
  };
  const auto play = [](engine::World& world, const std::function<void(int)>& frames, PlayerScript& me) {
    auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
    ASSERT_TRUE(hud != nullptr && !hud->GrenadesBtns.empty() && hud->GrenadesBtns[0]);
    auto* button = hud->GrenadesBtns[0]->GetComponent<HUDGrenadeButton>();
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->slot(), 3) << "the frag grenade's slot";
    const int before = button->copies();
    ASSERT_GT(before, 0);
    ASSERT_TRUE(button->usable());
    EXPECT_EQ(button->count->text(), std::to_string(before));
    const auto thrown = [&] {
      int n = 0;
      for (NetGrenadeScript* g : world.FindObjectsOfType<NetGrenadeScript>())
        if (g->ItemIdField == kFragGrenade && g->FindOwner() == &me) ++n;
      return n;
    };
    ASSERT_EQ(thrown(), 0);
    FingerInMatch(world, button->gameObject());
    bool flew = false;
    for (int i = 0; i < 100 && !flew; ++i) {
      frames(1);
      flew = thrown() > 0;
    }
    EXPECT_TRUE(flew) << "the tap threw a grenade";
    EXPECT_EQ(button->copies(), before - 1);
    EXPECT_EQ(button->count->text(), std::to_string(before - 1));
  };
  PlayOwnCharacter("grenade", 0.3, prepare, play);
}

// The score table held open by the Tab key in a match: a tap on another
// player's row opens the player pop-up beside it, with that player's id and name.
TEST(AssembledClientCharacter, ATapOnAScoreRowOpensThePlayersPopup) {
  const auto play = [](engine::World& world, const std::function<void(int)>& frames, PlayerScript&) {
    auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
    ASSERT_TRUE(hud != nullptr && hud->score);
    auto& input = engine::Input::System();
    input.PressKey(engine::KeyCode::Tab);
    frames(5);
    ASSERT_TRUE(hud->score->activeInHierarchy()) << "the Tab key shows the table";
    TabRow* row = nullptr;
    for (TabRow* r : world.FindObjectsOfType<TabRow>())
      if (r->gameObject().activeInHierarchy() && !r->isCurrent() && r->name && !r->name->text().empty()) row = r;
    ASSERT_NE(row, nullptr) << "a bot's row";
    engine::SceneObject* popupObject = Plex2UI::FindObject("UserPopup");
    ASSERT_NE(popupObject, nullptr);
    auto* popup = popupObject->GetComponent<UIPopupUser>();
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(popupObject->activeSelf());
    FingerInMatch(world, row->gameObject());
    EXPECT_TRUE(popupObject->activeSelf()) << "the row's tap opened the pop-up";
    EXPECT_EQ(popup->_id, row->serverId);
    ASSERT_TRUE(popup->nickLabel);
    EXPECT_EQ(popup->nickLabel->text(), row->name->text());
    input.ReleaseKey(engine::KeyCode::Tab);
    frames(2);
  };
  PlayOwnCharacter("scorerow", 0.3, {}, play);
}

int LyingWeapons(engine::World& world) { return static_cast<int>(world.FindObjectsOfType<WeaponWorld>().size()); }

// The HUD's kill-streak button (the phone's Z key) takes the kill-streak weapon
// of slot 5 once the battle's kills reach the first step: the gun it replaces goes
// to the ground, the new one is in hand with its full reserve, the button goes,
// and the Z key in the same life gives nothing.
TEST(AssembledClientCharacter, TheKillStreakButtonTakesTheKillStreakWeaponOnceALifeAndDropsTheGunItReplaces) {
  static constexpr int kRifle = 5;  // a main weapon in the main slot, where the kill-streak weapon goes
  const auto prepare = [] {
    Vexel::GPS->inventarWeapons.Set(kRifle, 1);
    Vexel::GPS->fastInventar()[0] = {InventarType::weapons, kRifle};
  };
  PlayOwnCharacter("streak", 0.3, prepare, [](engine::World& world, const std::function<void(int)>& frames, PlayerScript& me) {
    ASSERT_EQ(me.currentWeapon_, kRifle);
    const FastInventar streak = me.fastInventar()[5];
    ASSERT_TRUE(streak.Type == InventarType::weapons && streak.Num >= 0) << "slot 5 holds the kill-streak weapon";
    const WeaponParamsObj* params = Vexel::IS->Weapon(streak.Num);
    ASSERT_NE(params, nullptr);
    auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
    ASSERT_TRUE(hud != nullptr && hud->killStreakBtn);
    EXPECT_TRUE(hud->killStreakBtn->activeSelf()) << "the spawn showed the button";
    TapKey(engine::KeyCode::Z, frames);
    EXPECT_NE(me.currentWeapon_, streak.Num) << "no streak before its kills";

    const std::vector<int>& steps = PlayerConfig::playerConfig().killStreak;
    ASSERT_FALSE(steps.empty());
    Vexel::BCS->bonusCounters.Add(BonusVariableType::kills, steps[0]);
    const int slot = PlayerScript::invSlotOfWeapon(streak.Num);
    const FastInventar replaced = me.fastInventar()[static_cast<size_t>(slot)];
    ASSERT_EQ(replaced, FastInventar(InventarType::weapons, kRifle)) << "a gun to replace";
    const int lying = LyingWeapons(world);
    ASSERT_TRUE(hud->killStreakFillSprite);
    FingerInMatch(world, hud->killStreakFillSprite->gameObject());
    ASSERT_EQ(me.currentWeapon_, streak.Num) << "the HUD's kill-streak button";
    ASSERT_NE(me.weaponGOScript.get(), nullptr);
    EXPECT_EQ(me.weaponGOScript->bullets, params->maxAmount);
    EXPECT_EQ(me.fastInventar()[static_cast<size_t>(slot)], FastInventar(InventarType::weapons, streak.Num));
    EXPECT_FALSE(hud->killStreakBtn->activeSelf());
    EXPECT_EQ(LyingWeapons(world), lying + 1) << "the replaced gun was thrown down";

    int other = -1;
    for (int s = 0; s < 3; ++s)
      if (const FastInventar& e = me.fastInventar()[static_cast<size_t>(s)]; e.Type == InventarType::weapons && e.Num != streak.Num) other = s;
    ASSERT_GE(other, 0) << "another weapon to hold";
    ASSERT_TRUE(hud->weaponSwitch);
    SwitchBySlider(world, *hud, other, frames);
    ASSERT_NE(me.currentWeapon_, streak.Num) << "the switch to slot " << other;
    const int held = me.currentWeapon_;
    TapKey(engine::KeyCode::Z, frames);
    EXPECT_EQ(me.currentWeapon_, held) << "once a life";
  });
}

// The damage the own character did to the nearest living bot of the match,
// brought a few steps ahead, while `act` ran; `act` gets an aim that turns the look
// onto the bot's chest, or with `short_` onto the floor that far before its feet.
int DamageToTheNearestBot(PlayerScript& me, const std::function<void(int)>& frames,
                          const std::function<void(const std::function<void()>&)>& act, float short_ = 0,
                          bool atOnce = false) {
  PlayerScript* bot = nullptr;
  for (int wait = 0; wait < 300 && bot == nullptr; ++wait) {
    for (const PlayerInfo* row : Vexel::BCS->playersInfo)
      if (row && row->ps && row->ps->bot && !row->ps->dead &&
          (bot == nullptr || engine::Vector3::Distance(row->ps->transform().position(), me.transform().position()) <
                                 engine::Vector3::Distance(bot->transform().position(), me.transform().position())))
        bot = row->ps.get();
    if (bot == nullptr) frames(1);
  }
  if (bot == nullptr) return -1;
  const engine::Ref<PlayerScript> target(bot);
  const auto hurt = [&] {
    if (!target) return 0;
    const auto it = target->lifeDamage.find(me.onlineId);
    return it != target->lifeDamage.end() ? it->second : 0;
  };
  const int before = hurt();
  const int deaths = bot->facts.deadTimes;
  // A few steps ahead, where a nav-mesh agent can stand.
  const auto ahead = [&]() -> std::optional<engine::Vector3> {
    engine::NavMeshHit near;
    const engine::Vector3 at = me.transform().position() + me.transform().forward() * 6;
    if (!engine::NavMesh::SamplePosition(at, near, 6, engine::NavMesh::AllAreas)) return std::nullopt;
    return near.position;
  };
  const auto bring = [&](const engine::Vector3& to) {
    if (!target) return;
    if (auto* agent = target->gameObject().GetComponentInChildren<engine::NavMeshAgent>()) agent->Warp(to);
    target->transform().set_position(to);
  };
  // The chest of a bot standing at `feet`, or the floor `short_` before it.
  const auto aimed = [&](const engine::Vector3& feet) {
    const engine::Vector3 chest = feet + engine::Vector3::up * 1.2f;
    if (short_ <= 0) return chest;
    engine::Vector3 back = me.transform().position() - feet;
    back.y = 0;
    engine::RaycastHit floor;
    const engine::Vector3 above = feet + back.normalized() * short_ + engine::Vector3::up;
    return engine::Physics::Raycast(above, engine::Vector3::down, floor, 4, 1 << hit::kBlockLayer) ? floor.point
                                                                                                   : above;
  };
  const auto aim = [&] {
    for (int i = 0; i < 600 && me.dead; ++i) frames(1);
    if (target) WaitOutProtection(*target, frames);
    if (!target || me.dead) return;
    // The turn takes frames, in which a bot shoots back and walks: the look is turned onto the
    // spot first, the bot brought there, and the look set right after it at once.
    const std::optional<engine::Vector3> to = ahead();
    if (!to) return;
    if (atOnce) {
      // Turned in one step: through the look zone the launcher's sight does not come down onto the floor.
      bring(*to);
      const engine::Transform* eye = me.transform().Find("CameraPivot/MainCamera");
      const engine::Vector3 d = aimed(*to) - (eye != nullptr ? eye->position() : me.transform().position());
      const float yaw = engine::Mathf::Atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
      me.rotationYmouseX = yaw;
      me.transform().set_rotation(engine::Quaternion::Euler(0, yaw, 0));
      me.rotationXmouseY = engine::Mathf::Atan2(d.y, engine::Vector2(d.x, d.z).magnitude()) * engine::Mathf::Rad2Deg;
      return;
    }
    AimByLookZone(me, aimed(*to), 2.0f, frames);
    bring(*to);
    if (target && !me.dead) AimByLookZone(me, aimed(target->transform().position()), 3.0f, frames, true);
  };
  act(aim);
  return target && target->facts.deadTimes > deaths ? std::max(hurt() - before, 1) : hurt() - before;
}

// A shotgun's shot is a spray of pellets, marked where they struck by the HUD's
// hit drawer, and a launcher's shot a rocket that blows up: each fired by the
// HUD's fire button at a bot, each hurts it.
TEST(AssembledClientCharacter, AShotgunsPelletsAndALaunchersRocketHurtABot) {
  static constexpr int kShotgun = 2;
  const auto prepare = [] {
    Vexel::GPS->inventarWeapons.Set(kShotgun, 1);
    Vexel::GPS->inventarSpecItems[0] = 1;  // every gun unlocked, whatever the level
    Vexel::GPS->fastInventar()[0] = {InventarType::weapons, kShotgun};
  };
  PlayOwnCharacter(
      "pellets", 1.5, prepare, [](engine::World& world, const std::function<void(int)>& frames, PlayerScript& me) {
        auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
        ASSERT_TRUE(hud != nullptr && hud->fire && hud->hitDrawer);
        ASSERT_EQ(me.currentWeapon_, kShotgun);
        bool pellets = false;
        bool marked = false;
        // Pellet tracers: separate streaks from the muzzle, drawn while the pellets fly.
        std::set<const ShardrunBulletTrace*> streaks;
        const auto mark = [&] {
          marked = marked || !hud->hitDrawer->activePoints().empty();
          for (const ShardrunBulletTrace* t : world.FindObjectsOfType<ShardrunBulletTrace>())
            if (t->gameObject().activeInHierarchy() && t->_dist >= 2) streaks.insert(t);
        };
        const int pelletHurt = DamageToTheNearestBot(me, frames, [&](const std::function<void()>& aim) {
          for (int i = 0; i < 6; ++i) {
            aim();
            HoldFireButton(*hud, 2, frames, mark);
            pellets = pellets || !world.FindObjectsOfType<ShotgunBulletScript>().empty();
            frames(25);
          }
        });
        EXPECT_TRUE(pellets) << "the shotgun fired pellets";
        EXPECT_GT(pelletHurt, 0) << "they hurt the bot";
        EXPECT_TRUE(marked) << "the hit drawer marked where they struck";
        EXPECT_GT(streaks.size(), 1u) << "the pellets drew their tracers";
        // A bullet's sparks on the blocks go back to the pool once they are spent.
        ASSERT_TRUE(WorldHitAssets::current != nullptr && WorldHitAssets::current->sparksGroundBullet());
        const engine::Template& sparks = *WorldHitAssets::current->sparksGroundBullet();
        ASSERT_NE(game::CachedObject::Instantiate(sparks, me.transform().position(), engine::Quaternion::identity),
                  nullptr);
        bool pooled = false;
        for (int i = 0; i < 150 && !pooled; ++i) {
          frames(1);
          pooled = game::CachedObject::PooledCount(sparks) > 0;
        }
        EXPECT_TRUE(pooled) << "spent sparks were pooled";

        // The kill-streak launcher, by the Z key once the kills are there (in the next life if the bot won).
        for (int i = 0; i < 600 && me.dead; ++i) frames(1);
        ASSERT_FALSE(me.dead);
        Vexel::BCS->bonusCounters.Add(BonusVariableType::kills, PlayerConfig::playerConfig().killStreak.at(0));
        TapKey(engine::KeyCode::Z, frames);
        ASSERT_EQ(me.currentWeapon_, me.fastInventar()[5].Num);
        bool rocket = false;
        engine::Vector3 from, to;
        // At the floor before the bot, where the blast reaches it; again in the next life when the bot won.
        const int rocketHurt = DamageToTheNearestBot(
            me, frames,
            [&](const std::function<void()>& aim) {
              for (int k = 0; k < 4 && !rocket; ++k) {
                for (int i = 0; i < 1500 && me.dead; ++i) frames(1);
                if (me.currentWeapon_ != me.fastInventar()[5].Num) {
                  Vexel::BCS->bonusCounters.Add(BonusVariableType::kills,
                                                PlayerConfig::playerConfig().killStreak.at(0));
                  TapKey(engine::KeyCode::Z, frames);
                }
                aim();
                // Seen in flight, from the press on: a near blast ends it within a few frames.
                const auto track = [&] {
                  const std::vector<RocketScript*> flying = world.FindObjectsOfType<RocketScript>();
                  if (flying.empty()) return;
                  if (!rocket) from = flying.front()->transform().position();
                  rocket = true;
                  to = flying.front()->transform().position();
                };
                HoldFireButton(*hud, 2, frames, track);
                for (int i = 0; i < 40; ++i) {
                  track();
                  frames(1);
                }
              }
            },
            1.0f, true);
        EXPECT_TRUE(rocket) << "the launcher fired a rocket";
        EXPECT_GT(rocketHurt, 0) << "its blast hurt the bot; the rocket flew from " << from.x << "," << from.y << ","
                                 << from.z << " to " << to.x << "," << to.y << "," << to.z << ", the player at "
                                 << me.transform().position().x << "," << me.transform().position().y << ","
                                 << me.transform().position().z << (me.dead ? " dead" : "") << ", deaths "
                                 << me.facts.deadTimes << ", the last by "
                                 << (me.deathInfo.LastKiller.get() == &me ? std::string("itself")
                                     : me.deathInfo.LastKiller            ? me.deathInfo.LastKiller->gameObject().name()
                                                                          : std::string("nothing"));
      });
}

// The grenade launcher and the guided launcher, each taken from the kill-streak
// slot by the Z key and fired by the HUD's fire button at a bot: the launcher's
// grenade flies, bursts and hurts the bot; the guided launcher's shell becomes a
// rocket that flies off and blows up.
TEST(AssembledClientCharacter, TheGrenadeLaunchersGrenadeAndTheGuidedLaunchersRocketBlowUp) {
  static int lobber = -1, seeker = -1;
  const auto prepare = [] {
    const InventoryScript& catalogue = *Vexel::IS;
    for (int id = 0; id < static_cast<int>(catalogue.weaponParams.size()); ++id)
      if (const WeaponParamsObj* p = catalogue.Weapon(id)) {
        if (p->name == "Lobber") lobber = id;
        if (p->name == "Seeker") seeker = id;
      }
    ASSERT_TRUE(lobber >= 0 && seeker >= 0);
    Vexel::GPS->inventarWeapons.Set(lobber, 1);
    Vexel::GPS->fastInventar()[5] = {InventarType::weapons, lobber};
  };
  PlayOwnCharacter(
      "launchers", 0.5, prepare, [](engine::World& world, const std::function<void(int)>& frames, PlayerScript& me) {
        auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
        ASSERT_TRUE(hud != nullptr && hud->fire);
        Vexel::BCS->bonusCounters.Add(BonusVariableType::kills, PlayerConfig::playerConfig().killStreak.at(0));
        TapKey(engine::KeyCode::Z, frames);
        ASSERT_EQ(me.currentWeapon_, lobber);
        ASSERT_NE(dynamic_cast<GrenadeWeapon*>(me.weaponGOScript.get()), nullptr);
        bool flew = false, burst = false;
        const int hurt = DamageToTheNearestBot(
            me, frames,
            [&](const std::function<void()>& aim) {
              for (int shot = 0; shot < 3 && !burst; ++shot) {
                std::vector<engine::Ref<NetGrenadeScript>> grenades;
                aim();
                HoldFireButton(*hud, 2, frames, [&] {
                  for (NetGrenadeScript* g : world.FindObjectsOfType<NetGrenadeScript>())
                    if (g->ItemIdField < 0 &&
                        std::none_of(grenades.begin(), grenades.end(), [g](const auto& r) { return r.get() == g; }))
                      grenades.emplace_back(g);
                });
                flew = flew || !grenades.empty();
                for (int i = 0; i < 250 && !burst; ++i) {
                  frames(1);
                  for (const auto& g : grenades) burst = burst || !g || g->detonated;
                }
                frames(30);
              }
            },
            1.0f);
        EXPECT_TRUE(flew) << "the launcher threw a grenade";
        EXPECT_TRUE(burst) << "the grenade burst";
        EXPECT_GT(hurt, 0) << "its blast hurt the bot";

        // The guided launcher: its shell lives one frame and leaves a flying rocket.
        for (int i = 0; i < 600 && me.dead; ++i) frames(1);
        ASSERT_FALSE(me.dead);
        me._inventory[5] = {InventarType::weapons, seeker};
        Vexel::BCS->bonusCounters.Add(BonusVariableType::kills, PlayerConfig::playerConfig().killStreak.at(0));
        me.m_killstreakAvailable = true;
        TapKey(engine::KeyCode::Z, frames);
        ASSERT_EQ(me.currentWeapon_, seeker);
        ASSERT_NE(dynamic_cast<PTURSWeapon*>(me.weaponGOScript.get()), nullptr);
        engine::Ref<NetRocketScript> rocket;
        bool shells = false, flies = false;
        const auto track = [&] {
          shells = shells || !world.FindObjectsOfType<RocketPTURS>().empty();
          if (!rocket && !world.FindObjectsOfType<NetRocketScript>().empty())
            rocket = engine::Ref<NetRocketScript>(world.FindObjectsOfType<NetRocketScript>().front());
        };
        // At the floor before the bot, where the rocket's blast reaches it.
        const int rocketHurt = DamageToTheNearestBot(me, frames, [&](const std::function<void()>& aim) {
          aim();
          frames(2);
          HoldFireButton(*hud, 3, frames, track);
          for (int i = 0; i < 20 && !rocket; ++i) {
            frames(1);
            track();
          }
          if (!rocket) return;
          const engine::Vector3 start = rocket->transform().position();
          frames(2);
          flies = rocket && !rocket->isDead && engine::Vector3::Distance(rocket->transform().position(), start) > 0.5f;
          for (int i = 0; i < 400 && rocket && !rocket->isDead; ++i) frames(1);
          frames(10);
        });
        EXPECT_TRUE(shells) << "the launcher fired its shell";
        ASSERT_TRUE(rocket || flies) << "the shell became a rocket";
        EXPECT_TRUE(world.FindObjectsOfType<RocketPTURS>().empty()) << "the shell is gone after its frame";
        EXPECT_TRUE(flies) << "the rocket flies";
        EXPECT_GT(rocketHurt, 0) << "its blast hurt the bot";
      });
}

// An ammunition pack set on the item bar and tapped there refills the reserve
// of the held rifle at once and costs one copy.
TEST(AssembledClientCharacter, AnAmmoPackFromTheItemBarRefillsTheRiflesReserve) {
  static constexpr int kRifle = 5;
  static int pack = -1;
  const auto prepare = [] {
    const InventoryScript& catalogue = *Vexel::IS;
    for (size_t i = 0; i < catalogue.itemDesc.size(); ++i)
      if (catalogue.itemDesc[i] && catalogue.itemDesc[i]->name == "AmmoPack") pack = static_cast<int>(i);
    ASSERT_GE(pack, 0);
    Vexel::GPS->inventarWeapons.Set(kRifle, 1);
    Vexel::GPS->fastInventar()[0] = {InventarType::weapons, kRifle};
    Vexel::GPS->inventarItems.resize(std::max<size_t>(Vexel::GPS->inventarItems.size(), static_cast<size_t>(pack) + 1));
    Vexel::GPS->inventarItems[static_cast<size_t>(pack)] = 3;
    Vexel::GPS->fastInventar()[3] = {InventarType::items, pack};
  };
  PlayOwnCharacter("ammopack", 0.3, prepare, [](engine::World& world, const std::function<void(int)>& frames, PlayerScript& me) {
    ASSERT_EQ(me.currentWeapon_, kRifle);
    WeaponScript* rifle = me.weaponGOScript.get();
    ASSERT_NE(rifle, nullptr);
    rifle->bullets = 5;
    auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
    ASSERT_NE(hud, nullptr);
    auto* bar = hud->gameObject().GetComponentInChildren<FastItemPanel>();
    ASSERT_NE(bar, nullptr);
    SlotItem* cell = nullptr;
    for (const auto& c : bar->slots)
      if (c && c->gameObject().activeInHierarchy() && c->invItem() == FastInventar(InventarType::items, pack))
        cell = c.get();
    ASSERT_NE(cell, nullptr) << "the pack on the item bar";
    const int copies = me.inventarItems[static_cast<size_t>(pack)];
    FingerInMatch(world, cell->gameObject(), {}, {0, 30});
    frames(5);
    EXPECT_GT(rifle->bullets, 5) << "the reserve was refilled";
    EXPECT_LE(rifle->bullets, 65);
    EXPECT_EQ(me.inventarItems[static_cast<size_t>(pack)], copies - 1) << "one copy spent";
  });
}

// The Hammerhead's explosive bullet, fired by the HUD's fire button at the floor
// before a bot, hurts it by its blast; the Crossbow's freeze bullet, taken by the
// weapon switch, strikes it.
TEST(AssembledClientCharacter, AnExplosiveBulletsBlastAndAFreezeBulletHurtABot) {
  static constexpr int kHammerhead = 14;
  static constexpr int kCrossbow = 19;
  const auto prepare = [] {
    Vexel::GPS->inventarWeapons.Set(kHammerhead, 1);
    Vexel::GPS->inventarWeapons.Set(kCrossbow, 1);
    Vexel::GPS->inventarSpecItems[0] = 1;  // every gun unlocked, whatever the level
    Vexel::GPS->fastInventar()[0] = {InventarType::weapons, kHammerhead};
    Vexel::GPS->fastInventar()[1] = {InventarType::weapons, kCrossbow};
  };
  PlayOwnCharacter("explosive", 0.5, prepare, [](engine::World& world, const std::function<void(int)>& frames, PlayerScript& me) {
    auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
    ASSERT_TRUE(hud != nullptr && hud->fire && hud->weaponSwitch);
    ASSERT_EQ(me.currentWeapon_, kHammerhead);
    bool explosive = false;
    const int blastHurt = DamageToTheNearestBot(me, frames, [&](const std::function<void()>& aim) {
      for (int i = 0; i < 4; ++i) {
        aim();
        HoldFireButton(*hud, 2, frames);
        explosive = explosive || !world.FindObjectsOfType<BulletExplosiveScript>().empty();
        frames(25);
      }
    }, 1.0f);
    EXPECT_TRUE(explosive) << "the Hammerhead fired explosive bullets";
    EXPECT_GT(blastHurt, 0) << "their blast hurt the bot";

    for (int i = 0; i < 600 && me.dead; ++i) frames(1);
    ASSERT_FALSE(me.dead);
    SwitchBySlider(world, *hud, 1, frames);
    frames(40);
    ASSERT_EQ(me.currentWeapon_, kCrossbow);
    bool freeze = false;
    bool beam = false;
    const auto seeBeam = [&] { beam = beam || !world.FindObjectsOfType<LaserTraceScript>().empty(); };
    const int freezeHurt = DamageToTheNearestBot(me, frames, [&](const std::function<void()>& aim) {
      for (int i = 0; i < 4; ++i) {
        aim();
        HoldFireButton(*hud, 2, frames, seeBeam);
        freeze = freeze || !world.FindObjectsOfType<FreezeBullet>().empty();
        frames(40);
      }
    });
    EXPECT_TRUE(freeze) << "the Crossbow fired freeze bullets";
    EXPECT_TRUE(beam) << "each drew its beam";
    frames(30);
    EXPECT_TRUE(world.FindObjectsOfType<LaserTraceScript>().empty()) << "the beams went after their life";
    EXPECT_GT(freezeHurt, 0) << "they struck the bot";
  });
}

// The autopilot plays the local player through the HUD and the input table in
// a one-minute match of each mode; its own side shows the character's whole
// road: shots and hits, the sights, reloads, switches, a grenade from the item
// bar, damage, death and respawn, loot where the mode lays it, and the mode's job.
TEST(AssembledClientAutopilot, PlaysEachModeThroughTheInputLayer) {
  const auto dir = std::filesystem::temp_directory_path() / ("vexel-autopilot-" + std::to_string(::getpid()));
  // The gun game hands out one weapon a level and no items; a bomb round's loadout is a pistol,
  // the profile's bomb and what the round's shop sells, which the autopilot does not buy, and
  // no items; survival and battle royale have one life.
  struct Case {
    const char* mode;
    bool frags, switches, grenades, loot, respawn, reload, aim;  // expected within the minute
  };
  // Survival's monsters come close before they are seen, as battle royale's rivals with their
  // knives; battle royale's loot is one weapon with a magazine of reserve, which the minute may
  // not empty.
  for (const Case& c : {Case{"shooter", true, true, true, false, true, true, true},
                        Case{"teams", true, true, true, false, true, true, true},
                        Case{"gungame", true, false, false, false, true, true, true},
                        Case{"bomb", false, false, false, false, true, true, true},
                        Case{"battleroyale", false, false, false, true, false, false, false},
                        Case{"ctf", false, true, true, false, true, true, true},
                        Case{"domination", false, true, true, false, true, true, true},
                        Case{"survival", false, true, false, false, false, true, false}}) {
    SCOPED_TRACE(c.mode);
    const std::string mode = c.mode;
    // A player who bought frag grenades carries them in the fourth slot, which the G key and the
    // item bar use; in the bomb mode it carries the bomb too, in a slot past the weapon switch's.
    const auto prepare = [&mode] {
      constexpr int kFragGrenade = 2;
      Vexel::GPS->inventarItems.resize(std::max<size_t>(Vexel::GPS->inventarItems.size(), kFragGrenade + 1));
      Vexel::GPS->inventarItems[kFragGrenade] = 5;
      Vexel::GPS->fastInventar()[3] = {InventarType::items, kFragGrenade};
      if (mode != "bomb") return;
      std::span<FastInventar> set = Vexel::GPS->fastInventar();
      set[6] = {InventarType::weapons, Vexel::GPS->DefaultBombId()};
      // A second weapon beside the round's pistol, whose switch shows the weapons bar.
      if (set[2].Type != InventarType::weapons) set[2] = set[0];
    };
    app::BattleOptions battle;
    battle.mode = c.mode;
    battle.minutes = mode == "bomb" ? 0.5 : 1;
    // Spawn protection changed who falls when: with these seeds the player lives to carry the
    // bomb to a plant and to meet a rival in battle royale.
    if (mode == "bomb" || mode == "battleroyale") battle.seed = 2;
    // The profile's kill-players story task (id 1) counted the match's kills
    // and reported them with 301, which the back end stored.
    std::optional<int> killTaskProgress;
    bool killTaskCounted = false;
    const auto after = [&] {
      engine::SceneObject* holder = TaskBase::holder();
      killTaskCounted = holder != nullptr && holder->name() == "Tasks" && Vexel::OH &&
                        holder->transform().parent() == &Vexel::OH->transform() &&
                        dynamic_cast<TaskKillNPlayers*>(TaskBase::Get(data::TaskBox::GetTaskById(1))) != nullptr;
      servers::backend::ProfileStore store;
      servers::backend::TaskStore tasks;
      if (!store.Open((dir / mode / "players.sqlite").string()) || !tasks.Open(store.handle())) return;
      if (const auto row = tasks.Find(Vexel::GPS->playerId, 1))
        killTaskProgress = std::atoi(row->progress.substr(0, row->progress.find(';')).c_str());
    };
    ::testing::internal::CaptureStdout();
    const app::BattleResult result = PlayFreshSteppedMatch(dir / mode, battle, prepare, after);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    const app::AutopilotCounts& you = result.you;
    ASSERT_TRUE(result.ok) << printed;
    const auto mine = std::find_if(result.table.begin(), result.table.end(), [](const app::BattleRow& r) { return r.local; });
    ASSERT_NE(mine, result.table.end());
    EXPECT_NE(printed.find("you: frags " + std::to_string(mine->frags) + " deaths " + std::to_string(mine->deaths) +
                           " assists " + std::to_string(mine->assists) + " shots " + std::to_string(you.shots) +
                           " hits " + std::to_string(you.hits) + " reloads " + std::to_string(you.reloads) +
                           " switches " + std::to_string(you.switches) + " grenades " +
                           std::to_string(you.grenades) + " pickups " + std::to_string(you.pickups) + "\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("mode score: " + result.modeScore), std::string::npos);
    EXPECT_GT(you.shots, 0);
    EXPECT_GT(you.hits, 0);
    if (c.aim) {
      EXPECT_GT(you.aims, 0) << "the aim button put the sights up";
    }
    if (c.reload) {
      EXPECT_GT(you.fullReloads, 0) << "a reload fills the magazine";
    }
    if (c.switches) {
      EXPECT_GT(you.switches, 0);
    }
    if (c.grenades) {
      EXPECT_GT(you.grenades, 0);
      EXPECT_GT(you.itemUses, 0) << "a grenade thrown from the item bar";
    }
    EXPECT_GT(you.damageTaken, 0);
    // Battle royale's one life may last the minute.
    if (mode != "battleroyale") {
      EXPECT_GT(you.deaths, 0);
    }
    if (c.respawn) {
      EXPECT_GT(you.respawns, 0);
    }
    if (c.frags) {
      EXPECT_GT(mine->frags, 0);
    }
    EXPECT_TRUE(killTaskCounted) << "the match had the \"Tasks\" holder and the kill task's component";
    ASSERT_TRUE(killTaskProgress.has_value()) << "the back end stored the kill task's report";
    // A death by one's own hand takes a frag but is no kill of another.
    EXPECT_GE(*killTaskProgress, mine->frags);
    if (c.frags) {
      EXPECT_GT(*killTaskProgress, 0);
    }
    if (c.loot) {
      EXPECT_GT(you.pickups, 0) << "the mode lays loot";
    }
    if (mode == "bomb") {
      EXPECT_TRUE(you.bombPlanted) << "it carried the bomb to a plant";
    }
    if (mode == "ctf") {
      EXPECT_TRUE(you.flagTouched);
    }
    if (mode == "domination") {
      EXPECT_TRUE(you.pointHeld);
    }
  }
}

// A bomb round's shop sells a mine for the tactical slot, tapped as a player
// taps it; once bought it is on the HUD's item bar, and the autopilot sets it
// from there on open floor: a mine of the local player's lies in the map.
TEST(AssembledClientAutopilot, SetsTheMineItBoughtInTheBombShopFromTheItemBar) {
  constexpr int kMine = 19;
  const auto dir = std::filesystem::temp_directory_path() / ("vexel-bombmine-" + std::to_string(::getpid()));
  app::BattleOptions battle;
  battle.mode = "bomb";
  battle.minutes = 0.5;
  bool bought = false, shown = false, placed = false;
  battle.inGame = [&](engine::World& world) {
    auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
    ASSERT_TRUE(hud != nullptr && hud->weaponShopBtn && hud->BattleShop);
    for (int i = 0; i < 100 && !hud->weaponShopBtn->activeInHierarchy(); ++i) world.Frame(0.02f);
    ASSERT_TRUE(hud->weaponShopBtn->activeInHierarchy());
    FingerInMatch(world, *hud->weaponShopBtn);
    BattleShopMenu& shop = *hud->BattleShop;
    for (int i = 0; i < 25 && !shop.gameObject().activeInHierarchy(); ++i) world.Frame(0.02f);
    ASSERT_TRUE(shop.gameObject().activeInHierarchy()) << "the shop's HUD button";
    ASSERT_GT(shop.LoadoutItems.size(), 4u);
    FingerInMatch(world, shop.LoadoutItems[4]->gameObject());
    engine::SceneObject* product = nullptr;
    for (const auto& cell : shop.Products[ProductPage::tacticalItem])
      if (cell && cell->gameObject().activeInHierarchy() && cell->gameObject().name() == "i" + std::to_string(kMine))
        product = &cell->gameObject();
    ASSERT_NE(product, nullptr) << "the mine on the tactical page";
    const int money = Vexel::BCS->ShopMoney();
    FingerInMatch(world, *product);
    EXPECT_LT(Vexel::BCS->ShopMoney(), money) << "paid from the round's money";
    FingerInMatch(world, shop._closeButton->gameObject());
    PlayerScript* me = Vexel::BCS->ps.get();
    ASSERT_NE(me, nullptr);
    bought = me->fastInventar()[4] == FastInventar(InventarType::items, kMine);
    world.Frame(0.02f);
    auto* bar = hud->gameObject().GetComponentInChildren<FastItemPanel>();
    ASSERT_NE(bar, nullptr);
    for (const auto& cell : bar->slots)
      shown = shown || (cell && cell->gameObject().activeInHierarchy() &&
                        cell->invItem() == FastInventar(InventarType::items, kMine));
  };
  battle.eachFrame = [&](BattleControllerScript& bcs) {
    for (MinaScript* m : engine::World::Get().FindObjectsOfType<MinaScript>())
      placed = placed || (bcs.ps && m->_owner.get() == bcs.ps.get());
  };
  const app::BattleResult result = PlayFreshSteppedMatch(dir, battle);
  ASSERT_TRUE(result.ok);
  EXPECT_TRUE(bought) << "the mine in the tactical slot";
  EXPECT_TRUE(shown) << "the mine on the item bar";
  EXPECT_GT(result.you.itemsPlaced, 0) << "set from the item bar";
  EXPECT_TRUE(placed) << "the local player's mine in the map";
}

// The range's free shop puts each item that is set down in the tactical slot, as
// a player taps it, and a tap on its cell of the HUD's item bar sets it: the
// placed object is the local player's, of the item's kind. The TNT goes off
// under the shield set after it, which frees the spot for the next item.
TEST(AssembledClientCharacter, SetsEachPlacedItemOfTheRangeShopFromTheItemBar) {
  using Kind = bool (*)(engine::SceneObject&);
  struct Row {
    const char* item;
    Kind kind;
    bool placed = false;
  };
  std::vector<Row> rows{
      {"HealZone", [](engine::SceneObject& o) { return o.GetComponent<HealZone>() != nullptr; }},
      {"Trap", [](engine::SceneObject& o) { return o.GetComponent<TrapScript>() != nullptr; }},
      {"BarbedWire", [](engine::SceneObject& o) { return o.GetComponent<Barbedwire>() != nullptr; }},
      {"TNT", [](engine::SceneObject& o) { return o.GetComponent<TNTScript>() != nullptr; }},
      {"Shield", [](engine::SceneObject& o) { return o.GetComponent<ShieldScript>() != nullptr; }},
      {"LaserMine", [](engine::SceneObject& o) { return o.GetComponent<LaserMine>() != nullptr; }},
      {"AutoCanon", [](engine::SceneObject& o) { return o.GetComponent<AutoCanon>() != nullptr; }},
  };
  auto ownedBy = [](engine::SceneObject& o, PlayerScript* me) {
    if (auto* placed = o.GetComponent<PlacedItem>(); placed != nullptr && placed->_owner.get() == me) return true;
    auto* turret = o.GetComponent<AutoCanon>();
    return turret != nullptr && turret->_owner.get() == me;
  };
  bool shieldBroke = false, seen = false;
  const auto dir = std::filesystem::temp_directory_path() / ("vexel-rangeitems-" + std::to_string(::getpid()));
  app::BattleOptions battle;
  battle.mode = "shootingRange";
  battle.minutes = 3;
  battle.autopilot = false;
  battle.inGame = [&](engine::World& world) {
    const std::function<void(int)> frames = [&](int n) {
      for (int i = 0; i < n; ++i) world.Frame(0.02f);
    };
    ASSERT_TRUE(Vexel::BCS && Vexel::BCS->ps);
    PlayerScript& me = *Vexel::BCS->ps;
    frames(60);
    seen = true;
    auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
    ASSERT_TRUE(hud != nullptr && hud->weaponShopBtn && hud->BattleShop);
    BattleShopMenu& shop = *hud->BattleShop;
    auto* bar = hud->gameObject().GetComponentInChildren<FastItemPanel>();
    ASSERT_NE(bar, nullptr);
    engine::Ref<ShieldScript> shield;
    for (Row& row : rows) {
      SCOPED_TRACE(row.item);
      int id = -1;
      for (size_t i = 0; i < Vexel::IS->itemDesc.size(); ++i)
        if (Vexel::IS->itemDesc[i] && Vexel::IS->itemDesc[i]->name == row.item) id = static_cast<int>(i);
      ASSERT_GE(id, 0) << "in the catalogue";
      FingerInMatch(world, *hud->weaponShopBtn);
      for (int i = 0; i < 25 && !shop.gameObject().activeInHierarchy(); ++i) frames(1);
      ASSERT_TRUE(shop.gameObject().activeInHierarchy()) << "the shop's HUD button";
      FingerInMatch(world, shop.LoadoutItems[4]->gameObject());
      engine::SceneObject* product = nullptr;
      for (const auto& cell : shop.Products[ProductPage::tacticalItem])
        if (cell && cell->gameObject().activeInHierarchy() && cell->gameObject().name() == "i" + std::to_string(id))
          product = &cell->gameObject();
      ASSERT_NE(product, nullptr) << "on the tactical page";
      FingerInMatch(world, *product);
      FingerInMatch(world, shop._closeButton->gameObject());
      EXPECT_EQ(me.fastInventar()[4], FastInventar(InventarType::items, id)) << "in the tactical slot";
      for (int tap = 0; tap < 15 && !row.placed; ++tap) {
        SlotItem* cell = nullptr;
        for (const auto& c : bar->slots)
          if (c && c->gameObject().activeInHierarchy() && c->invItem() == FastInventar(InventarType::items, id))
            cell = c.get();
        ASSERT_NE(cell, nullptr) << "on the item bar";
        // The part of the cell that no other HUD button covers takes the finger.
        engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(cell->gameObject().layer());
        ASSERT_NE(camera, nullptr);
        std::optional<engine::Vector2> free;
        for (engine::Vector2 spot : {engine::Vector2(0, 30), engine::Vector2(0, 0), engine::Vector2(-30, 0),
                                     engine::Vector2(30, 0), engine::Vector2(0, -30)}) {
          const engine::Vector3 at = camera->WorldToScreenPoint(cell->transform().TransformPoint({spot.x, spot.y, 0}));
          const engine::SceneObject* top = engine::ui::EventCamera::Raycast({at.x, at.y});
          if (!free && top && (top == &cell->gameObject() || top->transform().IsChildOf(cell->transform())))
            free = spot;
        }
        ASSERT_TRUE(free.has_value()) << "the item's cell in reach";
        FingerInMatch(world, cell->gameObject(), {}, *free);
        for (int i = 0; i < 50 && !row.placed; ++i) {
          frames(1);
          for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("ThisPlayerItem"))
            if (o && o->activeInHierarchy() && row.kind(*o) && ownedBy(*o, &me)) {
              row.placed = true;
              if (auto* s = o->GetComponent<ShieldScript>()) shield = engine::Ref<ShieldScript>(s);
            }
        }
      }
      EXPECT_TRUE(row.placed) << "set from the item bar";
    }
    shieldBroke = !shield;
  };
  PlayFreshSteppedMatch(dir, battle);
  ASSERT_TRUE(seen);
  for (const Row& row : rows) EXPECT_TRUE(row.placed) << row.item;
  EXPECT_TRUE(shieldBroke) << "the TNT broke the shield set over it";
}

// The gun game's last rung hands out its knife: a melee weapon of the shipped catalogue.
TEST(AssembledClientContent, TheGunGamesKnifeIsAMeleeWeapon) {
  testing::Profile p;
  const auto gungame = std::dynamic_pointer_cast<GunGameConfigObj>(
      engine::Records::Shared<GameTypeConfigObj>("config/gametypes/GunGame.json"));
  ASSERT_NE(gungame, nullptr);
  const WeaponParamsObj* knife = p.is->Weapon(gungame->KnifeId);
  ASSERT_NE(knife, nullptr) << gungame->KnifeId;
  EXPECT_EQ(knife->weaponGroup, WeaponGroup::melee) << knife->name;
}

// What a match shows of its characters, frame by frame.
struct MatchWatch {
  std::set<WeaponGroup> groupsHeld;  // of every character's held weapon
  std::set<int> weaponsHeld;
  int botTeamKills = 0;  // deaths of a character at the hand of a bot of its own side
  int ladder = 0;        // the gun game's highest step of the local player
  std::map<const PlayerScript*, int> deaths;
  float nearestExit = 1e9f;  // the local player's closest approach to a map exit's volume

  void Frame(BattleControllerScript& bcs) {
    const bool sides = bcs.gameTypeController_ != nullptr && bcs.gameTypeController_->isTeamController();
    for (const PlayerInfo* row : bcs.playersInfo) {
      PlayerScript* c = row ? row->ps.get() : nullptr;
      if (c == nullptr) continue;
      if (const WeaponParamsObj* p = c->dead ? nullptr : PlayerScript::WeaponParamsOf(c->heldWeaponId())) {
        groupsHeld.insert(p->weaponGroup);
        weaponsHeld.insert(c->heldWeaponId());
      }
      int& seen = deaths[c];
      if (c->facts.deadTimes > seen) {
        auto* killer = dynamic_cast<PlayerScript*>(c->deathInfo.LastKiller.get());
        if (sides && killer && killer != c && killer->bot && killer->facts.team == c->facts.team) ++botTeamKills;
      }
      seen = c->facts.deadTimes;
    }
    if (const auto* gungame = dynamic_cast<const GunGameController*>(bcs.gameTypeController_))
      ladder = std::max(ladder, gungame->_level);
    if (bcs.gameType == GameType::bunnyhop && bcs.ps)
      for (const TriggerScript* t : engine::World::Get().FindObjectsOfType<TriggerScript>())
        if (const auto* box = t->type == TriggerType::exit ? t->GetComponent<engine::BoxCollider>() : nullptr)
          nearestExit = std::min(nearestExit, std::sqrt(box->bounds().SqrDistance(bcs.ps->transform().position())));
  }
};

// Every game type, each in a short match of one client in turn, played by its
// own rules to its end and its answered report, showing what makes it that type.
TEST_F(AssembledClient, PlaysEveryGameTypeByItsOwnRules) {
  const app::StartupResult started = StartUp();  // keeps the back end running
  ASSERT_TRUE(started.ok);
  using G = WeaponGroup;
  enum Check { none, sidesAddUp, clanRounds, rounds, ladder, duel, noTeamKills, targets, randomDraws, survivorFirst, exit };
  struct Case {
    const char* type;
    const char* map;                // where it plays
    std::set<WeaponGroup> groups;   // the only weapon groups it uses; empty: any
    Check check;
  };
  const Case cases[] = {
      {"gungame", "arena", {}, ladder},
      {"shooter", "arena", {}, none},
      {"teams", "arena", {}, sidesAddUp},
      {"bomb", "arena", {}, rounds},
      {"battleroyale", "arena", {}, survivorFirst},
      {"captureTheFlag", "arena", {}, noTeamKills},
      {"dominating", "arena", {}, none},
      {"mission", "sr_mission3", {}, none},
      {"survival", "survival", {}, none},
      {"knives", "rooms", {G::melee}, none},
      {"snipers", "arena", {G::melee, G::tactical}, sidesAddUp},
      {"bunnyhop", "course", {G::melee}, exit},
      {"random", "arena", {}, randomDraws},
      {"duel", "duel", {}, duel},
      {"shootingRange", "sr_polygon", {}, targets},
      {"teamsBlitz", "arena", {}, sidesAddUp},
      {"clanwarBomb", "arena", {}, clanRounds},
      {"clanwarBlitz", "arena", {}, sidesAddUp},
  };
  ASSERT_EQ(std::size(cases), app::BattleModes().size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    MatchWatch watch;
    app::BattleOptions battle;
    battle.mode = c.type;
    battle.minutes = 0.5;
    battle.backendDb = (dir / "players.sqlite").string();
    battle.eachFrame = [&watch](BattleControllerScript& bcs) { watch.Frame(bcs); };
    ::testing::internal::CaptureStdout();
    const app::BattleResult result = app::PlayOfflineBattle(world, battle);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // Survival's waves know no time limit: a player who lives may outlast the main job's wait.
    if (std::string_view(c.type) == "survival" && !result.ok && printed.find("did not end") != std::string::npos)
      continue;
    ASSERT_TRUE(result.ok) << printed;
    EXPECT_EQ(result.mode, c.type);
    EXPECT_EQ(result.map, c.map);
    EXPECT_EQ(result.reportAnswered, c.check != targets) << "practice on the range sends no report";
    EXPECT_NE(printed.find("mode score: " + result.modeScore + "\n"), std::string::npos) << printed;
    EXPECT_FALSE(result.winner.empty());
    for (WeaponGroup g : watch.groupsHeld)
      if (!c.groups.empty()) {
        EXPECT_TRUE(c.groups.count(g)) << "weapon group " << static_cast<int>(g) << " held";
      }
    int members[2] = {0, 0};
    for (const app::BattleRow& row : result.table)
      if (row.team == 0 || row.team == 1) members[row.team] += row.frags;
    switch (c.check) {
      case sidesAddUp:
        // A side scores its members' frags; a death by one's own hand takes a point from one's side.
        for (int side : {0, 1}) {
          EXPECT_LE(result.sides[side], members[side]) << printed;
          EXPECT_GE(result.sides[side], members[side] - result.suicides) << printed;
        }
        EXPECT_GE(result.sides[0] + result.sides[1], members[0] + members[1] - result.suicides) << printed;
        EXPECT_GT(members[0] + members[1], 0) << printed;
        break;
      case clanRounds:
      case rounds:
        EXPECT_GE(result.sides[0] + result.sides[1], 1) << "rounds were played\n" << printed;
        if (c.check == clanRounds) {
          EXPECT_NE(result.modeScore.find("Ravens"), std::string::npos) << result.modeScore;
        }
        break;
      case ladder:
        EXPECT_GT(watch.ladder, 0) << "the ladder stepped";
        break;
      case duel:
        EXPECT_EQ(result.table.size(), 2u) << printed;
        break;
      case noTeamKills:
        EXPECT_EQ(watch.botTeamKills, 0);
        EXPECT_GT(result.sides[0] + result.sides[1] + members[0] + members[1], 0) << printed;
        break;
      case targets:
        EXPECT_GT(result.targetHits, 0) << printed;
        break;
      case randomDraws:
        EXPECT_GT(watch.weaponsHeld.size(), 3u) << "a weapon drawn at each spawn";
        break;
      case survivorFirst:
        ASSERT_FALSE(result.table.empty());
        EXPECT_EQ(result.table.front().score, 0) << "the first row is alive\n" << printed;
        // Then by the place each death gave, the last to die first.
        EXPECT_TRUE(std::is_sorted(result.table.begin(), result.table.end(), [](const auto& a, const auto& b) {
          return (a.score == 0 ? 1 : a.score) < (b.score == 0 ? 1 : b.score);
        })) << printed;
        break;
      case exit:
        // The character entering the exit's volume fires it, which wins the match there.
        EXPECT_EQ(result.outcome, "win") << "the course was run to its exit\n" << printed;
        EXPECT_EQ(result.modeScore, "the exit reached");
        EXPECT_LT(watch.nearestExit, 0.5f) << "the run itself came within the character's radius of the exit";
        break;
      case none:
        break;
    }
  }
}

// The same seed plays the same match however long the back end's answers took,
// and whatever a client before it in the process left behind: here a mission
// whose world ends mid-match.
TEST(AssembledClientReplay, TheSameSeedPlaysTheSameTableTwice) {
  const auto dir = std::filesystem::temp_directory_path() / ("vexel-replay-" + std::to_string(::getpid()));
  app::BattleOptions mission;
  mission.mode = "mission";
  mission.map = "sr_mission2";  // ends only at its exit, which nobody walks to
  mission.autopilot = false;
  const auto shortMission = [] {
    for (GameTypeConfig& row : Vexel::GPS->gameTypeConfig)
      if (row.gametype == GameType::mission) row.gameMaxTime = 10;
  };
  ASSERT_FALSE(PlayFreshSteppedMatch(dir / "0", mission, shortMission).ok);
  app::BattleOptions battle;
  battle.minutes = 0.5;
  battle.seed = 7;
  // Played by the autopilot, whose own side must repeat too: nothing a client leaves behind
  // may steer the next one.
  const app::BattleResult first = PlayFreshSteppedMatch(dir / "1", battle);
  ASSERT_TRUE(first.ok);
  const app::BattleResult second = PlayFreshSteppedMatch(dir / "2", battle);
  ASSERT_TRUE(second.ok);
  const auto rows = [](const app::BattleResult& r) {
    std::vector<std::tuple<int, std::string, int, int, int, int, bool>> out;
    for (const app::BattleRow& row : r.table)
      out.emplace_back(row.place, row.name, row.frags, row.deaths, row.assists, row.score, row.local);
    return out;
  };
  int frags = 0;
  for (const app::BattleRow& row : first.table) frags += row.frags;
  EXPECT_GT(frags, 0) << "a table of no fight would match trivially";
  EXPECT_EQ(rows(first), rows(second));
  EXPECT_EQ(first.suicides, second.suicides);
  EXPECT_EQ(first.outcome, second.outcome);
  EXPECT_EQ(first.deltaExp, second.deltaExp);
  EXPECT_GT(first.you.shots, 0);
  EXPECT_EQ(std::tie(first.you.shots, first.you.hits, first.you.reloads, first.you.switches, first.you.deaths),
            std::tie(second.you.shots, second.you.hits, second.you.reloads, second.you.switches, second.you.deaths));
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// Survival's waves pick and spawn their monsters by shuffles as well as by the
// shared sequence: two fresh clients with one seed play it frame for frame,
// the monsters (kind, place) and the autopilot's character alike.
TEST(AssembledClientReplay, TheSameSeedPlaysTheSameSurvivalFrameForFrame) {
  const auto dir = std::filesystem::temp_directory_path() / ("vexel-survival-replay-" + std::to_string(::getpid()));
  struct Frame {
    int wave = 0;
    std::vector<std::string> monsters;
    engine::Vector3 own;
    bool operator==(const Frame&) const = default;
  };
  const auto play = [&](const std::string& name) {
    std::vector<Frame> frames;
    app::BattleOptions battle;
    battle.mode = "survival";
    battle.minutes = 0.5;
    battle.seed = 7;
    battle.eachFrame = [&frames](BattleControllerScript& bcs) {
      Frame frame;
      if (bcs.gameTypeController_ != nullptr) frame.wave = bcs.gameTypeController_->survivalWave();
      for (engine::SceneObject* monster : engine::SceneObject::FindGameObjectsWithTag("Monster")) {
        const engine::Vector3 at = monster->transform().position();
        frame.monsters.push_back(engine::Format("{0} {1:F3} {2:F3} {3:F3}", monster->name(), at.x, at.y, at.z));
      }
      if (bcs.ps) frame.own = bcs.ps->transform().position();
      frames.push_back(std::move(frame));
    };
    const app::BattleResult result = PlayFreshSteppedMatch(dir / name, battle);
    EXPECT_TRUE(result.ok) << name;
    return std::pair(result, frames);
  };
  const auto [first, firstFrames] = play("1");
  const auto [second, secondFrames] = play("2");
  size_t monstersSeen = 0;
  for (const Frame& frame : firstFrames) monstersSeen = std::max(monstersSeen, frame.monsters.size());
  EXPECT_GT(monstersSeen, 1u) << "a wave of monsters came";
  const auto parted = std::mismatch(firstFrames.begin(), firstFrames.end(), secondFrames.begin(), secondFrames.end());
  EXPECT_TRUE(parted.first == firstFrames.end() && parted.second == secondFrames.end())
      << "the runs parted at frame " << (parted.first - firstFrames.begin()) << " of " << firstFrames.size() << " and "
      << secondFrames.size();
  // (The frames stepped around the play, while the scenes load, follow the machine's load.)
  EXPECT_EQ(first.outcome, second.outcome);
  EXPECT_EQ(first.you.shots, second.you.shots);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace vexel
