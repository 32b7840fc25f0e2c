#pragma once
// Tuning of the player character: an editor-made record (assets/config/PlayerConfig.json)
// held by the profile. The initial values below stand where the record is silent.
// Fields without a comment are read by the character and battle code, which gives
// them their meaning.
#include <functional>
#include <string_view>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

namespace vexel {

class PlayerConfig {
 public:
  static constexpr std::string_view kRecordType = "PlayerConfig";

  struct ShakeCfg {
    float Amplitude = 7.0f;
    float Duration = 0.1f;
    template <class F>
    void Fields(F& f) {
      f("Amplitude", Amplitude);
      f("Duration", Duration);
    }
  };

  struct BoneDeflectionParams {
    int bone = 0;  // a humanoid bone id of the animation system
    float Strength = 0.0f;
    float Speed = 0.0f;
    template <class F>
    void Fields(F& f) {
      f("bone", bone);
      f("Strength", Strength);
      f("Speed", Speed);
    }
  };

  float saveFallVelocity = 10.0f;  // fall speed without damage (character and monster movement)
  float autoaimAngle = 10.0f;  // auto-aim cone
  float autoaimForce = 2.0f;  // auto-aim pull
  float autoaimAngleZoomMul = 0.7f;  // auto-aim cone factor when zoomed
  float autoaimAngleSniperMul = 0.5f;  // auto-aim cone factor with a sniper sight
  float autoFireAngleCOD = 9.0f;  // auto-fire angle
  float autoAimAngleCOD = 4.0f;  // auto-aim angle
  float accuracyOnJump = 0.1f;  // accuracy while jumping
  float jumpDelay = 1.5f;  // pause between jumps
  engine::Vector3 thirdPersonOffset{0.5f, 0.0f, -1.5f};  // third-person camera offset
  float folowSpeed = 10.0f;  // camera follow speed
  float deadFolowDist = 3.0f;  // camera distance after death
  float deadFolowSpeed = 5.0f;  // camera speed after death
  float sniperNoAimAccuracy = 20.0f;  // sniper accuracy without aiming
  int maxHealth = 100;  // health
  int maxArmor = 100;  // armour
  float height = 1.8f;  // body height
  float colliderRadius = 0.23f;  // collider radius
  engine::Vector3 colliderCenter{0.0f, 0.84f, 0.0f};  // collider centre
  float CrouchHeight = 1.26f;  // height when crouching
  float autoFireDist = 30.0f;  // auto-fire distance
  float autoFireDistAim = 90.0f;  // auto-fire distance when aiming
  float fullShotDelay = 1.0f;
  float thirdPersonYMul = 0.8f;  // spine bend factor in third person
  float headHeight = 1.43f;  // head height
  float teleportDist = 2.0f;  // a remote copy further than this from its target position jumps there
  int damagePing = 200;  // ping used to scale damage timing
  int fatalNoJumpPing = 200;  // ping above which jumping is refused
  float newMeleeShortcutDist = 2.0f;
  float damegeDelay = 3.0f;
  float maxWallPlaceDist = 1.0f;  // reach for placing items on walls
  float regenerationDelta = 3.0f;
  float explosionDamage = 100.0f;  // damage of explosions (damage messages, the dead-trigger perk)
  float addClipPerk = 50.0f;  // perk values
  float hitDamagePerk_Damage = 30.0f;  // perk values
  float hitDamagePerk_Accuracy = 30.0f;  // perk values
  float smallBuffPerk_Damage = 5.0f;  // perk values
  float smallBuffPerk_Accuracy = 5.0f;  // perk values
  float smallBuffPerk_DeltaShot = 5.0f;  // perk values
  float addMoneyPerk = 0.5f;  // money perk factor at the end of a battle
  float respawnTime = 5.0f;  // respawn delay (bots)
  float delaySniperShooting = 1.0f;
  float aimCrosshair = 20.0f;
  ShakeCfg damageShake;  // camera shake on damage
  float maxPredictTime = 1.0f;  // longest extrapolation of a remote copy
  float lerpTime = 0.05f;  // smoothing time of remote copies
  float GROUND_FRICTION = 95.0f;
  float AIR_FRICTION = 25.0f;
  float airAccelerate = 25.0f;  // air acceleration (bunny-hop physics)
  float delayItemShootable = 5.0f;
  float jumpSpeed = 6.0f;
  float runSpeed = 5.9f;
  float strafeSpeed = 4.0f;
  float sprintSpeed = 8.0f;
  float InAimSpeed = 5.5f;
  float CrouchSpeed = 2.25f;
  int sunResolutionTx = 0;
  std::string sunMat;  // the material asset's name; empty: none
  float delayAutoShootable = 0.05f;
  float updatePlayerTimeoutForDamageTaken = 0.5f;
  // smallest upward component of a surface normal that counts as ground for jumping
  float minJumpNormalY = 0.5f;
  engine::Color damageZoneColor{0.0f, 0.0f, 0.0f, 0.0f};  // fog colour inside a damage zone
  std::vector<float> damageZoneFog;  // fog parameters inside a damage zone
  engine::Color waterColor{0.0f, 0.0f, 0.0f, 0.0f};  // fog colour under water
  std::vector<float> waterFog;  // fog parameters under water
  float farPhyDistance = 64.0f;  // beyond this distance remote characters skip physics
  std::vector<BoneDeflectionParams> boneDeflectionParams;  // per-bone hit deflection in third person
  engine::Vector3 throwOffset{0.0f, 0.0f, 0.0f};
  float throwDelay = 0.0f;  // delay of a grenade throw
  float collisionSpeedForImpactSound = 5.0f;  // grenade impact-sound threshold
  float ThrowAngle = 0.5f;  // throw angle of thrown magic items
  float bunnyHopJumpDelay = 0.5f;
  float customStepDistance = 10.0f;
  std::vector<int> killStreak;  // kills needed for each kill-streak step
  float regenDelay = 5.0f;  // health regeneration: delay after damage
  float regenfrequency = 1.0f;  // health regeneration: interval
  float regenHp = 5.0f;  // health regeneration: amount
  float rPosposDelta = 12.7f;  // allowed position difference for a reliable shot position
  float rPosrotDeltaX = 12.7f;  // allowed yaw difference
  float rPosrotDeltaY = 6.3f;  // allowed pitch difference
  float rPosTimeDelta = 5.0f;
  float maxInAirTime = 1.0f;
  int FreezeTime = 10;
  float validShopingDistance = 5.0f;  // reach of the in-battle shop
  float shoppingTime = 10.0f;  // shopping time of modes with a battle shop
  float battleCamSpeed = 5.0f;
  float validFallVelocity = 4.0f;  // vertical speed below which the character counts as grounded
  float minJoystickInch = 2.0f;  // smallest on-screen stick size in inches
  float spreadSize = 700.0f;  // crosshair spread scale
  float additionalSpread = 2.0f;
  float SpreadDecreaseSpeed = 20.0f;
  int StopPlayerPing = 400;  // from this ping on the battle marks the connection as bad
  // from this ping on, 10 s of bad connection end the battle with a network error
  int DisconnectPlayerPing = 500;
  float ApplyFatalDamageTimeout = 0.1f;
  float SniperFieldOfView = 15.0f;
  int StandartFieldOfView = 45;  // default of the field-of-view setting
  engine::Vector2Int MinMaxFieldOfView{45, 80};  // range of the field-of-view setting
  float FPSFieldOfView = 60.0f;  // first-person field of view
  float FPSAimFieldOfView = 45.0f;  // first-person field of view when aiming
  float FPSSniperFieldOfView = 15.0f;  // first-person field of view with a sniper sight

  template <class F>
  void Fields(F& f) {
    AimFields(f);
    BodyFields(f);
    PerkFields(f);
    MovementFields(f);
    WorldFields(f);
    SyncFields(f);
  }
  // Fields' part: the aim assist, the jump and the third-person camera.
  template <class F>
  void AimFields(F& f) {
    f("saveFallVelocity", saveFallVelocity);
    f("autoaimAngle", autoaimAngle);
    f("autoaimForce", autoaimForce);
    f("autoaimAngleZoomMul", autoaimAngleZoomMul);
    f("autoaimAngleSniperMul", autoaimAngleSniperMul);
    f("autoFireAngleCOD", autoFireAngleCOD);
    f("autoAimAngleCOD", autoAimAngleCOD);
    f("accuracyOnJump", accuracyOnJump);
    f("jumpDelay", jumpDelay);
    f("thirdPersonOffset", thirdPersonOffset);
    f("folowSpeed", folowSpeed);
    f("deadFolowDist", deadFolowDist);
    f("deadFolowSpeed", deadFolowSpeed);
    f("sniperNoAimAccuracy", sniperNoAimAccuracy);
  }
  // Fields' part: the body, its collider and the damage timing.
  template <class F>
  void BodyFields(F& f) {
    f("maxHealth", maxHealth);
    f("maxArmor", maxArmor);
    f("height", height);
    f("colliderRadius", colliderRadius);
    f("colliderCenter", colliderCenter);
    f("CrouchHeight", CrouchHeight);
    f("autoFireDist", autoFireDist);
    f("autoFireDistAim", autoFireDistAim);
    f("fullShotDelay", fullShotDelay);
    f("thirdPersonYMul", thirdPersonYMul);
    f("headHeight", headHeight);
    f("teleportDist", teleportDist);
    f("damagePing", damagePing);
    f("fatalNoJumpPing", fatalNoJumpPing);
    f("newMeleeShortcutDist", newMeleeShortcutDist);
    f("damegeDelay", damegeDelay);
    f("maxWallPlaceDist", maxWallPlaceDist);
    f("regenerationDelta", regenerationDelta);
  }
  // Fields' part: the perks, the respawn and the shot feedback.
  template <class F>
  void PerkFields(F& f) {
    f("explosionDamage", explosionDamage);
    f("addClipPerk", addClipPerk);
    f("hitDamagePerk_Damage", hitDamagePerk_Damage);
    f("hitDamagePerk_Accuracy", hitDamagePerk_Accuracy);
    f("smallBuffPerk_Damage", smallBuffPerk_Damage);
    f("smallBuffPerk_Accuracy", smallBuffPerk_Accuracy);
    f("smallBuffPerk_DeltaShot", smallBuffPerk_DeltaShot);
    f("addMoneyPerk", addMoneyPerk);
    f("respawnTime", respawnTime);
    f("delaySniperShooting", delaySniperShooting);
    f("aimCrosshair", aimCrosshair);
    f("damageShake", damageShake);
  }
  // Fields' part: the prediction and the movement speeds.
  template <class F>
  void MovementFields(F& f) {
    f("maxPredictTime", maxPredictTime);
    f("lerpTime", lerpTime);
    f("GROUND_FRICTION", GROUND_FRICTION);
    f("AIR_FRICTION", AIR_FRICTION);
    f("airAccelerate", airAccelerate);
    f("delayItemShootable", delayItemShootable);
    f("jumpSpeed", jumpSpeed);
    f("runSpeed", runSpeed);
    f("strafeSpeed", strafeSpeed);
    f("sprintSpeed", sprintSpeed);
    f("InAimSpeed", InAimSpeed);
    f("CrouchSpeed", CrouchSpeed);
    f("sunResolutionTx", sunResolutionTx);
    f("sunMat", sunMat);
    f("delayAutoShootable", delayAutoShootable);
    f("updatePlayerTimeoutForDamageTaken", updatePlayerTimeoutForDamageTaken);
    f("minJumpNormalY", minJumpNormalY);
  }
  // Fields' part: the zone, water and throw effects and the regeneration.
  template <class F>
  void WorldFields(F& f) {
    f("damageZoneColor", damageZoneColor);
    f("damageZoneFog", damageZoneFog);
    f("waterColor", waterColor);
    f("waterFog", waterFog);
    f("farPhyDistance", farPhyDistance);
    f("boneDeflectionParams", boneDeflectionParams);
    f("throwOffset", throwOffset);
    f("throwDelay", throwDelay);
    f("collisionSpeedForImpactSound", collisionSpeedForImpactSound);
    f("ThrowAngle", ThrowAngle);
    f("bunnyHopJumpDelay", bunnyHopJumpDelay);
    f("customStepDistance", customStepDistance);
    f("killStreak", killStreak);
    f("regenDelay", regenDelay);
    f("regenfrequency", regenfrequency);
    f("regenHp", regenHp);
  }
  // Fields' part: the position sync, the pings and the fields of view.
  template <class F>
  void SyncFields(F& f) {
    f("rPosposDelta", rPosposDelta);
    f("rPosrotDeltaX", rPosrotDeltaX);
    f("rPosrotDeltaY", rPosrotDeltaY);
    f("rPosTimeDelta", rPosTimeDelta);
    f("maxInAirTime", maxInAirTime);
    f("FreezeTime", FreezeTime);
    f("validShopingDistance", validShopingDistance);
    f("shoppingTime", shoppingTime);
    f("battleCamSpeed", battleCamSpeed);
    f("validFallVelocity", validFallVelocity);
    f("minJoystickInch", minJoystickInch);
    f("spreadSize", spreadSize);
    f("additionalSpread", additionalSpread);
    f("SpreadDecreaseSpeed", SpreadDecreaseSpeed);
    f("StopPlayerPing", StopPlayerPing);
    f("DisconnectPlayerPing", DisconnectPlayerPing);
    f("ApplyFatalDamageTimeout", ApplyFatalDamageTimeout);
    f("SniperFieldOfView", SniperFieldOfView);
    f("StandartFieldOfView", StandartFieldOfView);
    f("MinMaxFieldOfView", MinMaxFieldOfView);
    f("FPSFieldOfView", FPSFieldOfView);
    f("FPSAimFieldOfView", FPSAimFieldOfView);
    f("FPSSniperFieldOfView", FPSSniperFieldOfView);
  }

  // The profile's tuning (Vexel.GPS.playerConfig). Until the profile installs its
  // source, and whenever that source has none, a record with the initial values.
  static PlayerConfig& playerConfig();
  static void SetSource(std::function<PlayerConfig*()> source);
  static bool HasSource();
};

}  // namespace vexel
