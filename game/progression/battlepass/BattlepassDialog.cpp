/*
 * Sells the battle pass through two dialogs: one offers the plain pass and the pass with extra
 * levels, the other is an information page whose button leads to the first. Fill attaches the
 * component to a dialog object and wires its buttons. Awake then sorts the store's packs into two
 * slots, which the click handlers pass to Buy, so a click finds a pack only after Awake has run.
 * Prices and purchases go through the shop hooks; without them the labels keep their text and
 * nothing is bought.
 */
#include "game/progression/battlepass/BattlepassDialog.h"

#include "engine/base/Log.h"
#include "engine/ui/Tools.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/progression/battlepass/DialogShell.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel {

using engine::ui::Tools;

namespace {

// A pack belongs to the pass only if its first item equals this one.
constexpr FastInventar kPass(InventarType::spec, 1);

// A dialog without the modal component is just hidden, so it can be shown again.
void Close(engine::SceneObject& dialog) {
  if (auto* modal = dialog.GetComponent<ModalChild>()) modal->Close(0);
  else dialog.SetActive(false);
}

}  // namespace

BattlepassDialog& BattlepassDialog::Build(engine::SceneObject& parent) {
  return Fill(MakeProgressionDialog(parent, kName, 800, 480));
}

BattlepassDialog& BattlepassDialog::Fill(engine::SceneObject& o) {
  auto& d = o.AddComponent<BattlepassDialog>();
  d._defaultPackPriceLabel = &Tools::AddWidget<engine::ui::Label>(o, "basePrice", 4);
  d._packWithLvlsPriceLabel = &Tools::AddWidget<engine::ui::Label>(o, "lvlsPrice", 4);
  engine::ui::Button& base = MakeProgressionButton(o, "buyBase");
  base.transform().set_localPosition(engine::Vector3(-150, -150, 0));
  base.onClick.Add(engine::ui::Callback(&d, "OnBuyBaseClick", [&d] { d.OnBuyBaseClick(); }));
  engine::ui::Button& lvls = MakeProgressionButton(o, "buyLvls");
  lvls.transform().set_localPosition(engine::Vector3(150, -150, 0));
  lvls.onClick.Add(engine::ui::Callback(&d, "OnBuyAdditionalLvlClick", [&d] { d.OnBuyAdditionalLvlClick(); }));
  return d;
}

void BattlepassDialog::Awake() {
  // Packs of the pass: a single item is the base pass, more items carry extra levels.
  for (const PackBox::Pack& pack : PackBox::list(static_cast<PackType>(3), false)) {
    // The pass further down a pack's list does not count. If several packs fit the same slot, the
    // last one in the list wins.
    if (!pack || pack->items.empty() || pack->items.front() != kPass) continue;
    (pack->items.size() > 1 ? _packWithLvls : _defaultPack) = pack;
  }
  const auto* priceOf = Shop::Hook(Shop::links().moneyNameForPack, "moneyNameForPack");
  if (priceOf == nullptr) return;
  const std::pair<const PackBox::Pack*, engine::ui::Label*> labels[] = {
      {&_defaultPack, _defaultPackPriceLabel.get()}, {&_packWithLvls, _packWithLvlsPriceLabel.get()}};
  // A label keeps its text when its pack is not sold or the hook returns no price.
  for (const auto& [pack, label] : labels)
    if (*pack && label != nullptr)
      if (auto text = (*priceOf)(**pack)) label->set_text(*text);
}

// An empty slot only logs a warning. The dialog closes and the event is sent in either case, so
// the event records the click and not a completed purchase.
void BattlepassDialog::Buy(const PackBox::Pack& pack, const char* analytics) {
  if (!pack) {
    engine::Log::Warning("BattlepassDialog: the store sells no such pass pack");
  } else if (const auto* buy = Shop::Hook(Shop::links().buyPack, "buyPack")) {
    (*buy)(*pack);
  }
  Close(gameObject());
  if (GameParamsScript* gps = Vexel::GPS.get())
    gps->SendAnalyticsEvent("battle_pass", {{"buy", engine::Value(std::string(analytics))}}, true);
}

void BattlepassDialog::OnBuyBaseClick() { Buy(_defaultPack, "on_buy_base_click"); }

void BattlepassDialog::OnBuyAdditionalLvlClick() { Buy(_packWithLvls, "on_buy_additional_lvl_click"); }

BattlepassInfoDialog& BattlepassInfoDialog::Build(engine::SceneObject& parent) {
  return Fill(MakeProgressionDialog(parent, kName, 800, 480));
}

BattlepassInfoDialog& BattlepassInfoDialog::Fill(engine::SceneObject& o) {
  auto& d = o.AddComponent<BattlepassInfoDialog>();
  engine::ui::Button& buy = MakeProgressionButton(o, "buy");
  buy.transform().set_localPosition(engine::Vector3(0, -150, 0));
  buy.onClick.Add(engine::ui::Callback(&d, "OnBattlepassBuyClick", [&d] { d.OnBattlepassBuyClick(); }));
  return d;
}

void BattlepassInfoDialog::OnBattlepassBuyClick() {
  // The purchase dialog is found by the name its own Build uses, and is opened before this one
  // closes.
  Plex2UI::FindAndOpenDialog(BattlepassDialog::kName);
  Close(gameObject());
}

}  // namespace vexel
