/*
 * Shows a price as a text beside an icon, for in-game gold or for the platform's money. Money
 * names and icons come from the Shop hooks, and a missing hook means no icon or an empty name. On
 * PriceButton the mode has to be chosen with set_isGold before a price is set, because set_value
 * and set_fi each ignore calls made in the other mode.
 */
#include "game/ui/shop/widgets/PriceButton.h"

#include <string>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/Button.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel {
namespace {

bool HasMoneyIcon() {
  const auto* hook = Shop::Hook(Shop::links().hasMoneyIcon, "hasMoneyIcon");
  return hook && (*hook)();
}

std::shared_ptr<engine::Texture> MoneyIcon() {
  const auto* hook = Shop::Hook(Shop::links().moneyIconTx, "moneyIconTx");
  return hook ? (*hook)() : nullptr;
}

// First then second widget side by side around x = 0, `gap` apart.
void Row(engine::ui::Widget& first, engine::ui::Widget& second, float gap) {
  const float w1 = static_cast<float>(first.width()), w2 = static_cast<float>(second.width());
  // The pair is centred as a whole: widths 30 and 70 with a gap of 10 start at -55, which puts the
  // centres at -40 and 20.
  const float a = -(w1 + w2 + gap) / 2.0f;
  first.transform().set_localPosition(engine::Vector3(a + w1 / 2.0f, 0, 0));
  second.transform().set_localPosition(engine::Vector3(a + w1 + gap + w2 / 2.0f, 0, 0));
}

}  // namespace

void PriceButton::Awake() {
  if (!text) engine::Log::Error("PriceButton " + gameObject().name() + ": no text label");
}

void PriceButton::set_isGold(bool on) {
  // Despite its name, _ismoney is true in gold mode.
  _ismoney = on;
  if (gold) gold->gameObject().SetActive(on);
  if (tx) {
    tx->gameObject().SetActive(!on);
    if (!on) tx->set_mainTexture(MoneyIcon());
  }
}

void PriceButton::set_value(int v) {
  if (_ismoney && text) text->set_text(std::to_string(v));
}

void PriceButton::set_fi(FastInventar fi) {
  if (_ismoney || !text) return;
  const auto* hook = Shop::Hook(Shop::links().moneyNameItem, "moneyNameItem");
  text->set_text(hook ? (*hook)(fi) : "");
}

void PriceButton::collect() {
  text = gameObject().GetComponentInChildren<engine::ui::Label>(true);
  gold = gameObject().GetComponentInChildren<engine::ui::Sprite>(true);
}

void PriceButton::set_nonRealValue(const PriceValue& v) {
  // Writes the text in either mode, unlike the two setters above.
  if (text) text->set_text(std::to_string(v.price()));
}

bool PriceButton::isEnabled() const {
  // A button without a collider reads as disabled.
  const auto* collider = gameObject().GetComponent<engine::ui::BoxCollider>();
  return collider && collider->enabled();
}

void PriceButton::set_isEnabled(bool on) {
  // The Button component takes precedence; the collider is set directly only when there is no
  // Button.
  if (auto* button = gameObject().GetComponent<engine::ui::Button>()) {
    button->set_isEnabled(on);
  } else if (auto* collider = gameObject().GetComponent<engine::ui::BoxCollider>()) {
    collider->set_enabled(on);
  }
}

void PriceButton::Reposition() {
  // The icon stands left of the text here, while RealPriceButton puts the text first.
  if (text && gold) Row(*gold, *text, kGap);
}

void RealPriceButton::Start() {
  if (!gold) return;
  if (HasMoneyIcon())
    gold->set_mainTexture(MoneyIcon());
  else
    gold->gameObject().SetActive(false);
}

void RealPriceButton::Update() {
  // Repeated every frame, so the pair stays centred when a width changes after the text was set.
  if (center) Reposition();
}

void RealPriceButton::set_valueStr(const std::string& s) {
  if (text) text->set_text(s);
  if (center) Reposition();
}

void RealPriceButton::set_value(int v) {
  std::string number = std::to_string(v);
  // With no icon to mark the currency, its name joins the number: 50 and "coins" give "50 coins",
  // which is then put into the pattern str.
  if (!HasMoneyIcon()) {
    const auto* name = Shop::Hook(Shop::links().moneyName, "moneyName");
    number += " " + (name ? (*name)() : std::string());
  }
  if (text) text->set_text(engine::Format(str, number));
  if (center) Reposition();
}

void RealPriceButton::Reposition() {
  if (text && gold) Row(*text, *gold, PriceButton::kGap);
}

}  // namespace vexel
