#include "game/progression/tutorial/TutorialScene.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/net/PhotonView.h"
#include "game/progression/tutorial/TutorialActors.h"
#include "game/progression/tutorial/TutorialController.h"

namespace vexel {

namespace {

// The square's floor is at height 3; its spawn points lie at z 8 and z 56.
constexpr float kFloor = 3;
// Scene view ids of the targets, clear of the map's own loot views (1-4).
constexpr int kFirstView = 101;

engine::SceneObject& Place(const std::string& name, engine::SceneObject& parent, float x, float z) {
  engine::SceneObject& o = engine::SceneObject::Create(name, &parent.transform());
  o.transform().set_position(engine::Vector3(x, kFloor, z));
  return o;
}

// A target as tall as a character; its fall travels through its scene view.
TutorialPawn& MakePawn(engine::SceneObject& parent, const std::string& name, float x, float z, int view) {
  engine::SceneObject& o = Place(name, parent, x, z);
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.set_size(engine::Vector3(0.8f, 1.8f, 0.8f));
  box.set_center(engine::Vector3(0, 0.9f, 0));
  auto& photon = o.AddComponent<PhotonView>();
  photon.set_viewID(view);
  auto& pawn = o.AddComponent<TutorialPawn>();
  photon.ObservedComponents.emplace_back(&pawn);
  return pawn;
}

// A trigger volume on the floor.
void Zone(engine::SceneObject& o, float width, float depth) {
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
  box.set_size(engine::Vector3(0.5f, 3, 8));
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

  // The near targets in the middle of the square, the far ones by the low-x wall, behind a door, for the sight.
  int view = kFirstView;
  std::vector<engine::Ref<TutorialPawn>> near, far;
  for (float x : {28.0f, 32.0f, 36.0f})
    near.emplace_back(&MakePawn(root, "target_" + std::to_string(near.size()), x, 32, view++));
  for (float z : {30.0f, 34.0f})
    far.emplace_back(&MakePawn(root, "target_far_" + std::to_string(far.size()), 3, z, view++));

  // Round 0: the first near targets, then the shop; round 1: the same targets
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
  c.weaponNumStart = 0;
  c.weaponNumShop = 4;
}

}  // namespace vexel
