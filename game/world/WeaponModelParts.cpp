/*
 * Behaviours on weapon and character models, driven by the engine's callbacks. What an early
 * callback or a bind call records, such as a rest pose, the weapon or the stored bones, is what
 * the later per-frame callbacks work from. The install function ties the types to the names used
 * in asset packs and has to run before such a model is loaded.
 */
#include "game/world/WeaponModelParts.h"

#include <cstddef>

#include "engine/anim/Animator.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/app/PackPrefab.h"
#include "game/world/SceneMarkers.h"

// Lets a message sent by name, as from the weapon above the charm, reach the method.
ENGINE_MESSAGES_TABLE(vexel::BreloqueFix, BreloqueVelocityMul)

namespace vexel {

void BreloqueFix::BreloqueVelocityMul(float value) { mul = value; }

void BreloqueFix::Awake() {
  initialLocalRotation = transform().localRotation();
  initialLocalPosition = transform().localPosition();
  // Starting from the present position keeps the first fixed step from seeing a jump.
  _prevPos = transform().position();
  _rigidbody = gameObject().GetComponentInChildren<engine::Rigidbody>(true);
}

void BreloqueFix::FixedUpdate() {
  const engine::Vector3 position = transform().position();
  // Old minus new points against the movement, so the body lags: a move of 1 along x with mul 0.5
  // changes its velocity by -0.5, whatever its mass.
  const engine::Vector3 d = _prevPos - position;
  if (d.sqrMagnitude() > 0.0f && _rigidbody) _rigidbody->AddForce(d * mul, engine::ForceMode::VelocityChange);
  _prevPos = position;
}

void BreloqueFix::OnDisable() {
  // The swung pose has to be saved before the initial one overwrites it.
  localRotationOnDisable = transform().localRotation();
  localPositionOnDisable = transform().localPosition();
  _hasDisablePose = true;
  transform().set_localRotation(initialLocalRotation);
  transform().set_localPosition(initialLocalPosition);
}

void BreloqueFix::OnEnable() {
  // The first enabling comes before any disable: there is no pose to put back,
  // and the unset one would be an all-zero rotation.
  if (_hasDisablePose) StartRoutine(RestoreNextFrame());
}

engine::Routine BreloqueFix::RestoreNextFrame() {
  // Until the next frame the charm shows its initial pose.
  co_await engine::NextFrame();
  transform().set_localRotation(localRotationOnDisable);
  transform().set_localPosition(localPositionOnDisable);
}

WeaponTextBoxUpg::~WeaponTextBoxUpg() {
  // The listener holds a bare this, which must not outlive the component.
  if (_weapon) _weapon->RemoveShotListener(this);
}

void WeaponTextBoxUpg::Subscribe() {
  // The key is this component, so binding and then enabling leaves one listener, not two.
  _weapon->AddShotListener(this, [this] { ShowFire(); });
}

void WeaponTextBoxUpg::BindWeapon(ModelWeapon& weapon) {
  // The first weapon stays bound as long as it exists; later calls are ignored.
  if (_weapon) return;
  _weapon = &weapon;
  _player = weapon.playerOwner();
  _showFireTime = weapon.DeltaShot();
  Subscribe();
}

void WeaponTextBoxUpg::ShowFire() { _lastShotTime = engine::Time::time(); }

void WeaponTextBoxUpg::OnEnable() {
  if (_weapon) Subscribe();
}

void WeaponTextBoxUpg::OnDisable() {
  if (_weapon) _weapon->RemoveShotListener(this);
}

void WeaponTextBoxUpg::Update() {
  if (!_text) return;
  const char* text = "=WAIT=";
  if (_weapon && _player) {
    // Reloading wins over a recent shot. With an interval of 0.5 s, FIRE stays until 0.5 s after
    // the last shot.
    if (_player->rechargingWeapon())
      text = "RELOAD";
    else if (engine::Time::time() <= _lastShotTime + _showFireTime)
      text = "FIRE";
  }
  _text->text = text;
}

void AnimatorStartBlending::Start() {
  _blending = 1;
  if (!_init) {
    _init = true;
    _trList.push_back(&transform());
    // The list grows while it is walked, parents before children, so this needs an index:
    // push_back may invalidate iterators.
    for (std::size_t i = 0; i < _trList.size(); ++i) {
      engine::Transform& t = *_trList[i];
      for (int c = 0; c < t.childCount(); ++c) _trList.push_back(t.GetChild(c));
    }
    for (auto& t : _trList) _bodyParts.push_back({t, t->localPosition(), t->localRotation()});
  }
  // Enabled after the poses are stored, so the animator cannot change them first.
  if (animator) animator->set_enabled(true);
}

void AnimatorStartBlending::LateUpdate() {
  if (_blending <= 0) return;
  // At speed 2 and steps of 0.1 s the weight goes 0.8, 0.6 and so on.
  _blending -= engine::Time::deltaTime() * speedBlending;
  const float weight = engine::Mathf::Clamp01(_blending);
  engine::Transform* hips = animator ? animator->GetBoneTransform(engine::HumanBodyBones::Hips) : nullptr;
  for (auto& part : _bodyParts) {
    engine::Transform* t = part.transform.get();
    // The root stays where its owner puts it.
    if (!t || t == &transform()) continue;
    if (t == hips) t->set_localPosition(engine::Vector3::Lerp(t->localPosition(), part.storedPosition, weight));
    t->set_localRotation(engine::Quaternion::Slerp(t->localRotation(), part.storedRotation, weight));
  }
}

void InstallWeaponModelParts() {
  PackPrefab::Install();  // the engine's components, with their fields
  PackPrefab::RegisterType<TextMesh>("TextMesh");
  PackPrefab::RegisterType<AimIndexItem>("AimIndexItem");
  PackPrefab::RegisterType<BreloqueFix>("BreloqueFix");
  PackPrefab::RegisterType<WeaponTextBoxUpg>("WeaponTextBoxUpg");
  PackPrefab::RegisterType<AnimatorStartBlending>("AnimatorStartBlending");
  PackPrefab::RegisterType<FirstPersonWeapon>("FirstPersonWeapon");
  PackPrefab::RegisterType<TeamDress>("TeamDress");  // on the clothes pieces the character wears
}

}  // namespace vexel
