#pragma once
// A weapon lying in the world: the networked object "WeaponDrop" that a
// character throws (or drops when it dies). Every client builds its model and
// pushes it along the throw; the first pick-up request the server relays wins
// on every client, and only its sender gets the weapon, with the dropper's
// setup and rounds. The dropping client owns it and decides its end.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/value/Value.h"
#include "game/net/PhotonView.h"
#include "game/net/RpcMethods.h"
#include "game/world/WorldPickup.h"

namespace engine {
class AudioSource;
class Transform;
}  // namespace engine

namespace vexel {

class CombatCharacter;

class WeaponWorld : public WorldPickup, public IRpcReceiver, public IPunObservable {
 public:
  static constexpr const char* kTemplate = "WeaponDrop";

  float destroyDelay = 40;
  int32_t weaponId = -1;
  float _forcePower = 10;
  engine::Ref<engine::AudioSource> _audioSource;
  std::vector<int> currentSetup;
  int32_t _bullets = 0;
  int32_t _clips = 0;
  bool _pickedup = false;
  engine::Ref<Pawn> _psOwner;
  // Raised once when the drop is disabled or destroyed; then emptied.
  std::vector<std::function<void()>> OnDisableEv;

  template <class F>
  void Fields(F& f) {
    f("destroyDelay", destroyDelay);
    f("_forcePower", _forcePower);
    f("_audioSource", _audioSource);
  }

  // The instantiation data, read and bounded: a catalogue weapon, a setup
  // code, rounds within the weapon's limits, a throw direction of at most
  // unit length (absent with four elements).
  struct Data {
    int32_t weaponId = -1;
    std::string setup;
    int32_t bullets = 0, clips = 0;
    std::optional<engine::Vector3> direction;
  };
  static std::optional<Data> ParseData(const engine::ValueArray& data);
  // What a thrower sends.
  static engine::ValueArray MakeData(int32_t weaponId, const std::string& setup, int32_t bullets, int32_t clips,
                                     const engine::Vector3& direction);

  bool canPickup(Pawn&) override { return true; }
  void Pickup(Pawn& playerScript) override;
  int32_t TryGetIndex() override { return weaponId; }
  bool IsDestroyed() override { return _pickedup; }

  void OnPhotonInstantiate(const engine::Value& info);
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnPhotonSerializeView(PhotonStream&, const PhotonMessageInfo&) override {}

  void _Pickup(const PhotonMessageInfo& info);
  void ThrowAtDirection(const engine::Vector3& direction);
  void DropWeapon(int weapon);
  void DestroyDelay();
  // The weapon's third-person model, dressed in the setup's skin, under `tr`.
  static engine::SceneObject* DropWeaponAtTransform(engine::Transform& tr, int weapon, const std::vector<int>& setup);
  static void ChangeSkin(engine::SceneObject& go, int skinId);

 private:
  bool owned();
  void StartStep();
  void RaiseDisable();

  bool started_ = false;
  VEXEL_RPCS(WeaponWorld, VEXEL_RPC(WeaponWorld, _Pickup, SenderRule::Member()))
  ENGINE_MESSAGES(WeaponWorld)
};

}  // namespace vexel
