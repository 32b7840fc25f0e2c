/*
 * Keeps volume, pause and the list of listeners in a world's Hearing system, and works out how
 * much of a source is left at a distance. The static calls go to the current world, while a
 * listener holds on to the world it was built in and leaves that world's list when destroyed.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Hearing.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"

namespace engine {

float AudioListener::volume() { return World::Get().GetSystem<Hearing>().volume; }
void AudioListener::set_volume(float v) { World::Get().GetSystem<Hearing>().volume = v; }
// Looks without creating: a world with no Hearing reads as not paused.
bool AudioListener::pause() {
  auto* h = World::Get().FindSystem<Hearing>();
  return h && h->pause;
}
void AudioListener::set_pause(bool paused) { World::Get().GetSystem<Hearing>().pause = paused; }

AudioListener::AudioListener() : world_(&World::Get()) { world_->GetSystem<Hearing>().listeners.push_back(this); }
AudioListener::~AudioListener() {
  if (auto* h = world_->FindSystem<Hearing>()) std::erase(h->listeners, this);
}

void AudioListener::OnApplicationPause(bool paused) { world_->GetSystem<Hearing>().pause = paused; }

AudioListener* AudioListener::current() {
  auto* h = World::Get().FindSystem<Hearing>();
  if (!h) return nullptr;
  auto& all = h->listeners;
  // Listeners are appended as they are built, so walking backwards finds the newest first.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->attached() && (*it)->isActiveAndEnabled()) return *it;
  return nullptr;
}

float Attenuation(const AudioSource& s, float distance) {
  // The floor on minD keeps the divisions below away from zero, and maxD is never under minD.
  float minD = std::max(s.minDistance, 1e-4f), maxD = std::max(s.maxDistance, minD);
  float d = std::max(distance, 0.0f);
  float rolled = 1;
  switch (s.rolloffMode) {
    case AudioRolloffMode::Logarithmic:
      // Falls as min/d and stops falling at the max distance.
      rolled = d <= minD ? 1 : minD / std::min(d, maxD);
      break;
    case AudioRolloffMode::Linear:
      // With equal distances there is no slope to divide by, so the sound cuts off at minD.
      rolled = maxD <= minD ? (d <= minD ? 1.f : 0.f) : Mathf::Clamp01(1 - (d - minD) / (maxD - minD));
      break;
    case AudioRolloffMode::Custom:
      // The curve's time runs over the distance as a share of the max distance.
      rolled = s.customRolloff.length() == 0 ? 1 : Mathf::Clamp01(s.customRolloff.Evaluate(d / maxD));
      break;
  }
  float blend = Mathf::Clamp01(s.spatialBlend);
  // Blends between no roll-off and the full one: rolled 0 at blend 0.5 leaves 0.5.
  return 1 + (rolled - 1) * blend;
}

}  // namespace engine
