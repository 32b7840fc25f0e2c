/*
 * Turns a track request into a timed change that `Update` carries out frame by frame.
 * `ChangeMusic` stores the index, clears `changed` and sets `timeToChange`; up to that time
 * `Update` lowers the volume, then it swaps the clip and sets `changed`, and the same time becomes
 * the start of the fade-in. The swap also waits until the clip is found and loaded.
 */
#include "game/app/MusicManagerScript.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/app/Vexel.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(MusicManagerScript, ChangeMusic)

void MusicManagerScript::Awake() {
  Vexel::Register(Vexel::MM, this);
  _aus = GetComponent<engine::AudioSource>();
  if (!_aus) _aus = &gameObject().AddComponent<engine::AudioSource>();
  _aus->volume = musicVolume;
  _aus->mute = engine::Application::isEditor && !debugMusic;
  _musicClips.assign(musicClips.size(), nullptr);
  if (!transform().parent()) engine::DontDestroyOnLoad(gameObject());
}

void MusicManagerScript::OnDestroy() {
  if (_aus) _aus->Stop();
  Vexel::Unregister(Vexel::MM, this);
}

void MusicManagerScript::ChangeMusic(int newMusic) {
  // Without this, repeating a request would push `timeToChange` back and restart the fade.
  if (newMusic == musicToChange) return;
  changed = false;
  musicToChange = newMusic;
  timeToChange = engine::Time::time() + halfChangingTime;
  const bool known = newMusic >= 0 && static_cast<size_t>(newMusic) < musicClips.size() &&
                     !musicClips[static_cast<size_t>(newMusic)].name().empty();
  if (!known) {
    // A missing track stops the music; the request stays pending.
    if (_aus) {
      _aus->clip = nullptr;
      _aus->Stop();
    }
    return;
  }
  if (_musicClips.size() < musicClips.size()) _musicClips.resize(musicClips.size());
  _musicClips[static_cast<size_t>(newMusic)] = musicClips[static_cast<size_t>(newMusic)].obj();
}

void MusicManagerScript::Mute(bool muteOn) {
  // The low volume holds because `Update` returns early while muted; game time runs on, so a
  // pending change may be due at once after unmuting.
  if (_aus) _aus->volume = muteOn ? 0.05f : musicVolume;
  isMute = muteOn;
}

void MusicManagerScript::Update() {
  if (isMute || musicClips.empty() || !_aus) return;
  const float now = engine::Time::time();
  if (changed) {
    const float t = now - timeToChange;
    // With the defaults, 1.2 s after the change gives 0.5 * 1.2 / 2 = 0.3. Once the fade-in is
    // over, `musicVolume` is copied each frame, so a new setting is heard immediately.
    _aus->volume = t < halfChangingTime + 1 ? std::min(musicVolume, musicVolume * t / halfChangingTime) : musicVolume;
    return;
  }
  const auto index = static_cast<size_t>(musicToChange);
  if (musicToChange < 0 || index >= _musicClips.size() || index >= musicClips.size()) return;
  auto& clip = _musicClips[index];
  // The menu asks for its track before the sound pack has arrived: found once it has.
  if (!clip) clip = musicClips[index].obj();
  if (!clip) return;
  if (clip->length() <= 0 || clip->loadState() != engine::AudioDataLoadState::Loaded) {
    // A clip that preloads and is not streamed loads by itself; others are asked again each frame
    // until loaded.
    if (!(clip->preloadAudioData && clip->loadType != engine::AudioClipLoadType::Streaming)) clip->LoadAudioData();
    return;
  }
  if (now <= timeToChange) {
    _aus->volume = (timeToChange - now) / halfChangingTime * musicVolume;
    return;
  }
  _aus->clip = clip;
  _aus->loop = true;
  _aus->Play();
  changed = true;
}

}  // namespace vexel
