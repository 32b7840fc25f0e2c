#pragma once
// A sound clip: a name, a length, its samples (none for a clip made by length
// alone, which plays as silence) and the state of its sample data. A clip that does not preload its data (or
// streams) is loaded on request; one loading in the background stays "Loading"
// until whoever supplies its data marks it loaded.
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

struct PcmData;
struct SoundStreamSource;

enum class AudioClipLoadType { DecompressOnLoad, CompressedInMemory, Streaming };
enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

class AudioClip final : public Object {
 public:
  AudioClip(std::string name, float length) : length_(length) { set_name(std::move(name)); }
  // Of decoded samples; the length is theirs.
  AudioClip(std::string name, std::shared_ptr<const PcmData> samples);
  // Of a file read while it plays (streamed): nothing of it is decoded here.
  AudioClip(std::string name, std::shared_ptr<const SoundStreamSource> stream);
  float length() const { return length_; }
  const std::shared_ptr<const PcmData>& data() const { return data_; }
  const std::shared_ptr<const SoundStreamSource>& stream() const { return stream_; }
  int channels() const;
  int frequency() const;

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
  std::shared_ptr<const PcmData> data_;
  std::shared_ptr<const SoundStreamSource> stream_;
  AudioDataLoadState state_ = AudioDataLoadState::Unloaded;
  int loadRequests_ = 0;
};

}  // namespace engine
