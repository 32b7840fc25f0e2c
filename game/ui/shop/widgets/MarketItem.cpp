/*
 * Draws one skin or weapon in a cell, routes its clicks and builds the cell's widget tree. A
 * caller binds a skin id, sets cnt and price, then calls Show, which looks the id up in the
 * registry and fills those parts that exist. Make puts the drawn parts under a single child, which
 * Update switches on and off with the visibility of the frame.
 */
#include "game/ui/shop/widgets/MarketItem.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/RandomExtensions.h"
#include "game/app/ResourceManager.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/data/CaseBox.h"
#include "game/data/DressDescObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/cells/CellLinks.h"

namespace vexel {

using engine::ui::Tools;

// Only stores the two values; the cell keeps its old look until Show is called.
void MarketItem::Bind(int skinId, ClickHandler onClick) {
  _skinId = skinId;
  _eOnItemClick = std::move(onClick);
}

void MarketItem::Show() {
  const WSkinDescObj* s = WeaponSkins::Get(_skinId);
  if (s == nullptr) {
    engine::Log::Warning("MarketItem: no weapon skin " + std::to_string(_skinId));
    ClearSlot();
    return;
  }
  ResourceManager& rm = *Vexel::RM;
  std::string name;
  if (const auto* gloves = dynamic_cast<const GlovesSkinDescObj*>(s)) {
    // Gloves without a description get -1, which leaves the icon empty instead of indexing the
    // textures with it.
    const int d = gloves->GlovesDescObj != nullptr ? gloves->GlovesDescObj->id : -1;
    if (ico) ico->set_mainTexture(d >= 0 ? rm.inventarDressTex[d] : nullptr);
    name = Cells::ListEntry(Localize::clothesName, d);
  } else {
    // Icon and skin name are looked up by the base id, whereas the StatTrak mark below is decided
    // by the full id.
    const int base = WeaponSkins::GetBaseSkinid(_skinId);
    if (ico) ico->set_mainTexture(rm.inventarWeaponsSkinTex[base]);
    const std::string weapon =
        s->weaponParams != nullptr && s->weaponParams->id >= 0 ? Cells::WeaponName(s->weaponParams->id) : std::string();
    const auto& skins = Localize::weaponSkinNames;
    // A weapon "Rifle" with the skin "Frost" reads Rifle "Frost". When the names are not loaded or
    // the base id lies outside them, the weapon name stands alone.
    name = skins && base >= 0 && base < static_cast<int>(skins->size())
               ? engine::Format("{0} \"{1}\"", weapon, (*skins)[static_cast<size_t>(base)])
               : weapon;
  }
  if (nameLabel) nameLabel->set_text(name);
  if (_stattrackLabel) _stattrackLabel->gameObject().SetActive(WeaponSkins::IsStattrackSkin(_skinId));
  // A count of 3 shows "x3"; 1 or less shows nothing.
  if (countLabel) countLabel->set_text(cnt > 1 ? "x" + std::to_string(cnt) : std::string());
  if (priceLabel && price > 0) priceLabel->set_text(data::TryConvert::ToString(price));
  if (icoCollection && rm.minASS2) icoCollection->set_mainTexture(Cells::CollectionIcon(static_cast<int>(s->marketCaseType)));
  // Kept on the cell as well as drawn, so that other code can read the rarity without a registry
  // lookup.
  rareType = s->rareType;
  Cells::ShowRarity(rareSprite.get(), rareType);
}

void MarketItem::ShowWeapon(int weaponId) {
  // Reset before the id is checked, so a cell that showed a skin earlier loses both marks even
  // when the weapon id is negative.
  if (icoCollection) icoCollection->set_mainTexture(nullptr);
  if (_stattrackLabel) _stattrackLabel->gameObject().SetActive(false);
  if (weaponId < 0) {
    ClearSlot();
    return;
  }
  if (ico) ico->set_mainTexture(Vexel::RM->inventarWeaponsTex[weaponId]);
  if (nameLabel) nameLabel->set_text(Cells::WeaponName(weaponId));
  if (rareSprite) rareSprite->set_spriteName("rare_color_001");
}

void MarketItem::ClearSlot() {
  if (ico) ico->set_mainTexture(nullptr);
  if (nameLabel) nameLabel->set_text("");
  if (rareSprite) rareSprite->set_spriteName("rare_color_001");
}

void MarketItem::OnClick() {
  if (_eOnItemClick) {
    const ClickHandler handler = _eOnItemClick;  // the handler may rebind the cell
    // The call runs on the local copy because Bind would replace the stored function while it is
    // still running, destroying its captures.
    handler(*this);
    return;
  }
  // The search starts at the parent and stops at the first list found, so a list further out never
  // gets the click as well. With no list above, the click is dropped.
  for (engine::Transform* t = transform().parent(); t != nullptr; t = t->parent())
    if (auto* list = t->gameObject().GetComponent<IMarketItemList>()) {
      list->onItemClick(*this);
      return;
    }
}

std::vector<FastInventar> MarketItem::CaseSkins(const CaseDescObj& c) {
  std::vector<FastInventar> skins = data::CaseBox::SelectCaseItems(c);
  RandomExtensions::Shuffle(skins);
  std::stable_sort(skins.begin(), skins.end(), [](FastInventar a, FastInventar b) {
    const WSkinDescObj* sa = WeaponSkins::Get(a.Num);
    const WSkinDescObj* sb = WeaponSkins::Get(b.Num);
    // An id missing from the registry ranks as -1.
    const int ra = sa ? static_cast<int>(sa->rareType) : -1, rb = sb ? static_cast<int>(sb->rareType) : -1;
    // Higher rarity comes first and equal rarity goes by the lower Num: rarities 4, 4 and 2 with
    // Num 12, 7 and 1 come out as 7, 12, 1.
    return ra != rb ? ra > rb : a.Num < b.Num;
  });
  return skins;
}

void MarketItem::Update() {
  // The flag records that the lookup was made, so a cell without a widget does not repeat it every
  // frame.
  if (!_wgLooked) {
    _wg = gameObject().GetComponent<engine::ui::Widget>();
    _wgLooked = true;
  }
  if (!_wg || transform().childCount() == 0) return;
  // The child is switched rather than the cell's own object: an inactive cell would get no further
  // Update and could not show itself again. Whatever is the first child gets toggled, so the
  // content must stay first.
  engine::SceneObject& content = transform().GetChild(0)->gameObject();
  const bool shown = _wg->isVisible();
  // Compared first, so SetActive runs only when the visibility changes.
  if (content.activeSelf() != shown) content.SetActive(shown);
}

MarketItem& MarketItem::Make(engine::SceneObject& parent, std::string name, int width, int height) {
  auto& frame = Tools::AddWidget<engine::ui::Widget>(parent, std::move(name), 3);
  frame.SetDimensions(width, height);
  // Collider and button sit on the frame, outside the content, and so are not switched off with
  // it.
  Tools::AddWidgetCollider(frame.gameObject());
  auto& cell = frame.gameObject().AddComponent<MarketItem>();
  auto& button = frame.gameObject().AddComponent<engine::ui::Button>();
  MarketItem* self = &cell;
  button.onClick.Add(engine::ui::Callback(self, "OnClick", [self] { self->OnClick(); }));
  // Every part under one child, so a scrolled-out cell can stop drawing at once.
  engine::SceneObject& content = Tools::AddChild(frame.gameObject(), "content");
  engine::SceneObject& o = content;
  auto part = [&](auto* widget, float y) {
    widget->transform().set_localPosition({0, y, 0});
    return widget;
  };
  // Offsets are measured from the middle of the cell. At height 180 the name lies at -70, the
  // rarity at -86, the price at -50, the StatTrak mark at 74 and the count at 54.
  cell.ico = part(&Tools::AddWidget<engine::ui::TextureWidget>(o, "ico", 4), 10);
  cell.nameLabel = part(&Tools::AddWidget<engine::ui::Label>(o, "name", 5), -height / 2.0f + 20);
  cell.rareSprite = part(&Tools::AddWidget<engine::ui::Sprite>(o, "rare", 4), -height / 2.0f + 4);
  cell._stattrackLabel = part(&Tools::AddWidget<engine::ui::Label>(o, "stattrack", 5), height / 2.0f - 16);
  cell._stattrackLabel->set_text("StatTrak");
  cell._stattrackLabel->gameObject().SetActive(false);
  cell.countLabel = part(&Tools::AddWidget<engine::ui::Label>(o, "count", 5), height / 2.0f - 36);
  cell.priceLabel = part(&Tools::AddWidget<engine::ui::Label>(o, "price", 5), -height / 2.0f + 40);
  auto& equipped = Tools::AddWidget<engine::ui::Sprite>(o, "equipped", 5);
  equipped.set_spriteName("equipped");
  // Hidden until other code switches it on through IsEquipedSprite; Show does not touch it.
  equipped.gameObject().SetActive(false);
  cell.IsEquipedSprite = &equipped.gameObject();
  cell.icoCollection = part(&Tools::AddWidget<engine::ui::TextureWidget>(o, "collection", 5), height / 2.0f - 16);
  return cell;
}

}  // namespace vexel
