/*
 * Runs a small pack tile: SetUp gives the tile its parts and its pack, Start picks the icon and
 * begins the starter pack's countdown, and a click passes the pack to the parent HomeMenu. The
 * icon comes in two stages: a sprite from the atlas at once and, for an icon name the atlas lacks,
 * a texture that Update puts in place when the assets are ready. Validate runs on each enable and
 * may hide the tile.
 */
#include "game/ui/shop/pages/UIPackItem.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Tools.h"
#include "game/app/ResourceManager.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/ui/arsenal/cells/CellLinks.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

UIPackItem& UIPackItem::SetUp(engine::SceneObject& tile, std::shared_ptr<PackInfo> pack) {
  // A tile that already has the component keeps its widgets, so a repeated call adds no second
  // collider, button or label and just changes the name and the pack.
  UIPackItem* item = tile.GetComponent<UIPackItem>();
  if (item == nullptr) {
    item = &tile.AddComponent<UIPackItem>();
    UIPackItem* self = item;
    engine::ui::Tools::AddWidgetCollider(tile);
    tile.AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(self, "OnClick", [self] { self->OnClick(); }));
    // Within the home row's 80 by 40 cell, so that neighbours do not take each other's taps.
    item->sprite = &market::Place<engine::ui::Sprite>(tile, "icon", -22, 0, 30, 30, 6);
    item->texIcon = &market::Place<engine::ui::TextureWidget>(tile, "texIcon", -22, 0, 30, 30, 6);
    // Sits at the sprite's place but stays off until ShowPicture swaps the two.
    item->texIcon->set_enabled(false);
    market::Place<engine::ui::Label>(tile, "timer", 16, 0, 44, 30, 7);
  }
  tile.set_name("pack" + std::to_string(pack ? pack->id : -1));
  item->info = std::move(pack);
  return *item;
}

std::string UIPackItem::DefaultIcon(const PackInfo& pack) {
  int n = 2;
  if (!pack.items.empty() && pack.items.front().Type == InventarType::weapons) {
    const InventoryScript* is = Vexel::IS.get();
    const WeaponParamsObj* w = is != nullptr ? is->Weapon(pack.items.front().Num) : nullptr;
    // A weapon that is not found counts as melee and so ends at 0, while a pack that is empty or
    // starts with something other than a weapon keeps 2. A shotgun in front gives "ico_pack_3".
    switch (w != nullptr ? w->weaponGroup : WeaponGroup::melee) {
      case WeaponGroup::pistol: n = 1; break;
      case WeaponGroup::shotgun: n = 3; break;
      case WeaponGroup::tactical: n = 5; break;
      default: n = 0; break;
    }
  }
  return "ico_pack_" + std::to_string(n);
}

void UIPackItem::Start() {
  if (!info) return;
  // Set first, so that the tile has an icon while its own picture is awaited and keeps it if none
  // is found.
  if (sprite) sprite->set_spriteName(DefaultIcon(*info));
  if (info->icon && !info->icon->empty()) {
    if (sprite && sprite->atlas() && sprite->atlas()->GetSprite(*info->icon) != nullptr) {
      sprite->set_spriteName(*info->icon);
    } else {
      waitPicture_ = true;
      Cells::RequireAssets();
    }
  }
  if (info->type == static_cast<int>(PackType::starter)) {
    label = gameObject().GetComponentInChildren<engine::ui::Label>(true);
    const GameParamsScript* gps = Vexel::GPS.get();
    // The home button lasts one day of the starter offer's two.
    expire = std::chrono::sys_seconds(std::chrono::seconds(PackBox::StarterExpire(gps != nullptr ? gps->registerTime : 0))) -
             std::chrono::hours(24);
    // The repeats begin a second later, so this call fills the label at once.
    UpdateMinutes();
    InvokeRepeating("UpdateMinutes", 1, 1);
  }
}

void UIPackItem::Update() {
  if (waitPicture_ && Cells::AssetsReady()) {
    // Cleared before the call, so the picture is tried once.
    waitPicture_ = false;
    ShowPicture();
  }
}

void UIPackItem::ShowPicture() {
  // Start sets waitPicture_ just for an icon that is present and not empty, which makes the
  // dereference and front() valid here. The first letter gives the type and the rest the number:
  // "q305" asks for weapon skin 305, and an unlisted letter is taken as an item.
  const std::string& icon = *info->icon;
  int type = static_cast<int>(InventarType::items);
  switch (icon.front()) {
    case 'c': type = static_cast<int>(InventarType::dress); break;
    case 'k': type = static_cast<int>(InventarType::skin); break;
    case 'q': type = static_cast<int>(InventarType::weaponSkin); break;
    case 'w': type = static_cast<int>(InventarType::weapons); break;
    default: break;
  }
  const int number = data::TryConvert::ToInt32(std::string_view(icon).substr(1), -1);
  std::shared_ptr<engine::Texture> picture = Vexel::RM != nullptr ? Vexel::RM->getTextureByFI(type, number, -1) : nullptr;
  if (!texIcon || !picture) return;  // the default sprite stays
  texIcon->set_mainTexture(std::move(picture));
  texIcon->set_enabled(true);
  if (sprite) {
    texIcon->set_depth(sprite->depth());
    sprite->set_spriteName("");
    sprite->set_enabled(false);
  }
}

void UIPackItem::UpdateMinutes() {
  const long long left = (expire - std::chrono::sys_seconds(std::chrono::seconds(PackBox::now()))).count();
  // An end two days or more ahead removes the tile just as a past one does. Hours are not folded
  // into days: 93784 seconds left reads 26:03:04.
  if (left <= 0 || left >= 172800) {
    engine::Log::Info("Starterpack timer expire");
    CancelInvoke();
    engine::Object::Destroy(&gameObject());
    return;
  }
  if (label) label->set_text(engine::Format("{0:00}:{1:00}:{2:00}", left / 3600, left / 60 % 60, left % 60));
}

void UIPackItem::OnClick() {
  if (!info) return;
  if (HomeMenu* home = gameObject().GetComponentInParent<HomeMenu>()) home->ShowPack(info);
}

void UIPackItem::Validate() {
  if (!info || info->items.empty()) return;
  // For a type other than def just the first item counts, so further items of such a pack do not
  // keep the tile visible.
  const bool lacking = info->type == static_cast<int>(PackType::def) ? PackBox::ValidateType0(info->items)
                                                                      : PackBox::ValidateAll({info->items.front()}, false);
  if (!lacking) gameObject().SetActive(false);
}

// InvokeRepeating gives UpdateMinutes as text, so a rename has to reach that string and this table
// too.
ENGINE_MESSAGES_TABLE(UIPackItem, UpdateMinutes)

}  // namespace vexel
