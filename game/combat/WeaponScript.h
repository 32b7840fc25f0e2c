#pragma once
// The component of one weapon held by one character on one client: its
// numbers from the catalogue and the setup's modifications, the first- and
// third-person presentations, the animator gates, the shot, shells, reload
// and inspection, the sway and recoil of the first-person model, and the
// setup code that carries its skin and modifications to other players.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/app/pawn/DamageMessage.h"
#include "game/app/pawn/WeaponBase.h"
#include "game/combat/WeaponMotion.h"
#include "game/combat/WeaponParts.h"
#include "game/data/WSkinDescObj.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Light;
class LineRenderer;
class Material;
class Mesh;
class MeshFilter;
class ParticleSystem;
class Renderer;
class SkinnedMeshRenderer;
}  // namespace engine

namespace vexel {

class AnimatorEventsCatcher;
class ChangeMaterial;
class CombatCharacter;
class IndexItem;
class ShaderColorChanger;
class Pawn;
class StatTrack;
class WeaponParamsObj;

class WeaponScript : public WeaponBase {
 public:
  static constexpr int64_t emptySetupCode = 255;
  static const std::array<int, 8> emptySetup;
  static constexpr int _sightGridIndex = 201;
  // Layers 0, 8, 10, 12, 13, 15, 17 and 23: what stands between the camera and the muzzle.
  static constexpr int kCameraObstacleMask = 8566017;

  // Animator state and transition hashes.
  static const int InspectAnimHash, _equipAnimHash, _baseAnimHash, _reloadAnimHash, _reloadShortAnimHash,
      _reloadStartAnimHash, _reloadEndAnimHash, _reloadInsertAnimHash, _grenadeAnimHash, _walkBaseAnimHash,
      _equipToBaseTransitionHash, _reloadInsertToEndTransitionHash, _anyToInspectTransitionHash;

  // --- Identity ---
  int weaponId = -1;
  int _skinId = -1;
  engine::Ref<Pawn> owner;
  bool isLocal = true;
  std::optional<std::vector<int>> currentSetup;
  std::string weaponHashCode;

  // --- Numbers ---
  int16_t Damage = 0;
  float DeltaShot = 0;
  int32_t clipSize = 0;
  float WeaponAccuracy = 0, accuracy = 0, fatalDistance = 0;
  engine::Vector3 recoil, noAimRecoil;
  engine::Vector2 shotOffsetSpeed;
  float reloadSpeedMul = 100, AimingSpeedMul = 100;
  float Weight = 0;
  bool sniper = false, originalSniper = false;
  bool isSilencer = false, isFlashHider = false, isLaser = false, needAimMove = false;
  const DuloUpgObj* _dulo = nullptr;
  const LightUpgObj* _lenslightObj = nullptr;
  const StatUpgObj* _stattrak = nullptr;
  bool _stattrackSkin = false;

  // --- Ammunition ---
  int32_t bullets = 0, clips = 0;
  bool _isRecharging = false;
  engine::RoutineHandle PhasedReloadRoutine;

  // --- Sound (template) ---
  engine::Ref<engine::AudioSource> _audio;
  std::shared_ptr<engine::AudioClip> shot, shotstil, reload, reloadShort, reloadOpen, reloadClose, _demoAudioclip,
      empty;
  engine::Ref<engine::AudioSource> reloadAudioSource, _audioAimSource;
  float delaySound = 0, delayBullet = 0;
  bool isLoopSound = false;

  // --- Objects and points ---
  std::shared_ptr<engine::Template> bulletGo, bulletGoSimple, shellGO;
  engine::Ref<engine::SceneObject> firstPersonGO, thirdPersonGO;
  engine::Ref<engine::Transform> shotPointTr, shellThrowPointTr, flashlightTr, _weaponTransform;
  // The first-person model hangs from a holder under the weapon object, which the owner keeps at its eye so the
  // weapon camera sees the model; the weapon object, and with it throws and the bomb, stays in the body's frame.
  engine::Transform& FirstPersonHolder();
  // Puts the holder at `eye`'s pose; with none, back at the weapon object's origin.
  void FollowEye(const engine::Transform* eye);
  // The shot point (the weapon object without one) and its forward where they stand: with the model at the eye,
  // the muzzle in front of it, so a low obstacle before the feet does not stop the shot.
  engine::Vector3 ShotOrigin();
  engine::Vector3 ShotForward();
  engine::Ref<engine::ParticleSystem> muzzleFlash;
  engine::Ref<engine::SceneObject> muzzleFlashGo;
  double _muzzleFlashTime = 0;
  engine::Ref<engine::Light> lightObj;
  double _lightTime = 0;
  engine::Ref<StatTrack> trak;
  engine::Ref<WeaponCameraFollow> weaponCameraFollow;
  engine::Vector3 _originalMuzzlePos, _initialLocalScale{1, 1, 1};
  bool HideBulletBeforeShoot = false;
  int _shellCountToSpawn = 0;

  // --- Animation ---
  engine::Ref<engine::Animator> _animator;
  std::vector<std::string> _fireAnimTriggers{"Fire"};
  std::vector<int> _fireAnimHash;
  engine::Ref<AnimatorEventsCatcher> _stepCatcher;
  int Layer0AnimatorStateHash = 0, Layer2AnimatorStateHash = 0, Layer3AnimatorStateHash = 0,
      Layer3AnimatorTransitionHash = 0;
  float _currentAnimatorLayersWeight = 1;
  float _lerpedWalkingX = 0, _lerpedWalkingY = 0;
  bool _startPassed = false;

  // --- Motion and aim ---
  SwayMotion _swayMotion;
  RecoilMotion _recoilMotion;
  // The catalogue entry's sway and recoil data assets, as the template names them.
  std::shared_ptr<const SwayData> DefaultSwayParams, InAimSwayParams;
  std::shared_ptr<const RecoilData> RecoilParams;
  std::optional<WeaponConfig> weaponConfig;
  engine::Vector3 originalShift, aimShift, initialSwayPosition;
  bool _aim = false, aimed = false;
  int AimUpgradeIndex = -1;
  static constexpr float TimeToChangeMesh = 0.12f;

  // --- Look ---
  using MeshList = std::vector<std::shared_ptr<engine::Mesh>>;
  // The showcase model; its material is the weapon's plain one.
  std::shared_ptr<engine::Template> shopGoPrefab;
  engine::Ref<ThirdPersonWeaponObjectsHolder> thirdPersonHolder;
  // The plain model's meshes from the last skin that brought its own.
  MeshList _defaultMeshes, _defaultLODs;
  // One per weapon: an attachment made for either presentation.
  engine::Ref<engine::SkinnedMeshRenderer> _optionalAttachmentRenderer;
  engine::Ref<engine::Animator> _optionalAttachmentAnimator;
  engine::Ref<engine::SceneObject> scope, sniperLens, shootSmoke, shootSilencerSmoke;
  engine::Ref<engine::MeshFilter> WeaponmeshRenderer, _sightMeshFilter;
  std::shared_ptr<engine::Mesh> _uncuttedMesh, _cuttedInAimMesh;
  std::vector<engine::Ref<IndexItem>> upgrades;
  engine::Ref<engine::Transform> _laserFrom;
  engine::Ref<engine::SceneObject> _laserDot;
  engine::Ref<engine::LineRenderer> _laserLineRenderer;
  std::vector<engine::Ref<engine::SceneObject>> _lensLightObjects;
  std::vector<engine::Ref<engine::LineRenderer>> _lasersObjects;
  engine::Ref<engine::SkinnedMeshRenderer> _handsMeshRenderer, _glovesMeshRenderer, _fingersMeshRenderer;
  bool _showFingers = true;

  template <class F>
  void Fields(F& f) {
    f("shopGoPrefab", shopGoPrefab);
    f("thirdPersonGO", thirdPersonGO);
    f("bulletGo", bulletGo);
    f("bulletGoSimple", bulletGoSimple);
    f("shellGO", shellGO);
    f("muzzleFlash", muzzleFlash);
    f("shot", shot);
    f("shotstil", shotstil);
    f("reload", reload);
    f("reloadShort", reloadShort);
    f("reloadOpen", reloadOpen);
    f("reloadClose", reloadClose);
    f("_demoAudioclip", _demoAudioclip);
    f("empty", empty);
    f("delaySound", delaySound);
    f("delayBullet", delayBullet);
    f("isLoopSound", isLoopSound);
    f("HideBulletBeforeShoot", HideBulletBeforeShoot);
    if constexpr (requires { f.Has("weaponConfig"); }) {
      if (f.Has("weaponConfig")) f("weaponConfig", weaponConfig.emplace());
    }
  }

  // --- Character and slots ---
  CombatCharacter* ps() const;
  const WeaponParamsObj* entry() const;
  // The owner is this client's own player (character type 0).
  bool localOwner() const;
  virtual void Prepare(CombatCharacter& character, int weaponId, bool _renew);
  virtual void SetView(bool _isThirdPerson);
  // Creates the first-person object when there is none: the skin's replacement, else the weapon's own.
  void MakeFirstPersonGO();
  // Adds the animator's event catcher with the character's step sound; false when there is one or no animator.
  bool CatchSteps();
  // The shot's clip (the skin's own when it has one) with the start delay and the loop's hold.
  void PlayShotSound(const std::shared_ptr<engine::AudioClip>& clip);
  // Sets _startPassed on the next frame, on the character (FinalyzeSetViewing).
  void PassStartNextFrame();
  // Hides (true) or shows the renderers of the third-person object.
  void HideWeapon(bool b);
  // The first-person object's scale, mirrored for the left hand.
  void SetLeftHandedScale();
  // The broadcast "ApplyConfig": the controls' hand may have changed.
  void ApplyConfig() { SetLeftHandedScale(); }
  // The start step again, at the end of this frame: the slot's object was made or woken.
  engine::Routine CoCacheStart();
  // The quality-dependent material switchers among the weapon's children, found on first use.
  const std::vector<engine::Ref<ChangeMaterial>>& changers();
  virtual void FirstPersonLateUpdate();
  void Aim(bool aim);
  void SetAnimatorWalkingValue(float x, float y, bool isSprint, bool controlFire);
  void PlayJump();
  void PlayLandingAnim();
  void UseGrenade();
  void SetAnimatorsTrigger(std::string_view triggerName);
  int currentWeaponSkin() const { return currentSetup && !currentSetup->empty() ? (*currentSetup)[0] : -1; }
  void PlayerDeadByMe();

  // --- Gates ---
  virtual bool IsValidAnimationForShooting() const;
  virtual bool canShoot() const;
  virtual bool CanDemo() const;
  virtual bool CanAim() const;
  bool CanReload() const;
  bool IsFireAnimPlaying() const;

  // --- Firing and reload ---
  virtual void PrimaryAttack(int numWeapon, const engine::Vector3& shotPoint, const DamageMessage& dm);
  // The shot of the character holding it here starts its attack instead (the bomb's plant).
  virtual bool plantsOnAttack() const { return false; }
  virtual void WeaponShot(const std::shared_ptr<engine::Template>& bulletGO, engine::Vector3 hitPoint,
                          const DamageMessage& dm);
  virtual engine::Routine CreateBullet(std::shared_ptr<engine::Template> bulletGO, engine::Vector3 shotPoint,
                                       engine::Vector3 hitPoint, DamageMessage dm);
  void CreateShell();
  void WeaponEmptyClip();
  void WeaponReload();
  void BreakPhasedReload();
  void InsertBullet();
  void Demo();
  void SetAudioLoopFalse();
  std::shared_ptr<engine::AudioClip> GetAudioClipOverride(const std::shared_ptr<engine::AudioClip>& clip) const;

  // --- Look ---
  void CustomizeWeapon(bool isThirdPerson);
  std::shared_ptr<engine::Material> GetSkinMaterial(int skinId) const;
  void ChangeFirstPersonGOSkin(int skinId, const std::shared_ptr<engine::Material>& newMaterial);
  void ChangeFirstPersonNonSkinGO(const std::shared_ptr<engine::Material>& newMaterial);
  void ChangeThirdPersonGOSkin(int skinId, const std::shared_ptr<engine::Material>& newMaterial);
  void ChangeThirdPersonNonSkinGO(engine::SceneObject* go, const std::shared_ptr<engine::Material>& newMaterial);
  void ActivateModifications();
  void ResetAimMeshes();
  void ResetSightOffset();
  // Scope view (true) or the normal rig.
  void SniperLeensHide(bool status);
  engine::Routine ChangeSightAimMesh(float speedMul);
  engine::Routine ChangeSniperAimMesh(float speedMul);
  void InitFirstPersonLaser();
  void InitThirdPersonLaser();
  void HandleFirstPersonLaser();
  void HandleThirdPersonLaser();
  void DressHands(std::string_view playerClothes, int playerSkin, int team);
  void DressGloves(int glovesId, int team);
  void DressHands(int playerSkin, int team, bool showFingers);

  // Colour effects of skins, also for the showcase models of the menus.
  static void AddShaderShowcaseComponent(engine::SceneObject& object, engine::Renderer& renderer,
                                         const WSkinDescObj& wsdo);
  static void AddShaderColorModeComponent(engine::SceneObject& object, engine::Renderer& renderer,
                                          const WSkinDescObj& wsdo);
  static void TryDestroyShaderColorModeComponent(engine::SceneObject& currentSkin);
  // The object's effect when it already is a T, else a new T in place of any other.
  template <class T>
  static T& AddColorChanger(engine::SceneObject& object);

  // The shot event; one listener per key.
  void AddShotListener(const void* key, std::function<void()> listener);
  void RemoveShotListener(const void* key);

  // --- Setup code ---
  static std::string encodeBase64(const WeaponScript* ws);
  static std::vector<int> decodeBase64(std::string_view code);
  // The weapon id of a setup code: -1 for "-" and for a code refused whole.
  static int WeaponIdOfCode(std::string_view code);
  static int64_t encodeS64(const WeaponScript* weaponGOScript);
  static std::vector<int> decodeS64(int64_t code);
  static int64_t ToS64(const engine::Value& v);
  static int wpu2Offset(int weaponId, int upgradeId);
  static int Offset2wpu(int weaponId, int offset);
  // Preloads the weapon templates of a short-form fast inventory ("fi"); reads
  // no further than the array holds.
  static void PrecacheWeaponsFromShortArr(const std::vector<int16_t>& shortArr);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::Transform> _firstPersonHolder;
  void StartStep();
  void ApplyModification(int slot, int value);
  void WeaponSway();
  WeaponScript& currentWeapon();
  void StartPhasedReload();
  engine::Routine PhasedReload();
  // The shot's sound after `delaySound`: the audio system's delayed start.
  engine::Routine PlayShotDelayed(float seconds);
  engine::Routine ClosePhasedReload();
  static engine::Routine PassStart(engine::Ref<WeaponScript> weapon);
  void RealCreate();
  int LayerState(int layer) const;
  void RaiseShot();

  const WSkinDescObj* SkinOfThisWeapon(int skinId) const;
  static ShaderColorChanger* ColorEffectOf(engine::SceneObject& object);
  static void DisposeColorEffect(engine::SceneObject& object);
  void SetColorEffect(engine::SceneObject& object, engine::Renderer& renderer, const WSkinDescObj* rec);
  void ApplyLightModification3rd();

  std::vector<std::pair<const void*, std::function<void()>>> OnWeaponShotEvent;
  engine::RoutineHandle closeRoutine_, aimRoutine_;
  std::optional<std::vector<engine::Ref<ChangeMaterial>>> _changers;
  ENGINE_MESSAGES(WeaponScript)
};

template <class T>
T& WeaponScript::AddColorChanger(engine::SceneObject& object) {
  if (ShaderColorChanger* existing = ColorEffectOf(object)) {
    if (T* same = dynamic_cast<T*>(existing)) return *same;
    DisposeColorEffect(object);
  }
  return object.AddComponent<T>();
}

}  // namespace vexel
