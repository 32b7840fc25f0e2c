#pragma once
// Fills its object's label, input placeholder or sprite from a localisation
// key, and again on the broadcast "OnLocalize". Without a key the label's own
// text is the key.
#include <string>

#include "engine/core/Behaviour.h"

namespace vexel {

class PlexLocalize : public engine::Behaviour {
 public:
  std::string key;
  bool mStarted = false;

  void set_value(const std::string& v);
  void OnLocalize();

  void OnEnable() override;
  void Start() override;

 private:
  ENGINE_MESSAGES(PlexLocalize)
};

}  // namespace vexel
