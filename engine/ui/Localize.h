#pragma once
// Sets the text of its object's label from the game's text provider when it is
// enabled and on the broadcast "OnLocalize". Without a key, the label's text is
// the key.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine::ui {

class Localize final : public Behaviour {
 public:
  // Key to text; set by the game. Without one, keys are shown as they are.
  static std::function<std::string(const std::string& key)> provider;

  std::string key;

  void OnEnable() override;
  void OnLocalize();

 private:
  ENGINE_MESSAGES(Localize)
};

}  // namespace engine::ui
