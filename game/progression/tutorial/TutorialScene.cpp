#include "game/progression/tutorial/TutorialScene.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Sprite.h"
#include "game/net/PhotonView.h"
#include "game/progression/tutorial/TutorialActors.h"
#include "game/progression/tutorial/TutorialController.h"

namespace vexel {

namespace {

// The square's floor is at height 3; its spawn points lie at z 8 and z 56.
constexpr float kFloor = 3;
// Scene view ids of the targets, clear of the map's own loot views (1-4).
constexpr int kFirstView = 101;
constexpr int kIgnoreRaycastLayer = 2;

engine::SceneObject& Place(const std::string& name, engine::SceneObject& parent, float x, float z) {
  engine::SceneObject& o = engine::SceneObject::Create(name, &parent.transform());
  o.transform().set_position(engine::Vector3(x, kFloor, z));
  return o;
}

// Two near rounds and these far targets make the ten kills of the last kill-streak threshold.
constexpr int kFarTargets = 8;

// The weapon the player spawns with (the tutorial shop's loadout shows it) and the one its shop offers.
constexpr int kStartWeapon = 8;
constexpr int kShopWeapon = 4;

// A finger hint: an arrow that bobs towards the control it points at, quickly
// for a tap, slowly for a hold. Its root keeps the scale the controller gives it.
std::shared_ptr<engine::Template> FingerTemplate(const std::string& path, float period) {
  if (std::shared_ptr<engine::Template> known = engine::Templates::Find(path)) return known;
  return engine::Templates::Register(path, [period](engine::SceneObject& root) {
    engine::SceneObject& hand = engine::SceneObject::Create("hand", &root.transform());
    auto& sprite = hand.AddComponent<engine::ui::Sprite>();
    sprite.set_spriteName("arrow");
    sprite.SetDimensions(64, 64);
    sprite.set_depth(50);
    auto clip = std::make_shared<engine::AnimationClip>("finger", period, engine::WrapMode::PingPong);
    clip->SetCurve("hand", engine::AnimatedProperty::LocalPositionY, engine::AnimationCurve::Linear(0, 40, period, 10));
    root.AddComponent<engine::Animation>().clip = clip;
  });
}

// A target as tall as a character; its fall travels through its scene view. It is
// an object of its own, not under the scene's root, as a hit reaches the struck root.
TutorialPawn& MakePawn(const std::string& name, float x, float z, int view) {
  engine::SceneObject& o = engine::SceneObject::Create(name);
  o.transform().set_position(engine::Vector3(x, kFloor, z));
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.set_size(engine::Vector3(0.8f, 1.8f, 0.8f));
  box.set_center(engine::Vector3(0, 0.9f, 0));
  auto& photon = o.AddComponent<PhotonView>();
  photon.set_viewID(view);
  Target::AddLooks(o);
  auto& pawn = o.AddComponent<TutorialPawn>();
  photon.ObservedComponents.emplace_back(&pawn);
  return pawn;
}

// A trigger volume on the floor, on the layer that shots and sight rays pass through.
void Zone(engine::SceneObject& o, float width, float depth) {
  o.set_layer(kIgnoreRaycastLayer);
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.set_size(engine::Vector3(width, 4, depth));
  box.set_center(engine::Vector3(0, 2, 0));
  box.set_isTrigger(true);
}

// A counter of one round's targets, switched on by the controller's ResetKillObj.
TutorialKill& Round(engine::SceneObject& parent, const std::string& name,
                    const std::vector<engine::Ref<TutorialPawn>>& pawns) {
  auto& kill = Place(name, parent, 32, 32).AddComponent<TutorialKill>();
  kill.kills = pawns;
  kill.gameObject().SetActive(false);
  return kill;
}

// The door in front of the far targets: its leaf rises out of the way in a second.
TutorialDoor& Door(engine::SceneObject& parent, float x) {
  engine::SceneObject& o = Place("tutorial_door", parent, x, 32);
  auto& door = o.AddComponent<TutorialDoor>();
  engine::SceneObject& leaf = engine::SceneObject::Create("leaf", &o.transform());
  auto& box = leaf.AddComponent<engine::BoxCollider>();
  box.set_size(engine::Vector3(0.5f, 3, 13));
  box.set_center(engine::Vector3(0, 1.5f, 0));
  auto clip = std::make_shared<engine::AnimationClip>("door_open", 1.0f, engine::WrapMode::ClampForever);
  clip->SetCurve("", engine::AnimatedProperty::LocalPositionY, engine::AnimationCurve::Linear(0, 0, 1, 4));
  leaf.AddComponent<engine::Animation>().clip = clip;
  return door;
}

}  // namespace

void BuildTutorialScene(TutorialController& c) {
  engine::SceneObject& root = engine::SceneObject::Create("TutorialScene");
  const engine::Ref<TutorialController> controller(&c);
  const auto step = [controller](void (TutorialController::*op)()) {
    return [controller, op] {
      if (TutorialController* t = controller.get()) (t->*op)();
    };
  };

  // The near target in the middle of the square, the far ones by the low-x wall, behind a door, for the sight.
  // The kill-streak button answers only once the last threshold of the player's list is reached (each reached
  // threshold moves the tutorial to the next), so the far targets bring the kills from the two near rounds up
  // to that last threshold; their own round after the kill-streak weapon ends the tutorial.
  int view = kFirstView;
  std::vector<engine::Ref<TutorialPawn>> near, far;
  near.emplace_back(&MakePawn("target_0", 32, 32, view++));
  for (int i = 0; i < kFarTargets; ++i)
    far.emplace_back(
        &MakePawn("target_far_" + std::to_string(i), 3, 32 + (i - (kFarTargets - 1) / 2.0f) * 1.4f, view++));

  // Round 0: the near target, then the shop; round 1: the same target
  // stood up after the shoot zone, then the sight; round 2: the far targets
  // stood up after the kill-streak weapon, then the end.
  TutorialKill& first = Round(root, "kill_0", near);
  TutorialKill& again = Round(root, "kill_1", near);
  TutorialKill& farRound = Round(root, "kill_2", far);
  TutorialDoor& door = Door(root, 8);
  first.onKilledNear.push_back(step(&TutorialController::ShowWeaponShop));
  const engine::Ref<TutorialDoor> doorRef(&door);
  again.onKilledNear.push_back([doorRef] {
    if (doorRef) doorRef->Activate();
  });
  again.onKilledNear.push_back(step(&TutorialController::ShowZoom));
  farRound.onKilledNear.push_back(step(&TutorialController::onCompleted));
  std::vector<engine::Ref<TutorialKill>> rounds{&first, &again, &farRound};
  for (const std::vector<engine::Ref<TutorialPawn>>* pawns : {&near, &far})
    for (const engine::Ref<TutorialPawn>& pawn : *pawns)
      for (const engine::Ref<TutorialKill>& round : rounds)
        pawn->onTrigger.push_back([round] {
          if (round) round->KilledNearPawn();
        });

  // Walking from either row of spawn points towards the middle brings the fire button and opens round 0.
  for (float z : {20.0f, 44.0f}) {
    engine::SceneObject& o = Place("tutorial_fire_zone", root, 32, z);
    Zone(o, 64, 4);
    auto& zone = o.AddComponent<TutorialActivator>();
    zone.once = true;
    zone.goToActivate.emplace_back(&first.gameObject());
    zone.onTrigger.push_back(step(&TutorialController::ShowFire));
  }
  // Past the open door, the text asks for the sight once.
  engine::SceneObject& hint = Place("tutorial_zoom_text", root, 12, 32);
  Zone(hint, 2, 12);
  auto& text = hint.AddComponent<TutorialText>();
  text.locale = "ui_tutorial6";
  text.once = true;

  c.targets = near;
  c.targetsZoom = far;
  c.kiilObjs = {&first.gameObject(), &again.gameObject(), &farRound.gameObject()};
  c.fingerTouch = FingerTemplate("tutorial/finger_touch", 0.4f);
  c.fingerHold = FingerTemplate("tutorial/finger_hold", 1.2f);
  c.weaponNumStart = kStartWeapon;
  c.weaponNumShop = kShopWeapon;
}

}  // namespace vexel
