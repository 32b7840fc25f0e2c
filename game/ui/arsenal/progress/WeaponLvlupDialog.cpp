/*
 * Lets the player choose experience cards for one weapon, previews the level they would bring and
 * exchanges them with the back end. Each counter change runs RecountExp(), which stores the chosen
 * numbers and the added experience, and RedrawExp() turns these into labels and bars.
 * OnUpgradeClick() sends the choice, ApplyAnswer() writes the answer to the profile and
 * AfterAnswer() fits the counters to the cards left. Counters, _cardsCosts and the card catalogue
 * share one index, so their order must stay the same.
 */
#include "game/ui/arsenal/progress/WeaponLvlupDialog.h"

#include <charconv>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/ui/Callback.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

namespace {

// The whole, non-negative number the text is, or -1.
int WholeNumber(const std::string& text) {
  // The text must be used up to its end: "120" gives 120, while "12a", "-5", an empty text and a
  // number too large for int all give -1.
  int v = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  return error == std::errc() && end == text.data() + text.size() && v >= 0 ? v : -1;
}

int CardCount(int item) {
  const GameParamsScript* gps = Vexel::GPS.get();
  return gps != nullptr && item >= 0 && static_cast<size_t>(item) < gps->inventarItems.size()
             ? gps->inventarItems[static_cast<size_t>(item)]
             : 0;
}

}  // namespace

WeaponLvlupDialog& WeaponLvlupDialog::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<WeaponLvlupDialog>();
  d._expAmountLabel = &market::PlaceLabel(dialog, "expAmount", 0, 140);
  d._curLvlLabel = &market::PlaceLabel(dialog, "curLvl", -300, 100);
  d._nextLvlLabel = &market::PlaceLabel(dialog, "nextLvl", 300, 100);
  d._oldExpSlider = &market::Place(dialog, "oldExp", 0, 100, 400, 20).gameObject().AddComponent<engine::ui::ProgressBar>();
  d._nextExpSlider = &market::Place(dialog, "nextExp", 0, 70, 400, 20).gameObject().AddComponent<engine::ui::ProgressBar>();
  market::PlaceButton(dialog, "upgrade", 0, -200, &d, "OnUpgradeClick", [&d] { d.OnUpgradeClick(); });
  market::PlaceButton(dialog, "close", 300, 200, &d, "Close", [&d] { d.gameObject().SetActive(false); });
  return d;
}

// One counter per card kind, named "card<k>" with its "plus" and "minus".
void WeaponLvlupDialog::AddCounters() {
  InventoryScript* is = Vexel::IS.get();
  const size_t kinds = is != nullptr ? is->expCards().size() : 0;
  // Continues after the counters already made, so enabling the dialog again adds no second row for
  // a card.
  for (size_t k = _counters.size(); k < kinds; ++k) {
    engine::SceneObject& row = engine::ui::Tools::AddChild(gameObject(), "card" + std::to_string(k));
    row.transform().set_localPosition({0, -static_cast<float>(k) * 60.0f, 0});
    auto& counter = row.AddComponent<IncDecButton>();
    counter._countLabel = &market::PlaceLabel(row, "count", 0, 0);
    IncDecButton* c = &counter;
    counter._incButton = &market::PlaceButton(row, "plus", 150, 0, c, "Plus", [] {});
    counter._decButton = &market::PlaceButton(row, "minus", -150, 0, c, "Minus", [] {});
    _counters.emplace_back(&counter);
  }
}

void WeaponLvlupDialog::OnEnable() {
  AddCounters();
  _cardsCosts.resize(_counters.size(), 0);
  InventoryScript* is = Vexel::IS.get();
  for (size_t k = 0; k < _counters.size(); ++k) {
    if (!_counters[k]) continue;
    // The handler ids are kept so that OnDisable can take the handlers off again; otherwise each
    // opening would add one more RecountExp per change.
    handlers_.push_back(_counters[k]->OnCountChanged.Add([this] { RecountExp(); }));
    const bool known = is != nullptr && k < is->expCards().size() && is->expCards()[k];
    _counters[k]->set_MaxCount(known ? CardCount(is->expCards()[k]->id) : 0);
  }
  // On the first opening this still draws weapon -1; Bind, called once the dialog is open, draws
  // the right one.
  RedrawExp();
}

void WeaponLvlupDialog::OnDisable() {
  for (size_t k = 0; k < _counters.size() && k < handlers_.size(); ++k)
    if (_counters[k]) _counters[k]->OnCountChanged.Remove(handlers_[k]);
  handlers_.clear();
  _additionalExp = 0;
  std::fill(_cardsCosts.begin(), _cardsCosts.end(), 0);
}

void WeaponLvlupDialog::Bind(int weaponId) {
  _weaponId = weaponId;
  RedrawExp();
}

void WeaponLvlupDialog::RecountExp() {
  InventoryScript* is = Vexel::IS.get();
  if (is == nullptr) return;
  const auto& cards = is->expCards();
  // Summed from nothing each time, so no change can be counted twice: two cards of 100 and one of
  // 500 give 700. Despite its name, _cardsCosts holds the number of cards chosen of each kind.
  _additionalExp = 0;
  _cardsCosts.resize(_counters.size(), 0);
  for (size_t k = 0; k < _counters.size(); ++k) {
    const int n = _counters[k] ? _counters[k]->Count() : 0;
    _cardsCosts[k] = n;
    if (k < cards.size() && cards[k]) _additionalExp += cards[k]->ExpAmount * n;
  }
  RedrawExp();
}

void WeaponLvlupDialog::RedrawExp() {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  const WeaponExp& we = gps->weaponExp;
  const int exp = we.GetWeaponExp(_weaponId);
  const int total = exp + _additionalExp;
  // Labels and bars refer to the level reached with the chosen cards. With thresholds 100 and 300,
  // 90 experience and 60 added, the total of 150 shows "50/200"; the old bar is 0, as 90 lies
  // below the start, and the new one is 0.25.
  const int level = we.GetLevel(total);
  const int start = we.GetExp(level);
  const int span = we.GetExp(level + 1) - start;
  if (_expAmountLabel) _expAmountLabel->set_text(engine::Format("{0}/{1}", total - start, span));
  // Levels count from 0 in the data and from 1 on screen.
  if (_curLvlLabel) _curLvlLabel->set_text(std::to_string(level + 1));
  if (_nextLvlLabel) _nextLvlLabel->set_text(std::to_string(level + 2));
  // A span of 0 would otherwise divide by zero.
  const float s = span > 0 ? static_cast<float>(span) : 1.0f;
  if (_oldExpSlider) _oldExpSlider->set_value(exp > start ? static_cast<float>(exp - start) / s : 0.0f);
  if (_nextExpSlider) _nextExpSlider->set_value(static_cast<float>(total - start) / s);
}

std::string WeaponLvlupDialog::ChosenCards() const {
  InventoryScript* is = Vexel::IS.get();
  if (is == nullptr) return {};
  const auto& cards = is->expCards();
  std::string fi;
  // Kinds with no chosen card are left out, and the separator comes before each pair but the
  // first.
  for (size_t k = 0; k < _cardsCosts.size() && k < cards.size(); ++k)
    if (_cardsCosts[k] > 0 && cards[k])
      fi += (fi.empty() ? "" : ";") + FastInventar(InventarType::items, cards[k]->id).ToString() + ";" +
            std::to_string(_cardsCosts[k]);
  return fi;
}

// One exchange at a time: the same cards are not sent again while the answer is out.
void WeaponLvlupDialog::OnUpgradeClick() {
  GameParamsScript* gps = Vexel::GPS.get();
  InventoryScript* is = Vexel::IS.get();
  // _waiting is not reset by OnDisable, so closing and reopening the dialog doesn't allow a second
  // request before the answer.
  if (_additionalExp < 1 || _waiting || gps == nullptr || is == nullptr) return;
  // Copied at the click, because the counters can still be changed while the request is out and
  // the answer must take the cards that were sent.
  std::vector<int> cards, counts;
  for (size_t k = 0; k < _cardsCosts.size() && k < is->expCards().size(); ++k)
    if (_cardsCosts[k] > 0 && is->expCards()[k]) {
      cards.push_back(is->expCards()[k]->id);
      counts.push_back(_cardsCosts[k]);
    }
  _waiting = true;
  engine::Ref<WeaponLvlupDialog> self = this;
  gps->Request(static_cast<int>(ServerRequestCode::WeaponExpCard), {{"fi", ChosenCards()}, {"wnum", std::to_string(_weaponId)}},
               [self, weapon = _weaponId, cards, counts](const std::string& answer) {
                 // Applied before the check on self: the exchange belongs to the profile and must
                 // be booked even if the dialog is gone.
                 ApplyAnswer(answer, weapon, cards, counts);
                 if (!self) return;
                 self->_waiting = false;
                 self->AfterAnswer();
               },
               false);
}

bool WeaponLvlupDialog::ApplyAnswer(const std::string& answer, int weaponId, const std::vector<int>& cards,
                                    const std::vector<int>& counts) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (answer == "0" || gps == nullptr) return false;
  const int exp = WholeNumber(answer);
  std::vector<int>& table = gps->weaponExp.weaponExp;
  if (exp < 0 || weaponId < 0 || static_cast<size_t>(weaponId) >= table.size()) {
    engine::Log::Error("WeaponLvlupDialog: the experience answer \"" + answer + "\" for weapon " +
                       std::to_string(weaponId) + " is no whole number; nothing changed");
    return false;
  }
  // The answer is the new total and replaces the old value; it is not added to it.
  table[static_cast<size_t>(weaponId)] = exp;
  for (size_t i = 0; i < cards.size() && i < counts.size(); ++i)
    if (cards[i] >= 0 && static_cast<size_t>(cards[i]) < gps->inventarItems.size())
      gps->inventarItems[static_cast<size_t>(cards[i])] -= counts[i];
  // Sent after the experience and the cards are written, since the progress tab reads both when it
  // redraws.
  Vexel::SendMonoMessage("WeaponsExpUpdate");
  return true;
}

void WeaponLvlupDialog::AfterAnswer() {
  InventoryScript* is = Vexel::IS.get();
  if (is == nullptr) return;
  const auto& cards = is->expCards();
  for (size_t k = 0; k < _counters.size() && k < cards.size(); ++k) {
    if (!_counters[k] || !cards[k]) continue;
    const int left = CardCount(cards[k]->id);
    _counters[k]->set_MaxCount(left);
    // With 5 cards held and 3 spent, 2 are left, so a counter still at 3 goes down to 2.
    if (_counters[k]->Count() > left) _counters[k]->SetCount(left);
  }
  // Needed even if no counter moved, because the weapon's own experience may have changed.
  RecountExp();
}

}  // namespace vexel
