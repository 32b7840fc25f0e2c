/*
 * Chooses the content object for a battle-pass reward and fills the card's widgets from it. Create
 * picks the class from the reward's type and wires the card's button, but draws nothing; the
 * caller keeps the result and calls ShowContent. That sets a picture or text and a description
 * from the catalogue, resource and localisation tables, then switches the card to the matching
 * preview, so one card layout serves all kinds of reward.
 */
#include "game/progression/battlepass/BPCardContent.h"

#include "engine/base/Format.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/DressDescObj.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/ProfileItemDescObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/progression/battlepass/BattlePassMenu.h"

namespace vexel {

namespace {

// Acts on the parent object, so whatever sits beside the widget appears and vanishes with it. A
// missing widget or parent is passed over, which lets a card leave out previews it does not use.
void SetParentActive(const engine::ui::Widget* w, bool on) {
  if (w == nullptr) return;
  if (engine::Transform* p = w->transform().parent()) p->gameObject().SetActive(on);
}

// Reward numbers come from outside the lists, so an index below 0 or past the end gives null
// instead of reading out of bounds.
template <class T>
T* Entry(const std::vector<std::shared_ptr<T>>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].get() : nullptr;
}

}  // namespace

engine::ui::TextureWidget* BPCardStruct::GetTextureByType(ProductPreviewType k) const {
  // An entry of the right type without a texture widget does not end the search; a later one of
  // that type can still serve.
  for (const TexturesByBPCardType& t : texturesByType)
    if (t.Type == k && t.Texture) return t.Texture.get();
  return nullptr;
}

// Hides as well as shows, so one call is enough to change previews. Each widget needs a parent of
// its own: a shared one ends up in the state set last.
void BPCardStruct::ToggleProductPreview(ProductPreviewType k) const {
  for (const TexturesByBPCardType& t : texturesByType) SetParentActive(t.Texture.get(), t.Type == k);
  SetParentActive(avatarSprite.get(), k == ProductPreviewType::avatar);
  SetParentActive(titulLabel.get(), k == ProductPreviewType::titul);
}

// A missing catalogue, an unknown number and an item of another class all end as cases, because
// dynamic_cast of null is null.
ProductPreviewType BPCardContentTemplate::GetItemProductTypeById(int num) {
  InventoryScript* is = Vexel::IS.get();
  const ItemDescObj* item = is != nullptr ? Entry(is->itemDesc, num) : nullptr;
  if (dynamic_cast<const GrenadeItemDesc*>(item) != nullptr) return ProductPreviewType::grenades;
  if (dynamic_cast<const ExpCardObj*>(item) != nullptr) return ProductPreviewType::expCards;
  return ProductPreviewType::cases;
}

std::shared_ptr<BPCardContentTemplate> BPCardContentTemplate::Create(FastInventarCnt reward, const BPCardStruct& cs,
                                                                     std::function<void()> onClick) {
  std::shared_ptr<BPCardContentTemplate> c;
  switch (reward.fi.Type) {
    case InventarType::avatar: {
      InventoryScript* is = Vexel::IS.get();
      // Avatars and tituls share this inventory type and one list, so the class of the catalogue
      // entry decides. When it is neither, or is missing, the function returns null before
      // touching the button, whose old callbacks then stay.
      const ProfileItemDescObj* entry = is != nullptr ? Entry(is->avatars, reward.fi.Num) : nullptr;
      if (dynamic_cast<const AvatarObj*>(entry) != nullptr) c = std::make_shared<AvatarBPCard>(reward, cs);
      else if (dynamic_cast<const TitulObj*>(entry) != nullptr) c = std::make_shared<TitulBPCard>(reward, cs);
      else return nullptr;
      break;
    }
    case InventarType::weaponSkin: c = std::make_shared<WeaponSkinBPCard>(reward, cs); break;
    case InventarType::spec: c = std::make_shared<SpecItemBPCard>(reward, cs); break;
    case InventarType::skin: c = std::make_shared<CharacterBPCard>(reward, cs); break;
    case InventarType::money: c = std::make_shared<MoneyBPCard>(reward, cs); break;
    case InventarType::coin: c = std::make_shared<CoinBPCard>(reward, cs); break;
    default: c = std::make_shared<ItemBPCard>(reward, cs); break;
  }
  if (engine::ui::Button* button = cs._clickButton.get()) {
    // Cards are filled more than once, so the old callbacks are dropped first; otherwise a click
    // would also act for the earlier reward.
    button->onClick.Clear();
    if (onClick) button->onClick.Add(engine::ui::Callback("OnCardClick", std::move(onClick)));
    // The content may be replaced (the preview card) while its button lives on.
    std::weak_ptr<BPCardContentTemplate> self = c;
    // The button holds no ownership, so the caller must keep the returned pointer. Once the
    // content is gone, or while there is no menu, a click does nothing here.
    button->onClick.Add(engine::ui::Callback("PreviewContent", [self] {
      if (auto content = self.lock())
        if (BattlePassMenu* menu = BattlePassMenu::Instance.get()) menu->OnCardClick(content);
    }));
  }
  return c;
}

void BPCardContentTemplate::OnSelect() {
  if (_cardStruct.selectedMarker) _cardStruct.selectedMarker->SetActive(true);
}

void BPCardContentTemplate::OnDeselect() {
  if (_cardStruct.selectedMarker) _cardStruct.selectedMarker->SetActive(false);
}

// A card without a widget for this type simply goes without the picture. The texture may be null,
// as it is for a special item with no icon.
void BPCardContentTemplate::SetPicture(ProductPreviewType k, std::shared_ptr<engine::Texture> texture) const {
  if (engine::ui::TextureWidget* w = _cardStruct.GetTextureByType(k)) w->set_mainTexture(std::move(texture));
}

void BPCardContentTemplate::SetDescription(const std::string& text) const {
  if (_cardStruct.descriptionLabel) _cardStruct.descriptionLabel->set_text(text);
}

void ItemBPCard::ShowContent() {
  const ProductPreviewType k = GetItemProductTypeById(fic.fi.Num);
  SetPicture(k, Vexel::RM->gameItemsTex[fic.fi.Num]);
  // A single item shows its name, while 3 of them show "x3" instead of the name. Only the count
  // switches the label's object on.
  if (fic.cnt < 2) {
    SetDescription(Localize::At(Localize::gameItemsNames, fic.fi.Num));
  } else {
    SetDescription(engine::Format("x{0}", fic.cnt));
    if (_cardStruct.descriptionLabel) _cardStruct.descriptionLabel->gameObject().SetActive(true);
  }
  // Uses the same type as SetPicture above, so the widget just painted is the one shown.
  _cardStruct.ToggleProductPreview(k);
}

void AvatarBPCard::ShowContent() {
  if (_cardStruct.avatarSprite) _cardStruct.avatarSprite->set_spriteName(std::to_string(fic.fi.Num));
  SetDescription(Localize::At(Localize::profileItem, fic.fi.Num));
  _cardStruct.ToggleProductPreview(ProductPreviewType::avatar);
}

void TitulBPCard::ShowContent() {
  GameParamsScript* gps = Vexel::GPS.get();
  // The wording depends on the player's level as well as on the titul; without the parameters
  // object the label is emptied, not left with old text.
  if (_cardStruct.titulLabel)
    _cardStruct.titulLabel->set_text(gps != nullptr ? gps->GetTitul(fic.fi.Num, gps->playerLevel()) : std::string());
  SetDescription(Localize::T("zr_titletitle"));
  _cardStruct.ToggleProductPreview(ProductPreviewType::titul);
}

// Coins have no preview of their own and share the money one, so only the icon tells them from
// MoneyBPCard. The count is written even for one, as "x1".
void CoinBPCard::ShowContent() {
  SetPicture(ProductPreviewType::money, Vexel::RM->goldCoinIcon);
  SetDescription("x" + std::to_string(fic.cnt));
  _cardStruct.ToggleProductPreview(ProductPreviewType::money);
}

void MoneyBPCard::ShowContent() {
  SetPicture(ProductPreviewType::money, Vexel::RM->silverCoinIcon);
  SetDescription("x" + std::to_string(fic.cnt));
  _cardStruct.ToggleProductPreview(ProductPreviewType::money);
}

void WeaponSkinBPCard::ShowContent() {
  const WSkinDescObj* skin = WeaponSkins::Get(fic.fi.Num);
  // Gloves arrive as weapon skins but are shown as clothing: picture and name are looked up by the
  // id of the dress they point to, or 0 without one, and not by the reward's number. The return
  // keeps the weapon steps below from replacing them.
  if (const auto* gloves = dynamic_cast<const GlovesSkinDescObj*>(skin)) {
    const int id = gloves->GlovesDescObj != nullptr ? gloves->GlovesDescObj->id : 0;
    SetPicture(ProductPreviewType::gloves, Vexel::RM->inventarDressTex[id]);
    SetDescription(Localize::At(Localize::clothesName, id));
    _cardStruct.ToggleProductPreview(ProductPreviewType::gloves);
    return;
  }
  SetPicture(ProductPreviewType::weaponSkin, Vexel::RM->inventarWeaponsSkinTex[fic.fi.Num]);
  if (WeaponSkins::IsStattrackSkin(fic.fi.Num) && _cardStruct.stattrackLabel)
    _cardStruct.stattrackLabel->gameObject().SetActive(true);
  // A skin that is unknown or tied to no weapon gets a general caption in place of the weapon's
  // name.
  const std::string owner = skin != nullptr && skin->weaponParams != nullptr
                                ? Localize::At(Localize::weaponNames, skin->weaponParams->id)
                                : Localize::T("ui_packpromobreloque");
  // The weapon goes on the first line and the quoted skin name on the second. The name is looked
  // up by the base skin id, while the picture above uses the full number.
  SetDescription(owner + "\n\"" + Localize::At(Localize::weaponSkinNames, WeaponSkins::GetBaseSkinid(fic.fi.Num)) +
                 "\"");
  _cardStruct.ToggleProductPreview(ProductPreviewType::weaponSkin);
}

void SpecItemBPCard::ShowContent() {
  // The number is checked against the list before it is used as an index; outside it, or at an
  // empty entry, the picture is set to null.
  SetPicture(ProductPreviewType::expCards, Entry(Vexel::RM->specItemsInvTex, fic.fi.Num) != nullptr
                                               ? Vexel::RM->specItemsInvTex[static_cast<size_t>(fic.fi.Num)]
                                               : nullptr);
  // Here the count means days: below 2 gives the fixed one-day text, and 7 is put into the
  // days-left text.
  SetDescription(fic.cnt < 2 ? Localize::T("is_one_day") : Localize::Format("is_days_left", fic.cnt));
  _cardStruct.ToggleProductPreview(ProductPreviewType::expCards);
}

void CharacterBPCard::ShowContent() {
  SetPicture(ProductPreviewType::character, Vexel::RM->inventarSkinsTex[fic.fi.Num]);
  SetDescription(Localize::T("ui_inventorypersslot") + "\n\"" + Localize::At(Localize::skinName, fic.fi.Num) + "\"");
  _cardStruct.ToggleProductPreview(ProductPreviewType::character);
}

}  // namespace vexel
