/*
 * Registers the weapon components with PackPrefab, each C++ type paired with the name by which a
 * pack's template refers to it. Nothing is created here; the calls only make the names known, so
 * they have to run before a template that uses one of them is built. The names are part of the
 * pack data, which ties them to the content and not to the classes.
 */
#include "game/combat/WeaponParts.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Sprite.h"
#include "game/app/PackPrefab.h"
#include "game/combat/AnimatorEventsCatcher.h"
#include "game/combat/AreaDamage.h"
#include "game/combat/BulletExplosiveScript.h"
#include "game/combat/BulletHitDrawer.h"
#include "game/combat/BulletScript.h"
#include "game/combat/BulletShellRotator.h"
#include "game/combat/BulletTrace.h"
#include "game/combat/ExplosionScript.h"
#include "game/combat/HandsSMRHolder.h"
#include "game/combat/RocketScript.h"
#include "game/combat/ShaderColorChanger.h"
#include "game/combat/ShotgunBulletScript.h"
#include "game/combat/StatTrack.h"
#include "game/combat/WeaponBomb.h"
#include "game/combat/WeaponVariants.h"
#include "game/combat/WeaponScript.h"
#include "game/world/WeaponModelParts.h"

namespace vexel {

void InstallWeaponParts() {
  InstallWeaponModelParts();  // the model parts the weapon's templates carry too
  // The strings are written out by hand and not derived from the types, so a class can be renamed
  // in code as long as its string stays the same.
  PackPrefab::RegisterType<WeaponScript>("WeaponScript");
  PackPrefab::RegisterType<BulletScript>("BulletScript");
  PackPrefab::RegisterType<ShotgunBulletScript>("ShotgunBulletScript");  // the shotguns' pellets
  PackPrefab::RegisterType<RocketScript>("RocketScript");                // the launchers' rockets
  PackPrefab::RegisterType<BulletExplosiveScript>("BulletExplosiveScript");
  PackPrefab::RegisterType<FreezeBullet>("FreezeBullet");
  // The one engine type in this list; the others are the game's own.
  PackPrefab::RegisterType<engine::LineRenderer>("LineRenderer");  // a tracer's line, drawn where it runs
  PackPrefab::RegisterType<BulletTraceScript>("BulletTraceScript");
  PackPrefab::RegisterType<ShardrunBulletTrace>("ShardrunBulletTrace");  // the bullets' own tracer pairs
  PackPrefab::RegisterType<SmokeBulletTrace>("SmokeBulletTrace");
  PackPrefab::RegisterType<LaserTraceScript>("LaserTraceScript");
  PackPrefab::RegisterType<ExplosionScript>("ExplosionScript");  // the blast effects and their debris
  PackPrefab::RegisterType<ExplosionTrailScript>("ExplosionTrailScript");
  // WeaponScript::SetView looks this component up in the first-person model, and Aim uses it to
  // switch the scope extras.
  PackPrefab::RegisterType<WeaponCameraFollow>("WeaponCameraFollow");
  PackPrefab::RegisterType<ThirdPersonWeaponObjectsHolder>("ThirdPersonWeaponObjectsHolder");
  PackPrefab::RegisterType<WeaponBomb>("WeaponBomb");
  // The weapon variants have names of their own, so the template decides which class a weapon runs
  // with.
  PackPrefab::RegisterType<BurstWeaponScript>("BurstWeaponScript");
  PackPrefab::RegisterType<GrenadeWeapon>("GrenadeWeapon");
  PackPrefab::RegisterType<PTURSWeapon>("PTURSWeapon");
  PackPrefab::RegisterType<MeleeWeapon>("MeleeWeapon");
  PackPrefab::RegisterType<SpinningWeaponScript>("SpinningWeaponScript");
  PackPrefab::RegisterType<RocketPTURS>("RocketPTURS");
  PackPrefab::RegisterType<WeaponRPGScript>("WeaponRPGScript");
  PackPrefab::RegisterType<WeaponOnTheMapScript>("WeaponOnTheMapScript");
  PackPrefab::RegisterType<IndexItem>("IndexItem");  // a modification's object: the stat-track counter
  // Needs its own entry besides its base IndexItem, because its Fields also reads TransformPoint.
  PackPrefab::RegisterType<TransformIndexItem>("TransformIndexItem");
  PackPrefab::RegisterType<HandsSMRHolder>("HandsSMRHolder");
  // SetView searches the first-person model for it, but only when the weapon has a stat-track item
  // or skin.
  PackPrefab::RegisterType<StatTrack>("StatTrack");
  PackPrefab::RegisterType<BulletShellRotator>("BulletShellRotator");
  PackPrefab::RegisterType<BulletHitDrawer>("BulletHitDrawer");
  PackPrefab::RegisterType<TransfusionColor>("TransfusionColor");
  PackPrefab::RegisterType<ShaderLayersColorSwitcher>("ShaderLayersColorSwitcher");
  PackPrefab::RegisterType<ShaderTextureMover>("ShaderTextureMover");
  PackPrefab::RegisterType<ShaderLayerAlphaAccumulator>("ShaderLayerAlphaAccumulator");
  PackPrefab::RegisterType<ShaderAccumulatorShowcase>("ShaderAccumulatorShowcase");
}

}  // namespace vexel
