/*
 * Owns the process's one sound output and feeds it from an AudioMixer, either pulled by SDL on its
 * audio thread or pushed by Advance into a WAV file. Open builds the mixer and the State, then
 * hands both to a new AudioOutput, held in Current until Close or the next Open. With a device,
 * sound flows through Callback and Advance does nothing. With a file, Advance mixes, converts to
 * 16 bits, appends and rewrites the header.
 */
#include "engine/audio/AudioOutput.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

struct AudioOutput::State {
  SDL_AudioDeviceID device = 0;
  bool subsystem = false;
  std::FILE* file = nullptr;
  uint32_t dataBytes = 0;
  double owedFrames = 0;
  std::vector<float> mixed;
  std::vector<int16_t> written;
};

namespace {

constexpr int kRate = 48000;
std::unique_ptr<AudioOutput>& Current() {
  static std::unique_ptr<AudioOutput> output;
  return output;
}

// Runs on SDL's audio thread. A stereo float frame is 8 bytes, so the 1024 frames asked for in
// Open arrive as 8192 bytes.
void Callback(void* mixer, Uint8* stream, int bytes) {
  static_cast<AudioMixer*>(mixer)->Mix(reinterpret_cast<float*>(stream),
                                       static_cast<size_t>(bytes) / (2 * sizeof(float)));
}

void WriteHeader(std::FILE* f, uint32_t dataBytes) {
  PcmData format;
  format.channels = 2;
  format.sampleRate = kRate;
  std::vector<uint8_t> header = EncodeWav(format);  // 44 bytes, sizes then patched
  // The RIFF size leaves out the first 8 bytes of the 44-byte header, hence 36: one second, 192000
  // data bytes, gives 192036. Both sizes are stored low byte first.
  const uint32_t riff = 36 + dataBytes;
  for (int i = 0; i < 4; ++i) {
    header[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    header[40 + i] = static_cast<uint8_t>(dataBytes >> (8 * i));
  }
  std::fseek(f, 0, SEEK_SET);
  std::fwrite(header.data(), 1, header.size(), f);
  // Back to the end, since Advance appends wherever the position stands.
  std::fseek(f, 0, SEEK_END);
}

// ALSA prints its own failures to the terminal, as on a machine with no sound
// card; SDL's answer says why no device opened.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// SDL's audio subsystem (beside whatever else of SDL runs) and its default
// device; 0 when none opens.
SDL_AudioDeviceID OpenDevice(SDL_AudioSpec& want, std::string& why) {
  snd_lib_error_set_handler(QuietAlsa);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return 0;
  }
  SDL_AudioSpec have{};
  if (SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0)) return device;
  why = SDL_GetError();
  // SDL picks its driver when the subsystem starts, so it must be shut down here for the second
  // try in Open to get the dummy one.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return 0;
}

}  // namespace

AudioOutput::AudioOutput(Sink sink, std::unique_ptr<AudioMixer> mixer, std::unique_ptr<State> state)
    : sink_(sink), mixer_(std::move(mixer)), state_(std::move(state)) {}

AudioOutput::~AudioOutput() {
  // This body runs before mixer_ is destroyed, so the callback is over while its mixer still
  // exists.
  if (state_->device) SDL_CloseAudioDevice(state_->device);  // waits for the callback to end
  if (state_->subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (state_->file) {
    WriteHeader(state_->file, state_->dataBytes);
    std::fclose(state_->file);
  }
}

AudioOutput* AudioOutput::active() { return Current().get(); }

void AudioOutput::Close() { Current().reset(); }

bool AudioOutput::Open(const std::string& wavPath) {
  Close();
  auto state = std::make_unique<State>();
  if (!wavPath.empty()) {
    state->file = std::fopen(wavPath.c_str(), "wb");
    if (!state->file) {
      Log::Error("sound: cannot write \"" + wavPath + "\"");
      return false;
    }
    WriteHeader(state->file, 0);
    Current().reset(new AudioOutput(Sink::File, std::make_unique<AudioMixer>(kRate), std::move(state)));
    return true;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Callback;
  auto mixer = std::make_unique<AudioMixer>(kRate);
  // The callback holds a bare pointer. Moving the unique_ptr below leaves the mixer at the same
  // address.
  want.userdata = mixer.get();
  std::string why;
  state->device = OpenDevice(want, why);
  if (!state->device) {
    // Headless: SDL's dummy driver plays the part of the device.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    std::string dummyWhy;
    state->device = OpenDevice(want, dummyWhy);
  }
  if (!state->device) {
    Log::Warning("sound: no audio device (" + why + ")");
    return false;
  }
  state->subsystem = true;
  const std::string driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
  // Asked of SDL rather than inferred from the fallback, since the environment can choose the
  // dummy driver on the first try.
  const Sink sink = driver == "dummy" ? Sink::Dummy : Sink::Device;
  Current().reset(new AudioOutput(sink, std::move(mixer), std::move(state)));
  SDL_PauseAudioDevice(Current()->state_->device, 0);
  return true;
}

double AudioOutput::recordedSeconds() const {
  return static_cast<double>(state_->dataBytes) / (2 * sizeof(int16_t) * mixer_->sampleRate());
}

void AudioOutput::Advance(float seconds) {
  State& s = *state_;
  if (!s.file || seconds <= 0) return;
  // At most one second per call, so a long stall adds no more than that. At 48000 Hz a step of
  // 0.0001 s owes 4.8 frames: 4 are written and 0.8 waits for the next call.
  s.owedFrames += static_cast<double>(std::min(seconds, 1.0f)) * mixer_->sampleRate();
  const size_t frames = static_cast<size_t>(s.owedFrames);
  if (frames == 0) return;
  s.owedFrames -= static_cast<double>(frames);
  s.mixed.resize(frames * 2);
  s.written.resize(frames * 2);
  mixer_->Mix(s.mixed.data(), frames);
  for (size_t i = 0; i < s.mixed.size(); ++i) s.written[i] = static_cast<int16_t>(std::lround(s.mixed[i] * 32767));
  const size_t bytes = s.written.size() * sizeof(int16_t);  // little-endian machines only, as the engine is
  if (s.dataBytes + uint64_t{bytes} > 0xFFFFFFFFu - 36) return;  // a WAV file's size is 32 bits; past that, nothing
  if (std::fwrite(s.written.data(), 1, bytes, s.file) == bytes) s.dataBytes += static_cast<uint32_t>(bytes);
  WriteHeader(s.file, s.dataBytes);
}

}  // namespace engine
