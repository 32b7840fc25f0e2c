/*
 * Builds the silver and gold balance counters and keeps their texts in step with the profile in
 * Vexel::GPS. One template lays out both, and both "+" buttons end in the same showGold hook. The
 * silver counter compares the balance every frame, while the gold one redraws only when enabled or
 * told to by a message.
 */
#include "game/ui/shop/widgets/MoneyCounter.h"

#include <string>

#include "engine/core/MessagesTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Tools.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/ui/shop/widgets/MarketBuild.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel {
namespace {

void ShowGold() {
  if (const auto* hook = Shop::Hook(Shop::links().showGold, "showGold")) (*hook)();
}

}  // namespace

ENGINE_MESSAGES_TABLE(RubyCounter, ItemsCubesUpdate)

namespace {

// The counter's label and its "+" button, small enough to sit beside a screen's header.
template <class Counter>
Counter& BuildCounter(engine::SceneObject& parent, std::string name, float x, float y, const char* handler,
                      void (Counter::*onAdd)()) {
  // Depths rise from the box (5) through the label (6) and the button (7) to the caption (8), so
  // each part draws above what it lies on. Measured from their centres, the label covers -70 to 30
  // and the button 30 to 70, which fills the width of 140.
  engine::ui::Widget& box = market::Place(parent, name, x, y, 140, 44, 5);
  auto& counter = box.gameObject().AddComponent<Counter>();
  Counter* self = &counter;
  counter.label = &market::Place<engine::ui::Label>(box.gameObject(), "label", -20, 0, 100, 40, 6);
  engine::ui::Widget& add = market::Place(box.gameObject(), "add", 50, 0, 40, 40, 7);
  engine::ui::Tools::AddWidgetCollider(add.gameObject());
  market::Place<engine::ui::Label>(add.gameObject(), "caption", 0, 0, 40, 40, 8).set_text("+");  // above the face
  add.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
      engine::ui::Callback(self, handler, [self, onAdd] { (self->*onAdd)(); }));
  return counter;
}

}  // namespace

MoneyCounter& MoneyCounter::Build(engine::SceneObject& parent, float x, float y) {
  return BuildCounter<MoneyCounter>(parent, "moneyCounter", x, y, "onAddClick", &MoneyCounter::onAddClick);
}

RubyCounter& RubyCounter::Build(engine::SceneObject& parent, float x, float y) {
  return BuildCounter<RubyCounter>(parent, "rubyCounter", x, y, "onAddRubyClick", &RubyCounter::onAddRubyClick);
}

void MoneyCounter::onAddClick() { ShowGold(); }

// The remembered balance starts at 0, so Update alone would not draw a balance of 0.
void MoneyCounter::Start() { Show(); }

void MoneyCounter::Update() {
  if (Vexel::GPS && Vexel::GPS->playerMoney != _playerMoney1) Show();
}

void MoneyCounter::Show() {
  if (!Vexel::GPS) return;
  // Stored before the label is checked; otherwise a counter without a label would call Show again
  // every frame.
  _playerMoney1 = Vexel::GPS->playerMoney;
  if (label) label->set_text(std::to_string(_playerMoney1));
}

void RubyCounter::onAddRubyClick() { ShowGold(); }

void RubyCounter::ItemsCubesUpdate() {
  // Without a profile the old text stays until the next message or the next time the counter is
  // enabled.
  if (label && Vexel::GPS) label->set_text(data::TryConvert::ToString(Vexel::GPS->playerMoney3));
}

}  // namespace vexel
