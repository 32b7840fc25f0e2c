#include "engine/audio/Hearing.h"

#include <algorithm>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace engine {

uint64_t NextVoiceId() {
  static uint64_t next = 0;  // main thread only
  return ++next;
}

namespace {

// The gains of a source's two channels: its volume, the roll-off at its
// distance, and a balance towards the side it is on, both as far as it is 3D.
void Place(const AudioSource& s, const AudioListener* ear, float scale, MixVoice& v) {
  const float blend = Mathf::Clamp01(s.spatialBlend);
  float gain = Mathf::Clamp01(s.volume) * scale, pan = 0;
  if (ear) {
    const Vector3 toSource = s.transform().position() - ear->transform().position();
    const float distance = toSource.magnitude();
    gain *= Attenuation(s, distance);
    if (distance > 1e-4f) pan = ear->transform().InverseTransformDirection(toSource).x / distance * blend;
  } else if (blend > 0) {
    gain = 0;  // no ear hears no 3D sound
  }
  if (s.mute) gain = 0;
  v.left = gain * std::min(1.0f, 1 - pan);
  v.right = gain * std::min(1.0f, 1 + pan);
}

}  // namespace

std::shared_ptr<PcmStream> Hearing::StreamOf(uint64_t id, uint32_t start, const AudioClip& clip, bool loop) {
  auto it = std::find_if(streams.begin(), streams.end(), [id](const Streamed& s) { return s.id == id; });
  if (it == streams.end()) it = streams.insert(streams.end(), Streamed{id, start, nullptr, nullptr, false});
  if (!it->stream || it->start != start || it->clip != &clip) {
    const auto ring = static_cast<size_t>(kStreamSeconds * static_cast<float>(clip.frequency()));
    *it = Streamed{id, start, &clip, std::make_shared<PcmStream>(clip.stream(), loop, ring), false};
  }
  it->heard = true;
  it->stream->Fill();
  return it->stream;
}

MixFrame Hearing::Heard() {
  MixFrame frame;
  frame.volume = Mathf::Clamp01(volume);
  frame.paused = pause;
  const AudioListener* ear = nullptr;
  for (auto it = listeners.rbegin(); it != listeners.rend() && !ear; ++it)
    if ((*it)->attached() && (*it)->isActiveAndEnabled()) ear = *it;
  for (const AudioSource* s : sources) {
    if (!s->attached() || !s->isActiveAndEnabled()) continue;
    MixVoice v;
    v.pitch = s->pitch;
    v.priority = std::clamp(s->priority, 0, 256);
    v.paused = s->paused();
    // A paused voice stays, so that it goes on from its place; a clip without
    // samples is a silent voice.
    if ((s->isPlaying() || s->paused()) && s->clip) {
      v.id = s->voiceId();
      v.start = s->clipStarts();
      v.pcm = s->clip->data();
      v.stream = s->clip->stream() ? StreamOf(v.id, v.start, *s->clip, s->loop) : nullptr;
      v.loop = s->loop;
      Place(*s, ear, 1, v);
      frame.voices.push_back(v);
    }
    for (const AudioSource::OneShot& shot : s->oneShots()) {
      v.id = shot.id;
      v.start = 0;
      v.pcm = shot.clip->data();
      v.stream = shot.clip->stream() ? StreamOf(v.id, 0, *shot.clip, false) : nullptr;
      v.loop = false;
      Place(*s, ear, shot.volumeScale, v);
      frame.voices.push_back(v);
    }
  }
  // The streams of voices gone are closed.
  std::erase_if(streams, [](Streamed& s) { return !std::exchange(s.heard, false); });
  return frame;
}

void Hearing::LateUpdate() {
  AudioOutput* out = AudioOutput::active();
  if (!out || World::current() != &world) return;
  out->mixer().Submit(Heard());
  out->Advance(Time::unscaledDeltaTime());
}

}  // namespace engine
