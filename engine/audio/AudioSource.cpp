#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"

namespace engine {

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();  // on every activation, so pooled sounds replay
}

void AudioSource::Play() {
  playing_ = true;
  paused_ = false;
  elapsed_ = 0;
  ++playCount_;
}

void AudioSource::Stop() {
  playing_ = false;
  elapsed_ = 0;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float) {
  if (oneShot) ++playCount_;
}

void AudioSource::Update() {
  if (!playing_ || paused_ || !clip || AudioListener::pause()) return;
  elapsed_ += Time::deltaTime() * std::fabs(pitch);
  if (elapsed_ >= clip->length()) {
    if (loop && clip->length() > 0) {
      elapsed_ = std::fmod(elapsed_, clip->length());
    } else {
      playing_ = false;
    }
  }
}

}  // namespace engine
