/*
 * Builds an offline client around a small block world and points combat's global hooks at fakes
 * that log calls or answer from fields a test sets. A test constructs CombatWorld, fills cells,
 * calls Build, spawns pawns and boxes, runs the code under test, then reads the logs. Pawns made
 * through the world join the fake battle's player list, so code that looks a target up by id finds
 * the same object that a ray or overlap hits. The fakes hold plain pointers to scene objects and
 * own none of them.
 */
#pragma once
// Test helpers of hits: a small block world through Bullet, pawns that record
// what reaches them, a fake battle view, a HUD recorder and the world's hit
// assets with spark markers.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/MessagesTable.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/app/GameUtils.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/AreaDamage.h"
#include "game/combat/CombatBattleView.h"
#include "game/combat/CombatCharacter.h"
#include "game/combat/CombatHud.h"
#include "game/net/NetTesting.h"
#include "game/world/MeshTesting.h"
#include "game/world/WorldHitAssets.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {
class WeaponScript;
}

namespace vexel::testing {

// A pawn that records each hit and freeze; a character of the battle.
class HitPawn : public Pawn, public CombatCharacter {
 public:
  // Two pawns left at the default both report team -1, so a test about friend and foe sets this
  // itself.
  int32_t team = -1;
  std::vector<DamageMessage> hits;
  std::vector<FreezeStruct> freezes;

  int getTeam() override { return team; }
  Pawn& pawn() override { return *this; }
  // Only stores the message and subtracts nothing, so one pawn can take any number of hits and
  // each stays readable in order.
  void ApplyDamage(const DamageMessage& dm) { hits.push_back(dm); }
  void Freeze(const FreezeStruct& f) { freezes.push_back(f); }
  // Sums the damage of the recorded hits: 30 and then 45 gives 75, and an unhit pawn gives 0.
  int total() const {
    int sum = 0;
    for (const DamageMessage& dm : hits) sum += dm.damage;
    return sum;
  }
  // ApplyDamage and Freeze override nothing; this table is what lets a send by name reach them.
  ENGINE_MESSAGES_INLINE(HitPawn, ApplyDamage, Freeze)
};

// Something hit by name that is no pawn (a crate).
class HitRecorder : public engine::Behaviour {
 public:
  std::vector<DamageMessage> hits;
  void ApplyDamage(const DamageMessage& dm) { hits.push_back(dm); }
  ENGINE_MESSAGES_INLINE(HitRecorder, ApplyDamage)
};

// Tags a spawned spark with the template it came from, which is how CombatWorld::Sparks tells
// ground hits from metal ones.
class SparkMarker : public engine::Behaviour {
 public:
  int kind = 0;  // 1 ground, 2 metal
};

// Answers battle queries from plain fields. CombatWorld::Pawn fills only `players`; `monsters`,
// `pawns` and `local` stay empty until the test sets them.
class FakeBattle : public CombatBattleView {
 public:
  std::vector<HitPawn*> players;
  std::vector<Pawn*> monsters;
  HitPawn* local = nullptr;
  GameMode mode = GameMode::shooter;
  GameType type = GameType::dynamic;
  // Separate from `players`: a pawn spawned through CombatWorld is no candidate until the test
  // adds it here too.
  std::vector<Pawn*> pawns;  // the turret's candidates
  std::vector<Pawn*> ListPawns() override { return pawns; }

  // Searches players only, so a monster's id gives null here although FindPawnById would find it.
  CombatCharacter* FindPlayerById(int32_t id) const override {
    for (HitPawn* p : players)
      if (p->onlineId == id) return p;
    return nullptr;
  }
  // Monsters are searched first, so if a monster and a player share an id, the monster is
  // returned.
  Pawn* FindPawnById(int32_t viewId) const override {
    for (Pawn* m : monsters)
      if (m->onlineId == viewId) return m;
    for (HitPawn* p : players)
      if (p->onlineId == viewId) return p;
    return nullptr;
  }
  CombatCharacter* localPlayer() const override { return local; }
  GameMode gameMode() const override { return mode; }
  GameType gameType() const override { return type; }
  bool bomb = false, plantable = true;
  int bombWeapon = -1;
  bool bombMode() const override { return bomb; }
  // The position is ignored: `plantable` decides for the whole map.
  bool canPlant(const engine::Vector3&) const override { return plantable; }
  int defaultBomb() const override { return bombWeapon; }
};

// Most calls append to a list, so a test can check their number and order; the activity bar and
// the sight panel's target keep just the latest state.
class HudRecorder : public CombatHud {
 public:
  struct Point {
    engine::Vector3 at;
    bool head;
  };
  std::vector<Point> points;
  std::vector<bool> sight, reloadIndicator;
  struct Bar {
    bool shown = false;
    float max = 0, value = 0;
    bool countdown = false;
  } bar;
  // Replaces the whole bar state and drops the text, so a test can't check the label through this
  // recorder.
  void ShowActivityBar(const std::string&, float max, float value, bool countdown) override {
    bar = {true, max, value, countdown};
  }
  // Clears only the flag; the last max and value stay readable after the bar is hidden.
  void HideActivityBar() override { bar.shown = false; }
  struct Message {
    std::string text;
    engine::Color color;
    float seconds;
  };
  std::vector<Message> messages;
  void ShowMessage(const std::string& text, const engine::Color& color, float seconds) override {
    messages.push_back({text, color, seconds});
  }
  void ShowPoint(const engine::Vector3& at, bool head) override { points.push_back({at, head}); }
  void SwitchSightVisibility(bool aiming) override { sight.push_back(aiming); }
  void SetReloadIndicatorVisible(bool visible) override { reloadIndicator.push_back(visible); }
  struct Sight {
    int id;
    // Not owned: compare it freely, but follow it only while the object it belongs to is alive.
    engine::Transform* follows;
  };
  std::vector<Sight> sights;
  engine::Transform* sightPanelTarget = nullptr;
  void SetCurrentWeaponSight(int id, engine::Transform* follows) override { sights.push_back({id, follows}); }
  void SetSightPanelFollowTarget(engine::Transform* target) override { sightPanelTarget = target; }
};

// A character that holds weapons: what a weapon reads of it, set by the test.
class FakeCharacter : public HitPawn {
 public:
  bool aim = false, crouch = false, pause = false, fireOnUp = false, fireDown = false, fireHold = false,
       thirdPerson = false;
  // Starts true, so a weapon's call with false shows up as a change.
  bool recharging = true;
  int inRow = 0;
  // Far before the clock's start, so at time zero the last shot already lies 1000 seconds back and
  // no fire interval shorter than that holds up a first shot.
  float lastShot = -1000.0f;
  float spread = 0;
  // CameraTransform returns null until a test assigns this, and the same holds for `body` and
  // bodyAnimator.
  engine::Ref<engine::Transform> camera;
  engine::Vector3 velocity;
  int steps = 0;
  WeaponScript* held = nullptr;

  bool aimMode() override { return aim; }
  bool IsCrouch() override { return crouch; }
  bool paused() override { return pause; }
  int shotsInRow() override { return inRow; }
  float lastShotTime() override { return lastShot; }
  bool FireOnButtonUp() override { return fireOnUp; }
  bool controlFire1Down() override { return fireDown; }
  bool fireHeld() override { return fireHold; }
  engine::Transform* CameraTransform() override { return camera.get(); }
  engine::Vector3 getVelocity() override { return velocity; }
  void PlayStepSound() override { ++steps; }
  void set_rechargingWeapon(bool on) override { recharging = on; }
  float CurrentAccuracy() override { return spread; }
  bool view3face() override { return thirdPerson; }
  WeaponScript* currentWeapon() override { return held; }
  engine::Ref<engine::Animator> body;
  float speed = 0, walk = 4;
  std::vector<int32_t> removed;
  void RemoveWeapon(int32_t id) override { removed.push_back(id); }
  engine::Animator* bodyAnimator() override { return body.get(); }
  float moveSpeed() override { return speed; }
  float walkSpeed() override { return walk; }
};

class FakeHitAssets : public WorldHitAssets {
 public:
  std::vector<FootStepMaterials> entries;
  std::shared_ptr<engine::AudioClip> clip = std::make_shared<engine::AudioClip>("bullet hit", 1.0f);
  std::shared_ptr<engine::Template> ground = Spark(1), metal = Spark(2);

  static std::shared_ptr<engine::Template> Spark(int kind) {
    // The builder copies `kind` because it runs at each instantiation, long after this call has
    // returned.
    return std::make_shared<engine::Template>(
        "spark" + std::to_string(kind), [kind](engine::SceneObject& root) { root.AddComponent<SparkMarker>().kind = kind; });
  }
  int qualityLevel() const override { return 2; }
  // Hands out the address of the live list, so entries a test adds after construction are seen as
  // well.
  const std::vector<FootStepMaterials>* footStepMaterials() const override { return &entries; }
  std::shared_ptr<engine::AudioClip> defaultBulletImpactSounds() const override { return clip; }
  // Reports no match for any material, and ColliderMaterial likewise returns null.
  int FindSoundIndex(const engine::Object*) const override { return -1; }
  bool hasEffectsHolder() const override { return true; }
  std::shared_ptr<engine::Template> sparksGroundBullet() const override { return ground; }
  std::shared_ptr<engine::Template> sparksMetal() const override { return metal; }
  const engine::Object* ColliderMaterial(const engine::SceneObject&) const override { return nullptr; }
};

// An offline client with a block world on layer 8 (cells of one unit), the
// map object, the hit assets and the fakes made current.
class CombatWorld {
 public:
  explicit CombatWorld(int x = 32, int y = 16, int z = 32) {
    DizuvoNetwork::set_offlineMode(true);
    app = &client.world.Spawn("app").AddComponent<ObjectsHolderScript>();
    blockAssets = MakeDefaultBlockAssets();
    CubeGen::ASS = blockAssets;
    cubes = &client.world.Spawn("WorldCubes").AddComponent<WorldCubes>();
    CubeGen::WCS = cubes;
    cubes->Init(x, y, z);
    auto& map = client.world.Spawn("map").AddComponent<WorldHolderScript>();
    map.set_enabled(false);  // registered, no map to build
    WorldHitAssets::current = &assets;
    CombatBattleView::current = &battle;
    CombatHud::current = &hud;
  }
  // This body runs before the members are destroyed, so the globals are null by the time the fakes
  // they pointed at go away. Keep one CombatWorld alive at a time: a second takes over the same
  // globals, and whichever dies first clears them for both.
  ~CombatWorld() {
    CubeGen::WCS = nullptr;
    CubeGen::ASS = nullptr;
    WorldHitAssets::current = nullptr;
    CombatBattleView::current = nullptr;
    CombatHud::current = nullptr;
  }
  // The globals hold addresses of this object's members, so it must stay where it was built;
  // deleting the copies rules out moves too.
  CombatWorld(const CombatWorld&) = delete;
  CombatWorld& operator=(const CombatWorld&) = delete;

  // Block cells lo..hi inclusive; call Build() after the last.
  void Blocks(int x0, int y0, int z0, int x1, int y1, int z1) {
    // Blocks(0, 0, 0, 2, 0, 2) sets 3 x 1 x 3 = 9 cells. A second corner below the first on any
    // axis sets none.
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y)
        for (int z = z0; z <= z1; ++z) cubes->_cubegrid->set(x, y, z, kStone, 0);
  }
  void Build() {
    cubes->RedrawWorld();
    // Comes after the redraw so that objects the redraw leaves under the cubes get the layer too.
    game::GameUtils::SetLayersRecursively(cubes->transform(), 8);
    client.world.Step();
  }
  // A pawn with a box body of `size` at `at`, its view owned here when `mine`.
  template <class T = HitPawn>
  T& Pawn(const std::string& name, engine::Vector3 at, int32_t viewId, bool mine = true,
                engine::Vector3 size = {0.6f, 1.8f, 0.6f}) {
    auto& o = client.world.Spawn(name);
    o.transform().set_position(at);
    auto& view = o.AddComponent<PhotonView>();
    view.set_viewID(viewId);
    if (!mine) {
      // The owner's actor number is the thousands part of the view id: 2001 belongs to actor 2. A
      // further pawn with id 2002 replaces actor 2's player entry with a new one.
      client.peer().mActors[viewId / 1000] = std::make_shared<PhotonPlayer>(false, viewId / 1000, name);
      view.ownerId = viewId / 1000;
    }
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.set_size(size);
    // Raises the box by half its height, so `at` is where the feet stand: a height of 1.8 puts the
    // centre at 0.9.
    box.set_center({0, size.y / 2, 0});
    auto& pawn = o.AddComponent<T>();
    pawn.onlineId = viewId;
    pawn.type = 1;
    // Needs T to derive from HitPawn. Nothing removes the pointer again, so a test that destroys a
    // pawn must take it out before the next lookup.
    battle.players.push_back(&pawn);
    return pawn;
  }
  // Unlike a pawn's body, the collider keeps its default centre. The position is set after
  // parenting, through the same setter that unparented objects use.
  engine::SceneObject& Box(const std::string& name, engine::Vector3 at, engine::Vector3 size, int layer = 0,
                           engine::Transform* parent = nullptr) {
    auto& o = client.world.Spawn(name, parent);
    o.transform().set_position(at);
    o.set_layer(layer);
    o.AddComponent<engine::BoxCollider>().set_size(size);
    return o;
  }
  std::vector<SparkMarker*> Sparks(int kind) {
    std::vector<SparkMarker*> out;
    // Inactive markers are left out, so a spark that is switched off but still alive is not
    // counted.
    for (SparkMarker* s : client.world.world().FindObjectsOfType<SparkMarker>())
      if (s->kind == kind && s->gameObject().activeInHierarchy()) out.push_back(s);
    return out;
  }

  // Declared before the fakes and so destroyed after them: the scene outlives `assets`, `battle`
  // and `hud`, which is why the destructor clears the globals first.
  Client client;
  ObjectsHolderScript* app = nullptr;
  std::shared_ptr<CubeGenAssets> blockAssets;
  WorldCubes* cubes = nullptr;
  FakeHitAssets assets;
  FakeBattle battle;
  HudRecorder hud;
};

}  // namespace vexel::testing
