/*
 * Lays out a story group's tasks as a row of cards and draws the player's advance on the line
 * behind them. The list in info has to be filled before BuildCards, which makes the cards and ends
 * in Validate. Validate finds the current task from the claimed scores, refreshes the cards and
 * sizes the line. It runs again on enable and on InvalidateTasks, which the claim code broadcasts
 * after an answer.
 */
#include "game/progression/tasks/screens/StoryTaskBox.h"

#include "engine/core/MessagesTable.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Tools.h"
#include "game/app/Vexel.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/progression/tasks/screens/TaskCard.h"
#include "game/progression/tasks/screens/TaskWidgets.h"

namespace vexel {

using engine::ui::Tools;

StoryTaskBox& StoryTaskBox::Build(engine::SceneObject& parent, const std::string& name) {
  engine::SceneObject& o = Tools::AddChild(parent, name);
  auto& box = o.AddComponent<StoryTaskBox>();
  box.lineBg = &Tools::AddWidget<engine::ui::Widget>(o, "lineBg", 1);
  box.lineFore = &Tools::AddWidget<engine::ui::Sprite>(o, "lineFore", 2);
  box.container = &Tools::AddChild(o, "container");
  return box;
}

namespace {

// An item reward whose catalogue entry is of the cases type.
bool IsCatalogueCase(const FastInventar& fi) {
  if (fi.Type != InventarType::items) return false;
  const InventoryScript* is = Vexel::IS.get();
  // The number is checked against the catalogue's size before it is used as an index.
  if (is == nullptr || fi.Num < 0 || static_cast<size_t>(fi.Num) >= is->itemDesc.size()) return false;
  const ItemDescObj* item = is->itemDesc[static_cast<size_t>(fi.Num)].get();
  return item != nullptr && item->itemType == ShopItemType::cases;
}

}  // namespace

StoryTaskBox::CardKind StoryTaskBox::KindOf(data::TaskDesc& task, bool last) {
  const std::vector<FastInventarCnt>& rewards = task.bonusFic();
  // Money is tested first and wins over the other rules: a last task whose first reward is money
  // still gets SmallMoney.
  if (!rewards.empty() && rewards[0].fi.Type == InventarType::money) return CardKind::SmallMoney;
  const bool big = last || rewards.size() > 1 || (!rewards.empty() && IsCatalogueCase(rewards[0].fi));
  return big ? CardKind::Big : CardKind::Small;
}

void StoryTaskBox::BuildCards() {
  if (!container) return;
  // Indexed by CardKind, so the names have to keep the enum's order.
  static constexpr const char* kNames[] = {"card_small", "card_money", "card_big"};
  for (size_t a = 0; a < info.size(); ++a) {
    // A null task gets no card but keeps its gap: with padding 250, the task at index 2 stands at
    // x = 500 either way.
    if (!info[a]) continue;
    const CardKind kind = KindOf(*info[a], a + 1 == info.size());
    TaskCard& card = TaskCard::Build(*container, kNames[static_cast<int>(kind)] + std::to_string(a));
    card.transform().set_localPosition(engine::Vector3(static_cast<float>(a) * padding, 0, 0));
    card.index = static_cast<int>(a);
    card.taskDesc = info[a];
    cards.emplace_back(&card);
  }
  Validate();
}

void StoryTaskBox::Validate() {
  _currentTask = nullptr;
  int done = 0;
  for (const engine::Ref<TaskCard>& card : cards) {
    if (!card || !card->taskDesc) continue;
    // The first unclaimed task in chain order becomes current; claimed cards before it count as
    // done, those after it do not.
    const bool current = !_currentTask && card->taskDesc->score < 1;
    if (current) _currentTask = card;
    if (!_currentTask) ++done;
    card->isCurrent = current;
    card->Validate();
  }
  float part = 0;
  if (done > 0 && _currentTask) {
    const data::TaskDesc& t = *_currentTask->taskDesc;
    part = taskui::Fraction(taskui::FloatAt(t.progress, 0), taskui::FloatAt(t.config, 0));
  }
  const float n = static_cast<float>(info.size());
  if (lineBg) lineBg->set_width(static_cast<int>(padding * (n - 1)));
  if (lineFore) {
    // Cards stand padding apart, so two done cards reach 250 and half of the third task adds 125:
    // (0.5 + 2 - 1) * 250 = 375. With nothing done the width is negative and the line is hidden.
    lineFore->set_width(engine::Mathf::RoundToInt((part + static_cast<float>(done) - 1) * padding));
    lineFore->gameObject().SetActive(done > 0 || part > 0);
  }
  if (auto* own = gameObject().GetComponent<engine::ui::Widget>()) own->set_width(static_cast<int>(padding * n));
}

ENGINE_MESSAGES_TABLE(StoryTaskBox, InvalidateTasks)

}  // namespace vexel
