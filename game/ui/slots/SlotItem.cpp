/*
 * Builds one clickable inventory cell and keeps it in step with the item it shows. set_invItem
 * stores the item, and LoadIcon turns its type and number into a texture, a tooltip name and a
 * rarity tint; FitIcon then sizes the texture widget. The tables come from the shared Vexel
 * objects, which are tested for null before use. Update calls UpdateCount, so the count of a
 * battle item follows the profile or the battle player without the item being set again.
 */
#include "game/ui/slots/SlotItem.h"

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Tooltip.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/SkinDescObj.h"
#include "game/player/PlayerScript.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(SlotItem, OnTooltip)

SlotItem& SlotItem::Build(engine::SceneObject& parent, std::string name, float x, float y) {
  auto& box = engine::ui::Tools::AddWidget<engine::ui::Widget>(parent, std::move(name), 5);
  box.SetDimensions(90, 90);
  box.transform().set_localPosition({x, y, 0});
  engine::ui::Tools::AddWidgetCollider(box.gameObject());
  auto& slot = box.gameObject().AddComponent<SlotItem>();
  slot.frame = &engine::ui::Tools::AddWidget<engine::ui::Sprite>(box.gameObject(), "frame", 5);
  slot.tx = &engine::ui::Tools::AddWidget<engine::ui::TextureWidget>(box.gameObject(), "tx", 6);
  slot.tx->SetDimensions(80, 80);
  // Remembered here because FitIcon may change the widget's height later; scaling starts from this
  // 80, not from the last fitted height.
  slot._txheight = static_cast<float>(slot.tx->height());
  slot.cnt = &engine::ui::Tools::AddWidget<engine::ui::Label>(box.gameObject(), "count", 7);
  slot.id = &engine::ui::Tools::AddWidget<engine::ui::Label>(box.gameObject(), "Label", 7);
  SlotItem* self = &slot;
  box.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
      engine::ui::Callback(self, "OnClick", [self] { self->OnClick(); }));
  return slot;
}

// A hidden cell does not even store the item, so it has to be set again once the cell is shown.
// The same item is loaded again while it has no texture, so an icon missing at first can appear on
// a later call.
void SlotItem::set_invItem(FastInventar fi) {
  if ((fi == _invItem && tx && tx->mainTexture()) || !gameObject().activeInHierarchy()) return;
  if (!tx) engine::Log::Info("BAD");
  _invItem = fi;
  LoadIcon();
}

void SlotItem::LoadIcon() {
  const FastInventar fi = _invItem;
  if (fi.Num < 0) return;
  ResourceManager* rm = Vexel::RM;
  const GameParamsScript* gps = Vexel::GPS.get();
  const InventoryScript* is = Vexel::IS.get();
  std::shared_ptr<engine::Texture> tex;
  engine::Color rarity = is ? is->getRareColor(RareType::standart) : engine::Color(1, 1, 1, 1);
  bool hideCount = false;
  switch (fi.Type) {
    case InventarType::character: {
      const int skin = gps ? gps->playerSkin : 0;
      if (rm) tex = rm->inventarSkinsTex[skin];
      itemname = Localize::At(Localize::skinName, skin);
      if (is) rarity = is->getRareColorByFI(FastInventar(InventarType::character, skin), false);
      UpdateCount();
      break;
    }
    case InventarType::items:
      if (rm) tex = rm->gameItemsTex[fi.Num];
      itemname = Localize::At(Localize::gameItemsNames, fi.Num);
      UpdateCount();
      break;
    case InventarType::weapons: {
      // The equipped skin's icon, and the higher of the two rarities.
      const int skin = gps ? gps->Setup(fi.Num, 0) : -1;
      if (rm) tex = skin >= 0 ? rm->inventarWeaponsSkinTex[skin] : rm->inventarWeaponsTex[fi.Num];
      itemname = Localize::At(Localize::weaponNames, fi.Num);
      if (is) rarity = is->getRareColorByFI(fi, true);
      break;
    }
    case InventarType::spec:
      if (rm && static_cast<size_t>(fi.Num) < rm->specItemsInvTex.size()) tex = rm->specItemsInvTex[static_cast<size_t>(fi.Num)];
      itemname = Localize::At(Localize::specItemsName, fi.Num);
      hideCount = true;
      break;
    case InventarType::skin:
      if (rm) tex = rm->inventarSkinsTex[fi.Num];
      itemname = Localize::At(Localize::skinName, fi.Num);
      UpdateCount();
      break;
    default:
      hideCount = true;
      break;
  }
  if (hideCount && cnt) cnt->set_alpha(0);
  // Set even when null, so that the previous item's icon does not stay behind.
  if (tx) tx->set_mainTexture(tex);
  for (const engine::Ref<engine::ui::Widget>& w : colorizeSprites)
    if (w) w->set_color(rarity);
  if (emptyIco) emptyIco->gameObject().SetActive(tex == nullptr);
  if (tex) FitIcon();
}

// If the width that goes with _txheight fits, it is set; otherwise the width stays and the height
// shrinks. With _txheight 80 and a widget 80 wide, a 200 x 100 texture wants 160, which is too
// wide, so the height becomes 80 / 2 = 40.
void SlotItem::FitIcon() {
  const engine::Texture* tex = tx ? tx->mainTexture().get() : nullptr;
  if (tex == nullptr || tex->height() <= 0 || tx->keepAspectRatio() != engine::ui::AspectRatioSource::Free) return;
  const float aspect = static_cast<float>(tex->width()) / static_cast<float>(tex->height());
  if (aspect <= 0) return;
  const int w = engine::Mathf::RoundToInt(_txheight * aspect);
  if (w <= tx->width()) tx->set_width(w);
  else tx->set_height(engine::Mathf::RoundToInt(static_cast<float>(tx->width()) / aspect));
}

// _cnt starts at -1, so a first value of 0 is still written. UpdateCount leaves _cnt alone and
// rewrites a battle item's label on the next Update.
void SlotItem::set_cntvalue(int value) {
  if (value == _cnt) return;
  _cnt = value;
  if (!cnt) return;
  cnt->set_text(std::to_string(value));
  cnt->set_alpha(1);
}

void SlotItem::UpdateCount() {
  if (_invItem.Type != InventarType::items || _invItem.Num < 0) return;
  int count = 0;
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps && static_cast<size_t>(_invItem.Num) < gps->inventarItems.size())
    count = gps->inventarItems[static_cast<size_t>(_invItem.Num)];
  // In a match the battle player's count replaces the profile's.
  if (Vexel::BCS && Vexel::BCS->ps) count = Vexel::BCS->ps->itemCnt(_invItem.Num);
  if (!cnt) return;
  cnt->set_text(std::to_string(count));
  cnt->set_alpha(1);
}

void SlotItem::set_locked(bool locked) {
  _locked = locked;
  if (auto* toggle = GetComponent<engine::ui::Toggle>()) toggle->set_enabled(!locked);
  if (lockSprite) lockSprite->gameObject().SetActive(locked);
}

void SlotItem::SetAlpha(float alpha) {
  if (tx) tx->set_alpha(alpha);
}

void SlotItem::OnTooltip(bool show) {
  if (show) engine::ui::Tooltip::Show(itemname);
  else engine::ui::Tooltip::Hide();
}

// current is set just while the handler runs, so a listener that needs the cell later has to keep
// it itself.
void SlotItem::OnClick() {
  current = this;
  if (onClick) onClick();
  current = nullptr;
}

void SlotItem::AddTx() {
  if (tx) tx->set_depth(12);
}

}  // namespace vexel
