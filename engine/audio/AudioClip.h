#pragma once
// A sound clip as data: a name and a length. Nothing is played out loud here.
#include <string>

#include "engine/core/Object.h"

namespace engine {

class AudioClip final : public Object {
 public:
  AudioClip(std::string name, float length) : length_(length) { set_name(std::move(name)); }
  float length() const { return length_; }

 private:
  float length_;
};

}  // namespace engine
