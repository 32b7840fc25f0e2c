#pragma once
// The networked character of one participant of a battle, a human player or a
// bot; one copy on every client of the room. The client that owns the view
// drives it and publishes its state; every other client shows a smoothed copy.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/CombatCharacter.h"
#include "game/net/PhotonView.h"
#include "game/player/PlayerProperties.h"
#include "game/player/PlayerStreams.h"
#include "game/player/WeaponSlots.h"

namespace engine {
class CharacterController;
}

namespace vexel {

class PlayerBotBrain;
class PhotonStream;

class PlayerScript : public Pawn, public CombatCharacter, public IPunObservable {
 public:
  static constexpr const char* kTemplate = "PlayerModel";
  static constexpr int kLagBufferSize = 32, kLagBufferMask = 31;
  static inline const engine::Vector3 GHETTO{0, -32768, 0};
  // This client's own player character while it lives.
  static inline engine::Ref<PlayerScript> local;

  struct LagBufferData {
    engine::Vector3 pos;
    float yaw = 0, pitch = 0;
    float time = 0;
  };

  // Identity and network.
  int32_t viewType = -1;
  bool bot = false;
  bool checkIsBot = false;
  PlayerBotBrain* localBot = nullptr;
  int32_t _myIndex = 0;
  double InstantiationTimestamp = -1;
  PlayerFacts facts;  // team, counters, look, avatar, level and rating
  int32_t score = 0;
  // The local player's input is held while a menu is open.
  bool paused = false;

  // Tuning.
  float runSpeed = 5, sprintSpeed = 10, jumpSpeed = 6, _weaponWeight = 0;
  float minimumY = -90, maximumY = 90;

  // Life.
  int32_t health = 0, armor = 0, damageTaken = 0;
  double respawnTimeStamp = 0, _spawnTime = 0;
  engine::Vector3 _respawnPlace{1, 40, 1};
  std::map<int32_t, int32_t> LocalDamage;
  bool canRestoreInventory = true;

  // Movement and aim.
  engine::Vector3 moveDir;
  bool grounded = true;
  float _lastGroundedTime = 0;
  bool _isCrouch = false;
  float _nextCrouchStateChangeTime = 0;
  float rotationXmouseY = 0, rotationYmouseX = 0;
  bool _view3face = false;
  float _nextAimTime = 0;
  engine::Vector3 _currentVelocity;

  // Smoothing and history.
  engine::Vector3 correctPlayerPos;
  engine::Quaternion correctPlayerRot = engine::Quaternion::identity;
  float lastUpdateTime = 0;
  std::array<LagBufferData, kLagBufferSize> lagBuffer{};
  int32_t lagBufferCnt = 0;

  // Weapons.
  FastInventory _inventory;
  int _chosenFastInventar = -1;
  int32_t currentWeapon_ = -1, lastWeaponIndex = 0;
  engine::Ref<WeaponScript> weaponGOScript;
  std::string _currentWeaponSetup = "-", LastValidWeaponSetup;
  std::array<engine::Ref<WeaponScript>, 3> _weaponSlots;
  std::map<int, std::string> _weaponPickup;
  int32_t _stteFlags = 0;
  std::map<int, int32_t> inventarItems;  // consumable → uses left this life
  std::vector<int> usedSpec;             // special items used this life
  std::map<int, int> CollectedWeaponExp;

  std::vector<std::function<void()>> OnRespawnEvent;

  // ---- roles
  // The owning network player (a bot's through the battle controller); sets
  // type, viewType and bot the first time.
  PlayerPtr owner();
  bool isLocalPlayer() const { return type == 0; }
  bool isOwnBot() const { return viewType == 0 && bot; }
  std::string playerName();
  int32_t avaId() const;
  int32_t titulId() const;
  int32_t maxHealth() const;

  // ---- lifecycle (what the network and the engine call)
  void OnPhotonInstantiate(const engine::Value& info);
  void Init();
  void Start() override;
  void Update() override;
  void Spawn();
  void SetView(bool thirdPerson);
  void Ghetto();
  // Shows or hides a remote character's name plate.
  void ShowName(bool show);
  void set_IsCrouch(bool value);

  // ---- state stream
  void OnPhotonSerializeView(PhotonStream& stream, const PhotonMessageInfo& info) override;
  void OnReconnectSerialize(PhotonStream& stream);
  // One received state record, as the view's reader applies it.
  void ReadState(PhotonStream& stream, const PhotonMessageInfo& info);
  void ResetLagBuffer() { lagBufferCnt = 0; }
  const LagBufferData& newestLag() const { return lagBuffer[static_cast<size_t>((lagBufferCnt - 1) & kLagBufferMask)]; }

  // ---- player properties
  void SynhronizePlayer();
  void _ReadSynhronizePlayer(const engine::Hashtable* props);

  // ---- respawn, restart, teleport
  void Respawn();
  void Restart(const engine::Vector3& position, float yaw);
  void HackRPC(const std::string& methodName, const engine::ValueArray& parameters);
  void _Respawn(const engine::Vector3& respawnPos, float respawnRotY, const PhotonMessageInfo& info);
  void _Restart(const engine::Vector3& pos, float y, const PhotonMessageInfo& info);
  void Teleport(const engine::Vector3& pos, const engine::Vector3& rot);
  void _Teleport(const engine::Vector3& position, const engine::Vector3& rotation, const PhotonMessageInfo& info);
  void ResetRespawnTimestamp() { respawnTimeStamp = 0; }

  // ---- weapon slots
  static int invSlotOfWeapon(int weaponId);
  void SetFastInventar(const FastInventory& inventory);
  const FastInventory& fastInventar() const { return _inventory; }
  bool IsInInventory(const FastInventar& item) const;
  void ChoseFastInventar(int slot);
  void ChoseFastInventarWheel(int shift);
  void ChoseFirstAvailWeapon();
  void ChangeWeapon(const std::string& setupCode);
  void ChangeWeapon(int32_t weaponId, int skin = 0);
  void ChangeWeaponSlot(int slot);
  void RemoveWeapon(int32_t weaponId);
  void GetNewWeapon(int32_t weaponId, int32_t bulletsAmount, int32_t clips, const std::optional<std::vector<int>>& upgrades,
                    bool dropCurrentWeapon, bool isWeaponLocal, bool switchToNewWeapon);
  void PrepareNewWeapon(int32_t weaponId, int32_t bulletsAmount, int32_t clips,
                        const std::optional<std::vector<int>>& upgrades, bool greedy, bool isWeaponLocal);
  void _RestoreInventory(const PhotonMessageInfo& info);
  void _ChangedWeapon(const std::string& setup, const PhotonMessageInfo& info);
  void ReloadGun();
  void CreateRechargeSound(int32_t weaponId);
  void _CreateRechargeSound(int32_t weaponId, const PhotonMessageInfo& info);
  void InspectWeapon();
  void _InspectWeapon(const PhotonMessageInfo& info);
  int ChosenFastInventar() const { return _chosenFastInventar; }
  const std::string& currentWeaponSetup() const { return _currentWeaponSetup; }
  bool rechargingWeapon() const { return (_stteFlags & 1) != 0; }

  // ---- Pawn and CombatCharacter
  int getTeam() override { return facts.team; }
  Pawn& pawn() override { return *this; }
  bool drivenHere() override { return viewType == 0; }
  bool IsCrouch() override { return _isCrouch; }
  bool view3face() override { return _view3face; }
  engine::Vector3 getVelocity() override;
  WeaponScript* currentWeapon() override { return weaponGOScript.get(); }
  void set_rechargingWeapon(bool on) override { _stteFlags = on ? (_stteFlags | 1) : (_stteFlags & ~1); }
  int32_t heldWeaponId() const { return currentWeapon_; }

 private:
  void ApplyRespawn(const engine::Vector3& respawnPos, float respawnRotY);
  void ReceiveRespawn(const engine::Vector3& respawnPos, float respawnRotY, const PhotonMessageInfo& info);
  void WriteState(PhotonStream& stream);
  void RemoteMotion(float dt);
  void _ChangeWeapon(int32_t weaponId, const std::optional<std::vector<int>>& setup);
  WeaponScript* InstantiateOrActivate(int32_t weaponId);
  bool InRoom() const;
  PhotonMessageInfo LocalInfo() const;

  PlayerPtr _owner;
  bool initialized_ = false;
  bool started_ = false;

  static ArgRule RespawnPlace();
  static ArgRule Yaw();
  static ArgRule SetupCode();

 public:
  // Pawn's calls and the character's own.
  const RpcMethodTable& RpcMethods() const override;

 private:
  ENGINE_MESSAGES(PlayerScript)
};

}  // namespace vexel
