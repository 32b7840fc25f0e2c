#pragma once
// Components of weapon, attachment and character model assets: the sight
// modification mark, the swinging charm, the attachment's status text, the
// blend out of a model's stored pose, and the first-person renderer list.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Animator;
class MeshRenderer;
class Rigidbody;
}

namespace vexel {

// A component carrying one number; for a sight, the modification's skin id.
class IndexItem : public engine::Behaviour {
 public:
  int index = 0;
  template <class F>
  void Fields(F& f) {
    f("index", index);
  }
};

class AimIndexItem : public IndexItem {
 public:
  engine::Vector3 offset;  // model shift while aiming; zero: none
  engine::Ref<engine::SceneObject> SniperLens;
  template <class F>
  void Fields(F& f) {
    IndexItem::Fields(f);
    f("offset", offset);
    f("SniperLens", SniperLens);
  }
};

// A 3D text as data.
class TextMesh : public engine::Behaviour {
 public:
  std::string text;
  template <class F>
  void Fields(F& f) {
    f("text", text);
  }
};

// What a model attachment reads of the character that holds the weapon (the
// player character implements it).
class ModelWeaponOwner : public engine::Behaviour {
 public:
  virtual bool rechargingWeapon() const = 0;
};

// What a model attachment reads of the weapon component (the weapon
// implements it; tests use a fake).
class ModelWeapon : public engine::Behaviour {
 public:
  virtual float DeltaShot() const = 0;
  // The owner when it is a player character, else null.
  virtual ModelWeaponOwner* playerOwner() const = 0;
  // The shot event; one listener per key.
  virtual void AddShotListener(const void* key, std::function<void()> listener) = 0;
  virtual void RemoveShotListener(const void* key) = 0;
};

class IWeaponAdditionalAnimUpg {
 public:
  virtual ~IWeaponAdditionalAnimUpg() = default;
  virtual void BindWeapon(ModelWeapon& weapon) = 0;
};

class BreloqueFix : public engine::Behaviour {
 public:
  engine::Quaternion initialLocalRotation;
  engine::Vector3 initialLocalPosition;
  engine::Quaternion localRotationOnDisable;
  engine::Vector3 localPositionOnDisable;
  float mul = 0.3f;
  template <class F>
  void Fields(F& f) {
    f("mul", mul);
  }

  void BreloqueVelocityMul(float value);

  void Awake() override;
  void FixedUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine RestoreNextFrame();
  ENGINE_MESSAGES(BreloqueFix)

  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::Vector3 _prevPos;
  bool _hasDisablePose = false;  // the enable step restores only a pose a disable stored
};

class WeaponTextBoxUpg : public engine::Behaviour, public IWeaponAdditionalAnimUpg {
 public:
  engine::Ref<TextMesh> _text;
  template <class F>
  void Fields(F& f) {
    f("_text", _text);
  }

  ~WeaponTextBoxUpg() override;
  void BindWeapon(ModelWeapon& weapon) override;
  void ShowFire();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Subscribe();

  engine::Ref<ModelWeapon> _weapon;
  engine::Ref<ModelWeaponOwner> _player;
  float _lastShotTime = 0;
  float _showFireTime = 0;
};

class AnimatorStartBlending : public engine::Behaviour {
 public:
  struct BodyPart {
    engine::Ref<engine::Transform> transform;
    engine::Vector3 storedPosition;
    engine::Quaternion storedRotation;
  };

  engine::Ref<engine::Animator> animator;
  float speedBlending = 0;
  template <class F>
  void Fields(F& f) {
    f("animator", animator);
    f("speedBlending", speedBlending);
  }

  void Start() override;
  void LateUpdate() override;
  float blending() const { return _blending; }

 private:
  std::vector<BodyPart> _bodyParts;
  std::vector<engine::Ref<engine::Transform>> _trList;
  float _blending = 0;
  bool _init = false;
};

class FirstPersonWeapon : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::MeshRenderer>> mesh;
  template <class F>
  void Fields(F& f) {
    f("mesh", mesh);
  }
};

// Lets asset packs' templates carry these components, the clothes pieces'
// TeamDress, and the engine components they refer to (rigid bodies, mesh
// renderers, animators).
void InstallWeaponModelParts();

}  // namespace vexel
