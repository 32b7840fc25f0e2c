#pragma once
// Relays the UI camera's events on its object to every object above it that
// carries a relay, nearest first; a relay already sending ignores the echoes.
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/value/Value.h"

namespace vexel {

class BubleUp : public engine::Behaviour {
 public:
  // The relay now sending, or null.
  static BubleUp* current;
  bool eat = false;

  void BubbleEvent(std::string_view name, const engine::Value& argument);
  void onBubbleEvent(std::string_view name, const engine::Value& argument);

  void OnHover(bool over);
  void OnPress(bool pressed);
  void OnSelect(bool selected);
  void OnClick();
  void OnDoubleClick();
  void OnDragStart();
  void OnDragEnd();
  void OnDragOver(const engine::Value& dragged);
  void OnDragOut(const engine::Value& dragged);
  void OnDrag(engine::Vector2 delta);

 private:
  template <class Fn>
  void Relay(Fn&& fn);
  ENGINE_MESSAGES(BubleUp)
};

}  // namespace vexel
