#pragma once
// The local player played as a person would, through nothing but the input
// layer: fingers on the walk stick, the look zone and the HUD's buttons, and
// the keys of the game's input table. It sees what a player sees: its own
// camera, the characters, loot and mode objects in front of it, the HUD's
// magazine and health counters. A think step a few times a second picks the
// target and the goal and walks the nav mesh; every frame steers the fingers.
// Its random numbers are its own stream, so the same seed plays the same match
// and the game's own stream is left as it was.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/KeyCode.h"

#include "engine/math/Random.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class SceneObject;
class Transform;
}
namespace vexel {
class BattleControllerScript;
class Pawn;
class PlayerScript;
class UIHUD;
}  // namespace vexel

namespace vexel::app {

// What the local player did, as its own side saw it.
struct AutopilotCounts {
  int shots = 0, hits = 0, reloads = 0, switches = 0, grenades = 0, pickups = 0;
  int aims = 0;           // times the aim button put the sights up
  int itemUses = 0;       // grenades thrown from the HUD's item bar
  int itemsPlaced = 0;    // mines set from the HUD's item bar
  int fullReloads = 0;    // reloads that left the magazine at its largest count seen
  int damageTaken = 0;    // health lost while alive
  int deaths = 0, respawns = 0;
  bool flagTouched = false, pointHeld = false, bombPlanted = false, bombDefused = false;
};

class Autopilot {
 public:
  explicit Autopilot(int seed);
  ~Autopilot();  // lifts every finger and key
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  // Runs after each frame of the battle.
  void Frame();
  const AutopilotCounts& counts() const { return counts_; }

 private:
  struct Finger {
    int id;
    bool down = false;
    engine::Vector2 origin{}, at{};
  };
  struct Hud {
    int magazine = -1, reserve = -1;
    float health = -1, hitTime = 0;
  };

  // Reading the view and the HUD.
  Hud ReadHud() const;
  std::optional<engine::Vector2> FreeSpot() const;
  void Count(const Hud& now);
  bool Sees(const engine::Vector3& point, float range, const engine::Transform* owner = nullptr) const;
  Pawn* VisibleEnemy() const;
  int EnemiesNear(const engine::Vector3& point, float radius) const;
  // Thinking, a few times a second.
  void Think();
  std::optional<engine::Vector3> ModeGoal() const;
  std::optional<engine::Vector3> LootGoal();
  void NoteLoot(const engine::Vector3& here);
  std::optional<engine::Vector3> NearestEnemy() const;
  void PlanPath(const engine::Vector3& goal);
  // Acting, every frame.
  void Alive();
  void Dead();
  void ChooseTeam();
  void ConfirmLobby();
  void Walk();
  std::optional<engine::Vector3> LookPoint() const;
  void Look(const engine::Vector3& point);
  static void Learn(float& gain, engine::Vector2& sums, float pixels, float degrees);
  void Fight();
  void Aim();
  bool Throw();
  void UseTheHud();
  void PlaceItem();
  void Unstick();
  void ModeJob();
  void TakeBombSlot(int slot);
  // The fingers and keys.
  void Touch(Finger& finger, engine::Vector2 at);
  void Lift(Finger& finger);
  bool Tap(engine::SceneObject* control, engine::Vector2 local = {});
  void Key(engine::KeyCode key);
  void SwitchTo(int slot);
  engine::Vector2 ScreenOf(engine::SceneObject& control, engine::Vector2 local = {}) const;
  float Draw();

  engine::Random::State random_;
  AutopilotCounts counts_;
  Hud hud_;
  int largestMagazine_ = 0;
  bool reloading_ = false, wasDead_ = false;
  Finger walk_{11}, look_{12}, fire_{13}, tap_{14}, switch_{15};
  std::vector<engine::KeyCode> keysDown_;  // released on the next frame
  int switchStep_ = 0, switchSlot_ = 0;
  float nextThink_ = 0, burstUntil_ = 0, restUntil_ = 0, nextTap_ = 0, nextGrenade_ = 0, nextSwitch_ = 0;
  float lastYaw_ = 0, lastPitch_ = 0, yawGain_ = 0.1f, pitchGain_ = 0.1f;
  float movedPixelsX_ = 0, movedPixelsY_ = 0;
  engine::Vector2 learnX_{}, learnY_{};  // pixels and degrees since the gains were last learnt
  engine::Ref<Pawn> target_;
  engine::Vector3 goal_, lastPlace_;
  float stuckSince_ = 0;
  std::vector<engine::Vector3> path_;
  size_t corner_ = 0;
  float pathAt_ = -100;
  float reloadAsked_ = 0, nextCrouch_ = 0, nextUse_ = 0, switchedAt_ = -100, nextAim_ = 0, itemTapAt_ = -100;
  bool wasAiming_ = false;
  int placing_ = -1;  // the item of the last placing tap, until it is spent
  int placingCount_ = 0;
  bool placedThisLife_ = false;
  float nextPlace_ = 0, placeTapAt_ = -100;
  bool wasThrowing_ = false, throwNow_ = false;
  int pendingSwitchFrom_ = -2;  // the slot a switch was asked from; -2: none asked
  bool modeGoal_ = false;
  bool bombSeen_ = false, planting_ = false, defusing_ = false, defuseKey_ = false, carriedBomb_ = false;
  std::vector<engine::Ref<engine::SceneObject>> pickupsOffered_, lootSeen_;
};

}  // namespace vexel::app
