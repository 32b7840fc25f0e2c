/*
 * Fills the arsenal's weapon and skin cells from the catalogue and the player's data. Invalidate
 * writes the title, rarity, level and lock at once and leaves the icon to a routine that waits for
 * the UI assets; EndbattleInvalidate sets the icon directly and touches neither level nor lock.
 * The skin cell reuses Invalidate and changes its result through the overridden GetName, UpdateURI
 * and ShowLock. Clicks leave through hooks in CellLinks, so the cells need not know the screen
 * that holds them.
 */
#include "game/ui/arsenal/cells/WeaponItem.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/cells/CellLinks.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(WeaponItem, UnlockEvent, OnClick)

namespace {

// Null while there is no catalogue, so callers test one pointer instead of two.
const WeaponParamsObj* Weapon(int id) { return Vexel::IS ? Vexel::IS->Weapon(id) : nullptr; }

// The catalogue is asked first, so the stored setup is never queried for a weapon it does not
// list; -1 stands for that case too.
int Equipped(int weaponId, int slot) {
  return Vexel::GPS && Weapon(weaponId) ? Vexel::GPS->Setup(weaponId, slot) : -1;
}

// Counts from 0, and the cells print and compare this plus one: 4 here reads as level 5 on screen.
// Without player data a cell shows level 1.
int WeaponLevel(int weaponId) { return Vexel::GPS ? Vexel::GPS->weaponExp.GetWeaponLevel(weaponId) : 0; }

RareType SkinRarity(int skin) {
  const WSkinDescObj* s = Cells::Skin(skin);
  return s ? s->rareType : RareType::standart;
}

void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

template <class W>
void Show(const engine::Ref<W>& w, bool on) {
  if (w) w->gameObject().SetActive(on);
}

}  // namespace

void WeaponItem::Awake() {
  set_selected(false);
  _hot = gameObject().GetComponent<HotMarker>();
}

void WeaponItem::set_selected(bool on) {
  _selected = on;
  Show(checkmark, on);
}

void WeaponItem::set_isSet(bool on) {
  _isSet = on;
  if (isSetUi && isSetSprite) Show(isSetSprite, on);
}

// Every negative skinId means the equipped skin here, whereas SetIcon accepts only -1 for that.
int WeaponItem::ShownSkin() const { return skinId >= 0 ? skinId : Equipped(weaponId, 0); }

bool WeaponItem::StattrackShown(int skin) const { return Cells::Skin(skin) && WeaponSkins::IsStattrackSkin(skin); }

std::string WeaponItem::GetName() { return Cells::WeaponName(weaponId); }

void WeaponItem::Invalidate() {
  Plex2Menu* shell = Plex2Menu::instance();
  if (!shell) return;
  if (!Cells::AssetsReady()) Cells::RequireAssets();
  if (title) title->set_text(GetName());
  // Created once and kept, since Invalidate runs again on each refresh; SetIcon hides it when the
  // icon is in place.
  if (!loading && tx) loading = Cells::MakeLoading(tx->gameObject(), false);
  const int skin = ShownSkin();
  Show(StattrackLabel, StattrackShown(skin));
  Cells::ShowRarity(rareSprite.get(), skin >= 0 ? SkinRarity(skin) : RareType::standart);
  UpdateURI();
  LoadLevel();
  ShowLock();
  // With the shell inactive no routine starts, and the icon stays as it was until a later refresh.
  if (shell->gameObject().activeInHierarchy()) shell->StartRoutine(LoadIcon(this));
}

// The cell is tested after the wait because it may be gone by then. Several routines can wait for
// one cell; each reads the ids only at the end, so they all settle on the current icon.
engine::Routine WeaponItem::LoadIcon(engine::Ref<WeaponItem> cell) {
  while (!Cells::AssetsReady()) co_await engine::WaitForSeconds(2.0);
  if (cell) cell->SetIcon();
}

void WeaponItem::SetIcon() {
  // Only -1 stands for the equipped skin here; other negatives show the weapon.
  const int skin = skinId == -1 ? Equipped(weaponId, 0) : skinId;
  if (tx) {
    std::shared_ptr<engine::Texture> icon;
    // The catalogue lookup comes before the texture table is indexed, so an unknown id clears the
    // icon instead of reaching into the table.
    if (skin >= 0)
      icon = Cells::Skin(skin) ? Vexel::RM->inventarWeaponsSkinTex[skin] : nullptr;
    else
      icon = Weapon(weaponId) ? Vexel::RM->inventarWeaponsTex[weaponId] : nullptr;
    tx->set_mainTexture(std::move(icon));
  }
  Show(loading, false);
}

void WeaponItem::LoadLevel() {
  if (lvlLabel) lvlLabel->set_text(std::to_string(WeaponLevel(weaponId) + 1));
  if (fillSprite && Vexel::GPS) fillSprite->set_fillAmount(Vexel::GPS->weaponExp.GetFillCount(weaponId));
}

void WeaponItem::UpdateURI() {
  if (weaponId >= 0 && _hot) _hot->patch = Plex2UI::BuildURI(InventarType::weapons, weaponId);
}

void WeaponItem::ShowLock() {
  const WeaponParamsObj* w = Weapon(weaponId);
  const int need = w ? w->needLevel() : 0;
  const int player = Vexel::GPS ? Vexel::GPS->playerLevel() : 0;
  // The lock sprite follows availability, not level, so it can show although the level is reached.
  // A missing catalogue counts as locked.
  Show(lockSprite, !(Vexel::IS && Vexel::IS->IsWeaponAvailable(weaponId)));
  if (lockLvlLabel) lockLvlLabel->set_text(engine::Format("{0} LVL", need));
  // Needing level 10, a player at 7 gets a tinted icon and no badge; at 10 the icon is white and
  // the badge returns. Melee weapons lose both badge and required level, special ones just the
  // badge.
  bool badge = true;
  if (w && w->weaponGroup == WeaponGroup::melee) {
    if (lockLvlLabel) lockLvlLabel->set_text("");
    badge = false;
  } else if (w && w->weaponGroup == WeaponGroup::special) {
    badge = false;
  }
  Show(lvl, badge && player >= need);
  if (tx) tx->set_color(player < need ? lockTxColor : engine::Color(1, 1, 1, 1));
}

void WeaponItem::OnClick() {
  if (const auto& hook = Cells::links().selectWeapon)
    hook(*this);
  else
    engine::Log::MissingHook("CellLinks", "selectWeapon");
}

// Goes by the equipped skin and ignores skinId. Without a skin the rarity is the weapon's own,
// while Invalidate shows the standard one.
void WeaponItem::EndbattleInvalidate() {
  Show(loading, false);
  const int e = Equipped(weaponId, 0);
  const WeaponParamsObj* w = Weapon(weaponId);
  if (tx && Vexel::RM) {
    if (e < 0)
      tx->set_mainTexture(w ? Vexel::RM->inventarWeaponsTex[weaponId] : nullptr);
    else
      tx->set_mainTexture(Cells::Skin(e) ? Vexel::RM->inventarWeaponsSkinTex[e] : nullptr);
  }
  Show(StattrackLabel, e >= 0 && StattrackShown(e));
  if (title) title->set_text(Cells::WeaponName(weaponId));
  Cells::ShowRarity(rareSprite.get(), e < 0 ? (w ? w->rareType : RareType::standart) : SkinRarity(e));
}

int WSkinItem::SkinGroup() const {
  const WSkinDescObj* s = Cells::Skin(skinId);
  return skinId < 0 || !s ? -1 : static_cast<int>(s->group);
}

// The skin's position in the weapon's upgrade list, matched by object and not by id. NeedLevel
// uses it as an index into internalUpgrades, so both lists must keep the same order.
int WSkinItem::UpgradeId() const {
  if (skinId < 0) return skinId;
  const WSkinDescObj* s = Cells::Skin(skinId);
  if (!s) return -1;
  const auto all = WeaponSkins::GetAllUpgrades(weaponId);
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].get() == s) return static_cast<int>(i);
  return -1;
}

int WSkinItem::NeedLevel() const {
  WeaponParamsObj* w = Vexel::IS ? Vexel::IS->Weapon(weaponId) : nullptr;
  if (!w) return -1;
  // The fallback is stored in the catalogue's object, so it outlives this call although the method
  // is const.
  if (!w->internalUpgrades || w->internalUpgrades->empty()) w->internalUpgrades = w->upgrades;
  const int id = UpgradeId();
  if (id < 0 || id >= static_cast<int>(w->internalUpgrades->size())) return -1;
  return (*w->internalUpgrades)[static_cast<size_t>(id)].needLvl;
}

// With a stored level of 3, displayed as 4, a need of 5 locks and a need of 4 does not.
// NeedLevel's -1 for a skin outside the upgrades therefore leaves it open.
bool WSkinItem::LockedByLvl() const { return WeaponLevel(weaponId) + 1 < NeedLevel(); }

std::string WSkinItem::GetName() {
  if (skinId >= 0 && !Cells::Skin(skinId)) return "";
  std::string name = Cells::BaseSkinName(skinId);
  return name.empty() ? Cells::WeaponName(weaponId) : name;
}

void WSkinItem::OnClick() {
  if (const auto& hook = Cells::links().selectSkin)
    hook(*this);
  else
    engine::Log::MissingHook("CellLinks", "selectSkin");
}

void WSkinItem::UpdateURI() {
  // Packs two ids into one number: skin 5 of weapon 2 gives 5 | (3 << 16) = 196613. Skin ids must
  // stay below 65536 or they would run into the weapon's bits.
  if (skinId >= 0 && _hot)
    _hot->patch = Plex2UI::BuildURI(InventarType::weaponSkin, skinId | ((weaponId + 1) << 16));
}

void WSkinItem::ShowLock() {
  const WSkinDescObj* s = Cells::Skin(skinId);
  const GameParamsScript* gps = Vexel::GPS.get();
  const int owned = gps && s ? gps->WeaponsSkinsCount(skinId, weaponId) : 0;
  bool open = true;
  if (skinId >= 0) {
    if (collectionIco)
      collectionIco->set_mainTexture(s ? Cells::CollectionIcon(static_cast<int>(s->marketCaseType)) : nullptr);
    open = owned > 0;
  }
  const int group = SkinGroup();
  bool tint = false;
  if (group == static_cast<int>(WeaponUpgradeGroup::dec)) {
    // A charm sitting in this weapon's slot 5 counts as unlocked even when the owned count is 0.
    const bool equipped = Equipped(weaponId, 5) == skinId;
    Locked = !open && !equipped;
    if (lockLvlLabel) lockLvlLabel->set_text("");
    Show(_countLabel, open || equipped);
    // Free pieces, then owned ones: 5 owned with 2 in use prints "x3/5".
    if (_countLabel && gps)
      _countLabel->set_text(engine::Format("x{0}/{1}", owned - gps->GetBreloquesUsageCount(skinId), owned));
    tint = Locked;
  } else if (group == static_cast<int>(WeaponUpgradeGroup::skin)) {
    Locked = !open;
    if (lockLvlLabel) lockLvlLabel->set_text("");
  } else {
    // Everything else, the bare weapon included, goes by weapon level and ignores ownership.
    Locked = LockedByLvl();
    if (lockLvlLabel) lockLvlLabel->set_text(engine::Format("{0} LVL", NeedLevel()));
  }
  Show(lockSprite, Locked);
  if (StattrackLabel) Show(StattrackLabel, StattrackShown(skinId));
  if (tx) tx->set_color(tint ? lockTxColor : engine::Color(1, 1, 1, 1));
}

}  // namespace vexel
