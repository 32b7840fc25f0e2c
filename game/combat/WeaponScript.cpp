/*
 * Runs one weapon of a combat character. Prepare computes its numbers from the catalogue entry and
 * the fitted modifications, SetView then shows the first- or third-person model and finds its
 * named nodes, and the per-frame methods drive sway, recoil, layer weights and flash timers.
 * Prepare has to come before SetView, because the choice of model and attachments rests on the
 * skin and items it records. FirstPersonLateUpdate stores the animator's state hashes, and the
 * queries about shooting, aiming and reloading compare those stored values, so their answers are
 * as old as its last run.
 */
#include "game/combat/WeaponScript.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/app/AssetBundle4.h"
#include "game/app/GameUtils.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/app/VexelInput.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/AnimatorEventsCatcher.h"
#include "game/combat/CombatCharacter.h"
#include "game/combat/CombatHud.h"
#include "game/combat/StatTrack.h"
#include "game/combat/WSkinMeshResources.h"
#include "game/app/AssetHolders.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponSkins.h"
#include "game/world/QualityObjects.h"

ENGINE_MESSAGES_TABLE(vexel::WeaponScript, SetAudioLoopFalse, PlayerDeadByMe, InsertBullet, CreateShell, ApplyConfig)

namespace vexel {

const std::array<int, 8> WeaponScript::emptySetup{-1, -1, -1, -1, -1, -1, -1, -1};
// Hashed once so the queries compare integers. The strings have to match the state names in the
// animator controllers, or the comparisons quietly stop matching.
const int WeaponScript::InspectAnimHash = engine::Animator::StringToHash("Inspect");
const int WeaponScript::_equipAnimHash = engine::Animator::StringToHash("Equip");
const int WeaponScript::_baseAnimHash = engine::Animator::StringToHash("Base");
const int WeaponScript::_reloadAnimHash = engine::Animator::StringToHash("Reload");
const int WeaponScript::_reloadShortAnimHash = engine::Animator::StringToHash("Reload_tactical");
const int WeaponScript::_reloadStartAnimHash = engine::Animator::StringToHash("Reload_start");
const int WeaponScript::_reloadEndAnimHash = engine::Animator::StringToHash("Reload_end");
const int WeaponScript::_reloadInsertAnimHash = engine::Animator::StringToHash("Reload_Insert");
const int WeaponScript::_grenadeAnimHash = engine::Animator::StringToHash("Grenade");
const int WeaponScript::_walkBaseAnimHash = engine::Animator::StringToHash("Walk_base");
// Transition names are compared with the transition's nameHash, not with a state's shortNameHash,
// and need the "from -> to" form.
const int WeaponScript::_equipToBaseTransitionHash = engine::Animator::StringToHash("Equip -> Base");
const int WeaponScript::_reloadInsertToEndTransitionHash =
    engine::Animator::StringToHash("Reload_Insert -> Reload_end");
const int WeaponScript::_anyToInspectTransitionHash = engine::Animator::StringToHash("AnyState -> Inspect");

namespace {

// A null root gives null, so callers can pass an unset view object and test the result alone.
engine::Transform* Find(engine::SceneObject* root, std::string_view name) {
  return root != nullptr ? game::GameUtils::FindChildRecursively(root->transform(), name) : nullptr;
}

// C % of x in single precision.
float Percent(float c, float x) { return c * x * 0.01f; }

}  // namespace

CombatCharacter* WeaponScript::ps() const { return engine::ComponentCast<CombatCharacter>(owner.get()); }

const WeaponParamsObj* WeaponScript::entry() const {
  InventoryScript* is = Vexel::IS.get();
  return is != nullptr ? is->Weapon(weaponId) : nullptr;
}

// Owner type 0 counts as local; a weapon without an owner is not local.
bool WeaponScript::localOwner() const { return owner && owner->type == 0; }

// Falls back to this weapon when there is no character or it holds nothing, so the reference is
// valid either way.
WeaponScript& WeaponScript::currentWeapon() {
  CombatCharacter* c = ps();
  WeaponScript* held = c != nullptr ? c->currentWeapon() : nullptr;
  return held != nullptr ? *held : *this;
}

void WeaponScript::Awake() { _audio = gameObject().GetComponentInChildren<engine::AudioSource>(true); }

// Can run again on a prepared weapon. The numbers that modifications change are first reset from
// the catalogue entry, so a percentage is not applied twice. Ammunition and the fitted setup
// survive a repeat unless _renew is set; the first call, made without an owner, forces it.
void WeaponScript::Prepare(CombatCharacter& character, int id, bool _renew) {
  if (!owner) {
    owner = &character.pawn();
    weaponId = id;
    _renew = true;
  }
  InventoryScript* is = Vexel::IS.get();
  const WeaponParamsObj* e = is != nullptr ? is->Weapon(id) : nullptr;
  if (e == nullptr) {
    engine::Log::Error("WeaponScript: no catalogue weapon " + std::to_string(id) + " to prepare");
    return;
  }
  _swayMotion.BindData(DefaultSwayParams);
  _recoilMotion.BindData(RecoilParams);
  _recoilMotion.ChangeState(false);

  WeaponAccuracy = e->Accuracy + character.CurrentAccuracy();
  fatalDistance = e->fatalDistance;
  DeltaShot = e->DeltaShot;
  // An index outside the list yields the fallback instead of a bad read: zero damage or a zero
  // clip size.
  const auto pick = [](const auto& list, int index, auto fallback) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : fallback;
  };
  // Truncated towards zero: 35.9 becomes 35.
  Damage = static_cast<int16_t>(std::trunc(pick(e->Damage, e->currentDamageIndex, 0.0f)));
  clipSize = pick(e->clipSize, e->currentClipSizeIndex, 0);
  recoil = noAimRecoil = e->recoil;
  shotOffsetSpeed = {e->shotOffsetSpeedUp, e->shotOffsetSpeedDown};
  // Percentages, with 100 meaning unchanged; they are multiplied by 0.01 where the animator or a
  // pitch takes them.
  reloadSpeedMul = AimingSpeedMul = 100;
  Weight = e->Weight;

  if (_renew) currentSetup.reset();
  // A setup that is already present is kept. Otherwise seven slots are filled from the player's
  // saved choice for this weapon: a shorter list leaves the rest at -1, a longer one is cut off.
  if (!currentSetup) {
    std::vector<int> setup(7, -1);
    GameParamsScript* gps = Vexel::GPS.get();
    if (gps != nullptr && id >= 0 && id < static_cast<int>(gps->weaponsCurrentSkin.size()))
      for (size_t k = 0; k < setup.size() && k < gps->weaponsCurrentSkin[static_cast<size_t>(id)].size(); ++k)
        setup[k] = gps->weaponsCurrentSkin[static_cast<size_t>(id)][k];
    currentSetup = std::move(setup);
  }
  // A slot naming no registry entry is empty everywhere (numbers, look, code).
  for (size_t k = 0; k < currentSetup->size(); ++k) {
    // Taken by reference so the cleared slot is stored in the setup itself and the loop that
    // applies modifications skips it.
    int& v = (*currentSetup)[k];
    if (v >= 0 && WeaponSkins::Get(v) == nullptr) {
      engine::Log::Warning("WeaponScript: setup slot " + std::to_string(k) + " of weapon " + std::to_string(id) +
                           " names " + std::to_string(v) + ", outside the weapon-skin registry; it is empty");
      v = -1;
    }
  }
  _skinId = currentWeaponSkin();
  weaponHashCode = encodeBase64(this);

  // Cleared before the loop below sets them again; otherwise a silencer, laser or sight that was
  // taken off would stay in effect.
  _dulo = nullptr;
  isLaser = false;
  // originalSniper keeps the catalogue's value, while sniper can still be switched on by an x5
  // sight.
  sniper = originalSniper = e->sniper;
  _lenslightObj = nullptr;
  isSilencer = e->BuiltInSilencer;
  _stattrackSkin = false;
  _stattrak = nullptr;
  isFlashHider = false;
  _isRecharging = false;
  // Reads the setup live, since ApplyModification may rewrite slot 6 on the way: a stat-track skin
  // in an earlier slot puts 48 there, and the loop then passes 48 on as well.
  for (size_t k = 0; k < currentSetup->size(); ++k)
    if ((*currentSetup)[k] >= 0) ApplyModification(static_cast<int>(k), (*currentSetup)[k]);

  if (_audio) _audio->Stop();
  if (_renew) {
    // Filled after the modifications, so a renewed weapon starts with its enlarged magazine full.
    clips = clipSize;
    bullets = e->initialAmount;
    _fireAnimTriggers = e->GetFireAnimTriggers();
    // An entry without triggers of its own uses "Fire", so the hash list that IsFireAnimPlaying
    // searches is not left empty.
    if (_fireAnimTriggers.empty()) _fireAnimTriggers = {"Fire"};
    _fireAnimHash.clear();
    for (const std::string& name : _fireAnimTriggers) _fireAnimHash.push_back(engine::Animator::StringToHash(name));
  }
}

// Works in two parts: the record's type decides which attachment is noted and which flags change,
// then its upgrade list adjusts the numbers. The tests on _dulo and _lenslightObj look at the
// remembered item, so they run again for later slots and repeat the same assignments.
void WeaponScript::ApplyModification(int slot, int value) {
  const WSkinDescObj* rec = WeaponSkins::Get(value);
  if (rec == nullptr) return;
  if (auto* dulo = dynamic_cast<const DuloUpgObj*>(rec)) _dulo = dulo;
  if (auto* light = dynamic_cast<const LightUpgObj*>(rec)) _lenslightObj = light;
  if (auto* stat = dynamic_cast<const StatUpgObj*>(rec)) _stattrak = stat;
  if (auto* sight = dynamic_cast<const PricelUpgObj*>(rec); sight != nullptr && sight->type == WeaponUpgradeItemPricel::x5)
    sniper = true;
  if (WeaponSkins::IsStattrackSkin(value)) {
    _stattrackSkin = true;
    // Changes the setup itself, not just a flag; a setup with fewer than seven slots is left
    // alone.
    if (currentSetup->size() > 6) (*currentSetup)[6] = 48;
  }
  if (_dulo != nullptr) {
    switch (_dulo->type) {
      case WeaponUpgradeItemDulo::silencer: isSilencer = true; break;
      // A flash hider or a compensator takes the place of a built-in silencer, hence the reset of
      // a flag that Prepare took from the catalogue.
      case WeaponUpgradeItemDulo::flashhider: isSilencer = false; isFlashHider = true; break;
      case WeaponUpgradeItemDulo::compens: isSilencer = false; break;
      default: break;
    }
  }
  if (_lenslightObj != nullptr && _lenslightObj->type == WeaponUpgradeItemLight::laser) isLaser = true;
  (void)slot;
  for (const WeaponUpgradeRecord& u : rec->upgradeTypes) {
    const float c = u.value;
    switch (u.upgradeType) {
      // Subtracted, so a positive value lowers the number: 10 turns 2 into 1.8. Rate of fire works
      // alike, where an interval of 0.1 s becomes 0.09 s.
      case WeaponUpgradeType::accuracy: WeaponAccuracy -= Percent(c, WeaponAccuracy); break;
      case WeaponUpgradeType::damage:
        // Truncated at each item: 35 with 10 % gives 38.5 and is stored as 38, from which the next
        // item starts.
        Damage = static_cast<int16_t>(std::trunc(static_cast<float>(Damage) + Percent(c, Damage)));
        break;
      case WeaponUpgradeType::rateoffire: DeltaShot -= Percent(c, DeltaShot); break;
      case WeaponUpgradeType::clipsize:
        // Rounded up and compounding: two items of 10 % take 30 to 33 and then, with 3.3 rounded
        // to 4, to 37. A negative change rounds towards zero.
        clipSize += static_cast<int32_t>(std::ceil(Percent(c, static_cast<float>(clipSize))));
        break;
      case WeaponUpgradeType::fastclip: reloadSpeedMul += Percent(c, reloadSpeedMul); break;
      // The percentage is taken of recoil, not of noAimRecoil, so such items add up instead of
      // compounding: with both at 10, two items of -20 lead to 8 and then 6.
      case WeaponUpgradeType::noaimaccuracy:
        noAimRecoil = {noAimRecoil.x + Percent(c, recoil.x), noAimRecoil.y + Percent(c, recoil.y),
                       noAimRecoil.z + Percent(c, recoil.z)};
        break;
      case WeaponUpgradeType::recoilY:
        // Scales both recoils, each by its own current value, so a difference made by
        // noaimaccuracy is kept in proportion.
        recoil.y += Percent(c, recoil.y);
        noAimRecoil.y += Percent(c, noAimRecoil.y);
        break;
      case WeaponUpgradeType::recoilX:
        recoil.x += Percent(c, recoil.x);
        noAimRecoil.x += Percent(c, noAimRecoil.x);
        break;
      case WeaponUpgradeType::aimingSpeed: AimingSpeedMul += Percent(c, AimingSpeedMul); break;
      // An absolute amount, not a percentage.
      case WeaponUpgradeType::weight: Weight += c; break;
      default: break;
    }
  }
}

// The node pointers belong to the model in view, so a change of view has to go through here.
// Toggling the two objects alone would leave the shot point and muzzle flash on the hidden model.
void WeaponScript::SetView(bool third) {
  if (firstPersonGO) firstPersonGO->SetActive(!third);
  if (thirdPersonGO) thirdPersonGO->SetActive(third);
  if (third) {
    shotPointTr = Find(thirdPersonGO.get(), "ShootPoint");
    lightObj = thirdPersonGO ? thirdPersonGO->GetComponentInChildren<engine::Light>(true) : nullptr;
    if (_audio) _audio->spatialBlend = 1;
    if (_lenslightObj != nullptr) ApplyLightModification3rd();
    engine::Transform* muzzle = Find(thirdPersonGO.get(), "Muzzle3rd");
    muzzleFlashGo = muzzle != nullptr ? &muzzle->gameObject() : nullptr;
  } else {
    // Creates the model on first use and otherwise returns at once. If it fails, firstPersonGO
    // stays null and the block below is skipped.
    MakeFirstPersonGO();
    if (engine::SceneObject* fp = firstPersonGO.get()) {
      // Applied at each switch to first person, so a changed handedness setting takes effect then.
      SetLeftHandedScale();
      engine::Transform* w = Find(fp, "weapon");
      _weaponTransform = w;
      fp->transform().SetParent(&FirstPersonHolder());
      fp->transform().set_localPosition(engine::Vector3::zero);
      fp->transform().set_localRotation(engine::Quaternion::identity);
      originalShift = initialSwayPosition = engine::Vector3::zero;
      shotPointTr = Find(fp, "ShootPoint");
      shellThrowPointTr = Find(fp, "ShellPoint");
      engine::Transform* muzzle = Find(fp, "MuzzleFlash");
      muzzleFlashGo = muzzle != nullptr ? &muzzle->gameObject() : nullptr;
      if (_dulo != nullptr && muzzleFlashGo) {
        engine::Transform& m = muzzleFlashGo->transform();
        // The unshifted position is remembered, because the shift is computed on each view change
        // and would otherwise move the flash back by another 0.01 each time.
        if (_originalMuzzlePos == engine::Vector3::zero) _originalMuzzlePos = m.localPosition();
        m.set_localPosition(_originalMuzzlePos - engine::Vector3::forward * 0.01f);
      }
      weaponCameraFollow = fp->GetComponentInChildren<WeaponCameraFollow>(true);
      if (_stattrak != nullptr || _stattrackSkin) {
        trak = fp->GetComponentInChildren<StatTrack>(true);
        if (trak) trak->Bind(*this);
      }
      lightObj = nullptr;
      // Takes the first point light only; a light of another type in the model must not be driven
      // by the shot timer in Update.
      for (engine::Light* l : fp->GetComponentsInChildren<engine::Light>(true))
        if (l->type == engine::LightType::Point) {
          lightObj = l;
          break;
        }
      if (!_animator) _animator = fp->GetComponentInChildren<engine::Animator>(true);
      // Until the routine sets this again a frame later, CanDemo and CanReload answer no, and so
      // does canShoot for a combat character.
      _startPassed = false;
      PassStartNextFrame();
      // CatchSteps returns true only on the call that adds the catcher, so the callbacks below are
      // registered once, however often the view changes.
      if (owner && CatchSteps()) {
        // The callbacks hold a Ref and test it, since the catcher may raise an event after this
        // weapon is gone.
        engine::Ref<WeaponScript> self(this);
        const WeaponParamsObj* e = entry();
        if (e != nullptr && e->PhasedReload)
          _stepCatcher->OnBulletInsertEv.push_back([self] {
            if (self) self->InsertBullet();
          });
        if (e != nullptr && e->ShellDropEvent)
          _stepCatcher->OnShellDropEv.push_back([self] {
            if (self) self->CreateShell();
          });
      }
    }
    if (_audio) _audio->spatialBlend = 0;
  }
  if (gameObject().activeInHierarchy()) CustomizeWeapon(third);
  if (muzzleFlashGo) muzzleFlashGo->SetActive(false);
  // A model without a ShootPoint node shoots from the weapon's own transform.
  if (!shotPointTr) shotPointTr = &transform();
}

void WeaponScript::MakeFirstPersonGO() {
  if (firstPersonGO) return;
  std::shared_ptr<engine::Template> fp = Vexel::RM ? Vexel::RM->FPSWeaponsGO[weaponId] : nullptr;
  // A skin may bring a whole model of its own, which then replaces the weapon's standard one;
  // otherwise the standard model stays.
  if (_skinId != -1)
    if (std::shared_ptr<WSkinMeshResources> res = WSkinMeshResources::Of(_skinId); res && res->FirstPersonGOReplacement)
      fp = res->FirstPersonGOReplacement;
  if (fp == nullptr) {
    engine::Log::Error("WeaponScript: weapon " + std::to_string(weaponId) + " has no first-person model");
    return;
  }
  firstPersonGO = engine::Instantiate(*fp, engine::Vector3::zero, engine::Quaternion::identity, &FirstPersonHolder());
  // Recorded before any mirroring, as SetLeftHandedScale rebuilds the scale from this value.
  _initialLocalScale = firstPersonGO->transform().localScale();
}

// A node between the weapon and its first-person model, made on demand. FollowEye moves this node
// while WeaponSway writes the model's local pose, so neither overwrites the other.
engine::Transform& WeaponScript::FirstPersonHolder() {
  if (engine::Transform* holder = _firstPersonHolder.get()) return *holder;
  engine::SceneObject& o = engine::SceneObject::Create("FirstPersonView", &transform());
  o.transform().set_localPosition(engine::Vector3::zero);
  o.transform().set_localRotation(engine::Quaternion::identity);
  _firstPersonHolder = &o.transform();
  return o.transform();
}

// Does nothing until the holder exists. A null eye returns the holder to the weapon's own origin
// and rotation.
void WeaponScript::FollowEye(const engine::Transform* eye) {
  engine::Transform* holder = _firstPersonHolder.get();
  if (holder == nullptr) return;
  if (eye == nullptr) {
    holder->set_localPosition(engine::Vector3::zero);
    holder->set_localRotation(engine::Quaternion::identity);
    return;
  }
  holder->set_position(eye->position());
  holder->set_rotation(eye->rotation());
}

// Tests the node again instead of relying on SetView, because it may have been destroyed with its
// model since.
engine::Vector3 WeaponScript::ShotOrigin() {
  const engine::Transform* point = shotPointTr ? shotPointTr.get() : &transform();
  return point->position();
}

engine::Vector3 WeaponScript::ShotForward() {
  const engine::Transform* point = shotPointTr ? shotPointTr.get() : &transform();
  return point->forward();
}

// Needs the animator, which is why SetView looks that up first.
bool WeaponScript::CatchSteps() {
  if (_stepCatcher || !_animator) return false;
  _stepCatcher = &_animator->gameObject().AddComponent<AnimatorEventsCatcher>();
  _stepCatcher->animator = _animator;
  engine::Ref<WeaponScript> self(this);
  _stepCatcher->OnStepEv.push_back([self] {
    if (self && self->ps()) self->ps()->PlayStepSound();
  });
  return true;
}

// Started on the owner, not on this weapon; without an owner nothing starts and _startPassed stays
// as it is.
void WeaponScript::PassStartNextFrame() {
  if (owner) owner->StartRoutine(PassStart(engine::Ref<WeaponScript>(this)));
}

engine::Routine WeaponScript::PassStart(engine::Ref<WeaponScript> weapon) {
  co_await engine::NextFrame();
  // Tested after the wait, as the weapon may have been destroyed in between.
  if (weapon) weapon->_startPassed = true;
}

void WeaponScript::SetLeftHandedScale() {
  engine::SceneObject* fp = firstPersonGO.get();
  if (fp == nullptr) return;
  const bool left = Vexel::OH && Vexel::OH->lefthanded;
  engine::Vector3 scale = _initialLocalScale;
  // The sign comes from the setting alone and the size from the initial scale, so repeated calls
  // do not flip it back and forth: an x of 1 gives -1 when left-handed, 1 otherwise.
  scale.x = std::fabs(scale.x) * (left ? -1.0f : 1.0f);
  fp->transform().set_localScale(scale);
}

void WeaponScript::Start() { StartStep(); }

engine::Routine WeaponScript::CoCacheStart() {
  co_await engine::WaitForEndOfFrame();
  StartStep();
}

// Searches the hierarchy on the first call and keeps the list. The entries are Refs, so users test
// them before use.
const std::vector<engine::Ref<ChangeMaterial>>& WeaponScript::changers() {
  if (!_changers) {
    _changers.emplace();
    for (ChangeMaterial* c : gameObject().GetComponentsInChildren<ChangeMaterial>(true)) _changers->emplace_back(c);
  }
  return *_changers;
}

void WeaponScript::StartStep() {
  if (engine::Light* l = lightObj.get()) {
    // The object is active while the light itself is off, so a shot only has to enable the light;
    // Update turns it off once _lightTime has run out.
    l->gameObject().SetActive(true);
    l->set_enabled(false);
    l->intensity = 2;
  }
  if (engine::ParticleSystem* p = muzzleFlash.get()) {
    p->emissionEnabled = false;
    p->gameObject().SetActive(!localOwner());
  }
  for (const auto& c : changers())
    if (c) c->ChangeMaterials();
  if (engine::Animator* a = _animator.get()) {
    // Controllers differ in their parameters, so the name is asked for before it is set. A
    // multiplier of 110 arrives as 1.1.
    if (a->HasParameter("ReloadSpeedMul")) a->SetFloat("ReloadSpeedMul", reloadSpeedMul * 0.01f);
    if (a->HasParameter("AimSpeedMul")) a->SetFloat("AimSpeedMul", AimingSpeedMul * 0.01f);
  }
}

void WeaponScript::ApplyLightModification3rd() {
  // Once a light object exists it is switched on again, instead of another being created on the
  // same node.
  if (!_lensLightObjects.empty()) {
    for (const auto& light : _lensLightObjects)
      if (light) light->SetActive(true);
    for (const auto& line : _lasersObjects)
      if (line) line->gameObject().SetActive(true);
    return;
  }
  flashlightTr = Find(thirdPersonGO.get(), "Flashlight");
  engine::Transform* at = flashlightTr.get();
  if (at == nullptr) return;
  if (_lenslightObj->type == WeaponUpgradeItemLight::light) {
    if (AssetsScript6* assets = Vexel::ASS6.get(); assets != nullptr && assets->flashLight)
      if (engine::SceneObject* light = engine::Instantiate(*assets->flashLight, at->position(), at->rotation(), at))
        _lensLightObjects.emplace_back(light);
  } else if (isLaser) {
    InitThirdPersonLaser();
  }
  if (sniper) {
    engine::Transform* lens = Find(thirdPersonGO.get(), "SniperLens");
    AssetsScript6* assets = Vexel::ASS6.get();
    // An occupied lens node is left alone, so repeated view changes do not stack lights on it.
    if (lens != nullptr && lens->childCount() == 0 && assets != nullptr && assets->sniperLight)
      engine::Instantiate(*assets->sniperLight, lens->position(), lens->rotation(), lens);
  }
}

void WeaponScript::OnEnable() {
  CombatCharacter* c = ps();
  // Someone else's weapon seen from outside stops here: the laser dot and the lens handled below
  // belong to the view from behind the weapon.
  if (!owner || (c != nullptr && !localOwner() && c->view3face())) return;
  if (_laserDot) _laserDot->SetActive(true);
  if (sniper) SniperLeensHide(false);
}

void WeaponScript::Update() {
  const float dt = engine::Time::deltaTime();
  // The timer is tested before it is reduced, so a flash lasts at least one more frame even when
  // the frame is longer than the flash: 0.02 s left and a 0.05 s frame give -0.03, and the next
  // Update hides it. The light's timer works alike.
  if (_muzzleFlashTime <= 0) {
    if (engine::ParticleSystem* p = muzzleFlash.get()) p->emissionEnabled = false;
    if (muzzleFlashGo) muzzleFlashGo->SetActive(false);
  } else {
    _muzzleFlashTime -= dt;
  }
  if (engine::Light* l = lightObj.get()) {
    if (_lightTime <= 0)
      l->set_enabled(false);
    else
      _lightTime -= dt;
  }
  // The local owner's laser is handled in FirstPersonLateUpdate; this path serves other
  // characters' weapons seen from outside.
  if (!isLaser || !flashlightTr || localOwner()) return;
  if (CombatCharacter* c = ps(); c != nullptr && c->view3face()) HandleThirdPersonLaser();
}

void WeaponScript::FixedUpdate() {
  // Shells are only counted when asked for and are created here, on the physics step; several
  // waiting ones come out in one pass.
  while (_shellCountToSpawn > 0) {
    --_shellCountToSpawn;
    RealCreate();
  }
}

void WeaponScript::OnDisable() {
  if (_laserDot && _laserLineRenderer) {
    _laserDot->SetActive(false);
    _laserLineRenderer->gameObject().SetActive(false);
  }
  // A reload sound stops when the weapon is put away.
  engine::AudioSource* source = reloadAudioSource.get();
  if (!localOwner() || source == nullptr) return;
  // The clip is compared so that a source which has moved on to another sound is not cut off.
  if ((reload && source->clip == reload) || (reloadShort && source->clip == reloadShort))
    source->gameObject().SetActive(false);
}

void WeaponScript::OnDestroy() {
  if (_laserDot) engine::Object::Destroy(_laserDot.get());
  OnWeaponShotEvent.clear();
}

// Any number other than 0 or 2 gets the layer 3 hash, not just 3 itself.
int WeaponScript::LayerState(int layer) const {
  switch (layer) {
    case 0: return Layer0AnimatorStateHash;
    case 2: return Layer2AnimatorStateHash;
    default: return Layer3AnimatorStateHash;
  }
}

void WeaponScript::FirstPersonLateUpdate() {
  // Without a config the whole update is skipped, the state hashes included.
  if (!weaponConfig) return;
  WeaponSway();
  if (engine::Animator* a = _animator.get()) {
    const auto state = [a](int layer) {
      // A controller with too few layers reports 0 for the missing one, which spares the query an
      // invalid layer index.
      return layer < a->layerCount() ? a->GetCurrentAnimatorStateInfo(layer).shortNameHash : 0;
    };
    Layer0AnimatorStateHash = state(0);
    Layer2AnimatorStateHash = state(2);
    Layer3AnimatorStateHash = state(3);
    Layer3AnimatorTransitionHash = 3 < a->layerCount() ? a->GetAnimatorTransitionInfo(3).nameHash : 0;
  }
  if (isLaser && _laserFrom) HandleFirstPersonLaser();
  CombatCharacter* c = ps();
  if (c == nullptr) return;
  const bool aim = _aim;
  // The target weight is 1 from the hip and 0.05 in aim, or 0.5 and 0.01 within 0.1 s of a shot.
  // Crouching halves it, so a crouched, idle aim gets 0.025.
  float w = engine::Time::time() - c->lastShotTime() > 0.1f ? (aim ? 0.05f : 1.0f) : (aim ? 0.01f : 0.5f);
  float loco = 1;
  if (c->IsCrouch()) {
    w *= 0.5f;
    loco = 0.5f;
  }
  engine::Animator* a = _animator.get();
  if (a != nullptr && a->HasParameter("LocoMul")) a->SetFloat("LocoMul", loco);
  // The exact comparison works because the last step below assigns w itself and not a sum that
  // might miss it by rounding.
  if (_currentAnimatorLayersWeight != w) {
    const float dt = engine::Time::deltaTime();
    // Falls at 6 per second and rises at 2: going from 1 to 0.5 on a shot takes about 0.08 s,
    // coming back 0.25 s.
    const float maxStep = (w > _currentAnimatorLayersWeight ? 2.0f : 6.0f) * dt;
    const float diff = w - _currentAnimatorLayersWeight;
    _currentAnimatorLayersWeight = std::fabs(diff) <= maxStep ? w : _currentAnimatorLayersWeight + std::copysign(maxStep, diff);
    if (a != nullptr) {
      // Layers 1 and 4 share one weight; a controller without them is skipped, while the stored
      // weight still advances.
      if (a->layerCount() > 1) a->SetLayerWeight(1, _currentAnimatorLayersWeight);
      if (a->layerCount() > 4) a->SetLayerWeight(4, _currentAnimatorLayersWeight);
    }
  }
}

void WeaponScript::WeaponSway() {
  CombatCharacter* c = ps();
  // While paused or without a character the input is zero, yet the sway still ticks, so the
  // springs keep moving towards the pose for no input instead of freezing mid-swing.
  const bool still = c == nullptr || c->paused();
  const engine::Vector2 look = still ? engine::Vector2() : engine::Vector2(VexelInput::GetAxis("Mouse X"), VexelInput::GetAxis("Mouse Y"));
  const engine::Vector2 move = still ? engine::Vector2() : engine::Vector2(VexelInput::GetAxis("Horizontal"), VexelInput::GetAxis("Vertical"));
  _swayMotion.Tick(look, move);
  engine::Vector3 position = _swayMotion.GetLocation();
  engine::Vector3 angles = _swayMotion.GetEulerAngles();
  const WeaponParamsObj* e = entry();
  // Melee weapons get sway only, and their recoil springs are not ticked.
  if (e != nullptr && e->weaponGroup != WeaponGroup::melee) {
    _recoilMotion.Tick(c != nullptr ? c->shotsInRow() : 0);
    position = position + _recoilMotion.GetLocation();
    angles = angles + _recoilMotion.GetEulerAngles();
  }
  if (needAimMove && weaponConfig) {
    // aimOffsetTime acts as a rate: with 0.2 and a frame of 0.02 s, 0.4 % of the remaining way is
    // covered. The clamp keeps a long frame from overshooting the target.
    const float t = std::clamp(engine::Time::deltaTime() * weaponConfig->aimOffsetTime, 0.0f, 1.0f);
    const engine::Vector3 target = c != nullptr && c->aimMode() ? aimShift : originalShift;
    initialSwayPosition = initialSwayPosition + (target - initialSwayPosition) * t;
  }
  if (engine::SceneObject* fp = firstPersonGO.get()) {
    // Written as a whole each frame, so sway and recoil do not accumulate; only
    // initialSwayPosition carries over from the previous frame.
    fp->transform().set_localPosition(position + initialSwayPosition);
    fp->transform().set_localEulerAngles(angles);
  }
}

void WeaponScript::Aim(bool aim) {
  AssetBundle4* sounds = Vexel::ASS4.get();
  // The first sound is for going into aim, the second for leaving it.
  const size_t which = aim ? 0 : 1;
  std::shared_ptr<engine::AudioClip> clip =
      sounds != nullptr && which < sounds->AimSounds.size() ? sounds->AimSounds[which] : nullptr;
  _swayMotion.BindData(aim ? InAimSwayParams : DefaultSwayParams);
  _recoilMotion.ChangeState(aim);
  if (engine::AudioSource* s = _audioAimSource.get()) {
    if (clip) s->clip = clip;
    s->pitch = AimingSpeedMul * 0.01f;
    s->Play();
  }
  // Compared with the override, because a skin may have put its own clip in place of the demo clip
  // that is playing.
  if (_audio && _demoAudioclip && _audio->isPlaying() && _audio->clip == GetAudioClipOverride(_demoAudioclip))
    _audio->Stop();
  _aim = aim;
  if (engine::Animator* a = _animator.get(); a != nullptr && a->HasParameter("Aim")) a->SetBool("Aim", aim);
  if (weaponCameraFollow) weaponCameraFollow->SwitchScopeExcessItemsVisibility(aim);
  const float speed = AimingSpeedMul * 0.01f;
  // The previous transition is stopped first; on quick toggling, two routines would otherwise work
  // on the same aim change.
  if (aimRoutine_) StopRoutine(aimRoutine_);
  aimRoutine_ = StartRoutine(WeaponmeshRenderer ? ChangeSniperAimMesh(speed) : ChangeSightAimMesh(speed));
  if (CombatHud* hud = CombatHud::current) hud->SwitchSightVisibility(aim);
}

void WeaponScript::SetAnimatorWalkingValue(float x, float y, bool isSprint, bool controlFire) {
  // Walking is capped at 0.7 and sprinting asks for 1.5, so a value above 0.7 marks a sprint or
  // its run-out. Negative values for walking backwards pass unchanged.
  float target = std::min(y, 0.7f);
  // While the Inspect state plays, a sprint keeps the walking target.
  if (isSprint && Layer3AnimatorStateHash != InspectAnimHash) target = 1.5f;
  const float dt = engine::Time::deltaTime();
  // Firing out of a sprint skips the smoothing, as the drop from 1.5 to 0.7 at 3 per second would
  // take about 0.27 s.
  if (!isSprint && controlFire && _lerpedWalkingY > 0.7f) {
    _lerpedWalkingX = x;
    _lerpedWalkingY = target;
  } else {
    auto toward = [](float from, float to, float step) {
      // Lands exactly on the target once it is within one step, so the value does not swing around
      // it.
      return std::fabs(to - from) <= step ? to : from + std::copysign(step, to - from);
    };
    _lerpedWalkingX = toward(_lerpedWalkingX, x, 5 * dt);
    _lerpedWalkingY = toward(_lerpedWalkingY, target, 3 * dt);
  }
  if (engine::Animator* a = _animator.get()) {
    if (a->HasParameter("X")) a->SetFloat("X", _lerpedWalkingX);
    if (a->HasParameter("Y")) a->SetFloat("Y", _lerpedWalkingY);
  }
}

void WeaponScript::SetAnimatorsTrigger(std::string_view triggerName) {
  if (engine::Animator* a = _animator.get(); a != nullptr && a->HasParameter(triggerName)) a->SetTrigger(triggerName);
}

void WeaponScript::PlayJump() {
  if (!_aim) SetAnimatorsTrigger("Jump");
}

void WeaponScript::PlayLandingAnim() {
  if (!_aim) SetAnimatorsTrigger("Land");
}

void WeaponScript::UseGrenade() { SetAnimatorsTrigger("Grenade"); }

void WeaponScript::PlayerDeadByMe() {
  if (trak) trak->Kill();
}

bool WeaponScript::IsValidAnimationForShooting() const {
  // The equip animation blocks shooting except while it already blends into Base, which lets the
  // first shot come during the blend.
  return Layer3AnimatorStateHash != _equipAnimHash || Layer3AnimatorTransitionHash == _equipToBaseTransitionHash;
}

bool WeaponScript::canShoot() const {
  CombatCharacter* c = ps();
  // A weapon without a combat character is not held back by input or by the start delay.
  if (c == nullptr) return true;
  if (!_startPassed) return false;
  const WeaponParamsObj* e = entry();
  // Bit 0 of the flags marks a weapon that needs a new press for each shot, unless it fires on
  // release. A missing catalogue entry counts as automatic.
  const bool nonAuto = e != nullptr && (static_cast<int>(e->weaponFlags) & 1) != 0;
  return c->FireOnButtonUp() || c->controlFire1Down() || !nonAuto;
}

bool WeaponScript::CanAim() const {
  // The blend from Equip into Base is enough by itself, even before _startPassed is set.
  return (Layer3AnimatorStateHash != _equipAnimHash && _startPassed) ||
         Layer3AnimatorTransitionHash == _equipToBaseTransitionHash;
}

bool WeaponScript::CanDemo() const {
  // The transition into Inspect is tested besides the state, because during the blend the current
  // state is still the old one and a second request would pass.
  return Layer3AnimatorStateHash != InspectAnimHash && Layer3AnimatorStateHash != _equipAnimHash && _startPassed &&
         Layer3AnimatorTransitionHash != _anyToInspectTransitionHash;
}

bool WeaponScript::CanReload() const {
  // Layer 2 is asked for the grenade throw and layer 3 for equipping, so a throw blocks reloading
  // although the two run on different layers.
  return Layer2AnimatorStateHash != _grenadeAnimHash && Layer3AnimatorStateHash != _equipAnimHash && _startPassed;
}

bool WeaponScript::IsFireAnimPlaying() const {
  return std::find(_fireAnimHash.begin(), _fireAnimHash.end(), Layer2AnimatorStateHash) != _fireAnimHash.end();
}

void WeaponScript::AddShotListener(const void* key, std::function<void()> listener) {
  // Removing first leaves at most one listener per key; adding again replaces the old one and
  // moves it to the end of the calling order.
  RemoveShotListener(key);
  OnWeaponShotEvent.emplace_back(key, std::move(listener));
}

void WeaponScript::RemoveShotListener(const void* key) {
  OnWeaponShotEvent.erase(std::remove_if(OnWeaponShotEvent.begin(), OnWeaponShotEvent.end(),
                                         [key](const auto& l) { return l.first == key; }),
                          OnWeaponShotEvent.end());
}

void WeaponScript::RaiseShot() {
  // Loops over a copy, since a listener may add or remove listeners while it runs and would
  // invalidate the loop. One removed during the round is still called in that round.
  const auto listeners = OnWeaponShotEvent;
  for (const auto& [key, l] : listeners)
    if (l) l();
}

std::shared_ptr<engine::AudioClip> WeaponScript::GetAudioClipOverride(
    const std::shared_ptr<engine::AudioClip>& clip) const {
  // A null clip or a weapon without a skin skips the search and gets its argument back.
  const WSkinDescObj* skin = _skinId != -1 && clip ? WeaponSkins::Get(_skinId) : nullptr;
  if (skin == nullptr) return clip;
  for (const std::string& path : skin->AudioClipsOverride) {
    if (path.empty()) continue;
    std::shared_ptr<engine::AudioClip> own = ResourceManager::LoadAsset<engine::AudioClip>(path);
    // Matched by name, so an override has to carry the name of the clip it replaces. The first
    // match in the list wins, and without one the original clip is played.
    if (own && own->name() == clip->name()) return own;
  }
  return clip;
}

}  // namespace vexel
