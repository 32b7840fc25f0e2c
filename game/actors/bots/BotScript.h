#pragma once
// The brain of a bot: runs on the client that owns the bot character's view
// and plays the character as a person would: it keeps the character's network
// state, picks a target, aims and fires through the character's own shot
// path, walks the nav mesh, wanders by the map's waypoints, takes its damage,
// times its death and respawn, and weakens itself while it is winning.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/net/PhotonMessageInfo.h"
#include "game/player/PlayerLinks.h"

namespace vexel {

class NavAgentMoveScript;
class PlayerScript;
class Pawn;

class BotScript : public engine::Behaviour, public PlayerBotBrain {
 public:
  BotScript();

  // Adds the brain of the match's game type to the character and gives it to the character.
  static BotScript* Attach(PlayerScript& ps);

  engine::Ref<PlayerScript> _ps;
  engine::Ref<NavAgentMoveScript> _PFMS;
  bool _canShoot = false;
  float autoAimForce = 0;
  float _seeTime = 0;
  bool stupidBot = false;
  std::optional<FastInventory> cachedInventory;
  std::optional<std::array<int, 8>> _cachedWeaponSetup;
  float nextRespawnTime = 0, nextShootTime = 0, nextMoveTime = 0;
  engine::Ref<Pawn> _target;
  float _shootDist = 15;
  float _nextMeleeTime = 0;
  std::vector<engine::Ref<engine::SceneObject>> waypointsObjs;
  bool waypointsTaken = false;
  engine::Vector3 _rPos;
  int _index = -1;
  int _lastInputCode = 0;
  float rotationXTime = 1;
  float accuracy = 1;
  bool _canSee = false;
  float _lastMeetTime = 0;
  engine::Ref<Pawn> _lastTarget;
  float autoaimCoef = 0;
  float _nextTarget = 0;
  int _kills = 0, _deaths = 0;
  float _sprintSpeedMultiplier = 1;
  // Vertical speed of a drop from the sky (battle royale), until the ground.
  float _dropSpeed = 0;
  // The last network turn and the yaw it was made from.
  std::optional<engine::Quaternion> _yawTurn;
  float _turnYaw = 0;

  void Awake() override;
  void Start() override;
  void Update() override;

  // What the character calls.
  engine::Vector3 globalVelocity() const override;
  void SetPos(const engine::Vector3& pos) override;
  void Respawn() override;
  void Die() override;
  void ChangeQuality() override;
  FastInventory MakeInventory() override;
  std::array<int, 8> MakeWeaponSetup(int weaponId) override;
  void GetNewWeapon(int weaponId) override;
  bool RealApplyDamage(Pawn* killer, int16_t weaponType, int16_t damage, const engine::Vector3& fromPos,
                       const engine::Vector3& damagePos, const PhotonMessageInfo& info) override;
  void YouKilledPlayerFull(PlayerScript* other, int weaponType, bool isHeadshot) override;
  void Restart() { InternalRespawn(); }

  Pawn* FireTarget() const { return _target.get(); }
  bool FireToTarget(Pawn* other);
  void RecalcAccuracy();
  void StopMovement();
  void SetBotSpeed(float weaponWeight);
  // The movement code from the agent's local velocity.
  int InputCode(const engine::Vector3& localVelocity);
  void GoToPointWithOffset(const engine::Vector3& pos, float offset);
  void RotationByPFMSVelocity();

  // The shuffled name list of this client; the same order on every client of the room.
  static void BeginGame();
  static void ResetBotNames();
  static void ShuffleBotNames();
  static const std::optional<std::vector<std::string>>& GetBotNames();
  static std::string GetBotName();
  static std::string GenerateClothes(int level, int skinId);

 protected:
  virtual void InternalAwake() {}
  virtual void InternalRespawn();
  virtual void InternalDie();
  virtual void InternalUpdate() {}
  virtual void NonTargetMovement();

 public:
  virtual Pawn* FindTarget();

 private:
  void Aim(const engine::Vector3& targetPos, bool lookAtTarget);
  void DropFall();
  bool IsMeleeHeld() const;
  static inline std::optional<std::vector<std::string>> _botNames;
};

// Installs the brain's hook of the character and the battle's bot-name hooks.
void InstallBots();

}  // namespace vexel
