#include "game/battle/GameTypeControllerBase.h"

#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/GameParamsScript.h"

namespace vexel {

GameTypeControllerBase::GameTypeControllerBase() = default;

void GameTypeControllerBase::Awake() {
  if (Vexel::GPS) {
    const PlayerConfig& config = Vexel::GPS->playerConfig;
    _hpRegenAmount = static_cast<int32_t>(config.regenHp);
    _regenDelay = config.regenDelay;
    _regenFreq = config.regenfrequency;
    _shoppingTime = config.shoppingTime;
  }
  if (Vexel::BCS) hud = Vexel::BCS->hud;
  if (hud != nullptr) hud->SetTimerVisible(false);
  InternalAwake();
}

bool GameTypeControllerBase::alwaysShowNames() {
  return Vexel::BCS && Vexel::BCS->gameTypeController_ != nullptr && Vexel::BCS->gameTypeController_->showNames();
}

void GameTypeControllerBase::EndGame(bool isKnown, EndGameType inegt) {
  if (Vexel::BCS) Vexel::BCS->EndGame(isKnown ? inegt : EndGameType::lose);
}

void GameTypeControllerBase::BattleUpdate() {
  InternalUpdate();
  if (!_warmup) LegacyUpdate();
}

float GameTypeControllerBase::ShoppingTime() { return _shoppingTime; }

bool GameTypeControllerBase::CanSenderRestoreInventory(const PhotonPlayer* sender, const PhotonPlayer* owner) {
  return sender != nullptr && owner != nullptr && sender->ID() == owner->ID();
}

int32_t GameTypeControllerBase::RatingPlace() {
  BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr) return -1;
  const auto& rows = bcs->playersInfo;
  if (bcs->ps) {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->onlineId == bcs->ps->onlineId) return static_cast<int32_t>(i);
  }
  return static_cast<int32_t>(rows.size()) - 1;
}

void GameTypeControllerBase::OnPhotonDisconnected() { _warmup = false; }

bool GameTypeControllerBase::IsFriend(Pawn& aimat, Pawn& playerScript) {
  return Vexel::BCS && Vexel::BCS->gameMode_ == GameMode::teams && aimat.getTeam() == playerScript.getTeam();
}

void GameTypeControllerBase::PostWarmUp() {
  if (Vexel::BCS && Vexel::BCS->NO && !DizuvoNetwork::isMasterClient()) Vexel::BCS->NO->SendMeGameParams();
}

engine::Transform* GameTypeControllerBase::GetNoViewerCameraTransform() { return nullptr; }

engine::Transform* GameTypeControllerBase::respawnPlace() {
  // Found once, on first use. The safest point comes with the default rules;
  // until then any one.
  if (!respawnsFound_) {
    respawnsFound_ = true;
    for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("Respawn")) _respawns.emplace_back(o);
  }
  std::vector<engine::SceneObject*> alive;
  for (const auto& r : _respawns)
    if (r) alive.push_back(r.get());
  if (alive.empty()) return nullptr;
  return &alive[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(alive.size())))]->transform();
}

}  // namespace vexel
