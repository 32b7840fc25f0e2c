#pragma once
// The networked character of one participant of a battle, a human player or a
// bot; one copy on every client of the room. The client that owns the view
// drives it and publishes its state; every other client shows a smoothed copy.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/RenderSettings.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/CombatCharacter.h"
#include "game/data/GameMode.h"
#include "game/net/CompactValues.h"
#include "game/net/PhotonView.h"
#include "game/player/PlayerCharacterInputs.h"
#include "game/player/PlayerProperties.h"
#include "game/player/PlayerStreams.h"
#include "game/player/WeaponSlots.h"
#include "game/world/CubePhys.h"

namespace engine {
class Animator;
class AudioSource;
class Outline;
class VirtualCamera;
class Renderer;
class CharacterController;
class Material;
class KinematicCharacterMotor;
class PhysicMaterial;
class Template;
}

namespace vexel {

class PlayerBotBrain;
class TextMesh;
class PlayerBattleView;
class PlayerModeView;
class PlayerSettings;
class AutoDestroyScript;
class RagdollHeadHelper;
class PhotonStream;
class MagicGrenade;
class MyCharacterController;
class IWorldPickup;
class PlayerVehicle;
class ItemPropsScript;
class WeaponParamsObj;
class ArmorDescObj;

class PlayerScript : public Pawn,
                     public CombatCharacter,
                     public IPunObservable,
                     public engine::ControllerColliderHitReceiver {
 public:
  static constexpr const char* kTemplate = "PlayerModel";
  // The body the dressing puts on: shown in third person, hidden on death, outlined.
  static constexpr const char* kBodySkinPath = "pl_Model/skin";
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

  // Tuning.
  float runSpeed = 5, sprintSpeed = 10, jumpSpeed = 6, _weaponWeight = 0;
  float minimumY = -90, maximumY = 90;

  // Life.
  int32_t health = 0, armor = 0, damageTaken = 0;
  double respawnTimeStamp = 0, _spawnTime = 0;
  engine::Vector3 _respawnPlace{1, 40, 1};
  std::map<int32_t, int32_t> LocalDamage;
  struct {
    double DeathTime = 0;
    engine::Ref<Pawn> LastKiller;
  } deathInfo;
  double lastDamageTime = 0, NextHPRegenTime = 0;  // network times
  float deadTime = 0, nextRespawnTime = 0;         // game times
  // Run once at the next death, then emptied.
  std::vector<std::function<void()>> OnDieEvent;
  bool canRestoreInventory = true;
  // Outside the battle-royale zone at its last damage tick.
  bool isDamageZone = false;

  // Movement and aim.
  engine::Vector3 moveDir;
  bool grounded = true;
  float _lastGroundedTime = 0;
  bool _isCrouch = false;
  float _nextCrouchStateChangeTime = 0;
  float rotationXmouseY = 0, rotationYmouseX = 0;
  // The smoothed pitch a copy's look pivot shows.
  float _rotationY = 0;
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
  float rechargingWeaponStart = 0;  // game time the running reload began
  std::map<int, int32_t> inventarItems;  // consumable → uses left this life
  std::map<int, float> inventarItemsNextUse;  // consumable → the game time before which it cannot be used again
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
  // What the networked-object pool runs in place of pooling a removed character.
  static void OnPlayerPhotonDestroy(engine::SceneObject& go);
  void Init();
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Spawn();
  void SetView(bool thirdPerson);
  // The body mesh ("skin") is shown exactly in third person while alive.
  void ShowBody();
  void Ghetto();
  // Shows or hides a remote character's name plate.
  void ShowName(bool show);
  void ShowMyTeam() {}

  // ---- shot creation (PlayerShot.cpp)
  // The last position and angles this client announced as reliable (x yaw, y pitch).
  struct ReliableTrace {
    engine::Vector3 pos;
    engine::Vector2 rot;
    float time = 0;
  };
  float nextShotTime = 0, _lastShotTime = -1000;
  int _shotsInRow = 0;
  engine::Vector3 rotationShotOffset, rotationShotFeedback;
  float rotationZ = 0;
  bool ZLeftRecoil = false;
  float _additionalSpreadCoef = 0;
  // Shots per weapon id of the catalogue.
  std::vector<int> ShotsAtLifetime;
  ReliableTrace _localReliableTrace;
  engine::RoutineHandle smokeRoutine;
  // The catalogue entry fires shots that are never snapped to the reliable trace.
  static bool IsAccurateWeapon(const WeaponParamsObj* p);
  // The react step's fire decision, with fire permission given.
  void FireDecision(bool permitted);
  void SetRecoilAndAccuracy();
  void CalculateRecoilForCamera();
  // The dynamic crosshair: the weapon's accuracy, the last shot's kick, moving and jumping.
  void CalculateCrosshairSpread(float dt);
  // The fire button and shoot zone as the automatic-fire and button settings leave them.
  void ShowFireControls();
  // Plays the own character's shell drops (made on first use).
  engine::Ref<engine::AudioSource> ShellAudioSource;
  void PlayShellDrop(int weaponId);
  void CreateShot(const engine::Vector3& rayOrigin, const engine::Vector3& rayDirection, int numWeapon);
  engine::Vector3 calcShotPoint(engine::Vector3 rayOrigin, engine::Vector3 rayDirection, float Distance,
                                bool isAccurateWeapon);
  void _CreateShot(const engine::Vector3& shotFrom, const engine::Vector3& shotPoint, const PhotonMessageInfo& info);
  void _CreateShotMin(const PhotonMessageInfo& info);
  engine::Vector3 AimAtPoint(const engine::Vector3& efromPos, const engine::Vector2& rot, float dist);
  void CreateEmptyClipEvent(int numWeapon);
  void _CreateEmptyClipEvent(int32_t numWeapon, const PhotonMessageInfo& info);
  void StartSmoke();
  int shotsInRow() override { return _shotsInRow; }
  float lastShotTime() override { return _lastShotTime; }

  // ---- team and dress (PlayerTeam.cpp)
  void SetTeam(int32_t team);
  // The local player's look from the profile, to everybody.
  void PlayerDressSkin();
  void _PlayerDressSkin(int32_t skin, const std::string& clothes, const PhotonMessageInfo& info);
  std::shared_ptr<engine::Material> _initialPlayerMaterial, defaultPlayerMat, _currentPlayerMat, _overrideMaterial;
  // Switches the body's look to `mat` (none: the default, else the dressed one): its rim values.
  void ChangePlayerMaterial(std::shared_ptr<engine::Material> mat = nullptr);
  // Copies the rim colour, amount and contrast of `m` into the body and its levels of detail.
  void ChangeMaterialProperties(const engine::Material& m);
  // The battle's team colours as six hexadecimal digits each, built on the first read of the run.
  static const std::vector<std::string>& teamColor();
  // The damage a hit does through `armor` (its set perk when the dressed set matches the weapon).
  int16_t CalcArmorDamage(int16_t damage, const ArmorDescObj& armor, int32_t weaponId);
  // A remote body shows the spawn-protection look while its protection lasts.
  void UpdateSpawnMaterial();
  bool _bodyMaterialRemembered = false;
  // The held weapon shown in the current view, with the hands dressed in first person.
  void RedrawWeapon();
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
  // The name plate's 3D text; null in a template without one.
  TextMesh* textGO();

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
  // A running tutorial's spawn weapon, with its initial ammunition, in place of the slot's one.
  void SpawnTutorialWeapon();
  void ChangeWeapon(const std::string& setupCode);
  void ChangeWeapon(int32_t weaponId, int skin = 0);
  void ChangeWeaponSlot(int slot);
  void RemoveWeapon(int32_t weaponId) override;
  void GetNewWeapon(int32_t weaponId, int32_t bulletsAmount, int32_t clips, const std::optional<std::vector<int>>& upgrades,
                    bool dropCurrentWeapon, bool isWeaponLocal, bool switchToNewWeapon);
  void PrepareNewWeapon(int32_t weaponId, int32_t bulletsAmount, int32_t clips,
                        const std::optional<std::vector<int>>& upgrades, bool greedy, bool isWeaponLocal);
  void _RestoreInventory(const PhotonMessageInfo& info);
  void BotRestoreInventory(bool renew);
  void _ChangedWeapon(const std::string& setup, const PhotonMessageInfo& info);
  void LeaveAimForChange();
  void ReloadGun();
  // The owner's frame of a running magazine reload: the HUD's indicator, and
  // the rounds moved from the reserve once the reload time has passed.
  void ReloadProgress();
  void CreateRechargeSound(int32_t weaponId);
  void _CreateRechargeSound(int32_t weaponId, const PhotonMessageInfo& info);
  void InspectWeapon();
  void _InspectWeapon(const PhotonMessageInfo& info);
  // The kill-streak weapon of slot 5, once a life (always in the shooting range).
  bool m_killstreakAvailable = true;
  bool _killstreakAvailable() const;
  void GetKillStreakWeapon();
  // A bot's melee strike along its aim ray, a tenth of a second after the call.
  bool MeleeAvailable() const;
  void MeleeAttack();
  int ChosenFastInventar() const { return _chosenFastInventar; }
  const std::string& currentWeaponSetup() const { return _currentWeaponSetup; }
  bool rechargingWeapon() const { return (_stteFlags & 1) != 0; }

  // ---- input, movement, contacts and chat (PlayerInput.cpp, PlayerMovement.cpp, PlayerContacts.cpp)
  enum class PlayerActivity { None = 0, Pickup = 1, Disarm = 2, Use = 3 };
  static constexpr int kInputBits = 10;
  static inline float _filter_dx = 0, _filter_dy = 0;  // the raw mouse of the last frame
  engine::Ref<engine::KinematicCharacterMotor> _characterMotor;
  engine::Ref<MyCharacterController> _characterController;
  engine::Ref<engine::Transform> _cameraParentCached;
  PlayerCharacterInputs _playerInputs;
  float sensitivityX = 1, sensitivityY = 1, _gyroscopeSensitivity = 1;
  bool _gyroscope = false;
  engine::Vector2 analogMove;
  bool controlLeft = false, controlRight = false, controlForward = false, controlBackward = false;
  bool controlJump = false, controlDown = false, controlFire1 = false, controlFire2 = false;
  bool controlFire1Down_ = false;  // read through controlFire1Down()
  bool _sprintPressed = false, _aimMode = false, _aimModeRequested = false;
  int32_t _lastInputCode = 0;
  float _lastDropTime = 0;
  int32_t JumpDir = 0, _jumpStep = 0;
  float nextJump = 0;
  CubePhys typePhys = CubePhys::air, _typePhysFloor = CubePhys::air, currentTypePhysFloor = CubePhys::air;
  float saveFallVelocity = 10, fallDamage = 10;
  engine::Vector3 pushVelocity;
  void (PlayerScript::*PhyDelegate)() = &PlayerScript::PhyUpdate;
  bool _needGenerateCameraImpulse = false;
  float _cameraImpulseVelocityThreshold = 0.3f, _fallImpulseStrength = 0.3f, _jumpImpulseStrength = 0.3f;
  bool isDriveTransport = false;
  PlayerVehicle* transportToDriveScript = nullptr;
  // The vehicle's object: once it is gone, transportToDriveScript is no longer used.
  engine::Ref<engine::SceneObject> transportToDriveObject;
  int32_t transportToDrivePlace = 0;
  engine::Vector3 _centr{0, 1, 0};
  std::shared_ptr<engine::PhysicMaterial> _footStepMaterial;
  bool _isOnFlat = false;
  int32_t _waterDepth = 0;
  PlayerActivity _activity = PlayerActivity::None;
  float _lastChatMessage = 0;
  int32_t _lastNNChatMsg = 0;
  bool _paused = false;  // input held while a menu is open
  float nextControl = 0;
  bool onlyMove = false;  // restricts the local player to movement
  bool paused() override { return _paused; }
  bool aimMode() override { return _aimMode; }
  bool controlFire1Down() override { return controlFire1Down_; }
  bool fireHeld() override { return controlFire1; }

  // Input (the owner's step and the copies' receiver).
  void PlayerInput();
  static engine::Vector2 ClampedMovementAxis();
  bool FireOnButtonUp() override;
  int32_t InputCode() const;
  // Sends "_RcvInput" to the others when the code changed since the last one sent.
  void SendInputCode();
  void _RcvInput(int32_t code, const PhotonMessageInfo& info);
  bool IsSprint();
  // Aim mode and sensitivity (PlayerAim.cpp).
  // The aim setter: a reload, `_nextAimTime` and a refused CanAim keep the state;
  // a copy shown in third person only stores it.
  void set_aimMode(bool on);
  bool aimModeRequested() const { return _aimModeRequested; }
  // A deferred aim change: true leaves aim and marks the request, false enters aim.
  void set_aimModeRequested(bool value);
  void ChangeAimMode(bool value);
  void DrawAims();
  void SetFOVOnAimModeChanged(bool isAimed);
  // The look sensitivity of this frame, from the sight of the held weapon.
  void SetSensitivity();
  float GetSightSensitivityMul() const;
  float GetGyroscopeSensitivityMul() const;
  // The aim button of the input step, in hold or toggle mode.
  void AimButton();
  // The main virtual camera's field of view towards its target.
  void UpdateMainCameraFov(float dt);
  std::vector<std::function<void(bool)>> OnAimModeChanged;
  float _mainCameraZoomValue = 60, _firstPersonCameraZoomValue = 60;
  // The gyroscope and its sensitivity as the settings are at a spawn.
  void SpawnInput();
  // The broadcast "ApplyConfig" of the settings screens: the local player takes
  // the HUD's hand, its field of view when not aiming and the gyroscope anew.
  void ApplyConfig();
  // The owner's frame: the input step or idle inputs, then the react step's movement.
  void OwnerUpdate();
  void PlayerReact();
  void OwnerFixedUpdate();
  // Movement.
  void MovementTargets();
  void PhyUpdate();
  void BunnnyPhyUpdate();
  void DropPhyUpdate();
  void setPhy(int kind);
  void DoJump();
  // The body animator (the object's own, else the first below it); its
  // parameters are set only where the controller offers them.
  engine::Ref<engine::Animator> anim;
  engine::Animator* bodyAnimator() override;
  void AnimBool(std::string_view name, bool value);
  void AnimInt(std::string_view name, int value);
  void AnimFloat(std::string_view name, float value);
  void AnimTrigger(std::string_view name);
  // `PlayerConfig.maxInAirTime` has not passed since the last grounded frame.
  bool _groundedByTime() const;
  void JumperPush(const engine::Vector3& dir, float force);
  void PlayStepSound() override;
  void SetWeaponWeight(float weight);
  float getHeight() const;
  float height() const;
  engine::Vector3 centr() const;
  float getAimHeight() override;
  float GetHeadHeight() override;
  void ExitTransport(const engine::Vector3& exitVector);
  engine::Ray getCamRay() const;
  engine::Ray getCamRay() override { return static_cast<const PlayerScript&>(*this).getCamRay(); }
  // The main virtual camera's node (the eye); null in a template without one.
  engine::Transform* CameraTransform() override;
  engine::Vector3 throwGrenadePos() override;
  bool isBotCharacter() override { return checkIsBot; }

  // ---- consumables and special items (PlayerItems.cpp)
  static constexpr float ITEM_USE_TIMEOUT = 0.8f;  // the gap each use imposes
  float _nextItemUse = 0;                           // no consumable before this game time
  std::vector<engine::Ref<engine::SceneObject>> ownedSpec;  // what each special item placed
  engine::RoutineHandle _throwingGrenadeRoutine;
  engine::Ref<MagicGrenade> _mgs;  // the grenade being thrown
  // Copies of consumable `item` usable now.
  int itemCnt(int item);
  bool canUse(const FastInventar& entry);
  float nextItemUse(int item);
  // 0: go ahead; 2: refused here; anything else: refused by the profile.
  int UseItemMagic(int item);
  void DoUseMagic(int item);
  void DoUseSpec(int id);
  // The grenade key: the first grenade of the fast inventory.
  void UseGrenade();
  void _UseItemMagic(int32_t item, const PhotonMessageInfo& info);
  // The restore's counts: each carried consumable's first use limit, capped
  // by the profile's copies when they are spent.
  void FillItemCounts(bool profileCopies);
  bool throwingGrenade() const { return (_stteFlags & 2) != 0; }
  bool CanPlace(const ItemPropsScript* props);
  // Cameras.
  void SetCameraOffset(const engine::Vector3& offset);
  void UpdateCameraRig();  // the weapon camera and the offset of the current view
  // The frame's first-person work: the held weapon's walk blend, the crosshair's
  // point, the look pivot's height and its pitch and roll.
  void SharedUpdate(float dt);
  void UpdateFirstPersonWalkingAnim();
  void UpdateCameraHeight(float dt);
  void MoveCameraRotation(float dt);
  // The look pivot's standing local position, and the point 10 units ahead of it the crosshair follows.
  engine::Vector3 _camPos;
  engine::Ref<engine::Transform> ShootAtTransform;
  // Contacts, seats and chat.
  IWorldPickup* touchPickupItem() const;
  PlayerActivity activity() const { return _activity; }
  void PickupItemTrigger();
  void DriveTransport(int32_t vehicleId, int32_t seat);
  void ChatPlayerMessage(const std::string& text, bool team);
  void ChatMessage(const std::string& line);
  void ChatTeamMessage(const std::string& line, int32_t team);
  void _ChatMessage(const std::string& line, const PhotonMessageInfo& info);
  void _ChatTeamMessage(const std::string& line, int32_t team, const PhotonMessageInfo& info);
  bool chatFilter(const PhotonMessageInfo& info);
  // Key-locked map triggers always open.
  bool HaveKeys(int /*red*/, int /*green*/, int /*blue*/, int /*gold*/) const { return true; }
  void DamageOther(Pawn& actor) override;
  // The hit-confirmation sound's source, added on first use; the gun game plays its calls on it.
  engine::AudioSource& damageSource();
  bool HasNoObstacle(const engine::Vector3& direction);
  void AEStopJump();
  static void DisableRigid(engine::SceneObject& bones);
  static PlayerPtr nextMaster();
  static bool isNextMaster();
  void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnApplicationFocus(bool focused) override;
  void FixedUpdate() override;
  void LateUpdate() override;

  // ---- damage intake and lag compensation (PlayerDamage.cpp)
  // x in bits 0-7, z in bits 8-15, each rounded half to even; no height.
  static int16_t encodePosXZ(const engine::Vector3& pos);
  static engine::Vector3 decodePosXZ(int16_t value);
  // A hit found on this client, by name "ApplyDamage".
  void ApplyDamage(const DamageMessage& m);
  // A bone of the third-person body that twitches away from a hit and back.
  class DeflectedBone {
   public:
    explicit DeflectedBone(engine::Transform& bone) : _bone(&bone) {}
    void DeflectBoneByDamage(const engine::Vector3& direction);
    // Once a frame while the body is shown: strength in degrees, speed per second.
    void AnimateDeflect(float strength, float speed);
    engine::Ref<engine::Transform> _bone;
    float _deflectingStep = 0, _currentAngle = 0;
    engine::Vector3 _initialAngles, _rotationAxis;  // a zero axis: idle
    bool _isDeflecting = false;
  };
  // The spine and the neck, by humanoid bone id; filled once the body's animator has them.
  std::map<int, DeflectedBone> _deflectedBones;
  std::map<int, DeflectedBone>& deflectedBones();
  // The third-person body's per-frame motion of a living character: the bones' twitches.
  void ThirdPersonAnimUpdate();
  void _ApplyDamage0(int32_t killerId, int16_t weaponType, int16_t damage, const engine::Value& fromPos,
                     const engine::Value& damagePos, const PhotonMessageInfo& info);
  void _ApplyDamage(int16_t damage, int16_t efromPos, int16_t edmgPos, int16_t h, const PhotonMessageInfo& info);
  void _ApplyDamage2(int16_t weaponType, int16_t damage, int16_t efromPos, int16_t edmgPos, int16_t h,
                     const PhotonMessageInfo& info);
  void _ApplyDamageX(const engine::Value& weaponType, const engine::Value& damage, const engine::Value& fromPos,
                     const engine::Value& damagePos, const PhotonMessageInfo& info);
  void _ApplyDamage3(int16_t weaponType, int16_t damage, const engine::Vector3& fromPos,
                     const engine::Vector3& damagePos, const PhotonMessageInfo& info);
  void AccurateApplyDamage(int32_t killerId, int16_t weaponType, int16_t damage, const engine::Vector3& fromPos,
                           const engine::Vector3& damagePos, const PhotonMessageInfo& info);
  void _TraceDamage(int32_t attackerId, int16_t damage, const engine::Value& vec, int16_t weaponType,
                    const engine::Value& reliablePosRot, const PhotonMessageInfo& info);
  void _SendReliablePosRot(const engine::Vector3& pos, const engine::Vector2& rot, const PhotonMessageInfo& info);
  void ApplyFlash(const engine::Vector3& pos);
  void _ApplyFlash(const engine::Vector3& pos, const PhotonMessageInfo& info);
  void ApplyDamageAndCheckHealth(int16_t damage, bool headHit, int16_t weaponType, int32_t killerId,
                                 const PhotonMessageInfo& info);
  // The common application of a decoded damage message on this client's copy.
  void _RealApplyDamage(Pawn* attacker, int32_t attackerId, int16_t weaponType, int16_t damage,
                        const engine::Vector3& fromPos, const engine::Vector3& damagePos,
                        const PhotonMessageInfo& info);
  // Lag compensation.
  engine::Vector3 GetLagBufferPos(float time) const;
  // The positions of the streamed records stamped at `time` or later, newest first.
  std::vector<engine::Vector3> PositionsSince(float time) const;
  std::optional<engine::ValueArray> GetReliablePosRot(float distance);
  Vector5b deltaVector();
  void TraceDamage(PlayerScript& victim, int16_t damage, int16_t distance, int16_t weaponType);
  void AccurateTraceDamage(PlayerScript& victim, int16_t damage, int16_t weaponType, const engine::Vector3& fromPos,
                           const engine::Vector3& damagePos);
  ReliableTrace _reliableTrace;
  Vector5b _deltaVector;

  // ---- what another client's message may claim of this character (PlayerChecks.cpp)
  // This client's count of the damage each attacker dealt in this life, and
  // the attackers whose hit left no health: a death is credited only to them.
  std::map<int32_t, int32_t> lifeDamage;
  std::vector<int32_t> lethalFrom;
  void NoteDamage(int32_t attackerId, int damage, bool lethal);
  void ForgetLifeDamage();
  bool DealtDamage(int32_t attackerId) const { return lifeDamage.count(attackerId) != 0; }
  bool DealtLethal(int32_t attackerId) const;
  // Why this character could not have hit `victim` with catalogue weapon
  // `weaponId` at network time `time` (out of reach or out of sight from
  // where this client last saw it); empty when it could have.
  std::string ShotImpossible(PlayerScript& victim, int weaponId, double time);
  // This client saw the character within `reach` (plus its lag allowance) of `point` lately.
  bool WasNear(const engine::Vector3& point, float reach);
  // How much further than its last record a moving copy's owner may be: its
  // streamed speed over the record's age (bounded); none for one's own.
  float TrailAllowance() const;
  // The planar distance from `point` to the nearest place this client saw the character lately.
  float NearestSeen(const engine::Vector3& point);
  // The fastest this character moves by itself.
  float TopSpeed() const;
  // Why the stream's position `to` cannot follow the last one accepted; empty when it can.
  std::string StreamMoveImpossible(const engine::Vector3& to);
  // Where the stream may move the copy from: set by each accepted record, a respawn and a teleport.
  void AnchorStream(const engine::Vector3& at);
  // A respawn follows a death (or is the first), unless the master restarts the round.
  bool RespawnAllowed(bool betweenRounds) const;
  bool JustBetweenRounds() const;
  // A round that restarts the match respawns the living: for a moment every
  // character is between rounds here. A time, not a mark that the next
  // respawn takes: the living copy's stream read meanwhile must not undo it,
  // and a restart asked for again respawns each character again.
  static void NoteRoundStart();
  engine::Vector3 _streamAnchor;
  float _streamAnchorTime = 0, _lastDriveTime = -1000;
  bool _hasStreamAnchor = false, _spawnedOnce = false;
  // When this client last was between rounds: an owner's round-start respawn
  // may come a little after this client's own round began.
  float _betweenRoundsSeenAt = -1000;

  // ---- death and kill credit (PlayerDeath.cpp)
  void DieOnServer(int32_t killerId, bool headHit, int16_t weaponType, int16_t damage);
  void SendDieViaServer(int16_t damage, bool headHit, int16_t weaponType, int32_t killerId,
                        const PhotonMessageInfo& info);
  void _Die(int32_t killerId, bool headHit, int16_t weaponType, const PhotonMessageInfo& info);
  void RealDie(int32_t killerId, bool headHit, int16_t weaponType, const PhotonMessageInfo& info);
  void BecomeDead();
  void YouKilledPlayerFull(int32_t killerId, int32_t victimId, int16_t weaponType, bool headHit);
  void CountKillOfTheLocalPlayer(PlayerBattleView& battle, PlayerModeView* mode, int32_t killerId, int16_t weaponType,
                                 bool headHit);
  // Weapon experience of the local player's kills, kept for the battle's end.
  void AddWeaponExp(int weaponId, int experience);
  // The kill counters of the cached weapons into the profile's table (the battle's end).
  void SaveTrak();
  // The pain vignette's strength, 0..1, shown on the HUD.
  float painAlpha() const { return _painAlpha; }
  void set_painAlpha(float alpha);
  float _painAlpha = 0;
  // The vignette's strength by health (strongest near none, gone from half
  // health up) and the speed it fades back at.
  engine::AnimationCurve _damageViggneteAlphaCurve = engine::AnimationCurve::Linear(0, 1, 50, 0);
  float _damageAlphaLerpSpeed = 1;
  // The local player's frame: a lower health shows at once, a higher one fades in.
  void UpdatePainVignette(float dt);
  // The death camera ("DeadCamera"); null without one.
  engine::VirtualCamera* deadCamera();
  // What the death camera looks at while the local player is dead.
  engine::Ref<engine::Transform> _deadCameraTarget;
  // A monster this character killed (its object or component); the points are not used.
  void YouKilledMonster(const engine::Value& monster, int32_t points);
  // The flag this character carries goes to `state` (a NetworkObject::FlagState),
  // reported through the mode: dropped at the local player's death, home at a team respawn.
  void LoseFlag(int32_t state);
  // ---- death camera and following (PlayerFollow.cpp)
  engine::Ref<PlayerScript> _follow;
  // Raised with the newly followed character when the viewer switches to it.
  std::vector<std::function<void(PlayerScript*)>> OnFollowChanged;
  void DeadUpdate();
  void GoToFollow();
  PlayerScript* FindTeamMateToFollow();
  bool IsGoodFollowTarget();
  PlayerScript* SwapFollowTarget(PlayerScript* killer);
  PlayerScript* FollowTeammate(PlayerScript* character);
  void SetViewerForFollow(bool isThirdFace);
  // The banner's text: the seconds left (rounded half to even), then how to respawn.
  static std::string RespawnBannerText(float remaining, bool mobile);

  // ---- ragdoll (PlayerRagdoll.cpp)
  std::shared_ptr<engine::Template> ragdollPrefab;  // the template of the dead body, set by the pack
  engine::Ref<engine::SceneObject> _ragdoll;
  engine::Ref<AutoDestroyScript> _ragdollAutoDestroy;
  engine::Ref<RagdollHeadHelper> _ragdollHeadHelper;
  void ShowRagdoll();
  void InstantiateOrActivateRagdoll();
  void TryToLaunchHelmet(bool headHit);

  // ---- drops and gifts (PlayerDrops.cpp)
  static constexpr float kReviveReach = 10;  // a revive place this near where the character died
  // Views of the weapons this character threw that still lie in the world, oldest first.
  std::vector<engine::Ref<PhotonView>> _droppedWeapons;
  engine::Vector3 _deathPos;
  // Throws weapon `weaponId` ("WeaponDrop") when the mode allows it; the slot stays.
  void DropWeapon(int32_t weaponId);
  // Throws weapon `weaponIndex` (negative: the one in hand) and empties its
  // slot when the mode allows, then with `switchToNextWeapon` takes the next one.
  void DropWeaponAndClearSlot(int32_t weaponIndex, bool switchToNextWeapon);
  void BlockWeaponAutopickup(float seconds);
  // Destroys the weapons this character dropped that are still its own.
  void DestroyDroppedWeapons();
  void GiveLotOfDrop(const std::vector<FastInventar>& weapons);
  void GiveLotOfDrop(const std::vector<FastInventarCnt>& items);
  void _GiveLotOfDrop(const engine::Value& list, const PhotonMessageInfo& info);
  // False when no fast-inventory slot fits the item (slot -1: find one).
  bool GiveItem(const FastInventar& item, int count, int slot);
  void GetNewBullets(BulletGroup group, int amount) override;
  // Rounds back per weapon slot, given as four two-letter server codes.
  void RestoreBullets(std::string_view codes) override;
  // Rounds back per weapon slot: at most each weapon's pick-up amount, up to its most.
  void RestoreBullets(std::span<const int32_t> amounts);
  void GiveHealth(int kind, int amount) override;
  // The co-operative revive of this dead character at a place (its position and yaw travel).
  void SurvivalRespawn(const engine::Vector3& pos, float yaw);
  void _SurvivalRespawn(const engine::Vector3& pos, float yaw, const PhotonMessageInfo& info);
  double InstantiationTime() override { return InstantiationTimestamp; }
  float lastStateTime() override { return lastUpdateTime; }
  void TakeDroppedWeapon(int32_t weaponId, int32_t bullets, int32_t clips, const std::vector<int>& setup) override;

  // ---- outline and fog (PlayerOutline.cpp)
  enum PlayerHighlightingFlags : int32_t { noHighlighting = 0, killer = 1, leader = 2, ally = 4 };
  engine::Ref<engine::Outline> _highlighting, _ragdollHighlighting;
  std::vector<engine::Ref<engine::Renderer>> _ragdollMeshes;
  int32_t HighlightingFlags() const { return _highlightingFlags; }
  void set_HighlightingFlags(int32_t v);
  // The character's own outline, off until a flag is set; the ragdoll's takes its profile.
  void TakeOutline();
  void TakeRagdollOutline(engine::SceneObject& ragdoll);
  // The body renderers an outline draws through walls.
  std::vector<engine::Renderer*> bodyRenderers();
  // The surroundings' fog: 0 the scene's default, 1 under water, 2 in a damage zone.
  static int fogMode() { return _fogMode; }
  static void set_fogMode(int v);
  static inline int _fogMode = 0;
  static inline bool defaultFog = false;
  static inline engine::Color defaultFogColor{};
  static inline float defaultFogStart = 0, defaultFogEnd = 0;
  static inline engine::FogMode defaultFogMode = engine::FogMode::Linear;

  // Differences of server times in seconds, across the clock's wrap.
  static double SafeTimeDiff(double a, double b);
  static const WeaponParamsObj* WeaponParamsOf(int weaponId);
  // The most one damage message may carry for that source: twice the weapon's
  // best damage (a head hit), or ten times a player's health for other sources.
  static int DamageCap(int weaponId);

  // ---- Pawn and CombatCharacter
  int getTeam() override { return facts.team; }
  Pawn& pawn() override { return *this; }
  bool drivenHere() override { return viewType == 0; }
  bool IsCrouch() override { return _isCrouch; }
  bool view3face() override { return _view3face; }
  engine::Vector3 getVelocity() override;
  // After the graphics options change; a bot's character passes it to its brain.
  void ChangeQuality();
  WeaponScript* currentWeapon() override { return weaponGOScript.get(); }
  void set_rechargingWeapon(bool on) override { _stteFlags = on ? (_stteFlags | 1) : (_stteFlags & ~1); }
  int32_t heldWeaponId() const { return currentWeapon_; }
  void WriteRejoinState(PhotonStream& stream) { WriteState(stream); }  // also once the connection is gone

 private:
  // A death, kill or respawn told to the app root's objects (the battle tasks
  // hear it there) and to the battle controller's object; none need listen.
  static void Tell(std::string_view message, const engine::Value* arg, bool toRoot, bool toBattle);
  // A hit found on this client, in the forms its messages carry.
  struct FoundHit {
    engine::Vector3 hitPoint, fromPos;
    int16_t damage = 0, efromPos = 0, edmgPos = 0, height = 0;
  };
  // The steps of ApplyDamage, in its order.
  bool TakesHitNow(PlayerBattleView* battle, const DamageMessage& m);
  FoundHit PlaceHit(const DamageMessage& m, engine::Animator* body);
  // The team and mode rules leave this character unhurt by the hit.
  bool HitRuledOut(PlayerBattleView* battle, const DamageMessage& m) const;
  void FeelHit(PlayerScript* attacker, const DamageMessage& m);
  bool TracedByAttacker(PlayerScript* attacker, const DamageMessage& m, const FoundHit& hit);
  void SendFoundHit(PlayerBattleView* battle, PlayerScript* attacker, const DamageMessage& m, const FoundHit& hit);
  // The steps of the owner's input, in the order PlayerInput takes them.
  // A bad connection holds the character still; true when it does.
  bool HoldInputOnBadPing();
  void LookInput(float dt);
  void GyroscopeLook(float dt, const PlayerSettings* settings);
  void KeyInput();     // weapon slots, kill streak, weapon choice and drop
  void StanceInput();  // sprint and crouch
  void MoveInput(float dt);
  void ButtonInput();  // aim, fire, jump and down
  void PassInputsToController();
  // The steps of a death, in the order RealDie takes them.
  static Pawn* FindKillerPawn(PlayerBattleView* battle, int32_t killerId);
  void NoteDeath(Pawn* killerPawn, const PhotonMessageInfo& info);
  void StopLocalLife(PlayerBattleView* battle, PlayerModeView* mode, Pawn* killerPawn);
  void PutDownCombat(PlayerBattleView* battle, bool mine);
  void FollowAfterDeath(Pawn* killerPawn, PlayerScript* killer);
  void CountDeath(PlayerBattleView* battle);
  void ShowDeathFrag(PlayerBattleView& battle, Pawn* killerPawn, PlayerScript* killer, int16_t weaponType,
                     bool headHit);
  void EndLocalLife(PlayerModeView* mode, PlayerScript* killer, GameMode gameMode);
  void DropBattleWeapons();
  void AwaitRespawn(GameMode gameMode);
  void ApplyRespawn(const engine::Vector3& respawnPos, float respawnRotY);
  void ReceiveRespawn(const engine::Vector3& respawnPos, float respawnRotY, const PhotonMessageInfo& info);
  void WriteState(PhotonStream& stream);
  void RemoteMotion(float dt);
  void RemoteAnimation(float dt, const engine::Vector3& motion, const engine::CharacterController* controller);
  void _ChangeWeapon(int32_t weaponId, const std::optional<std::vector<int>>& setup);
  WeaponScript* InstantiateOrActivate(int32_t weaponId);
  bool InRoom() const;
  PhotonMessageInfo LocalInfo() const;

  void AttachMotor();
  void SyncMotor();  // a teleport of the transform, handed to the motor
  void TouchPickup(engine::Collider& other);
  engine::Ref<engine::Component> _touchPickupItem;  // the IWorldPickup touched
  PlayerPtr _owner;
  int32_t _highlightingFlags = noHighlighting;
  bool initialized_ = false;
  bool started_ = false;

  static ArgRule RespawnPlace();
  static ArgRule Yaw();
  static ArgRule SetupCode();
  static ArgRule ItemNumber();
  static engine::Routine Smoke(engine::Ref<PlayerScript> self);
  static engine::Routine _ThrowGrenade(engine::Ref<PlayerScript> self, engine::Ref<MagicGrenade> grenade);
  static engine::Routine _MeleeAttack(engine::Ref<PlayerScript> self, engine::Ray ray);
  static ArgRule SkinRule();
  static SenderRule RescuerRule();
  static ArgRule RevivePlace();
  static ArgRule ClothesRule();
  static void AddDamageRpcs(RpcMethodTable& table);
  static void AddDropRpcs(RpcMethodTable& table);
  bool OwnsViewHere(const PhotonMessageInfo& info) const;
  void SendDamage(const std::string& method, const engine::ValueArray& args);

 public:
  // Pawn's calls and the character's own.
  const RpcMethodTable& RpcMethods() const override;

 private:
  ENGINE_MESSAGES(PlayerScript)
};

}  // namespace vexel
