/*
 * Moves the two points of a line renderer along a shot, from the object's position towards an end
 * point. For the BulletTraceBase kinds, OnEnable stamps the start time, SetBulletTrace stores the
 * unit direction, distance and travel time, and Update places the points from the elapsed time, so
 * the object must be enabled afresh for each shot. BulletTraceScript does the same with its own
 * fields and then removes or hides itself. LaserTraceScript draws the full line at once.
 */
#include "game/combat/BulletTrace.h"

#include <algorithm>

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/LineRenderer.h"

ENGINE_MESSAGES_TABLE(vexel::BulletTraceBase, SetBulletTrace)
ENGINE_MESSAGES_TABLE(vexel::BulletTraceScript, SetBulletTrace, Hide)
ENGINE_MESSAGES_TABLE(vexel::LaserTraceScript, SetBulletTrace)

namespace vexel {

engine::LineRenderer* BulletTraceBase::line() {
  // Looked up on first use and kept; while none is found, the next call looks again.
  if (!m_lineRenderer) m_lineRenderer = engine::Ref<engine::LineRenderer>(GetComponent<engine::LineRenderer>());
  return m_lineRenderer.get();
}

void BulletTraceBase::OnEnable() { _startTime = engine::Time::time(); }

void BulletTraceBase::SetBulletTrace(const engine::Vector3& end) {
  const engine::Vector3 at = transform().position();
  _velPos = end - at;
  _dist = _velPos.magnitude();
  if (_dist < 2) {  // too short to draw
    gameObject().SetActive(false);
    return;
  }
  if (engine::LineRenderer* lr = line()) {
    // Both points start at the muzzle, so nothing of the last shot's line shows before the first
    // Update.
    lr->set_positionCount(2);
    lr->SetPosition(0, at);
    lr->SetPosition(1, at);
  }
  _velPos = _velPos.normalized();
  // 100 units at a speed of 200 take 0.5 s.
  _lifeTime = _dist / _speed;
}

void ShardrunBulletTrace::Update() {
  const float t = (engine::Time::time() - _startTime) / _lifeTime;
  if (t > 1) {
    gameObject().SetActive(false);
    return;
  }
  engine::LineRenderer* lr = line();
  if (lr == nullptr) return;
  const engine::Vector3 at = transform().position();
  const float s = t * _dist;
  lr->set_positionCount(2);
  // With 100 units to go and a length of 3, t = 0.5 draws from 47 to 50. At t = 0.01 the head is
  // at 1 and the tail is held at 0, not behind the muzzle.
  lr->SetPosition(0, at + _velPos * std::max(0.0f, s - _traceLength));
  lr->SetPosition(1, at + _velPos * s);
}

void SmokeBulletTrace::SetBulletTrace(const engine::Vector3& end) {
  BulletTraceBase::SetBulletTrace(end);
  // Update moves point 1 alone, so point 0 is pinned here. The base call may have switched the
  // object off for a short shot.
  if (engine::LineRenderer* lr = line(); lr && gameObject().activeSelf()) lr->SetPosition(0, transform().position());
}

void SmokeBulletTrace::OnEnable() {
  BulletTraceBase::OnEnable();
  engine::LineRenderer* lr = line();
  if (lr == nullptr) return;
  // Read once only: Update writes faded alphas into the renderer, and a later enable would take
  // those as the initial ones.
  if (!alphasRead_) {
    m_initialAlphaValues[0] = lr->startColor.a;
    m_initialAlphaValues[1] = lr->endColor.a;
    alphasRead_ = true;
  }
  lr->startColor.a = m_initialAlphaValues[0];
  lr->endColor.a = m_initialAlphaValues[1];
}

float SmokeBulletTrace::FadeTime() const {
  // A 6-unit line fades in 3 * (6 / 15) = 1.2 s; from 15 units on it takes the full 3 s.
  return _dist < _maxAlphaDist ? _alphaLifetime * (_dist / _maxAlphaDist) : _alphaLifetime;
}

void SmokeBulletTrace::Update() {
  engine::LineRenderer* lr = line();
  if (lr == nullptr) return;
  const float elapsed = engine::Time::time() - _startTime;
  const float a = engine::Mathf::Clamp01(elapsed / FadeTime());
  lr->startColor.a = m_initialAlphaValues[0] * (1 - a);
  lr->endColor.a = m_initialAlphaValues[1] * (1 - a);
  const float g = engine::Mathf::Clamp01(elapsed / _lifeTime);
  lr->set_positionCount(2);
  lr->SetPosition(1, transform().position() + _velPos * _dist * g);
}

void BulletTraceScript::Awake() {
  _lr = engine::Ref<engine::LineRenderer>(GetComponent<engine::LineRenderer>());
  startTime = engine::Time::time();
}

void BulletTraceScript::SetBulletTrace(const engine::Vector3& end) {
  const engine::Vector3 at = transform().position();
  if (engine::LineRenderer* lr = _lr.get()) {
    lr->enabled = true;
    lr->set_positionCount(2);
    lr->SetPosition(0, at);
    lr->SetPosition(1, at);
  }
  _velPos = end - at;
  _dist = _velPos.magnitude();
  lifeTime = _dist / speed;
  // A zero distance would divide by zero; its lifeTime is 0 too, and Update then returns early.
  _velPos = _dist < 0.00001f ? engine::Vector3::zero : _velPos / _dist;
  // A tracer under a parent keeps its object and loses only its line.
  if (transform().parent() == nullptr)
    engine::Object::Destroy(&gameObject(), lifeTime);
  else
    Invoke("Hide", lifeTime);
}

void BulletTraceScript::Hide() {
  if (engine::LineRenderer* lr = _lr.get()) lr->enabled = false;
}

void BulletTraceScript::Update() {
  engine::LineRenderer* lr = _lr.get();
  if (lr == nullptr || lifeTime <= 0) return;
  const engine::Vector3 at = transform().position();
  const float s = _dist * (engine::Time::time() - startTime) / lifeTime;
  lr->set_positionCount(2);
  lr->SetPosition(0, at + _velPos * s);
  lr->SetPosition(1, at + _velPos * (s + traceLength));
}

void LaserTraceScript::SetBulletTrace(const engine::Vector3& end) {
  for (engine::LineRenderer* lr : gameObject().GetComponentsInChildren<engine::LineRenderer>(true)) {
    lr->set_positionCount(2);
    lr->SetPosition(0, transform().position());
    lr->SetPosition(1, end);
  }
  // Lets Update tell a tracer that lost its parent, which goes at once, from one that never had
  // any.
  hadParent_ = transform().parent() != nullptr;
  engine::Object::Destroy(&gameObject(), lifeTime);
}

void LaserTraceScript::Update() {
  if (hadParent_ && transform().parent() == nullptr) engine::Object::Destroy(&gameObject());
}

}  // namespace vexel
