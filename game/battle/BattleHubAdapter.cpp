// The match controller as the battle message hub sees it.
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleMonsters.h"
#include "game/battle/BattleTransports.h"
#include "game/combat/NetObjectBounds.h"
#include "game/player/PlayerLinks.h"
#include "game/world/ActionAreaScript.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

// Wraps one BattleControllerScript in four adapters, each giving another part of the game a narrow
// interface: message hub, combat and characters, local player's moves, and next-map flow. Calls go
// straight to the controller, to the mode controller bound to it, or to shared objects such as the
// map holder, monsters and transports. The adapters hold the controller by reference, so it must
// outlive them, and a change made through one shows at once through the others. Where a mode
// controller or shared object is missing, queries fall back to a neutral answer and orders are
// dropped. The Make functions at the end build the adapters.
class BattleHubAdapter : public BattleHubHost {
 public:
  explicit BattleHubAdapter(BattleControllerScript& bcs) : bcs_(bcs) {}
  std::vector<BattleRpc> BattleRpcs() override { return bcs_.BattleRpcs(); }
  void StartRoutine(engine::Routine routine) override { bcs_.StartRoutine(std::move(routine)); }
  // Null until a local character is set, and again once it is cleared, so callers must test the
  // result.
  PhotonView* LocalPlayerView() override { return bcs_.ps ? bcs_.ps->photonView() : nullptr; }
  // Hands out a reference, so an assignment by the hub changes the controller's own end time;
  // teamScore works the same way.
  int32_t& gameEndTime() override { return bcs_.gameEndTime(); }
  int32_t gameMode() const override { return static_cast<int32_t>(bcs_.gameMode_); }
  // The cast carries over the number, not the name, so GameProcess and Process must give each
  // stage the same value.
  Process gameProcess() const override { return static_cast<Process>(bcs_.process()); }
  std::array<int32_t, 4>& teamScore() override { return bcs_._teamScore; }
  BattleModeController* gameTypeController() override { return bcs_.gameTypeController_; }
  float gameMaxTime() const override { return bcs_.gameMaxTime(); }
  int32_t gameMaxScore() const override { return bcs_.gameMaxScore(); }
  // The master's "_SendMissionParams": the match has run `elapsed` seconds.
  void MissionSetParams(float elapsed) override { bcs_.MissionSetParams(elapsed); }
  void ShowSystemMessage(const std::string&, const engine::Color&, float) override {
    engine::Log::MissingHook("BattleHud", "ShowSystemMessage");
  }
  bool Drives(int32_t actor, int32_t playerId) const override { return bcs_.Drives(actor, playerId); }
  int32_t PlayerTeam(int32_t playerId) const override { return bcs_.PlayerTeam(playerId); }
  // The mode's objects answer through the bound mode controller.
  bool HasDominatingPoint(int32_t pointId) const override {
    // The null test must come first: with no mode bound, the && stops there and the answer is
    // false.
    return bcs_.gameTypeController_ != nullptr && bcs_.gameTypeController_->HasDominatingPoint(pointId);
  }
  bool InsideDominatingPoint(int32_t actor, int32_t pointId) const override {
    return bcs_.gameTypeController_ != nullptr && bcs_.gameTypeController_->InsideDominatingPoint(actor, pointId);
  }
  void ChangeDominatingPointState(int32_t pointId, int32_t team, int32_t actor) override {
    // With no mode bound the change is dropped, not kept for a mode that is bound later.
    if (bcs_.gameTypeController_ != nullptr) bcs_.gameTypeController_->ChangeDominatingPointState(pointId, team, actor);
  }
  bool HasFlag(int32_t team) const override {
    return bcs_.gameTypeController_ != nullptr && bcs_.gameTypeController_->HasFlag(team);
  }
  void ChangeFlagState(int32_t team, int32_t state, int32_t playerId) override {
    if (bcs_.gameTypeController_ != nullptr) bcs_.gameTypeController_->ChangeFlagState(team, state, playerId);
  }
  bool FlagChangeInReach(int32_t team, int32_t state, int32_t playerId) const override {
    return bcs_.gameTypeController_ != nullptr && bcs_.gameTypeController_->FlagChangeInReach(team, state, playerId);
  }
  bool AtOwnFlagBase(int32_t playerId) const override {
    return bcs_.gameTypeController_ != nullptr && bcs_.gameTypeController_->AtOwnFlagBase(playerId);
  }
  // The map holder keeps the monster spawn points' death times too.
  std::vector<float>& monsterLastDieTime() override {
    // The list is picked anew on each call. Times written to the fallback are not copied over once
    // the map holder exists, so a caller should ask again and not keep the reference across a map
    // change.
    return Vexel::WHS ? Vexel::WHS->monsterLastDieTime : monsterLastDieTime_;
  }
  std::optional<float> MonsterRespawnSeconds(int32_t spawnerId) const override {
    // An empty optional means there is no monsters object to ask, which a caller can tell apart
    // from a respawn time of 0 seconds.
    if (BattleMonsters::current == nullptr) return std::nullopt;
    return BattleMonsters::current->RespawnSeconds(spawnerId);
  }
  bool OrderToCreateMonster(int32_t spawnerId) override { return bcs_.OrderToCreateMonster(spawnerId); }
  bool IsMonsterTemplate(const std::string& name) const override {
    return BattleMonsters::current != nullptr && BattleMonsters::current->IsMonsterTemplate(name);
  }
  bool InsideMap(const engine::Vector3& point) const override { return InsideMapBox(point); }
  // The map holder keeps the vehicles' death times; the vehicles answer through BattleTransports.
  std::vector<float>& transportLastDieTime() override {
    // Same choice as for the monsters: the map holder's list when there is one, otherwise this
    // adapter's own.
    return Vexel::WHS ? Vexel::WHS->transportLastDieTime : transportLastDieTime_;
  }
  bool OwnsMonsterOfSpawner(int32_t actor, int32_t spawnerId) const override {
    return BattleMonsters::current != nullptr && BattleMonsters::current->OwnsMonsterOfSpawner(actor, spawnerId);
  }
  bool OwnsTransport(int32_t actor, int32_t transportId) const override {
    return BattleTransports::current != nullptr && BattleTransports::current->Owns(actor, transportId);
  }
  std::optional<float> TransportRespawnSeconds(int32_t spawnerId) const override {
    // Empty for lack of a transports object, so that no made-up time reaches the caller.
    if (BattleTransports::current == nullptr) return std::nullopt;
    return BattleTransports::current->RespawnSeconds(spawnerId);
  }
  void OrderToCreateTransport(int32_t spawnerId) override {
    if (BattleTransports::current != nullptr) BattleTransports::current->OrderToCreateTransport(spawnerId);
  }
  // Map changes apply on this client only, to the area or item of that id; an unknown id changes nothing.
  void ChangeItemState(int32_t id, int32_t state) override {
    // Without a map holder the lookup is skipped and counts as an unknown id.
    engine::SceneObject* item = Vexel::WHS ? Vexel::WHS->FindItem(id) : nullptr;
    if (item != nullptr)
      item->SendMessage("ChangeItemState", engine::Value(state), engine::SendMessageOptions::RequireReceiver);
  }
  void SetAAParameters(const std::array<int32_t, 15>& values) override {
    // The area's id travels in the last of the 15 values, index 14; the whole array, id included,
    // is then passed on to the script.
    engine::SceneObject* area = Vexel::WHS ? Vexel::WHS->FindAA(values[14]) : nullptr;
    // Two misses end here quietly: no area with that id, or an area object that carries no
    // ActionAreaScript.
    if (auto* script = area ? area->GetComponent<ActionAreaScript>() : nullptr) script->UpdateParameters(values);
  }

 private:
  BattleControllerScript& bcs_;
  // Used only while no map holder is set. They start empty and nothing in this class sizes them,
  // so the user of the reference must check the size before indexing.
  std::vector<float> monsterLastDieTime_, transportLastDieTime_;
};

// The match controller as hits and the characters see it.
class CombatViewAdapter : public PlayerBattleView {
 public:
  explicit CombatViewAdapter(BattleControllerScript& bcs) : bcs_(bcs) {}
  CombatCharacter* FindPlayerById(int32_t id) const override { return bcs_.FindPlayerById(id); }
  Pawn* FindPawnById(int32_t viewId) const override { return bcs_.FindPawnById(viewId); }
  CombatCharacter* localPlayer() const override { return bcs_.ps.get(); }
  GameMode gameMode() const override { return bcs_.gameMode_; }
  GameType gameType() const override { return bcs_.gameType; }

  PlayerPtr FindBot(const std::string& userId) const override { return bcs_.FindBot(userId); }
  void SyncBot(PlayerScript& character) override {
    // The bot is looked up from the character's owner; a character whose owner has no bot is left
    // alone.
    if (const BotPtr bot = bcs_.BotOf(character.owner().get())) bcs_.SyncBot(bot);
  }
  bool inRestartState() const override { return bcs_.process() == GameProcess::restart; }
  bool missionDecided() const override { return bcs_.missionDecided(); }
  bool bombMode() const override {
    return bcs_.gameTypeController_ != nullptr && bcs_.gameTypeController_->isBombMode();
  }
  bool canPlant(const engine::Vector3& point) const override {
    return bcs_.gameTypeController_ != nullptr && bcs_.gameTypeController_->canPlant(point);
  }
  // -1 stands for no default bomb when GPS is not set.
  int defaultBomb() const override { return Vexel::GPS ? Vexel::GPS->DefaultBombId() : -1; }
  engine::SceneObject* controllerObject() const override { return &bcs_.gameObject(); }
  float updatePlayerTimeout() const override { return bcs_.updatePlayerTimeout; }
  bool weaponsAutodestroy() const override {
    return bcs_.gameTypeController_ != nullptr && bcs_.gameTypeController_->IsWeaponsAutodestroyEnabled();
  }
  std::vector<Pawn*> ListPawns() override { return bcs_.ListPawns(); }
  engine::Color teamColor(int team) const override {
    // Only an index inside the controller's list is used: with two colours, teams 0 and 1 read the
    // list, while 2 and -1 go on to the fallback below.
    if (team >= 0 && static_cast<size_t>(team) < bcs_.teamColor.size()) return bcs_.teamColor[static_cast<size_t>(team)];
    // The qualified name picks the base version; a plain teamColor(team) would call this override
    // again without end.
    return CombatBattleView::teamColor(team);
  }
  std::shared_ptr<engine::Template> pointsText() const override { return bcs_.pointsText; }
  float damegeDelay() const override { return bcs_.damegeDelay; }
  bool tutorial() const override { return static_cast<bool>(bcs_.tutorialGO); }
  float cachedGravity() const override { return bcs_.cachedGravity; }
  // Returns the index before raising it: at 7 the caller gets 7, and generalTurnIndex() then reads
  // 8. Use the plain getter to look without taking a turn.
  int TakeTurnIndex() override { return bcs_.generalTurnIndex++; }
  int generalTurnIndex() const override { return bcs_.generalTurnIndex; }
  // Also decides what localPlayer, the hub's LocalPlayerView and the root's hasLocalPlayer answer;
  // null clears the local character.
  void SetLocalCharacter(PlayerScript* character) override { bcs_.ps = character; }
  void SetViewer(PlayerScript* character) override {
    // Null clears the viewer whatever its kind, unlike MovesViewAdapter::SetSpectator, which only
    // removes a spectator.
    bcs_.set_viewer(character != nullptr ? &CharacterViewer::Of(*character) : nullptr);
  }
  PlayerScript* viewer() const override {
    // The controller's viewer may be a spectator instead of a character, or null; the cast gives
    // null in both cases, and so does this method.
    auto* viewer = dynamic_cast<CharacterViewer*>(bcs_.viewer());
    return viewer != nullptr ? viewer->character() : nullptr;
  }
  void PlayerSpawned(PlayerScript& character) override { bcs_.PlayerSpawned(character); }
  engine::Camera* GetCamera() const override { return bcs_.GetCamera(); }
  void SaveSkinsSignature(const std::string& text) override { bcs_.SaveSkinsSignature(text); }
  void JoinChannel() override { bcs_.JoinChannel(); }
  void RefreshPlayersTable() override { bcs_.RefreshPlayersTable(); }
  void OnSetTeam(PlayerScript& character) override { bcs_.OnSetTeam(character); }
  bool rejoin() const override { return bcs_._rejoin; }
  std::optional<engine::ValueArray> TakeSnapshot(int32_t onlineId) override { return bcs_.TakeReconnectState(onlineId); }
  std::vector<TableRow> playersTable() const override {
    std::vector<TableRow> rows;
    // Empty entries are skipped, so a row's position here need not match its index in playersInfo.
    // A kept row can still have a null character.
    for (const PlayerInfo* row : bcs_.playersInfo)
      if (row != nullptr) rows.push_back({row->ps.get(), row->Team});
    return rows;
  }
  PlayerScript* FindPlayerByPP(int32_t actor) const override {
    // Goes from actor number to network player to character; a null at either step gives null.
    const PlayerPtr player = PhotonPlayer::Find(actor);
    return player ? bcs_.FindPlayerByPP(player.get()) : nullptr;
  }
  void ShowFrag(PlayerScript* killer, PlayerScript& victim, int32_t weaponType, bool headHit) override {
    bcs_.ShowFrag(killer, &victim, weaponType, headHit);
  }
  void KilledPlayerFull(PlayerScript* killer, PlayerScript& victim, int32_t weaponType) override {
    if (bcs_.hud != nullptr) bcs_.hud->KilledPlayerFull(killer, &victim, weaponType);
  }
  void AddBonus(BonusVariableType counter) override { bcs_.bonusCounters.Add(counter); }
  void TutorialZoomActive() override {
    // The tutorial hooks are optional links, so each is tested for being set before it is called.
    if (BattleControllerScript::links().tutorialZoomActive) BattleControllerScript::links().tutorialZoomActive();
  }
  bool TutorialGetKillStreakWeapon() override {
    const auto& give = BattleControllerScript::links().tutorialGetKillStreakWeapon;
    return give && give();
  }
  int TutorialStartWeapon() const override {
    const auto& start = BattleControllerScript::links().tutorialStartWeapon;
    // Groups as (tutorialGO && start) ? start() : -1, so both the tutorial object and the hook are
    // needed.
    return bcs_.tutorialGO && start ? start() : -1;
  }
  int32_t kills() const override { return bcs_.bonusCounters.Get(BonusVariableType::kills); }
  void ShowNames(bool shown) override {
    // Skips rows without a character and the local player's own. With alwaysShowNames on, passing
    // false still shows the names.
    for (const PlayerInfo* row : bcs_.playersInfo)
      if (row != nullptr && row->ps && row->ps.get() != bcs_.ps.get())
        row->ps->ShowName(shown || GameTypeControllerBase::alwaysShowNames());
  }

 private:
  BattleControllerScript& bcs_;
};

// The match controller as the local player's moves, touches and chat lines see it.
class MovesViewAdapter : public PlayerBattleMoves {
 public:
  explicit MovesViewAdapter(BattleControllerScript& bcs) : bcs_(bcs) {}
  bool IsBadPing() const override { return bcs_.IsBadPing; }
  bool isTeamMode() const override {
    return bcs_.gameTypeController_ != nullptr && bcs_.gameTypeController_->isTeamController();
  }
  engine::Color teamColor(int32_t team) const override {
    // Same range rule as the combat view's teamColor, with this interface's own base version as
    // the fallback.
    if (team >= 0 && static_cast<size_t>(team) < bcs_.teamColor.size()) return bcs_.teamColor[static_cast<size_t>(team)];
    return PlayerBattleMoves::teamColor(team);
  }
  int32_t teamColorCount() const override { return static_cast<int32_t>(bcs_.teamColor.size()); }
  std::shared_ptr<engine::Material> TeamPlateMaterial(int32_t team, const engine::Material& from) override {
    if (team < 0 || static_cast<size_t>(team) >= bcs_.teamColorMat.size()) return nullptr;
    // Must stay a reference: the material made below is then stored in the controller's list,
    // where a copy would lead to a new material on each call.
    std::shared_ptr<engine::Material>& material = bcs_.teamColorMat[static_cast<size_t>(team)];
    // Made once per team, so the material passed in matters only on the first call; later calls
    // reuse the stored one.
    if (!material) material = std::make_shared<engine::Material>(from);
    // Set on each call, not just at creation, so a changed team colour also reaches plates already
    // sharing this material.
    material->SetColor("_Color", bcs_.teamColor[static_cast<size_t>(team)]);
    return material;
  }
  void SaveMessage(const std::string& line) override { bcs_.SaveMessage(line); }
  bool canDisarm(IWorldPickup& touched, PlayerScript& ps) override {
    return bcs_.gameTypeController_ != nullptr && bcs_.gameTypeController_->canDisarm(touched, ps);
  }
  void ActivateByPlayer(IWorldPickup& bomb, PlayerScript& ps) override {
    if (bcs_.gameTypeController_ != nullptr) bcs_.gameTypeController_->ActivateByPlayer(bomb, ps);
  }
  void SetSpectator(Spectator* spectator) override {
    // Null clears the viewer only while it is a spectator. If SetViewer has already put a
    // character there, leaving spectator mode afterwards does not take it away.
    if (spectator != nullptr) bcs_.set_viewer(&SpectatorViewer::Of(*spectator));
    else if (spectating()) bcs_.set_viewer(nullptr);
  }
  // Told from the viewer's type, so there is no separate flag to keep in step.
  bool spectating() const override { return dynamic_cast<SpectatorViewer*>(bcs_.viewer()) != nullptr; }

 private:
  BattleControllerScript& bcs_;
};

// The match controller as the app root's next-map flow sees it.
class RootViewAdapter : public RootBattleView {
 public:
  explicit RootViewAdapter(BattleControllerScript& bcs) : bcs_(bcs) {}
  int gameEndTime() const override { return bcs_.gameEndTime_; }
  bool ended() const override { return bcs_.process() == GameProcess::end; }
  // Ends the match through EndGame with a result, whereas SetProcessEnd only sets the process and
  // passes none.
  void EndGameLost() override { bcs_.EndGame(EndGameType::lose); }
  // The result report comes with the end of the match.
  bool statsSent() const override { return bcs_.endedAs.has_value(); }
  void SetProcessEnd() override { bcs_.set_gameProcess(GameProcess::end); }
  bool hasLocalPlayer() const override { return static_cast<bool>(bcs_.ps); }

 private:
  BattleControllerScript& bcs_;
};

std::unique_ptr<RootBattleView> MakeRootView(BattleControllerScript& bcs) {
  // The caller owns the adapter but not the controller. Deletion goes through the interface, which
  // therefore needs a virtual destructor; the same holds for the three functions below.
  return std::make_unique<RootViewAdapter>(bcs);
}

std::unique_ptr<PlayerBattleView> MakeCombatView(BattleControllerScript& bcs) {
  return std::make_unique<CombatViewAdapter>(bcs);
}

std::unique_ptr<PlayerBattleMoves> MakeMovesView(BattleControllerScript& bcs) {
  return std::make_unique<MovesViewAdapter>(bcs);
}

std::unique_ptr<BattleHubHost> MakeBattleHubHost(BattleControllerScript& bcs) {
  // Each call makes a separate adapter with its own fallback death times, so without a map holder
  // two hosts would not see each other's entries.
  return std::make_unique<BattleHubAdapter>(bcs);
}

}  // namespace vexel
