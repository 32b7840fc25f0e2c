/*
 * Sends an event that arrived on one object to that object and its ancestors, by method name.
 * Hover, press, select and click handlers go through Relay into BubbleEvent, which climbs the
 * parents and messages the objects that hold a relay. Those messages land in the relays' own
 * handlers again, and the static pointer shared by all relays is what ends that recursion.
 */
#include "game/ui/frame/BubleUp.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"

namespace vexel {

BubleUp* BubleUp::current = nullptr;
ENGINE_MESSAGES_TABLE(BubleUp, OnHover, OnPress, OnSelect, OnClick, OnDoubleClick, OnDragStart, OnDragEnd, OnDragOver,
                      OnDragOut, OnDrag)

template <class Fn>
void BubleUp::Relay(Fn&& fn) {
  // The pointer is static, so while one relay sends, the handlers of all the others return here
  // too.
  if (current) return;
  current = this;
  fn();
  current = nullptr;
}

void BubleUp::BubbleEvent(std::string_view name, const engine::Value& argument) {
  if (eat) return;
  for (engine::Transform* t = &transform(); t; t = t->parent())
    for (BubleUp* relay : t->gameObject().GetComponents<BubleUp>()) {
      (void)relay;
      // A null value means "no argument" and picks the send without one, as for OnClick.
      // OnHover(false) still carries its value.
      if (argument.IsNull())
        t->gameObject().SendMessage(name, engine::SendMessageOptions::DontRequireReceiver);
      else
        t->gameObject().SendMessage(name, argument, engine::SendMessageOptions::DontRequireReceiver);
    }
}

// Messages this object alone: no climb, and neither eat nor the guard is consulted.
void BubleUp::onBubbleEvent(std::string_view name, const engine::Value& argument) {
  if (argument.IsNull())
    gameObject().SendMessage(name, engine::SendMessageOptions::DontRequireReceiver);
  else
    gameObject().SendMessage(name, argument, engine::SendMessageOptions::DontRequireReceiver);
}

void BubleUp::OnHover(bool over) { Relay([&] { BubbleEvent("OnHover", engine::Value(over)); }); }
void BubleUp::OnPress(bool pressed) { Relay([&] { BubbleEvent("OnPress", engine::Value(pressed)); }); }
void BubleUp::OnSelect(bool selected) { Relay([&] { BubbleEvent("OnSelect", engine::Value(selected)); }); }
void BubleUp::OnClick() { Relay([&] { BubbleEvent("OnClick", engine::Value()); }); }
void BubleUp::OnDoubleClick() { Relay([&] { BubbleEvent("OnDoubleClick", engine::Value()); }); }
// Drags are not relayed; only the guard runs.
void BubleUp::OnDragStart() { Relay([] {}); }
void BubleUp::OnDragEnd() { Relay([] {}); }
void BubleUp::OnDragOver(const engine::Value&) { Relay([] {}); }
void BubleUp::OnDragOut(const engine::Value&) { Relay([] {}); }
void BubleUp::OnDrag(engine::Vector2) { Relay([] {}); }

}  // namespace vexel
