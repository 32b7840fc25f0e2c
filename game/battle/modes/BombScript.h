#pragma once
// The one bomb of a bomb match: it lies armed at a plant point, ticks faster
// as the round runs out, is defused by a team-1 player holding the use key
// and, when the round times out, explodes and kills every character in its
// radius. Each client keeps its own copy; the mode controller's "StartDefuse"
// and "BombDisarm" tie the copies together.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/world/IWorldPickup.h"

namespace engine {
class AudioSource;
}

namespace vexel {

class BattleHud;
class BombConfigObj;
class BombController;
class PlayerScript;

class BombScript : public engine::Behaviour, public IWorldPickup {
 public:
  enum class BombStates : int32_t { Active = 0, Exploded = 1, Disarmed = 2 };

  BombStates _currentState = BombStates::Active;
  std::shared_ptr<BombConfigObj> _config;
  float _lastTickTime = 0;
  float _tickDelay = 1;
  float _tickSpeedMultiplier = 1;
  bool _defusing = false;
  float rechargingWeaponStart = 0;
  float rechargingWeaponTick = 0;
  engine::Ref<PlayerScript> _sapper;
  engine::Ref<PlayerScript> _possibleSapper;
  // The defuse-start sound, added at creation, and the model's tick sound
  // (none when the model has no sound source).
  engine::Ref<engine::AudioSource> SoundSource;
  engine::Ref<engine::AudioSource> _tickSoundSource;
  // Ticks played and explosions shown on this client.
  int32_t ticksPlayed = 0;
  int32_t explosions = 0;

  // The controller that made this bomb; set once by it.
  void Bind(BombController& controller);
  BombStates state() const { return _currentState; }
  void SetState(BombStates state);
  float reloadTime() const;
  bool defusing() const { return _defusing; }

  bool canPickup(Pawn& /*ps*/) override { return false; }
  void Pickup(Pawn& /*playerScript*/) override {}
  int32_t TryGetIndex() override;
  bool IsDestroyed() override { return _currentState != BombStates::Active; }
  int32_t GetPriority() override { return 2; }

  // Whether the player's head lies above the plane of the bomb's base.
  bool CanActivate(PlayerScript& player);
  // A frame of the player's use key at the bomb; team 1 starts a defuse.
  void ActivateByPlayer(PlayerScript& player);
  void SpeedUpTick(float factor);
  void PlayTick();
  void SetPossibleSapper(PlayerScript* player);
  PlayerScript* GetPossibleSapper();
  // A new round at the bomb's new place: ground snap, random yaw, Active.
  void Respawn();
  void DoExplosion();
  void UpdateHUD(BattleHud* hud);
  // A "StartDefuse" arrived: every client hears the defuse begin.
  void PlayDefuseStart();

 protected:
  void Update() override;

 private:
  void AlwaysUpdate();
  void Disarm();
  void KillNearbyPlayers();
  BombController* controller_ = nullptr;
};

}  // namespace vexel
