#pragma once
// Small gameplay components of map scenes and map items that act when a
// character enters their trigger collider, or once at start: teleport, jump
// pad, killing zone, weapon stand, camera shake, explosion push, and the
// bomb spawn point and item-respawn table, which mostly carry data.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "game/world/GameMapItem.h"
#include "game/world/MapItemProps.h"

namespace engine {
class AudioReverbZone;
class BoxCollider;
class Value;
}

namespace vexel {

class MapBattleHub;
class MapCharacter;

class TeleportScript : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> CheckPoint;  // where the character lands and how it faces
  void OnTriggerEnter(engine::Collider& other) override;
};

// The rescue zone of a dead player in the survival mode: a living character
// driven by this client who touches it after its first 3 seconds brings that
// player back. Each client keeps its own copy.
class SurvivalRespawnScript : public engine::Behaviour {
 public:
  static constexpr float kNavSearch = 10;
  static constexpr float kUntouchable = 3;  // seconds

  engine::Ref<MapCharacter> _playerScript;
  bool initialized = false;
  float _startTime = 0;

  void SetPlayer(const engine::Value& player);
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  ENGINE_MESSAGES(SurvivalRespawnScript)
};

// Carries a camera for tests of the character; it does nothing.
class TestCharacterScript : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> testCamera;
};

// A map item without a record: pushes this client's own character along the
// pad's forward axis.
class JumperScript : public GameMapItem {
 public:
  float force = 0;
  void OnTriggerEnter(engine::Collider& other) override;
};

class KillingZone : public engine::Behaviour {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

// Builds the floating display of the stand's weapon above the stand; the
// combat library, which knows the weapons' models, installs it.
struct WeaponStandLinks {
  std::function<void(engine::Transform& stand, int32_t weaponId)> showWeapon;
};

class WeaponStand : public engine::Behaviour {
 public:
  int32_t WeaponId = 0;  // catalogue weapon handed out
  static WeaponStandLinks& links();
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

// Switches its reverb zone on while another player's character is inside.
class ReverbScript : public engine::Behaviour {
 public:
  engine::Ref<engine::AudioReverbZone> reverb;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

// Shakes the local player's camera once in the trigger's life.
class TriggerShake : public engine::Behaviour {
 public:
  bool _once = false;
  float Amplitude = 0.1f;  // length of each camera offset
  float Duration = 5;      // seconds
  float Frequency = 15;    // offsets per second
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine Shake();
};

// Pushes the loose bodies of its own hierarchy away once, at start.
class Boom : public engine::Behaviour {
 public:
  float explosionRadius = 3;
  float power = 10;
  void Start() override;
};

// A bomb spawn point: a three-byte record, and a box collider kept out of physics.
class BombRespawnScript : public GameMapItem {
 public:
  int32_t x = 0, y = 0, z = 0;
  engine::BoxCollider* col = nullptr;

  void SaveMap(VexelStream& bw) override;
  void LoadMap(VexelStream& br) override;
  void SetParameters(int32_t, int32_t, int32_t) {}
  void Start() override;
  void Update() override;
};


// An item-respawn table; it is built but nothing draws from it.
class BulletsRespawnScript : public engine::Behaviour {
 public:
  float nextRespawnTime = 0;
  float prerespawnDelay = 10;
  float respawnPeriod = 0;
  std::vector<engine::Ref<engine::SceneObject>> respawnGO;
  std::vector<float> respawnRandomWeight;
  float respawnSumWeight = 0;
  std::vector<float> respawnRandomRange;  // cumulative weights, from 0
  std::vector<int32_t> respawnNumBullets;
  std::vector<int32_t> respawnAmountOfBullets;
  engine::Ref<engine::SceneObject> currentRespawnGO;
  // The battle's message hub; it lives with the battle controller, which dies
  // with the battle scene, as this table does.
  MapBattleHub* NO = nullptr;
  engine::Ref<MapItemProps> IPS;  // the item properties of the root object
  int32_t numRespawn = 0;
  bool initialized = false;

  void Init();
  void Start() override { Init(); }
};

}  // namespace vexel
