#pragma once
// The process's sound output: SDL's audio device, mixed on SDL's audio thread,
// or a WAV file mixed on the main thread by game frames (`--sound-to`). Where
// no device opens (CI, servers) SDL's dummy driver takes the sound, and where
// not even that opens the sound goes nowhere. Nothing is heard until the app
// opens it.
#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"

namespace engine {

class AudioOutput {
 public:
  enum class Sink { Device, Dummy, File };

  // Replaces any output open before; false (logged) when nothing could open.
  static bool Open(const std::string& wavPath = {});
  static void Close();  // finishes a file
  static AudioOutput* active();

  AudioMixer& mixer() { return *mixer_; }
  Sink sink() const { return sink_; }
  // A file's share of those seconds of game frames, mixed and written.
  void Advance(float seconds);
  // Of sound written to the file so far.
  double recordedSeconds() const;

  ~AudioOutput();
  struct State;

 private:
  AudioOutput(Sink sink, std::unique_ptr<AudioMixer> mixer, std::unique_ptr<State> state);
  Sink sink_;
  std::unique_ptr<AudioMixer> mixer_;
  std::unique_ptr<State> state_;
};

}  // namespace engine
