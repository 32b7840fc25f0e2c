/*
 * Runs two dialogs that spend the player's money on a weapon or on lifting a level lock.
 * WeaponDialog redraws its term buttons whenever it is enabled, so weaponId must be set before it
 * is shown, and a click passes the button's index on as the term. UnlockDialog is filled through
 * set_fi(), sends its request from onUnlock() and settles the answer in the static onUnlocked().
 * Both compare the price with the money in the profile first and open the bank when it falls
 * short.
 */
#include "game/ui/arsenal/progress/WeaponDialogs.h"

#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "game/app/IPlatform.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/ui/arsenal/cells/CellLinks.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/shop/widgets/MarketBuild.h"
#include "game/ui/shop/widgets/PriceButton.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(WeaponDialog, UpgradeParamDone)

WeaponDialog& WeaponDialog::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<WeaponDialog>();
  d.tx = &market::Place<engine::ui::TextureWidget>(dialog, "icon", 0, 120, 200, 100, 5);
  d.title = &market::PlaceLabel(dialog, "title", 0, 200);
  d.cont = &market::PlaceGrid(dialog, "terms", 0, 0, 70, 1).gameObject();
  const char* names[] = {"term_day", "term_week", "term_unlimit"};
  for (int i = 0; i < 3; ++i) {
    // The index i is captured by value and is both the place in buttons and the term handed to
    // BuyWeapon: 0 a day, 1 a week, 2 unlimited.
    auto& b = market::PlaceButton(*d.cont, names[i], 0, static_cast<float>(-70 * i), &d, "onBuyClick",
                                  [&d, i] { d.onBuyClick(i); });
    auto& price = b.gameObject().AddComponent<PriceButton>();
    price.text = &market::PlaceLabel(b.gameObject(), "price", 0, 0);
    d.buttons.emplace_back(&b.gameObject());
  }
  market::PlaceButton(dialog, "close", 300, 200, &d, "Close", [&d] { d.gameObject().SetActive(false); });
  return d;
}

// An unknown weapon or one outside the price table costs 0, and OnEnable hides the term buttons at
// that price.
int WeaponDialog::Price() const {
  const GameParamsScript* gps = Vexel::GPS.get();
  return gps != nullptr && weaponId >= 0 && static_cast<size_t>(weaponId) < gps->weaponsPrice1.size()
             ? gps->weaponsPrice1[static_cast<size_t>(weaponId)].price()
             : 0;
}

// Polls every two seconds until the resource manager exists and its minASS2 flag is set. weaponId
// is read after the wait, so the icon is that of the weapon set by then.
engine::Routine WeaponDialog::LoadIcon() {
  while (Vexel::RM == nullptr || !Vexel::RM->minASS2) co_await engine::WaitForSeconds(2.0f);
  if (tx) tx->set_mainTexture(Vexel::RM->inventarWeaponsTex[weaponId]);
}

void WeaponDialog::OnEnable() {
  StartRoutine(LoadIcon());
  const GameParamsScript* gps = Vexel::GPS.get();
  const Localize::Text* terms[] = {&Localize::is_one_day, &Localize::is_one_week, &Localize::is_unlimit};
  const int p = Price();
  for (size_t i = 0; i < buttons.size() && i < 3; ++i) {
    if (!buttons[i]) continue;
    buttons[i]->SetActive(p != 0);
    if (p > 0 && gps != nullptr)
      if (auto* price = buttons[i]->GetComponent<PriceButton>()) {
        if (price->text)
          price->text->set_text(terms[i]->value_or("") + " - " +
                                gps->weaponsPrice1[static_cast<size_t>(weaponId)].ToString());
        price->set_isGold(false);
      }
    buttons[i]->transform().set_localPosition({0, static_cast<float>(i), 0});
  }
  // Laid out last, once it is settled which buttons are visible.
  if (cont)
    if (auto* grid = cont->GetComponent<engine::ui::Grid>()) grid->Reposition();
  if (title) title->set_text(Cells::WeaponName(weaponId));
}

void WeaponDialog::onBuyClick(int button) {
  GameParamsScript* gps = Vexel::GPS.get();
  InventoryScript* is = Vexel::IS.get();
  if (gps == nullptr || is == nullptr || button < 0 || static_cast<size_t>(button) >= buttons.size()) return;
  if (gps->playerMoney < Price()) return MainMenu::ShowBank();
  // The answer goes to the inventory's object and not to this dialog, so the dialog can be hidden
  // straight away.
  gps->BuyWeapon(weaponId, button, {&is->gameObject(), "BuyWeaponDone"});
  if (Vexel::SN) Vexel::SN->PostWeaponOnWall(weaponId);
  gameObject().SetActive(false);
}

void WeaponDialog::UpgradeParamDone(const std::string& answer) {
  if (InventoryScript* is = Vexel::IS.get()) is->gameObject().SendMessage("UpgradeParamDone", engine::Value(answer));
  // Called directly to redraw the prices and the title, as the dialog stays enabled while the
  // answer arrives.
  OnEnable();
}

UnlockDialog& UnlockDialog::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<UnlockDialog>();
  d.label = &market::PlaceLabel(dialog, "label", 0, 100);
  d.price = &market::PlaceLabel(dialog, "price", 0, 40);
  market::PlaceButton(dialog, "unlock", 0, -100, &d, "onUnlock", [&d] { d.onUnlock(); });
  return d;
}

// Sets the item for the level and the price only; itemCode, which the request sends, has to be set
// separately by the caller.
void UnlockDialog::set_fi(FastInventar f) {
  _fi = f;
  const InventoryScript* is = Vexel::IS.get();
  needLevel = is != nullptr ? is->needLevel(f) : 0;
  if (label) label->set_text(engine::Format(Localize::need_level.value_or("{0}"), needLevel));
  if (price && is != nullptr) price->set_text(std::to_string(is->needLevelPrice(needLevel)));
}

void UnlockDialog::onUnlock() {
  GameParamsScript* gps = Vexel::GPS.get();
  InventoryScript* is = Vexel::IS.get();
  if (gps == nullptr || is == nullptr) return;
  // Worked out again at the click, since the level shown dates from the last set_fi call.
  needLevel = is->needLevel(_fi);
  if (gps->playerMoney < is->needLevelPrice(needLevel)) return MainMenu::ShowBank();
  // The callback holds its own copy of the level and calls a static method, so it needs nothing
  // from the dialog, which is hidden by then.
  const int level = needLevel;
  gps->Request(static_cast<int>(ServerRequestCode::Unlock), {{"itemCode", itemCode}, {"needLevel", std::to_string(level)}},
               [level](const std::string& answer) { onUnlocked(answer, level); }, false);
  gameObject().SetActive(false);
}

void UnlockDialog::onUnlocked(const std::string& answer, int level) {
  GameParamsScript* gps = Vexel::GPS.get();
  InventoryScript* is = Vexel::IS.get();
  if (answer == "0" || gps == nullptr || is == nullptr) return;
  // With exceptions switched off, text that is not JSON gives a discarded value, which is_object()
  // rejects just as it rejects an array.
  const nlohmann::json table = nlohmann::json::parse(answer, nullptr, false);
  if (!table.is_object()) {
    engine::Log::Error("UnlockDialog: the unlock answer \"" + answer + "\" is no JSON object; nothing changed");
    return;
  }
  ItemUnlock::Parse(table);
  // Charged for the level that was requested. The table is parsed and the money taken before the
  // event goes out, so listeners read the new state.
  gps->playerMoney -= is->needLevelPrice(level);
  Vexel::SendMonoMessage("UnlockEvent");
}

}  // namespace vexel
