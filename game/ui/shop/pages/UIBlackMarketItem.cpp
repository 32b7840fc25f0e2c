/*
 * Fills one carousel tile with a black-market skin: the product type picks a pack, the pack's
 * first item gives the skin, and ShowSkin writes the labels and starts a routine for the picture.
 * That routine may wait several frames for the content, so it runs just on an active tile;
 * OnEnable starts it again from the stored skin. Update writes the countdown and, when there is no
 * text for it, asks the parent strip for a fresh assortment.
 */
#include "game/ui/shop/pages/UIBlackMarketItem.h"

#include "engine/base/Format.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/DressDescObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/cells/CellLinks.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/shop/pages/BlackMarket.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

UIBlackMarketItem& UIBlackMarketItem::Build(engine::SceneObject& tile) {
  auto& t = tile.AddComponent<UIBlackMarketItem>();
  t._itemTexture = &market::Place<engine::ui::TextureWidget>(tile, "icon", 0, 30, 220, 160, 4);
  t._nameLabel = &market::PlaceLabel(tile, "name", 0, -90);
  t._timerLabel = &market::PlaceLabel(tile, "timer", 0, 120);
  t._stattrackLabel = &market::PlaceLabel(tile, "stattrack", -90, 100);
  t._stattrackLabel->set_text("StatTrak");
  t._stattrackLabel->gameObject().SetActive(false);
  return t;
}

// The preference is compared with the current day's text, so the mark comes back by itself when
// DayText changes and nothing has to clear it.
bool UIBlackMarketItem::NeedsMark() { return engine::Prefs::GetString(TODAYKEY, "") != BlackMarket::DayText(); }

void UIBlackMarketItem::CheckMark() { HotMarker::ToggleMark("black_market", NeedsMark()); }

void UIBlackMarketItem::BindByProductType(int productType) {
  const auto& packs = BlackMarket::Packs();
  size_t at = 0;
  if (productType != 0) {
    // A pack from the second on; with fewer than two there is none.
    if (packs.size() < 2) return;
    at = static_cast<size_t>(engine::Random::Range(1, static_cast<int>(packs.size())));
  }
  // Covers type 0 with no packs as well as a null or empty pack; the tile then keeps the skin it
  // had.
  if (at >= packs.size() || !packs[at] || packs[at]->items.empty()) return;
  ShowSkin(packs[at]->items.front().Num);
}

void UIBlackMarketItem::ShowSkin(int skinId) {
  // Stored before the checks below, because OnEnable loads the picture from this field when the
  // tile was inactive here.
  skin = FastInventar(InventarType::weaponSkin, skinId);
  const WSkinDescObj* s = WeaponSkins::Get(skinId);
  if (s == nullptr) return;
  const std::string weapon =
      s->weaponParams != nullptr && s->weaponParams->id >= 0 ? Cells::WeaponName(s->weaponParams->id) : std::string();
  // Name and picture are both looked up by the base skin id, so a StatTrak variant shares them
  // with its plain skin and the separate label tells the two apart.
  const std::string name = Cells::ListEntry(Localize::weaponSkinNames, WeaponSkins::GetBaseSkinid(skinId));
  if (_nameLabel) _nameLabel->set_text(engine::Format("{0} \"{1}\"", weapon, name));
  if (_stattrackLabel) _stattrackLabel->gameObject().SetActive(WeaponSkins::IsStattrackSkin(skinId));
  if (gameObject().activeInHierarchy()) StartRoutine(LoadIcon(skinId));
}

engine::Routine UIBlackMarketItem::LoadIcon(int skinId) {
  while (Vexel::SS && Vexel::SS->isDownloading()) co_await engine::WaitForEndOfFrame();
  if (!Cells::AssetsReady()) {
    Cells::RequireAssets();
    while (!Cells::AssetsReady()) co_await engine::WaitForEndOfFrame();
  }
  // Looked up after the waits, so that no pointer is carried across a suspended frame.
  ResourceManager* rm = Vexel::RM;
  const WSkinDescObj* s = WeaponSkins::Get(skinId);
  if (rm == nullptr || s == nullptr || !_itemTexture) co_return;
  std::shared_ptr<engine::Texture> icon;
  // Gloves take their picture from the dress textures, under the id of the dress they belong to.
  if (const auto* gloves = dynamic_cast<const GlovesSkinDescObj*>(s)) {
    if (gloves->GlovesDescObj != nullptr) icon = rm->inventarDressTex[gloves->GlovesDescObj->id];
  } else {
    icon = rm->inventarWeaponsSkinTex[WeaponSkins::GetBaseSkinid(skinId)];
  }
  if (icon) _itemTexture->set_mainTexture(std::move(icon));  // a missing picture keeps the old one
}

void UIBlackMarketItem::OnEnable() {
  UIPresentationWidgetItem::OnEnable();
  CheckMark();
  if (skin.Type == InventarType::weaponSkin) StartRoutine(LoadIcon(skin.Num));
}

void UIBlackMarketItem::Update() {
  if (const auto text = BlackMarketCasePage::TimerText(BlackMarket::TimeLeft())) {
    if (_timerLabel) _timerLabel->set_text(*text);
    return;
  }
  // Reached when TimerText gives nothing; the refresh is asked for again on later updates until
  // there is text.
  if (!gameObject().activeInHierarchy()) return;
  if (auto* strip = gameObject().GetComponentInParent<UIShopItemsPresentationWidget>()) strip->RefreshBlackMarketAssortment();
  CheckMark();
}

}  // namespace vexel
