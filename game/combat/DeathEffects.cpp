/*
 * Runs small visual effects that advance by the clock in Update. The ragdoll waits, floats its
 * bones loose and fades out; the fireworks spawn at jittered intervals; the lightning line keeps
 * two end points that are either fixed or follow a transform. Scene objects are held through
 * references that are checked at each use, because a bone, renderer or target may be gone before
 * the effect ends.
 */
#include "game/combat/DeathEffects.h"

#include <cmath>

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/app/CachedObject.h"
#include "game/combat/CombatBattleView.h"
#include "game/combat/EffectRandom.h"

ENGINE_MESSAGES_TABLE(vexel::DieEffectScipt, Start)

namespace vexel {

// Safe to repeat: the old bone list gets its gravity back before it is cleared and collected anew,
// and the delay restarts. With the default 15, a Start at time 100 lets the dissolve begin after
// 115.
void DieEffectScipt::Start() {
  // A reused corpse falls again and dissolves again.
  if (effectStarted)
    for (auto& ref : bones)
      if (engine::Rigidbody* bone = ref.get()) bone->set_useGravity(true);
  effectStarted = false;
  startEffectTime = engine::Time::time() + startEffect;
  renderers.clear();
  bones.clear();
  for (engine::Renderer* r : gameObject().GetComponentsInChildren<engine::Renderer>(true)) renderers.emplace_back(r);
  for (engine::Rigidbody* b : gameObject().GetComponentsInChildren<engine::Rigidbody>(true)) bones.emplace_back(b);
}

void DieEffectScipt::Update() {
  const float now = engine::Time::time();
  if (!effectStarted) {
    if (now <= startEffectTime) return;
    effectStarted = true;
    for (auto& ref : bones)
      if (engine::Rigidbody* bone = ref.get()) {
        bone->set_useGravity(false);
        // The dissolve draws on a generator of its own: play's shared sequence stays put.
        static EffectRandom random(137);
        const float lift = random.Draw([] { return engine::Random::Range(0.0f, 1.0f); });
        // VelocityChange ignores mass, so light and heavy bones alike gain 0 to 0.5 units per
        // second upwards.
        bone->AddForce(engine::Vector3::up * (lift * 0.5f), engine::ForceMode::VelocityChange);
        bone->AddTorque(random.Draw([] { return engine::Random::insideUnitSphere(); }),
                        engine::ForceMode::VelocityChange);
      }
    for (auto& ref : renderers)
      if (engine::Renderer* r = ref.get(); r && dieEffectMaterial) r->material()->shader = dieEffectMaterial->shader;
    // The fade waits for the next frame; this one only frees the bones and swaps the shaders.
    return;
  }
  // Counts from the planned start time: with a start at 115 and a length of 20, alpha is 0.5 at
  // 125 and 0 at 135.
  const float alpha = 1 - (now - startEffectTime) / effectLength;
  for (auto& ref : renderers)
    if (engine::Renderer* r = ref.get()) r->material()->color.a = alpha;
}

void LevelUpEffectScript::Update() {
  const float now = engine::Time::time();
  // The count check also guards the division below.
  if (now < nextFireWorkTime || !fireWorks || numFireWorks <= 0) return;
  game::CachedObject::Instantiate(*fireWorks, transform().position() + engine::Random::insideUnitSphere() * radius,
                                  engine::Quaternion::identity);
  // The defaults give 4 / 50 = 0.08 seconds on average, jittered to between 0.056 and 0.104. One
  // firework at most spawns per frame, so a lower frame rate yields fewer.
  nextFireWorkTime = now + engine::Random::Range(0.7f, 1.3f) * time / static_cast<float>(numFireWorks);
}

// Each setter calls this first, so an end can be set before the first Update. The line needs its
// two positions before index 1 is written. Without a LineRenderer the end points are still
// tracked, but nothing is drawn.
void LightningScript::Init() {
  if (initialized) return;
  line = engine::Ref<engine::LineRenderer>(GetComponent<engine::LineRenderer>());
  if (line) line->set_positionCount(2);
  initialized = true;
}

void LightningScript::Retile() {
  engine::LineRenderer* lr = line.get();
  if (lr == nullptr) return;
  lr->material()->mainTextureScale = {engine::Vector3::Distance(startPosVector, endPosVector), 1};
}

void LightningScript::SetSource(engine::Transform& source) {
  Init();
  startPosTransform = engine::Ref<engine::Transform>(&source);
  startPosType = PositionType::TargetTransform;
  // Stored at once, so the line is right before the next Update and has a point to fall back on if
  // the target vanishes.
  startPosVector = source.position();
  if (line) line->SetPosition(0, startPosVector);
  Retile();
}

void LightningScript::SetSource(const engine::Vector3& source) {
  Init();
  startPosVector = source;
  // The type alone decides whether an end follows, so a transform left from an earlier call is
  // ignored.
  startPosType = PositionType::TargetVector;
  if (line) line->SetPosition(0, source);
  Retile();
}

void LightningScript::SetDestination(engine::Transform& destination) {
  Init();
  endPosTransform = engine::Ref<engine::Transform>(&destination);
  endPosType = PositionType::TargetTransform;
  endPosVector = destination.position();
  if (line) line->SetPosition(1, endPosVector);
  Retile();
}

void LightningScript::SetDestination(const engine::Vector3& destination) {
  Init();
  endPosVector = destination;
  endPosType = PositionType::TargetVector;
  if (line) line->SetPosition(1, destination);
  Retile();
}

// Returns true only while a live transform drives the end, which tells Update to retile. When the
// target is gone it switches the end to a fixed point and retiles once itself; later calls leave
// at the first check.
bool LightningScript::Follow(PositionType& type, engine::Ref<engine::Transform>& follow, engine::Vector3& point,
                             int index) {
  if (type != PositionType::TargetTransform) return false;
  if (engine::Transform* t = follow.get()) {
    point = t->position();
    if (line) line->SetPosition(index, point);
    return true;
  }
  type = PositionType::TargetVector;
  if (line) line->SetPosition(index, point);
  Retile();
  return false;
}

void LightningScript::Update() {
  const float now = engine::Time::time();
  // This `deltaTime` is the member, the pause between texture swaps, and not the frame time.
  if (now - lastChange > deltaTime && !lightningTex.empty() && line) {
    line->material()->mainTexture = lightningTex[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(lightningTex.size())))];
    lastChange = now;
  }
  const bool a = Follow(startPosType, startPosTransform, startPosVector, 0);
  const bool b = Follow(endPosType, endPosTransform, endPosVector, 1);
  // Both ends were updated into variables first; calling Follow inside this `||` would skip the
  // second end whenever the first one moved.
  if (a || b) Retile();
}

void LightningSphereScript::Start() { startTime = engine::Time::time(); }

void LightningSphereScript::Update() {
  const float dt = engine::Time::deltaTime();
  // Multiplying from the left turns the sphere about the world's up axis, whatever its own tilt.
  transform().set_rotation(engine::Quaternion::AngleAxis(rotationSpeed * dt, engine::Vector3::up) * transform().rotation());
  // Growth compounds: at speed 5 and a frame of 0.02 seconds the scale is multiplied by 1.1 each
  // frame.
  transform().set_localScale(transform().localScale() * (1 + scaleSpeed * dt));
  if (auto* r = GetComponent<engine::Renderer>())
    r->material()->color.a = 1 - engine::Mathf::Clamp01((engine::Time::time() - startTime) / lifeTime);
}

void LightSwordScript::Start() {
  if (auto* lr = GetComponent<engine::LineRenderer>()) lightSwordMat = lr->material();
  // Keeps the tint as it was at the start; Update derives each frame's alpha from the clock and
  // takes the other channels from here.
  if (lightSwordMat) col = lightSwordMat->GetColor("_TintColor");
}

void LightSwordScript::Update() {
  if (!lightSwordMat) return;
  engine::Color c = col;
  // Swings between 0.5 and 1, about 6.4 times a second (40 / 2π).
  c.a = 0.75f + 0.25f * std::sin(40 * engine::Time::time());
  lightSwordMat->SetColor("_TintColor", c);
}

void BillboardScript::Start() {
  if (gameObject().layer() == 14) set_enabled(false);
}

void BillboardScript::Update() {
  CombatBattleView* battle = CombatBattleView::current;
  // The main camera is used only when there is no battle; a battle that returns no camera leaves
  // the billboard's rotation as it is.
  engine::Camera* camera = battle != nullptr ? battle->GetCamera() : engine::Camera::main();
  if (camera != nullptr) transform().LookAt(camera->transform().position());
}

}  // namespace vexel
