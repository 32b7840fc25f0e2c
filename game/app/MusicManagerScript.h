#pragma once
// The menu's background music: one looping track at a time from the editor's
// track list, the old one faded out and the new one faded in over
// `halfChangingTime` each, a volume the options screen sets live and a mute
// that lowers the music to a murmur. Persistent, registered as Vexel::MM.
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "game/app/ObjectRef.h"

namespace vexel {

class MusicManagerScript : public engine::Behaviour {
 public:
  std::vector<AudioClipRef> musicClips;
  std::vector<std::shared_ptr<engine::AudioClip>> _musicClips;  // the tracks loaded so far
  float halfChangingTime = 2;
  bool changed = true;       // the requested track plays, or nothing is pending
  float timeToChange = 0;    // game time at which the fade-out ends
  int musicToChange = -1;
  float musicVolume = 0.5f;  // the profile load and the options screen write it
  bool isMute = false;
  bool debugMusic = false;   // off: silent inside the editor
  engine::Ref<engine::AudioSource> _aus;

  int currentMusicIndex() const { return 0; }
  void ChangeMusic(int newMusic);
  void Mute(bool muteOn);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  ENGINE_MESSAGES(MusicManagerScript)  // the battle asks for its track by name
};

}  // namespace vexel
