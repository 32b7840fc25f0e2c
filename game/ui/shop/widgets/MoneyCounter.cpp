#include "game/ui/shop/widgets/MoneyCounter.h"

#include <string>

#include "engine/core/MessagesTable.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel {
namespace {

void ShowGold() {
  if (const auto* hook = Shop::Hook(Shop::links().showGold, "showGold")) (*hook)();
}

}  // namespace

ENGINE_MESSAGES_TABLE(RubyCounter, ItemsCubesUpdate)

void MoneyCounter::onAddClick() { ShowGold(); }

void MoneyCounter::Start() { Show(); }

void MoneyCounter::Update() {
  if (Vexel::GPS && Vexel::GPS->playerMoney != _playerMoney1) Show();
}

void MoneyCounter::Show() {
  if (!Vexel::GPS) return;
  _playerMoney1 = Vexel::GPS->playerMoney;
  if (label) label->set_text(std::to_string(_playerMoney1));
}

void RubyCounter::onAddRubyClick() { ShowGold(); }

void RubyCounter::ItemsCubesUpdate() {
  if (label && Vexel::GPS) label->set_text(data::TryConvert::ToString(Vexel::GPS->playerMoney3));
}

}  // namespace vexel
