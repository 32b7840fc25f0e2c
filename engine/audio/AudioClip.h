#pragma once
// A sound clip as data: a name, a length and the state of its sample data.
// Nothing is played out loud here. A clip that does not preload its data (or
// streams) is loaded on request; one loading in the background stays "Loading"
// until whoever supplies its data marks it loaded.
#include <string>

#include "engine/core/Object.h"

namespace engine {

enum class AudioClipLoadType { DecompressOnLoad, CompressedInMemory, Streaming };
enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

class AudioClip final : public Object {
 public:
  AudioClip(std::string name, float length) : length_(length) { set_name(std::move(name)); }
  float length() const { return length_; }

  AudioClipLoadType loadType = AudioClipLoadType::DecompressOnLoad;
  bool preloadAudioData = true;
  bool loadInBackground = false;
  AudioDataLoadState loadState() const {
    return preloadAudioData && state_ == AudioDataLoadState::Unloaded ? AudioDataLoadState::Loaded : state_;
  }
  // Starts loading the data (done at once unless it loads in the background).
  bool LoadAudioData() {
    ++loadRequests_;
    if (loadState() == AudioDataLoadState::Unloaded)
      state_ = loadInBackground ? AudioDataLoadState::Loading : AudioDataLoadState::Loaded;
    return true;
  }
  void MarkLoaded() { state_ = AudioDataLoadState::Loaded; }
  int loadRequests() const { return loadRequests_; }

 private:
  float length_;
  AudioDataLoadState state_ = AudioDataLoadState::Unloaded;
  int loadRequests_ = 0;
};

}  // namespace engine
