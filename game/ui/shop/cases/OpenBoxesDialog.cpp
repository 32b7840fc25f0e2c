/*
 * Shows what a box gave as a row of cards that turn over by themselves. The owner fills _gifts and
 * calls Open, which loads one gift into each card, locks the cards left over, and starts a routine
 * that turns the unlocked ones in order. Each card guards its own turn with its lock, its visible
 * face and the turning_ flag, so a click and the routine can both ask for the same turn. Closing
 * is held back by _showAll until the routine has gone through the row.
 */
#include "game/ui/shop/cases/OpenBoxesDialog.h"

#include "engine/ui/Button.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/ItemDescObj.h"
#include "engine/core/Transform.h"
#include "game/data/InventoryScript.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {
namespace {

// Tolerates an empty reference, so callers can pass optional parts of a card.
void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

// ---- a card

CardPrize& CardPrize::Build(engine::SceneObject& card) {
  // Looked up first, so that a lock already on the card is reused and a new one is made only when
  // there is none.
  engine::Transform* lockAt = card.transform().Find("lock");
  engine::SceneObject* lock = lockAt != nullptr ? &lockAt->gameObject() : nullptr;
  auto& c = card.AddComponent<CardPrize>();
  CardPrize* self = &c;
  c._back = &market::Place<engine::ui::Sprite>(card, "back", 0, 0, 120, 160, 5).gameObject();
  engine::SceneObject& front = market::Place<engine::ui::Sprite>(card, "forward", 0, 0, 120, 160, 5).gameObject();
  c._forward = &front;
  c._iconPrize = &market::Place<engine::ui::TextureWidget>(front, "icon", 0, 10, 100, 100, 6);
  // Remembered because set_fi widens the icon for grenades and needs this width to restore it for
  // the next item.
  c._defaulIconWidth = c._iconPrize->width();
  c._ramkaSprite = &market::Place<engine::ui::Sprite>(front, "frame", 0, 0, 120, 160, 4);
  c._activeSprite = &market::Place<engine::ui::Sprite>(front, "active", 0, 0, 120, 160, 3).gameObject();
  c._namePrize = &market::PlaceLabel(front, "name", 0, 60);
  c._infoPrize = &market::PlaceLabel(front, "info", 0, -45);
  c._countPrize = &market::PlaceLabel(front, "count", 0, -65);
  c.lockSprite = lock != nullptr ? lock : &market::Place<engine::ui::Sprite>(card, "lock", 0, 0, 120, 160, 7).gameObject();
  // A card that already has a button keeps it and its handlers; OnClick is attached only to a
  // button made here.
  if (card.GetComponent<engine::ui::Button>() == nullptr) {
    engine::ui::Tools::AddWidgetCollider(card);
    card.AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(self, "OnClick", [self] { self->OnClick(); }));
  }
  c.ResetCard();
  return c;
}

void CardPrize::Awake() { _initialScale = transform().localScale(); }

// Fills name, info, colour and icon from one packed item. It also records the type that set_cnt
// and active() read, so it has to run before set_cnt.
void CardPrize::set_fi(FastInventar fi) {
  const InventoryScript* is = Vexel::IS.get();
  _itemId = fi.Num & 0xFFF;
  _itemType = static_cast<int>(fi.Type);
  std::string name, info;
  RareType rare = RareType::standart;
  switch (fi.Type) {
    case InventarType::items: name = Localize::At(Localize::gameItemsNames, _itemId); break;
    case InventarType::weapons:
      name = Localize::At(Localize::weaponNames, _itemId);
      if (const auto* w = is ? is->Weapon(_itemId) : nullptr) rare = w->rareType;
      break;
    // The low 16 bits are the skin id and the high 16 bits, when not zero, the weapon id plus one.
    // 0x0003000A is skin 10 for weapon 2.
    case InventarType::weaponSkin: {
      const int skin = fi.Num & 0xFFFF;
      const WSkinDescObj* s = WeaponSkins::Get(skin);
      name = Localize::At(Localize::weaponSkinNames, WeaponSkins::GetBaseSkinid(skin));
      if (s != nullptr) {
        rare = s->rareType;
        // A skin with no name of its own gets a general title by group: 5, any other non-zero
        // group, or 0. Only group 0 also names its weapon in the info line.
        if (name.empty()) {
          const int group = static_cast<int>(s->group);
          name = Localize::T(group == 5 ? "weaponUpgradeBreloque" : group != 0 ? "weaponUpgradeTTX" : "weaponUpgradeSkin");
          if (group == 0 && s->weaponParams != nullptr)
            info = Localize::Format("ui_upgradefor", Localize::At(Localize::weaponNames, s->weaponParams->id));
        }
      }
      // A weapon packed into the number takes precedence, replacing an info text set from the
      // skin's own parameters.
      if (fi.Num > 0xFFFF && is != nullptr && is->Weapon((fi.Num >> 16) - 1) != nullptr)
        info = Localize::Format("ui_upgradefor", Localize::At(Localize::weaponNames, (fi.Num >> 16) - 1));
      break;
    }
    case InventarType::skin:
      name = info = Localize::At(Localize::skinName, _itemId);
      if (is && static_cast<size_t>(_itemId) < is->skins.size() && is->skins[static_cast<size_t>(_itemId)])
        rare = is->skins[static_cast<size_t>(_itemId)]->rareType;
      break;
    case InventarType::dress:
      name = Localize::At(Localize::clothesName, _itemId);
      if (is && static_cast<size_t>(_itemId) < is->dressItems.size() && is->dressItems[static_cast<size_t>(_itemId)])
        rare = is->dressItems[static_cast<size_t>(_itemId)]->rareType;
      break;
    case InventarType::money: name = Localize::ui_shoptitlebucks.value_or(std::string()); break;
    case InventarType::coin: name = Localize::zr_gold.value_or(std::string()); break;
    // For other types the label's present text is kept as the name.
    default: name = _namePrize ? _namePrize->text() : ""; break;
  }
  _itemname = name;
  if (_namePrize) _namePrize->set_text(name);
  if (_infoPrize) _infoPrize->set_text(info);
  // The lock, the active sprite and the frame share the rarity colour; types that set no rarity
  // above use the standart one.
  if (colorize && is != nullptr) {
    const engine::Color c = is->getRareColor(rare);
    for (auto* o : {lockSprite.get(), _activeSprite.get()})
      if (auto* s = o ? o->GetComponent<engine::ui::Sprite>() : nullptr) s->set_color(c);
    if (_ramkaSprite) _ramkaSprite->set_color(c);
  }
  if (_iconPrize) {
    if (ResourceManager* rm = Vexel::RM) _iconPrize->set_mainTexture(rm->getTextureByFI(_itemType, fi.Num, -1));
    const bool grenade = fi.Type == InventarType::items && is != nullptr &&
                         dynamic_cast<const GrenadeItemDesc*>(is->Item(_itemId)) != nullptr;
    // The width is set on every call, since a card that last showed a grenade would otherwise stay
    // 350 wide for the next item.
    _iconPrize->SetDimensions(grenade ? 350 : _defaulIconWidth, _iconPrize->height());
  }
}

// The text depends on the type left by set_fi. Items, skins, money and coins show "x" and the
// count, a weapon shows the rent text unless its count is 1, and other types show nothing.
void CardPrize::set_cnt(int count) {
  std::string text;
  switch (static_cast<InventarType>(_itemType)) {
    case InventarType::items:
    case InventarType::skin:
    case InventarType::money:
    case InventarType::coin: text = "x" + std::to_string(count); break;
    case InventarType::weapons: text = count == 1 ? "" : Localize::ui_rent24hours.value_or(std::string()); break;
    default: break;
  }
  if (_countPrize) _countPrize->set_text(text);
  Show(_countDetailSprite, static_cast<InventarType>(_itemType) == InventarType::skin && count > 0);
}

void CardPrize::RotateFace() {
  // Refuses a locked card, one already face up and one in mid-turn, so repeated clicks cannot
  // start a second routine.
  if ((lockSprite && lockSprite->activeSelf()) || faceUp() || turning_) return;
  StartRoutine(Turn());
}

engine::Routine CardPrize::Turn() {
  // Set before the wait, since the faces do not change until it ends and faceUp() is still false
  // during that time.
  turning_ = true;
  co_await engine::WaitForSeconds(kTurnSeconds);
  Show(_back, false);
  Show(_forward, true);
  turning_ = false;
}

void CardPrize::ResetCard() {
  StopAllRoutines();
  // A turn stopped halfway never reaches its own last line, so the flag is cleared here; left set,
  // it would block RotateFace for good.
  turning_ = false;
  for (auto* o : {_back.get(), _forward.get()})
    if (o) o->transform().set_localScale(engine::Vector3::one);
  Show(_back, true);
  Show(_forward, false);
}

void CardPrize::OnDisable() {
  // Hidden with an item, the card keeps its face up.
  if (!active()) return;
  // Finishes an interrupted turn at once, so a card with a prize is not left showing its back.
  // Cards without an item return above.
  turning_ = false;
  Show(_back, false);
  Show(_forward, true);
  transform().set_localScale(_initialScale);
}

// ---- the row

OpenBoxesDialog& OpenBoxesDialog::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<OpenBoxesDialog>();
  OpenBoxesDialog* self = &d;
  market::Place(dialog, "background", 0, 0, 900, 500, 1);
  for (int i = 0; i < kCards; ++i) {
    // Five cards 160 apart, centred on 0: x runs -320, -160, 0, 160, 320.
    auto& card = market::Place(dialog, "card" + std::to_string(i), -320 + 160.0f * i, 40, 120, 160, 4);
    d._cards.emplace_back(&CardPrize::Build(card.gameObject()));
  }
  market::PlaceButton(dialog, "btnDone", 0, -200, self, "onDoneClick", [self] { self->onDoneClick(); });
  return d;
}

void OpenBoxesDialog::Open() {
  _showAll = false;
  for (size_t i = 0; i < _cards.size(); ++i) {
    CardPrize* card = _cards[i].get();
    if (card == nullptr) continue;
    if (i < _gifts.size()) {
      card->set_fi(_gifts[i].fi);
      card->set_cnt(_gifts[i].cnt);
    } else {
      // Type 0 makes active() false, so OnDisable leaves this card's faces alone.
      card->_itemType = 0;
    }
    card->ResetCard();
    // Decides which cards ShowRoutine skips, so it has to be set before the routine starts. With
    // three gifts, cards 3 and 4 are locked.
    Show(card->lockSprite, i >= _gifts.size());
  }
  if (gameObject().activeInHierarchy()) {
    // Ends a reveal still running from an earlier Open, so that two do not turn the same row.
    StopAllRoutines();
    StartRoutine(ShowRoutine());
  }
}

engine::Routine OpenBoxesDialog::ShowRoutine() {
  co_await engine::WaitForSeconds(0.5f);
  for (auto& card : _cards) {
    // Locked cards are passed over without a wait, so fewer gifts make a shorter reveal.
    if (!card || (card->lockSprite && card->lockSprite->activeSelf())) continue;
    card->RotateFace();
    // Longer than kTurnSeconds, so a card is face up before the next one starts. With five gifts
    // _showAll is set after 0.5 + 5 * 0.5 = 3 seconds.
    co_await engine::WaitForSeconds(0.5f);
  }
  _showAll = true;
  co_await engine::WaitForSeconds(0.5f);
}

void OpenBoxesDialog::onDoneClick() {
  if (_showAll) gameObject().SetActive(false);
}

void OpenBoxesDialog::OnEnable() {
  for (auto& card : _cards)
    if (card) card->ResetCard();
}

}  // namespace vexel
