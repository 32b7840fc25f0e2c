/*
 * Keeps each source's playback clock and state, without touching samples. Sources register with
 * their world's Hearing, which reads this state to build the mixer's voices; Update only ages the
 * clip and the one-shots so that they end or wrap on time.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/Hearing.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

AudioSource::AudioSource() : world_(&World::Get()), voiceId_(NextVoiceId()) {
  world_->GetSystem<Hearing>().sources.push_back(this);
}

AudioSource::~AudioSource() {
  if (auto* h = world_->FindSystem<Hearing>()) std::erase(h->sources, this);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();  // on every activation, so pooled sounds replay
}

void AudioSource::OnDisable() {
  playing_ = false;
  oneShots_.clear();
}

void AudioSource::Play() {
  playing_ = true;
  paused_ = false;
  elapsed_ = 0;
  ++playCount_;
  // A new start number makes Hearing give a streamed clip a fresh stream from its beginning.
  ++clipStarts_;
}

void AudioSource::Stop() {
  playing_ = false;
  elapsed_ = 0;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot) return;
  ++playCount_;
  if (isActiveAndEnabled()) oneShots_.push_back({std::move(oneShot), volumeScale, NextVoiceId(), 0});
}

void AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position, float volume) {
  if (!clip) return;
  SceneObject& object = SceneObject::Create("One shot audio");
  object.transform().set_position(position);
  auto& source = object.AddComponent<AudioSource>();
  source.clip = clip;
  source.spatialBlend = 1;
  source.volume = volume;
  source.Play();
  // The floor keeps the delay above zero while time stands still: a 3 s clip at scale 0 gives
  // 0.03.
  Object::Destroy(&object, clip->length() * std::max(Time::timeScale(), 0.01f));
}

void AudioSource::Update() {
  if (paused_ || AudioListener::pause()) return;
  const float step = Time::deltaTime() * std::fabs(pitch);
  std::erase_if(oneShots_, [step](OneShot& shot) { return (shot.elapsed += step) >= shot.clip->length(); });
  if (!playing_ || !clip) return;
  elapsed_ += step;
  if (elapsed_ >= clip->length()) {
    if (loop && clip->length() > 0) {
      // With a 2 s clip, 2.3 becomes 0.3. The length check above keeps a zero divisor out.
      elapsed_ = std::fmod(elapsed_, clip->length());
    } else {
      playing_ = false;
    }
  }
}

}  // namespace engine
