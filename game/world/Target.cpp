/*
 * Runs a shooting target that falls when its health is used up and later rises by itself.
 * ApplyDamage lowers this client's own count and, at zero, sends "_Die" to the room; _Die marks
 * the target as down, plays the fall and schedules Respawn. The `dead` flag joins these steps:
 * while it is set, further hits and reports are ignored, until Respawn clears it and restores the
 * health noted in Start.
 */
#include "game/world/Target.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "game/app/Vexel.h"

ENGINE_MESSAGES_TABLE(vexel::Target, Respawn, ApplyDamage)

namespace vexel {

const RpcMethodTable& Target::RpcMethods() const {
  // Built once, on the first call, and shared by all targets; the entries of Pawn are kept and
  // "_Die" is added behind them.
  static const RpcMethodTable table = [this] {
    RpcMethodTable t = Pawn::RpcMethods();
    // Any member may report the fall: each client counts its own hits, and a
    // second report finds the target down already.
    t.push_back(MakeRpc("_Die", &Target::_Die, SenderRule::Member(), {}));
    return t;
  }();
  return table;
}

TargetLinks& Target::links() {
  static TargetLinks links;
  return links;
}

void Target::AddLooks(engine::SceneObject& target) {
  engine::SceneObject& model = engine::SceneObject::Create("Model", &target.transform());
  model.set_layer(target.layer());
  const auto mesh = links().packMesh ? links().packMesh("Range/TargetModel") : nullptr;
  // A missing mesh is only logged: the target still gets its model object and clips, so it falls
  // and rises unseen.
  if (mesh == nullptr) engine::Log::Error("Target: no model mesh \"Range/TargetModel\" in the packs");
  model.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
  model.AddComponent<engine::MeshRenderer>();
  // The board tips back about its foot, away from the shooter, and rises again.
  constexpr float kFold = 0.3f;
  auto& animation = target.AddComponent<engine::Animation>();
  animation.playAutomatically = false;
  for (const bool down : {true, false}) {
    auto clip = std::make_shared<engine::AnimationClip>(down ? "target_down" : "target_up", kFold,
                                                        engine::WrapMode::ClampForever);
    // The curve finds its object by the name "Model", which has to match the child created above.
    // The fall turns it from 0 to -90 degrees in 0.3 seconds and the rise back; ClampForever holds
    // the end pose.
    clip->SetCurve("Model", engine::AnimatedProperty::LocalEulerX,
                   engine::AnimationCurve::Linear(0, down ? 0 : -90, kFold, down ? -90 : 0));
    animation.AddClip(clip, clip->name);
  }
}

void Target::Awake() {
  _animation = GetComponent<engine::Animation>();
  _audiosource = GetComponent<engine::AudioSource>();
}

// Read in Start, so health set after the component was added but before Start becomes the value
// each Respawn restores.
void Target::Start() { _startHealh = health; }

void Target::ApplyDamage(const DamageMessage& dm) {
  if (dead) return;
  ++hits;
  const float h = dm.damagePos.y - transform().position().y;
  const int32_t damage = dm.damage;
  // A hit above head height counts double: 20 damage takes 40 health.
  health -= static_cast<float>(h > GetHeadHeight() ? damage * 2 : damage);
  // Hit feedback only for this client's own player character, not for bots.
  Pawn* shooter = Pawn::links().findPlayer ? Pawn::links().findPlayer(dm.id_killer) : nullptr;
  if (shooter && shooter->type == 0) shooter->DamageOther(*this);
  if (health <= 0) {
    if (PhotonView* view = photonView())
      view->RPC("_Die", PhotonTargets::All);
    else
      engine::Log::Error("Target: no networked view to report the fall");
  }
}

void Target::_Die(const PhotonMessageInfo&) {
  if (dead) return;
  if (_animation) _animation->Play("target_down");
  dead = true;
  if (GoDown) Vexel::PlayClipAtPointOnce(GoDown, transform().position(), 1, 1, -1);
  // Respawn is called by name, so renaming it means changing this string and the messages table as
  // well.
  Invoke("Respawn", respawnTime);
}

void Target::Respawn() {
  if (_animation) _animation->Play("target_up");
  dead = false;
  health = _startHealh;
  if (GoUp) Vexel::PlayClipAtPointOnce(GoUp, transform().position(), 1, 1, -1);
}

}  // namespace vexel
