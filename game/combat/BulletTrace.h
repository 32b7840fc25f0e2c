#pragma once
// Tracers: two-point lines that draw a shot's path. The bullet's own pair
// (BulletTraceBase and its kinds) lives under the bullet and is reused per
// shot; BulletTraceScript and LaserTraceScript are tracer objects of their own.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace engine {
class LineRenderer;
}

namespace vexel {

class BulletTraceBase : public engine::Behaviour {
 public:
  float _speed = 200;  // units per second
  float _startTime = 0;
  engine::Vector3 _velPos;
  float _dist = 0;
  float _lifeTime = 2;

  virtual void SetBulletTrace(const engine::Vector3& end);
  void OnEnable() override;

 protected:
  engine::LineRenderer* line();

 private:
  engine::Ref<engine::LineRenderer> m_lineRenderer;

  ENGINE_MESSAGES(BulletTraceBase)
};

// A streak at most `_traceLength` long runs from the muzzle to the end point.
class ShardrunBulletTrace : public BulletTraceBase {
 public:
  float _traceLength = 3;

  template <class F>
  void Fields(F& f) {
    f("_speed", _speed);
    f("_traceLength", _traceLength);
  }

  void Update() override;
};

// A line that grows to the end point and fades.
class SmokeBulletTrace : public BulletTraceBase {
 public:
  float _alphaLifetime = 3;
  float _maxAlphaDist = 15;

  template <class F>
  void Fields(F& f) {
    f("_speed", _speed);
    f("_alphaLifetime", _alphaLifetime);
    f("_maxAlphaDist", _maxAlphaDist);
  }

  void SetBulletTrace(const engine::Vector3& end) override;
  void OnEnable() override;
  void Update() override;
  // Seconds over which the line fades.
  float FadeTime() const;

 private:
  bool alphasRead_ = false;
  float m_initialAlphaValues[2] = {1, 1};
};

class BulletTraceScript : public engine::Behaviour {
 public:
  float lifeTime = 0.5f;
  float startTime = 0;
  float traceLength = 3;
  float speed = 200;
  engine::Vector3 _velPos;
  float _dist = 0;

  template <class F>
  void Fields(F& f) {
    f("traceLength", traceLength);
    f("speed", speed);
  }

  void Awake() override;
  void SetBulletTrace(const engine::Vector3& end);
  void Hide();
  void Update() override;

 private:
  engine::Ref<engine::LineRenderer> _lr;
  ENGINE_MESSAGES(BulletTraceScript)
};

class LaserTraceScript : public engine::Behaviour {
 public:
  float lifeTime = 0.5f;

  template <class F>
  void Fields(F& f) {
    f("lifeTime", lifeTime);
  }

  void SetBulletTrace(const engine::Vector3& end);
  void Update() override;

 private:
  bool hadParent_ = false;
  ENGINE_MESSAGES(LaserTraceScript)
};

}  // namespace vexel
