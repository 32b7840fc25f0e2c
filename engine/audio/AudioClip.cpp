/*
 * Builds a clip from decoded samples or from a stream source and answers its channels and rate
 * from whichever it holds, or 0 with neither. A streamed clip also turns preloading off, so its
 * load state starts as Unloaded instead of Loaded.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/PcmStream.h"
#include "engine/audio/WavDecoder.h"

namespace engine {

// length_ is declared before data_, so samples is read before it is moved from.
AudioClip::AudioClip(std::string name, std::shared_ptr<const PcmData> samples)
    : length_(samples ? samples->seconds() : 0), data_(std::move(samples)) {
  set_name(std::move(name));
}

AudioClip::AudioClip(std::string name, std::shared_ptr<const SoundStreamSource> stream)
    : length_(stream && stream->format.sampleRate > 0
                  ? static_cast<float>(static_cast<double>(stream->format.frames()) / stream->format.sampleRate)
                  : 0),
      stream_(std::move(stream)) {
  set_name(std::move(name));
  if (stream_) {
    loadType = AudioClipLoadType::Streaming;
    preloadAudioData = false;
  }
}

int AudioClip::channels() const { return data_ ? data_->channels : stream_ ? stream_->format.channels : 0; }
int AudioClip::frequency() const { return data_ ? data_->sampleRate : stream_ ? stream_->format.sampleRate : 0; }

}  // namespace engine
