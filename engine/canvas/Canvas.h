#pragma once
// The screen-space canvas of plain dialogs (consent, banners), beside the UI
// toolkit: text elements, buttons with click listeners, and the input event
// system that delivers clicks. Headless: tests read the texts and click the
// buttons. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine::canvas {

class Text : public Behaviour {
 public:
  std::string text;
};

class Button : public Behaviour {
 public:
  using Listener = std::function<void()>;
  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  // A click as the event system delivers it: every listener in the order added.
  // Nothing when no enabled event system is in the scene or the button is off.
  bool Click();

 private:
  std::vector<Listener> listeners_;
};

// Input reaches canvas buttons only while one of these is enabled.
class EventSystem : public Behaviour {
 public:
  // The first enabled event system on an active object; null when none.
  static EventSystem* current();
};

}  // namespace engine::canvas
