#pragma once
// One line of system text at a time from a stack of queued messages, each
// with its colour and time, fading out in its last second.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/Label.h"
#include "engine/ui/Rect.h"

namespace vexel {

class SystemMessages : public engine::Behaviour {
 public:
  struct EntryDelay {
    float time = 0;
    std::string text;
    engine::Color color;
  };
  engine::Ref<engine::ui::Rect> panel;
  engine::Ref<engine::ui::Label> label;
  std::vector<engine::Color> colors;  // not read

  // Drops the queue; the message replaces the current one next frame.
  void ShowMessage(const std::string& text, const engine::Color& color, float time);
  // Shown after the current one; the last pushed shows first.
  void PushMessage(const std::string& text, const engine::Color& color, float time);

  void Start() override;
  void Update() override;

 private:
  std::vector<EntryDelay> _list;  // a stack: back is the top
  float _nextPop = 0;
};

}  // namespace vexel
