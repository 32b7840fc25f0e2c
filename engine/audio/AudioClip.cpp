#include "engine/audio/AudioClip.h"

#include "engine/audio/WavDecoder.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::shared_ptr<const PcmData> samples)
    : length_(samples ? samples->seconds() : 0), data_(std::move(samples)) {
  set_name(std::move(name));
}

int AudioClip::channels() const { return data_ ? data_->channels : 0; }
int AudioClip::frequency() const { return data_ ? data_->sampleRate : 0; }

}  // namespace engine
