/*
 * Runs a particle system as a clock plus a list of ages. Update feeds frame time to Simulate,
 * which ages and removes particles, then emits bursts and the steady rate through Emit, and
 * finally decides whether the system has finished. Play, Stop, Pause and Clear only set flags or
 * empty the list, and reach the systems below through ForEach.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Walks depth first, so a system comes before those beneath it; objects without one are still
// searched through.
void Collect(Transform& t, std::vector<ParticleSystem*>& out) {
  for (int i = 0; i < t.childCount(); ++i) {
    Transform& child = *t.GetChild(i);
    if (auto* ps = child.gameObject().GetComponent<ParticleSystem>()) out.push_back(ps);
    Collect(child, out);
  }
}
}  // namespace

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
  f(*this);
  // The systems are gathered before any of them below is visited, and a system not attached to an
  // object acts on itself alone.
  if (!withChildren || !attached()) return;
  std::vector<ParticleSystem*> below;
  Collect(transform(), below);
  for (ParticleSystem* ps : below) f(*ps);
}

void ParticleSystem::Start() {
  started_ = true;
  // Does nothing if the system was already played or has emitted by hand, so an earlier call is
  // not restarted.
  if (playOnAwake && !playing_ && emitted_ == 0) Play(false);
}

void ParticleSystem::OnEnable() {
  // Each later activation plays again, so pooled effects replay.
  if (started_ && playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() { Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear); }

void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& ps) {
    // Time and the emission remainder restart only from a full stop; after a pause, or while still
    // playing, they carry on.
    if (!ps.playing_ && !ps.paused_) ps.time_ = 0, ps.carry_ = 0;
    ps.playing_ = ps.emitting_ = true;
    ps.paused_ = false;
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForEach(withChildren, [&](ParticleSystem& ps) {
    ps.emitting_ = false;
    ps.paused_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps.ages_.clear();
    // Live particles finish their lives; the system stops when the last one does.
    if (ps.ages_.empty()) ps.playing_ = false;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& ps) {
    if (ps.playing_) ps.playing_ = false, ps.paused_ = true;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& ps) { ps.ages_.clear(); });
}

// Works whether or not the system is playing. With maxParticles 1000 and 995 alive, a count of 10
// adds 5, and emitted_ grows by 5. New ages go at the end, which keeps the list oldest first.
void ParticleSystem::Emit(int count) {
  int room = std::max(0, maxParticles) - particleCount();
  int n = std::clamp(count, 0, room);
  ages_.insert(ages_.end(), size_t(n), 0.0f);
  emitted_ += n;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  bool alive = false;
  // ForEach is not const, but the function passed here only reads.
  const_cast<ParticleSystem*>(this)->ForEach(withChildren, [&](ParticleSystem& ps) {
    alive = alive || (ps.playing_ && ps.emitting_) || !ps.ages_.empty();
  });
  return alive;
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
  if (paused_ || dt <= 0) return;
  dt *= std::max(0.0f, simulationSpeed);
  // Ageing comes before emission, so particles born in this step start at age 0. It also runs when
  // the system is not playing, so that particles emitted by hand still expire.
  for (float& age : ages_) age += dt;
  std::erase_if(ages_, [&](float age) { return age >= startLifetime; });
  if (!playing_) return;
  if (emitting_ && emissionEnabled) {
    float from = time_, to = time_ + dt;
    float cycle = duration > 0 ? duration : 1;
    // Bursts fire once per cycle they fall into; a long frame is bounded.
    for (float base = std::floor(from / cycle) * cycle; base < to && base < from + 64 * cycle; base += cycle) {
      if (!loop && base >= cycle) break;
      for (const auto& b : bursts)
        if (base + b.time >= from && base + b.time < to) Emit(b.count);
    }
    // Without looping, the rate counts only up to the cycle's end: a step from 4.9 to 5.1 with
    // duration 5 emits for 0.1 seconds.
    float end = loop ? to : std::min(to, cycle);
    if (end > from) {
      carry_ += std::max(0.0f, rateOverTime) * (end - from);
      // The fraction is kept for later steps. At 10 per second and steps of 0.016 seconds, carry_
      // grows by 0.16 and reaches 1.12 on the seventh step, which emits one and keeps 0.12.
      int whole = int(carry_);
      carry_ -= float(whole);
      Emit(whole);
    }
  }
  time_ += dt;
  if (loop && duration > 0) time_ = std::fmod(time_, duration);
  if (!loop && time_ >= (duration > 0 ? duration : 1)) emitting_ = false;
  // This also ends a system that Stop left playing so that its last particles could live out their
  // time.
  if (!emitting_ && ages_.empty()) playing_ = false;
}

}  // namespace engine
