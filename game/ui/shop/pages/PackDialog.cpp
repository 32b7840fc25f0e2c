/*
 * Fills three pack dialogs that share one widget set. BuildWidgets creates the icon container, buy
 * button and labels; each enabling then runs the virtual PackInit, which refills them from info.
 * The base dialog shows whatever pack its opener put into info beforehand, while the two derived
 * dialogs choose their own and overwrite it. Price lookup and purchase both go through hooks in
 * Shop::links(), so a missing hook gives an empty price or a button that only closes the dialog.
 */
#include "game/ui/shop/pages/PackDialog.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Table.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/ui/arsenal/cells/ItemDescIcon.h"
#include "game/ui/shop/pages/PriceText.h"
#include "game/ui/shop/widgets/MarketBuild.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel {

void PackDialog::BuildWidgets(PackDialog& d, engine::SceneObject& dialog) {
  using engine::ui::Tools;
  PackDialog* self = &d;
  market::Place(dialog, "background", 0, 0, 700, 460, 1);
  engine::SceneObject& icons = Tools::AddChild(dialog, "cont");
  icons.transform().set_localPosition({-300, 150, 0});
  icons.AddComponent<engine::ui::Table>();
  d.cont = &icons;
  auto& buy = market::PlaceButton(dialog, "btnBuy", 0, -180, self, "OnButton", [self] { self->OnButton(); });
  d.btn = &buy.gameObject();
  d.btnLabel = &market::Place<engine::ui::Label>(buy.gameObject(), "price", 0, 0, 160, 40, 7);
  // Build adds the component before this function runs, so the widget fields start out null and
  // PackInit tests them before use. The old-price label exists only in the two derived types,
  // hence the casts.
  if (auto* starter = dynamic_cast<StarterpackDialog*>(self))
    starter->oldPriceLabel = &market::Place<engine::ui::Label>(dialog, "oldPrice", 0, -120, 200, 40, 5);
  if (auto* event = dynamic_cast<HalloweenpackDialog*>(self))
    event->oldPriceLabel = &market::Place<engine::ui::Label>(dialog, "oldPrice", 0, -120, 200, 40, 5);
}

std::string PackDialog::PriceText() const {
  if (!info) return {};
  const auto* name = Shop::Hook(Shop::links().moneyNameForPack, "moneyNameForPack");
  return name != nullptr ? (*name)(*info).value_or("") : std::string();
}

void PackDialog::OnEnable() {
  engine::Log::Info("En Dialog");
  PackInit();
}

void PackDialog::PackInit() {
  if (!cont) return;
  // PackInit runs at each enabling, so the previous icons must go first. Clearing before the info
  // check also leaves a dialog without a pack empty.
  market::ClearChildren(*cont);
  // Worked out for this pack alone: a pack without weapons after one with
  // them gets the plain layout.
  isWeapon = false;
  if (!info) return;
  std::vector<ItemDescIcon*> icons;
  for (size_t i = 0; i < info->items.size(); ++i) {
    engine::SceneObject& slot = engine::ui::Tools::AddChild(*cont, "icon" + std::to_string(i));
    market::Place(slot, "frame", 0, 0, 90, 90, 3);
    auto& icon = slot.AddComponent<ItemDescIcon>();
    icon.countLabel = &market::Place<engine::ui::Label>(slot, "count", 0, -40, 90, 30, 5);
    icon.set_fi(info->items[i]);
    const InventarType type = info->items[i].Type;
    if (type == InventarType::weapons || type == InventarType::weaponSkin) {
      // A weapon skin gets the unlimited text too, but only a real weapon switches to the large
      // layout.
      isWeapon |= type == InventarType::weapons;
      icon.set_countText(Localize::is_unlimit.value_or(""));
    } else {
      // cnt may be shorter than items; an item without a count shows "x0".
      icon.set_countText("x" + std::to_string(i < info->cnt.size() ? info->cnt[i] : 0));
    }
    icons.push_back(&icon);
  }
  if (btnLabel) btnLabel->set_text(engine::Format(Localize::ui_buy_for.value_or("{0}"), PriceText()));
  auto* table = cont->GetComponent<engine::ui::Table>();
  // A weapon pack switches the table off further down, so the plain layout has to switch it on
  // again.
  if (!isWeapon) {
    if (table) table->set_enabled(true), table->Reposition();
    return;
  }
  // The weapon large in the middle, the rest in a row below it.
  if (table) table->set_enabled(false);
  const float W = 700, H = 460;
  const size_t n = icons.size();
  for (size_t i = 0; i < n; ++i) {
    engine::Transform& t = icons[i]->transform();
    const float z = t.localPosition().z;
    if (i == 0) {
      t.set_localPosition({W * 0.5f, H * 0.1f - 2 * 45.0f, z});
      t.set_localScale({2, 2, 2});
    } else {
      // With four icons the step is 700 / 3, so the small ones stand at x = 27, 260.3 and 493.7, y
      // = -414. This branch needs i >= 1, so n - 1 is never zero.
      t.set_localPosition({2 * 45.0f * 0.3f + (W / static_cast<float>(n - 1)) * static_cast<float>(i - 1), -0.9f * H, z});
      t.set_localScale({0.6f, 0.6f, 0.6f});
    }
  }
}

void PackDialog::OnButton() {
  gameObject().SetActive(false);
  if (!info) return;
  if (const auto* buy = Shop::Hook(Shop::links().buyPack, "buyPack")) (*buy)(*info);
}

void StarterpackDialog::PackInit() {
  const auto starters = PackBox::list(PackType::starter, false);
  info = starters.empty() ? nullptr : starters.front();
  // Without a starter pack there is nothing to sell.
  if (!info) {
    engine::Log::Warning("StarterpackDialog: no starter pack");
    if (btn) btn->SetActive(false);
    if (oldPriceLabel) oldPriceLabel->set_text("");
    return;
  }
  const std::string price = PriceText();
  if (oldPriceLabel) oldPriceLabel->set_text(X2Int(price));
  if (btnLabel) btnLabel->set_text(price);
  // The button is hidden, not greyed, when the pack fails validation; a later PackInit can show it
  // again.
  if (btn) btn->SetActive(PackBox::ValidateStarterPack(*info));
}

void HalloweenpackDialog::PackInit() {
  // Always its own event pack, whatever the opener set.
  info = PackBox::FindPack(packId);
  const std::string price = PriceText();
  if (oldPriceLabel) oldPriceLabel->set_text(X2Int(price));
  if (btnLabel) btnLabel->set_text(price);
  auto* button = btn ? btn->GetComponent<engine::ui::Button>() : nullptr;
  // FindPack may give null: the price is then empty and the button is disabled but stays visible.
  if (button != nullptr) button->set_isEnabled(info && PackBox::ValidateType0(info->items));
}

}  // namespace vexel
