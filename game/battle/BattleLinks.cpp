/*
 * Fills the callback tables through which lower layers reach the battle, and registers who may
 * write which networked property and with what values. InstallBattleLinks is the one way in:
 * property rules first, then the app root's links, then the controller's, character, pawn and
 * profile hooks, and the battle scene last. The callbacks look up the current room and the Vexel
 * globals when they run, not when they are installed, so installing needs neither a room nor a
 * battle. Where such an object is absent they do nothing or answer with a neutral value such as
 * null, 0 or an empty list.
 */
#include "game/battle/BattleLinks.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/value/Value.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PhotonPrefabPool.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/app/pawn/Pawn.h"
#include "game/battle/BattleControllerScript.h"
#include "game/backend/ServerScript.h"
#include "game/battle/BattleScenes.h"
#include "game/battle/BotRules.h"
#include "game/battle/GameTypeControllerBase.h"
#include "game/player/PlayerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/MissionBox.h"
#include "game/data/ProfileUi.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PeerMessages.h"
#include "game/ui/arsenal/dressing/DressScript.h"

namespace vexel {

using engine::Value;
using engine::ValueType;

namespace {

// Six quick slots, each of two shorts (kind and number) plus SETUP_SLOTS setup values. With four
// setup values, for example, that would be 6 * (2 + 4) = 36. It has to follow the layout the
// profile writes, or the "fi" rule no longer fits the array.
constexpr size_t kFastInventarShorts = 6 * (2 + GameParamsScript::SETUP_SLOTS);

void RegisterBattleKeys() {
  const auto player = PropertyTarget::Player;
  const auto room = PropertyTarget::Room;
  // A player writes its own; the join answer (the service) carries everybody's.
  const SenderRule own = SenderRule::TargetIsSender() || SenderRule::Service();
  // The rules built from this are made nullable because null is a real message here:
  // clearLobbyTeam below sends "t" and "t0" with null values.
  const ArgRule team = ArgRule::Int(-1, 3);
  PeerMessages::RegisterProperty(player, Value("t"), own, team.Nullable());
  PeerMessages::RegisterProperty(player, Value("t0"), own, team.Nullable());
  // The quick slots as the profile writes them: per slot its kind, number and
  // a weapon's setup values.
  PeerMessages::RegisterProperty(player, Value("fi"), own,
                                 ArgRule::Array(ValueType::ShortArray, kFastInventarShorts).Nullable());
  PeerMessages::RegisterProperty(player, Value("@s"), own, ArgRule::Int(-1, 100000).Nullable());
  PeerMessages::RegisterProperty(
      player, Value("@c"), own,
      ArgRule::Text(128)
          .And("at most 8 fields",
               [](const Value& v, const MessageContext&) {
                 // Counts separators, not the text between them: eight semicolons pass, nine are
                 // refused. A value that is no string passes this check, which judges the count
                 // alone.
                 const std::string* s = v.AsString();
                 return s == nullptr || std::count(s->begin(), s->end(), ';') <= 8;
               })
          .Nullable());
  PeerMessages::RegisterProperty(player, Value("sig"), own, ArgRule::Text(4096).Nullable());
  // The clock and the map are the master's; a joiner gets them with the join answer.
  // A start stamp far from the server clock would move everybody's match.
  // The bomb modes' round end, which moves the clock too, is the master's as well.
  // The service's copy (the join answer) is as old as the match it joins.
  PeerMessages::RegisterProperty(
      room, Value("!t"), SenderRule::Master() || SenderRule::Service(),
      ArgRule::Int().And("within 15 s of the server clock", [](const Value& v, const MessageContext& ctx) {
        // Three cases skip the comparison: a value of another type, a server clock that still
        // reads 0, and sender 0, whose stamp may rightly be as old as the match.
        const int32_t* stamp = v.TryGet<int32_t>();
        const int32_t now = DizuvoNetwork::ServerTimestamp();
        if (stamp == nullptr || now == 0 || ctx.sender == 0) return true;
        // The millisecond clock wraps around, so the subtraction is done unsigned and only the
        // result is read as signed. With now at -2147483647 and the stamp at 2147483647 the
        // difference is 2 ms, where a plain signed subtraction would overflow.
        const int32_t diff = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(*stamp));
        return diff >= -15000 && diff <= 15000;
      }));
  // The match length in milliseconds, at most one day (86400000). The loopback test sees 600000
  // here for an end 600 seconds after the start.
  PeerMessages::RegisterProperty(room, Value("!et"), SenderRule::Master() || SenderRule::Service(),
                                 ArgRule::Int(0, 24 * 3600 * 1000));
  // The warm-up's end: set once, from 0.0, by a present member, to a time the
  // warm-up can reach; the join answer carries it as it stands.
  PeerMessages::RegisterProperty(
      room, Value("wrmu"), SenderRule::Member() || SenderRule::Service(),
      ArgRule::Of(ValueType::Double).And("set once, within the warm-up", [](const Value& v, const MessageContext& ctx) {
        // A value from sender 0 is taken whatever it holds, because a joiner may arrive long after
        // the warm-up's end was set or has passed.
        if (ctx.sender == 0) return true;
        const Room* current = DizuvoNetwork::room();
        // The decision rests on the value the room holds now, so this check has to run before the
        // new one is stored; afterwards old and new would be the same.
        const Value* old = current ? current->CustomProperties().Find(Value("wrmu")) : nullptr;
        const double* end = v.TryGet<double>();
        if (end == nullptr) return false;
        if (old == nullptr) return *end == 0.0;  // the creator's mark
        const double* was = old->TryGet<double>();
        // Only the 0.0 mark may be replaced. Once a real end is stored, each later write from a
        // member is refused, so two clients that both try to set it cannot move it twice.
        if (was == nullptr || *was != 0.0) return false;
        const double now = DizuvoNetwork::time();
        const double wait = Vexel::GPS ? Vexel::GPS->matchmakeConfig.waitLobbyTime : 30.0;
        const double ahead = SafeServerTimeDiff(*end, now);
        // The end must not lie in the past, and five seconds of slack are allowed beyond the lobby
        // wait. With the fallback wait of 30 s, an end 20 s ahead passes and one 36 s ahead is
        // refused.
        return ahead >= 0 && ahead <= wait + 5;
      }));
  PeerMessages::RegisterProperty(room, Value("m"), SenderRule::Master() || SenderRule::Service(),
                                 ArgRule::Of(ValueType::Long));
  RegisterBotKeys();
}

// The app root's way into a battle: the room, the packs, the profile's rows
// and the running match.
void InstallRootBattleEntry() {
  BattleEntryLinks& l = ObjectsHolderScript::battleLinks();
  l.roomName = []() -> std::optional<std::string> {
    const Room* room = DizuvoNetwork::room();
    return room ? std::optional<std::string>(room->Name()) : std::nullopt;
  };
  // Gives the address of the room's own table, not a copy, so callers must not keep it beyond the
  // room's life. Outside a room it is null.
  l.roomProperties = []() -> engine::Hashtable* {
    Room* room = DizuvoNetwork::room();
    return room ? &room->customPropertiesField : nullptr;
  };
  l.setRoomProperties = [](const engine::Hashtable& props) {
    if (Room* room = DizuvoNetwork::room()) room->SetCustomProperties(&props);
  };
  l.offlineMode = [] { return DizuvoNetwork::offlineMode(); };
  l.insideLobby = [] { return DizuvoNetwork::insideLobby(); };
  l.isMasterClient = [] { return DizuvoNetwork::isMasterClient(); };
  l.sendOutgoingCommands = [] { DizuvoNetwork::SendOutgoingCommands(); };
  l.setMessageQueueRunning = [](bool running) { DizuvoNetwork::set_isMessageQueueRunning(running); };
  // Null values remove the keys from the player's properties. Both go in one call, so no state
  // with only one of them cleared is sent.
  l.clearLobbyTeam = [] {
    engine::Hashtable none{{Value("t"), Value()}, {Value("t0"), Value()}};
    DizuvoNetwork::SetPlayerCustomProperties(&none);
  };
  l.roomMaxPlayers = [] {
    const Room* room = DizuvoNetwork::room();
    return room ? static_cast<int>(room->MaxPlayers()) : 0;
  };
  l.reopenRoom = [](int maxPlayers) {
    if (Room* room = DizuvoNetwork::room()) {
      room->SetMaxPlayers(maxPlayers);
      room->SetIsVisible(true);
    }
  };
  // Covers each player in the room, while clearLocalPlayerObjects below does the same for the own
  // player only. Buffered RPCs go before the objects they may refer to.
  l.clearPlayersObjects = [] {
    for (const PlayerPtr& player : DizuvoNetwork::playerList()) {
      DizuvoNetwork::RemoveRPCs(player.get());
      DizuvoNetwork::DestroyPlayerObjects(player.get());
    }
  };
  l.clearLocalPlayerObjects = [] {
    if (const PlayerPtr me = DizuvoNetwork::player()) {
      DizuvoNetwork::RemoveRPCs(me.get());
      DizuvoNetwork::DestroyPlayerObjects(me.get());
    }
  };
  l.leaveRoom = [] {
    if (DizuvoNetwork::room() != nullptr) DizuvoNetwork::LeaveRoom(false);
  };
  // Null when the installed pool is of another type, so callers have to check the result.
  l.networkedPool = [] { return std::dynamic_pointer_cast<PhotonPrefabPool>(DizuvoNetwork::PrefabPool()); };
  l.mission = [](int missionId) -> std::optional<std::pair<std::string, int>> {
    const data::MissionDesc mission = data::MissionBox::FindMissionById(missionId);
    // The lookup returns a row by value, so a miss can only be told by its id differing from the
    // one asked for. A row without a map is treated as a miss too, since no battle could be loaded
    // from it.
    if (mission.id != missionId || mission.mapId.empty()) return std::nullopt;
    return std::pair{mission.mapId, static_cast<int>(mission.type)};
  };
  l.printMessage = [](const std::string& text, const engine::Color& color) {
    if (Vexel::GPS) Vexel::GPS->printMessage(text, color);
  };
  l.downloadGameData = [] {
    if (Vexel::SS) Vexel::SS->DownloadGameData(false, {});
  };
  l.packsPending = [] { return Vexel::SS && Vexel::SS->isPending(); };
  l.gameTypePrefixes = [] {
    std::vector<std::pair<std::string, int>> rows;
    if (Vexel::GPS)
      for (const GameTypeConfig& row : Vexel::GPS->gameTypeConfig)
        rows.emplace_back(row.prefix, static_cast<int>(row.gametype));
    return rows;
  };
  // The first row of the game type decides. The result is 0 when no row matches or the parameters
  // are not there, so 0 means unknown, not an empty room.
  l.playersMax = [](int gameType) {
    if (Vexel::GPS)
      for (const GameTypeConfig& row : Vexel::GPS->gameTypeConfig)
        if (static_cast<int>(row.gametype) == gameType) return row.playersMax;
    return 0;
  };
  l.secondsToStartNewRound = [] { return Vexel::GPS ? static_cast<float>(Vexel::GPS->SecondsToStartNewRound) : 5.0f; };
  l.decodeServerCode = [](char letter) { return ServerScript::DecodeServerCode(letter); };
  // Points into the running controller, so it is to be fetched anew for each use and not stored
  // across the end of a battle.
  l.battle = []() -> RootBattleView* { return Vexel::BCS ? &Vexel::BCS->rootView() : nullptr; };
}

}  // namespace

// The hooks are set by plain assignment, so a second call replaces them instead of stacking them;
// the loopback fixture calls this before each of its tests.
void InstallBattleLinks() {
  RegisterBattleKeys();
  InstallRootBattleEntry();
  BattleControllerScript::links().precacheWeapons = [](const std::vector<int16_t>& weapons) {
    if (Vexel::RM)
      for (int16_t id : weapons) Vexel::RM->charWeaponsGO.Precache(id);
  };
  BattleControllerScript::links().precacheDress = [](int32_t skin, int32_t team, const std::string& clothes) {
    DressScript::Precache(skin, team, clothes);
  };
  CharacterRuleLinks& rules = characterRuleLinks();
  rules.youKilledPlayerFull = [](PlayerScript& killer, int32_t killerId, int32_t victimId, int32_t w, bool head) {
    killer.YouKilledPlayerFull(killerId, victimId, static_cast<int16_t>(w), head);
  };
  rules.dieOnServer = [](PlayerScript& self, int32_t killerId, bool head, int32_t w, int32_t damage) {
    // Damage travels as a 16-bit value, so it is clamped before the cast: 40000 becomes 32767,
    // where the bare cast would give -25536. Negative damage becomes 0.
    self.DieOnServer(killerId, head, static_cast<int16_t>(w), static_cast<int16_t>(std::clamp(damage, 0, 32767)));
  };
  // Appends to the character's list, so actions registered earlier stay and run as well.
  rules.onDieEvent = [](PlayerScript& self, std::function<void()> action) { self.OnDieEvent.push_back(std::move(action)); };
  rules.setTeam = [](PlayerScript& self, int32_t team) { self.SetTeam(team); };
  Pawn::links().findPlayer = [](int onlineId) -> Pawn* {
    return Vexel::BCS ? Vexel::BCS->FindPlayerById(onlineId) : nullptr;
  };
  ProfileUi& profile = ProfileUi::hooks();
  // Outside a battle spending is allowed, and in a private room it is refused whatever the mode
  // says. Otherwise the mode controller decides, and until there is one the answer is yes.
  profile.canSpendItems = [] {
    BattleControllerScript* bcs = Vexel::BCS.get();
    if (bcs == nullptr) return true;
    if (Vexel::OH && Vexel::OH->tempMap && Vexel::OH->tempMap->privateRoom()) return false;
    return bcs->gameTypeController_ == nullptr || bcs->gameTypeController_->canSpendInventarItems();
  };
  profile.battleGameType = []() -> std::optional<GameType> {
    if (!Vexel::BCS) return std::nullopt;
    return Vexel::BCS->gameType;
  };
  // The extra gifts the end screen's card page claims join the match's gifts.
  profile.setEndGameGift = [](size_t index, FastInventarCnt gift) {
    BattleControllerScript* bcs = Vexel::BCS.get();
    if (bcs == nullptr) return;
    constexpr size_t kMaxGifts = 64;
    // Bounds the resize below, so a wrong index cannot grow the list without limit. A negative
    // number turned into size_t becomes huge and is caught here as well.
    if (index >= kMaxGifts) {
      engine::Log::Error("End-of-match gift index " + std::to_string(index) + " is out of range");
      return;
    }
    // Gifts may come in any order, so the list grows to fit. With two entries and index 4 it is
    // resized to five, and entries 2 and 3 hold default gifts until they are set.
    if (bcs->endGameGift.size() <= index) bcs->endGameGift.resize(index + 1);
    bcs->endGameGift[index] = gift;
  };
  // Fills in the default scenes only when none are listed, so a list set up earlier is kept.
  if (DizuvoNetwork::sceneBuildList().empty()) DizuvoNetwork::sceneBuildList() = {"Menu", "HUDMob"};
  RegisterBattleScene();
}

}  // namespace vexel
