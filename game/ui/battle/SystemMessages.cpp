/*
 * Each Update either waits out the message on screen or pops the newest queued one into the label
 * and sets the time of the next pop. A _nextPop of zero makes the queue due at once, which is how
 * ShowMessage cuts a running message short.
 */
#include "game/ui/battle/SystemMessages.h"

#include "engine/core/Time.h"

namespace vexel {

void SystemMessages::ShowMessage(const std::string& text, const engine::Color& color, float time) {
  _list.clear();
  _list.push_back({time, text, color});
  _nextPop = 0;
}

void SystemMessages::PushMessage(const std::string& text, const engine::Color& color, float time) {
  _list.push_back({time, text, color});
}

void SystemMessages::Start() {
  if (panel) panel->set_alpha(0);
}

void SystemMessages::Update() {
  const float now = engine::Time::time();
  if (_nextPop > now) {
    // The fade is a step of 0.1 per update, not per second, so its length follows the frame rate.
    if (_nextPop - now < 1 && panel) panel->set_alpha(panel->alpha() - 0.1f);
    return;
  }
  if (_list.empty()) {
    if (panel) panel->set_alpha(0);
    return;
  }
  EntryDelay top = std::move(_list.back());
  _list.pop_back();
  if (label) {
    label->set_text(top.text);
    label->set_color(top.color);
  }
  if (panel) panel->set_alpha(1);
  _nextPop = now + top.time;
}

}  // namespace vexel
