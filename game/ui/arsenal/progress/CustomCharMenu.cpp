/*
 * Lets a player try on, buy and wear character skins and clothes. Opening the tab copies the saved
 * look into a working copy, and Invalidate fills the grid for the chosen filter and selects the
 * worn cell. A tap goes from the cell to onItemSelect, which writes the pick into the working
 * copy, decides which buttons and labels show, and has the room dressed. The profile changes only
 * through buying and applying, and ClothesToSave replaces clothes the player does not own before
 * they are sent. Opening, closing or changing the filter reloads the working copy, so picks not
 * applied are dropped.
 */
#include "game/ui/arsenal/progress/CustomCharMenu.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/EventListener.h"
#include "game/app/IPlatform.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/CaseBox.h"
#include "game/data/CharDescObj.h"
#include "game/data/DressDescObj.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/PackBox.h"
#include "game/data/SkinDescObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/ui/arsenal/cells/CellLinks.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"
#include "game/ui/arsenal/progress/RoomCamera.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"
#include "game/ui/arsenal/view/MarketDialogLinks.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/PositionController.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(CustomCharMenu, UpdateChar, onAssetsLoaded)
ENGINE_MESSAGES_TABLE(CharItem, UpdateChar)

namespace {

// An id outside the list counts as none held, so negative ids and lists shorter than the catalogue
// need no check by the caller: in a list of 16 entries, -1 and 16 both give 0.
int Count(const std::vector<int>& list, int id) {
  return id >= 0 && static_cast<size_t>(id) < list.size() ? list[static_cast<size_t>(id)] : 0;
}

void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

template <class W>
void ShowWidget(const engine::Ref<W>& w, bool on) {
  if (w) w->gameObject().SetActive(on);
}

// Gives null for a negative id, an unknown item, an item without a link, or when the inventory is
// not there; callers read null as having no market skin.
const WSkinDescObj* MarketSkinOf(int dressId) {
  const InventoryScript* is = Vexel::IS.get();
  const DressDescObj* d = is != nullptr && dressId >= 0 ? is->Dress(dressId) : nullptr;
  return d != nullptr ? d->SkinDescObj : nullptr;
}

// A case whose item's time ran out no longer holds the skin.
bool CaseExpired(const WSkinDescObj& linked, const InventoryScript& is) {
  const FastInventar found = data::CaseBox::FindForFI(FastInventar(InventarType::weaponSkin, linked.id));
  // When no case holds the skin, box stays null and the answer is false: a skin without a case
  // does not count as expired.
  const ItemDescObj* box = found.Num >= 0 ? is.Item(found.Num) : nullptr;
  // An ExpireTime of 0 means no time limit; a time equal to the present moment already counts as
  // run out.
  return box != nullptr && box->ExpireTime != 0 && box->ExpireTime <= static_cast<double>(PackBox::now());
}

// Type 0 means the id is a character skin, any other type a clothes item; the two have separate id
// ranges, so an id means nothing without its type. Unknown ids fall back to the standard rarity.
RareType RarityOf(int id, int type) {
  const InventoryScript* is = Vexel::IS.get();
  if (is == nullptr || id < 0) return RareType::standart;
  if (type == 0) {
    const SkinDescObj* s = is->Skin(id);
    return s != nullptr ? s->rareType : RareType::standart;
  }
  const DressDescObj* d = is->Dress(id);
  return d != nullptr ? d->rareType : RareType::standart;
}

}  // namespace

// The flag is kept besides the sprite because Rebuild reads it: a worn clothes item shows no lock
// even when its market skin is not held.
void CharItem::set_isSet(bool on) {
  _isSet = on;
  if (isSetSprite) isSetSprite->gameObject().SetActive(on);
}

void CharItem::set_selected(bool on) {
  _selected = on;
  if (checkmark) checkmark->gameObject().SetActive(on);
}

void CharItem::OnClick() {
  // Selection clears the mark filed under the clothes item itself, but a clothes cell's sign
  // follows the path of its linked market skin. That mark is cleared below, or the sign would stay
  // after the tap.
  if (_itemContainer) _itemContainer->onItemSelect(this);
  if (type == 0) {
    Plex2UI::ToggleFIMark(InventarType::skin, itemId, false);
  } else if (const WSkinDescObj* linked = MarketSkinOf(itemId)) {
    Plex2UI::ToggleFIMark(InventarType::weaponSkin, linked->id, false);
  }
}

// The rarity stripe is set here and not in AddCell, since it depends on itemId and type, which are
// filled in after the component is added. The selection is applied again to match whatever was
// chosen before the start.
void CharItem::Start() {
  set_selected(_selected);
  if (const InventoryScript* is = Vexel::IS.get(); is != nullptr && rareSprite)
    rareSprite->set_spriteName(is->getRareSprite(RarityOf(itemId, type)));
}

// Runs over the finished cells, after FillGrid has marked the worn one, because the lock depends
// on that mark.
void CharItem::Rebuild() {
  if (itemId < 0 || !lockSprite) return;
  const GameParamsScript* gps = Vexel::GPS.get();
  ResourceManager* rm = Vexel::RM;
  // Pictures wait for this flag, while names and locks are set either way; a cell built too early
  // gets its picture at a later rebuild.
  const bool assets = rm != nullptr && rm->minASS2;
  if (gps == nullptr) return;
  if (type == 0) {
    if (_nameLabel) _nameLabel->set_text(Localize::At(Localize::skinName, itemId));
    if (_itemTexture && assets) _itemTexture->set_mainTexture(rm->inventarSkinsTex[itemId]);
    lockSprite->SetActive(Count(gps->playerHasSkins, itemId) == 0);
    return;
  }
  const WSkinDescObj* linked = MarketSkinOf(itemId);
  const bool isDefault = itemId == gps->GetDefaultSkinDressByClothesType(type);
  // Only a linked item can be locked: clothes 3 linked to skin 104 with no copy held shows the
  // lock, unless it is worn or is the type's default.
  lockSprite->SetActive(linked != nullptr && gps->WeaponsSkinsCount[linked->id] < 1 && !_isSet && !isDefault);
  if (_nameLabel) _nameLabel->set_text(Localize::At(Localize::clothesName, itemId));
  if (_itemTexture && assets) _itemTexture->set_mainTexture(rm->inventarDressTex[itemId]);
  if (_collectionTexture) {
    auto icon = linked != nullptr ? Cells::CollectionIcon(static_cast<int>(linked->marketCaseType)) : nullptr;
    _collectionTexture->gameObject().SetActive(icon != nullptr);
    if (icon) _collectionTexture->set_mainTexture(std::move(icon));
  }
}

// Creates the widgets and fills in the menu's references by hand. The child names serve as handles
// by which widgets are looked up, so renaming one breaks those lookups.
CustomCharMenu& CustomCharMenu::Build(engine::SceneObject& tab) {
  using engine::ui::Tools;
  auto& m = tab.AddComponent<CustomCharMenu>();
  m._characterCamera = &Tools::AddChild(tab, "characterCamera").AddComponent<engine::Camera>();
  m._dressCamera = &Tools::AddChild(tab, "dressCamera").AddComponent<engine::Camera>();
  engine::ui::Widget& drag = market::Place(tab, "drag", 0, 0, 1280, 720, 1);
  Tools::AddWidgetCollider(drag.gameObject());
  m.DragObj = &drag.gameObject();
  for (int i = 0; i < kFilters; ++i) {
    auto& t = market::PlaceToggle(tab, "filter" + std::to_string(i), -560 + 150.0f * static_cast<float>(i), 300);
    // The filters and the team toggles have different group numbers, so that choosing a team does
    // not disturb the chosen filter.
    t.group = 73;
    m._filterToggles.emplace_back(&t);
  }
  for (int i = 0; i < 2; ++i) {
    auto& t = market::PlaceToggle(tab, i == 0 ? "team_red" : "team_blue", 100 + 170.0f * static_cast<float>(i), 100);
    t.group = 74;
    m._teamColorPreviewToggles.emplace_back(&t);
  }
  m.grid = &market::PlaceGrid(tab, "grid", -500, 200, 110, 4);
  auto& buy = market::PlaceButton(tab, "buy", 300, -300, &m, "onBuyClick", [&m] { m.onBuyClick(); });
  m.price = &buy.gameObject().AddComponent<PriceButton>();
  m.price->text = &market::PlaceLabel(buy.gameObject(), "price", 0, 0);
  // Both buy buttons run the same handler, which works out the currency again from the selected
  // skin; ShowOffer decides which of the two is used.
  auto& buyGold = market::PlaceButton(tab, "buy_gold", 300, -230, &m, "onBuyClick", [&m] { m.onBuyClick(); });
  m.keyButton = &buyGold.gameObject().AddComponent<PriceButton>();
  m.keyButton->text = &market::PlaceLabel(buyGold.gameObject(), "price", 0, 0);
  m.apply = &market::PlaceButton(tab, "apply", 500, -300, &m, "onApplyClick", [&m] { m.onApplyClick(); }).gameObject();
  m._showBundleButton =
      &market::PlaceButton(tab, "bundle", 100, -300, &m, "OnShowBundleClick", [&m] { m.OnShowBundleClick(); })
           .gameObject();
  // A child of the bundle button, so it appears and disappears along with it and needs no
  // switching of its own.
  m._bundleNameLabel = &market::PlaceLabel(*m._showBundleButton, "bundleName", 0, 50);
  m._findInCaseButton =
      &market::PlaceButton(tab, "find", 100, -230, &m, "onFindInCaseClick", [&m] { m.onFindInCaseClick(); })
           .gameObject();
  m._findOnMarketButton =
      &market::PlaceButton(tab, "market", 500, -230, &m, "onFindOnMarketClick", [&m] { m.onFindOnMarketClick(); })
           .gameObject();
  // Parent of the labels about the selected item; OnEnable hides it and the first selection shows
  // it, so no stale text is seen in between.
  m.itemInfo = &Tools::AddChild(tab, "itemInfo");
  m.rareLabel = &market::PlaceLabel(*m.itemInfo, "rare", 300, 200);
  m._priceLabel = &market::PlaceLabel(*m.itemInfo, "minPrice", 300, 150);
  m._collectionNameLabel = &market::PlaceLabel(*m.itemInfo, "collection", -450, -220);
  auto& collectionIcon = market::Place<engine::ui::TextureWidget>(*m.itemInfo, "collectionIcon", -550, -220, 60, 60, 4);
  m._collectionIco = &collectionIcon.gameObject().AddComponent<CollectionButtonIcon>();
  m._collectionIco->collectionIco = &collectionIcon;
  engine::SceneObject& armour = Tools::AddChild(*m.itemInfo, "infoArmor");
  armour.transform().set_localPosition({300, 60, 0});
  m._infoArmor = &armour.AddComponent<InfoArmor>();
  m._infoArmor->rareLabel = &market::PlaceLabel(armour, "rare", 0, 40);
  m._infoArmor->armor = &market::PlaceLabel(armour, "armor", 0, 0);
  for (size_t i = 0; i < m._infoArmor->iconsset.size(); ++i)
    m._infoArmor->iconsset[i] = &market::Place<engine::ui::TextureWidget>(
        armour, "set" + std::to_string(i), -70 + 70.0f * static_cast<float>(i), -50, 60, 60, 4);
  m._infoArmor->setArmor = &market::PlaceLabel(armour, "setArmor", 0, -100);
  armour.SetActive(false);
  return m;
}

void CustomCharMenu::Awake() {
  if (DragObj)
    engine::ui::EventListener::Get(*DragObj).onDrag.Set(
        [this](engine::SceneObject*, engine::Vector2 delta) { OnDrag(delta); });
  for (size_t i = 0; i < _filterToggles.size(); ++i)
    if (_filterToggles[i])
      _filterToggles[i]->onChange.Add(engine::ui::Callback(this, "onFilter", [this, i] {
        // A toggle also reports being switched off, so only the one now on may act; otherwise
        // going from filter 0 to 1 would also run onFilter(0).
        if (_filterToggles[i] && _filterToggles[i]->value()) onFilter(static_cast<int>(i));
      }));
  for (size_t i = 0; i < _teamColorPreviewToggles.size(); ++i)
    if (_teamColorPreviewToggles[i])
      _teamColorPreviewToggles[i]->onChange.Add(engine::ui::Callback(this, "onTeamColor", [this, i] {
        if (_teamColorPreviewToggles[i] && _teamColorPreviewToggles[i]->value()) onTeamColor(static_cast<int>(i));
      }));
}

// Switches the previous camera off before the next goes on, so that the screen has one active at a
// time. Passing the current camera again skips the switch-off and just reports it to the room once
// more.
void CustomCharMenu::UseCamera(engine::Camera* camera) {
  if (_currentCamera && _currentCamera.get() != camera) _currentCamera->gameObject().SetActive(false);
  _currentCamera = camera;
  if (camera != nullptr) camera->gameObject().SetActive(true);
  arsenal::SetRoomCamera(camera);
}

// Picks what a drag turns: the weapons room for clothes, the character for skins. It goes by
// clothesTypeNum, so changing the filter changes the target, and it gives null while that room is
// not there.
engine::Transform* CustomCharMenu::currentRoom() const {
  if (clothesTypeNum != 0) {
    WeaponsRoom* room = _weaponRoom ? _weaponRoom.get() : WeaponsRoom::Instance.get();
    return room != nullptr ? &room->transform() : nullptr;
  }
  const auto& character = MenuRoomLinks::links().roomCharacter;
  return character ? character() : nullptr;
}

void CustomCharMenu::Update() {
  engine::Transform* t = currentRoom();
  if (t == nullptr) return;
  // Each frame covers a share of the remaining angle, five times the frame time: at 0.02 seconds
  // that is a tenth, so the turn starts fast and slows towards the target.
  t->set_localRotation(engine::Quaternion::Lerp(t->localRotation(), engine::Quaternion::Euler(0.0f, _newItemRotation, 0.0f),
                                                engine::Time::deltaTime() * 5.0f));
}

// Moves the target angle, and Update does the turning. A drag of 200 to the right in a frame of
// 0.02 seconds adds 0.02 * 200 * -10 = -40 degrees.
void CustomCharMenu::OnDrag(engine::Vector2 delta) { _newItemRotation += engine::Time::deltaTime() * delta.x * -10.0f; }

// The index follows the order in Build, 0 red and 1 blue. The team is passed along with the
// preview and is not part of what onApplyClick sends.
void CustomCharMenu::onTeamColor(int index) {
  _chosenTeamColor = index;
  Dress();
}

namespace {

// Team colours are previewed on skins only.
void ShowTeamToggles(const std::vector<engine::Ref<engine::ui::Toggle>>& toggles, bool on) {
  for (const auto& t : toggles)
    if (t) t->gameObject().SetActive(on);
}

}  // namespace

// Takes copies, so trying things on leaves the profile alone; calling it again is how unsaved
// picks are dropped. Without a profile the old working copy stays.
void CustomCharMenu::LoadWorkingCopy() {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  tempClothes = gps->playerClothes();
  // The saved list has a slot per clothes type, worn or not.
  if (tempClothes.size() < InventoryDressDesc::drawItemsOrder.size())
    tempClothes.resize(InventoryDressDesc::drawItemsOrder.size(), -1);
  playerSkin = gps->playerSkin;
}

// Sends the working copy, not the saved look, so callers that want the saved look on the character
// run LoadWorkingCopy first.
void CustomCharMenu::Dress() {
  if (const auto& dress = MenuRoomLinks::links().applyDress) dress(playerSkin, tempClothes, _chosenTeamColor);
  else engine::Log::MissingHook("MenuRoomLinks", "applyDress");
}

void CustomCharMenu::onAssetsLoaded() {
  // A hidden tab has already given the room back to the saved look in OnDisable, and must not put
  // its own copy on top.
  if (gameObject().activeInHierarchy()) StartRoutine(DressAfterFrame());
}

engine::Routine CustomCharMenu::DressAfterFrame() {
  // After the frame: the main menu answers the same message with the profile's look.
  co_await engine::WaitForEndOfFrame();
  Dress();
}

void CustomCharMenu::GlideHomeCamera() {
  if (!homeMenu) homeMenu = HomeMenu::Instance;
  PositionController* cam = homeMenu ? homeMenu->Cam.get() : nullptr;
  if (cam == nullptr) return;
  // The spot is made on first use and kept for later openings. It hangs under the same parent as
  // the home view, so its offset is measured from the same origin.
  if (!SkinPosition) {
    engine::Transform* home = cam->DefaultPosition.get();
    engine::Transform* room = home != nullptr ? home->parent() : cam->transform().parent();
    if (room == nullptr) return;
    engine::SceneObject& spot = engine::SceneObject::Create("skinCamPosition");
    spot.transform().SetParent(room, false);
    // Nearer the character than the home view, and a little aside, for the clothes to show.
    spot.transform().set_localPosition(engine::Vector3(0.6f, 1.3f, -2.6f));
    SkinPosition = &spot.transform();
  }
  cam->MoveTo(SkinPosition.get());
}

// The order matters: the working copy, the bundle map and clothesTypeNum have to be ready before
// Invalidate, which reads them to choose the cells and then selects the worn one.
void CustomCharMenu::OnEnable() {
  GlideHomeCamera();
  LoadWorkingCopy();
  // Read once per opening; a change in the packs while the tab is open shows up the next time it
  // is enabled.
  _bundlesChars = PackBox::BundlesHolding(InventarType::skin);
  if (ResourceManager* rm = Vexel::RM; rm != nullptr && !rm->minASS2) Cells::RequireAssets();
  Show(itemInfo, false);
  _newItemRotation = -20.0f;
  clothesTypeNum = 0;
  // UseCamera switches off just the camera it last used, and on the first opening there is none,
  // so the clothes camera is switched off here.
  if (_dressCamera) _dressCamera->gameObject().SetActive(false);
  UseCamera(_characterCamera.get());
  for (size_t i = 0; i < _filterToggles.size(); ++i)
    if (_filterToggles[i]) _filterToggles[i]->Set(i == 0, false);
  _chosenTeamColor = 0;
  for (size_t i = 0; i < _teamColorPreviewToggles.size(); ++i)
    if (_teamColorPreviewToggles[i]) _teamColorPreviewToggles[i]->Set(i == 0, false);
  ShowTeamToggles(_teamColorPreviewToggles, true);
  Invalidate();
  // Selecting the worn cell has dressed the room already, but Invalidate may end without a
  // selection, for instance with no worn skin in the list; this call covers that case.
  Dress();
}

void CustomCharMenu::OnDisable() {
  // Done while clothesTypeNum still tells which room was being turned; -20 is also the target
  // angle OnEnable starts from.
  if (engine::Transform* t = currentRoom()) t->set_localRotation(engine::Quaternion::Euler(0.0f, -20.0f, 0.0f));
  if (_currentCamera) arsenal::SetRoomCamera(nullptr);
  // Throws away unsaved picks first, so that the call below leaves the room in the look saved in
  // the profile.
  LoadWorkingCopy();
  Dress();
}

// A clothes item without a linked market skin counts as owned, whatever playerHasClothes says; a
// linked one needs at least one copy of that skin. Item 3 linked to skin 104 is owned once the
// count for 104 reaches 1.
bool CustomCharMenu::DressOwned(int dressId) {
  const InventoryScript* is = Vexel::IS.get();
  const GameParamsScript* gps = Vexel::GPS.get();
  const DressDescObj* d = is != nullptr ? is->Dress(dressId) : nullptr;
  if (d == nullptr || gps == nullptr) return false;
  return d->SkinDescObj == nullptr || gps->WeaponsSkinsCount[d->SkinDescObj->id] >= 1;
}

// The index doubles as the position in drawItemsOrder and in the clothes lists, with 0 meaning
// skins. It is stored first because the grid, its cells and the room lookup go by it.
void CustomCharMenu::onFilter(int index) {
  clothesTypeNum = index;
  ShowTeamToggles(_teamColorPreviewToggles, index == 0);
  UseCamera(index == 0 ? _characterCamera.get() : _dressCamera.get());
  LoadWorkingCopy();
  Invalidate();
}

// Owned skins first, the rarer first; unowned ones the commoner first.
void CustomCharMenu::SendSelectItemId(int /*id: a debugging aid only*/) {
  // The id is not used; the reload takes the saved skin, and Invalidate then selects its cell,
  // which also dresses the room.
  LoadWorkingCopy();
  Invalidate();
}

// Throws away every cell and builds the list anew, so pointers to cells must not be kept across a
// call. It works on the first character alone.
void CustomCharMenu::Invalidate() {
  InventoryScript* is = Vexel::IS.get();
  GameParamsScript* gps = Vexel::GPS.get();
  if (is == nullptr || gps == nullptr || !grid || is->chars.empty() || !is->chars.front()) return;
  market::ClearChildren(grid->gameObject());
  const CharDescObj& ch = *is->chars.front();
  const std::vector<int> ids = clothesTypeNum == 0 ? ShownSkins(ch, *gps) : ShownDress(ch, *gps);
  // With nothing to list there is no default cell either, and the grid stays blank.
  if (ids.empty()) return;
  CharItem* chosen = FillGrid(ids, *gps);
  for (engine::Transform* t : grid->transform().children())
    if (auto* c = t->gameObject().GetComponent<CharItem>()) c->Rebuild();
  grid->Reposition();
  // chosen is null when the worn item is not in the list; the call then does nothing and no cell
  // is selected.
  onItemSelect(chosen);
}

// Skins the player holds are listed whatever their flags. Others drop out when their copy value is
// above the profile's minCopyright, or when they are hidden and neither a case nor a bundle offers
// them.
std::vector<int> CustomCharMenu::ShownSkins(const CharDescObj& ch, const GameParamsScript& gps) const {
  std::vector<const SkinDescObj*> skins;
  for (const SkinDescObj* s : ch.skins) {
    if (s == nullptr) continue;
    const bool held = Count(gps.playerHasSkins, s->id) > 0;
    if (!held && static_cast<int>(s->copy) > gps.minCopyright) continue;
    if (!held && s->hidden && s->caseType == CaseType::none && !_bundlesChars.contains(s->id)) continue;
    skins.push_back(s);
  }
  // Owned skins with rarities 1 and 3 and unowned ones with 1 and 3 come out as owned 3, owned 1,
  // unowned 1, unowned 3. Equal ones keep the character's own order, because the sort is stable.
  std::stable_sort(skins.begin(), skins.end(), [](const SkinDescObj* a, const SkinDescObj* b) {
    if (a->hasItem() != b->hasItem()) return a->hasItem();
    return a->hasItem() ? a->rareType > b->rareType : a->rareType < b->rareType;
  });
  std::vector<int> ids;
  for (const SkinDescObj* s : skins) ids.push_back(s->id);
  return ids;
}

// Expects a filter above 0 that lies within drawItemsOrder. Unlike skins, a hidden clothes item is
// not listed on account of a bundle: without a case it shows only when held.
std::vector<int> CustomCharMenu::ShownDress(const CharDescObj& ch, const GameParamsScript& gps) const {
  const DressGroup group = InventoryDressDesc::drawItemsOrder[static_cast<size_t>(clothesTypeNum)];
  std::vector<const DressDescObj*> dress;
  for (const DressDescObj* d : ch.dress) {
    if (d == nullptr || d->group != group) continue;
    const bool held = Count(gps.playerHasClothes, d->id) != 0;
    if (!held && (static_cast<int>(d->copy) > gps.minCopyright || (d->hidden && d->caseType == CaseType::none)))
      continue;
    dress.push_back(d);
  }
  // Owned clothes come first, and both halves run from common to rare, which differs from the
  // skins, where the owned half runs the other way.
  std::stable_sort(dress.begin(), dress.end(), [](const DressDescObj* a, const DressDescObj* b) {
    if (DressOwned(a->id) != DressOwned(b->id)) return DressOwned(a->id);
    return a->rareType < b->rareType;
  });
  std::vector<int> ids;
  for (const DressDescObj* d : dress) ids.push_back(d->id);
  return ids;
}

// Returns the worn cell, or null if the worn item is not listed. It compares with the profile and
// not the working copy, so the mark shows what is saved.
CharItem* CustomCharMenu::FillGrid(const std::vector<int>& ids, const GameParamsScript& gps) {
  CharItem* chosen = nullptr;
  const size_t slot = static_cast<size_t>(clothesTypeNum);
  const int entry = slot < gps.playerClothes().size() ? gps.playerClothes()[slot] : -1;
  if (clothesTypeNum != 0) {
    CharItem& def = AddCell(gps.GetDefaultSkinDressByClothesType(clothesTypeNum));
    def.gameObject().set_name("default");
    // An entry of -1 means the type's default item, so it marks this cell; an entry of 3 marks the
    // cell "c3" in the loop below instead.
    def.set_isSet(entry == -1);
    if (entry == -1) chosen = &def;
  }
  for (int id : ids) {
    CharItem& cell = AddCell(id);
    const bool worn = clothesTypeNum == 0 ? id == gps.playerSkin : id == entry;
    cell.set_isSet(worn);
    if (worn) chosen = &cell;
  }
  return chosen;
}

// The cell takes its type from the current filter, which is why a change of filter has to rebuild
// the grid. Picture, name and lock are filled in later by Rebuild.
CharItem& CustomCharMenu::AddCell(int id) {
  engine::ui::Widget& box = market::Place(grid->gameObject(), "c" + std::to_string(id), 0, 0, 100, 100, 4);
  engine::ui::Tools::AddWidgetCollider(box.gameObject());
  auto& cell = box.gameObject().AddComponent<CharItem>();
  cell.itemId = id;
  cell.type = clothesTypeNum;
  cell._itemContainer = this;
  cell._nameLabel = &market::PlaceLabel(box.gameObject(), "name", 0, 30);
  cell._itemTexture = &market::Place<engine::ui::TextureWidget>(box.gameObject(), "icon", 0, 0, 90, 60, 5);
  cell._collectionTexture =
      &market::Place<engine::ui::TextureWidget>(box.gameObject(), "collection", 35, 35, 24, 24, 6);
  cell.rareSprite = &market::Place<engine::ui::Sprite>(box.gameObject(), "rare", 0, -40, 90, 8, 5);
  cell.lockSprite = &market::Place<engine::ui::Sprite>(box.gameObject(), "lock", -35, 35, 24, 24, 6).gameObject();
  PlaceHotMarker(cell, id);
  CharItem* c = &cell;
  box.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
      engine::ui::Callback(c, "OnClick", [c] { c->OnClick(); }));
  return cell;
}

// The new-item sign follows the skin's path, or that of the market skin the clothes item is linked to.
void CustomCharMenu::PlaceHotMarker(CharItem& cell, int id) const {
  const WSkinDescObj* linked = clothesTypeNum != 0 ? MarketSkinOf(id) : nullptr;
  const std::optional<std::string> path = clothesTypeNum == 0 ? Plex2UI::BuildURI(InventarType::skin, id)
                                          : linked != nullptr ? Plex2UI::BuildURI(InventarType::weaponSkin, linked->id)
                                                              : std::nullopt;
  // Clothes without a linked market skin have no path and so get no marker.
  if (!path) return;
  cell._hotMarker = &HotMarker::Place(cell.gameObject(), *path);
  if (cell._hotMarker->marker) cell._hotMarker->marker->transform().set_localPosition(engine::Vector3(35, 15, 0));
}

// A result of 0 means there is no direct price: the skin is unknown, hidden, beyond the price list
// or priced 0. gold is cleared first, so the caller does not read an old value on those early
// returns.
int CustomCharMenu::SkinPrice(int skinId, bool& gold) const {
  const GameParamsScript* gps = Vexel::GPS.get();
  const InventoryScript* is = Vexel::IS.get();
  const SkinDescObj* s = is != nullptr ? is->Skin(skinId) : nullptr;
  gold = false;
  if (gps == nullptr || s == nullptr || s->hidden || skinId < 0 || static_cast<size_t>(skinId) >= gps->skinPrice.size())
    return 0;
  gold = gps->skinPrice[static_cast<size_t>(skinId)].isGold();
  return gps->skinPrice[static_cast<size_t>(skinId)].price();
}

// Reached by a tap, from Invalidate for the worn cell and from UpdateChar for the one chosen
// before. The working copy is updated ahead of Dress at the end, so the room shows this pick.
void CustomCharMenu::onItemSelect(CharItem* cell) {
  if (cell == nullptr) return;
  if (_selectedItem && _selectedItem.get() != cell) _selectedItem->set_selected(false);
  _selectedItem = cell;
  cell->set_selected(true);
  Show(itemInfo, true);
  const GameParamsScript* gps = Vexel::GPS.get();
  const InventoryScript* is = Vexel::IS.get();
  if (gps == nullptr || is == nullptr) return;
  const int id = cell->itemId;
  const bool skins = clothesTypeNum == 0;
  Plex2UI::ToggleFIMark(skins ? InventarType::skin : InventarType::dress, id, false);
  // A clothes cell with a negative id keeps this blank state, and TryOnDress turns it into -1, the
  // default entry.
  ItemState item;
  if (skins)
    item = SkinState(id, *gps, *is);
  else if (id >= 0)
    item = DressState(id, *gps, *is);
  if (skins && id >= 0) playerSkin = id;
  ShowCollection(item, skins);
  ShowOffer(item, skins, id);
  ShowArmorSet(skins, id, *is);
  if (!skins) TryOnDress(id, item.isDefault);
  if (rareLabel) {
    const RareType rare = RarityOf(id, clothesTypeNum);
    rareLabel->set_text(Localize::At(Localize::ui_rarelabel, static_cast<int>(rare)));
    rareLabel->set_color(is->getRareColor(rare));
  }
  Dress();
}

// Worn is judged by the saved skin and not by the one being tried on, so the apply button stays
// available during a preview.
CustomCharMenu::ItemState CustomCharMenu::SkinState(int id, const GameParamsScript& gps,
                                                    const InventoryScript& is) const {
  ItemState item;
  const SkinDescObj* s = is.Skin(id);
  item.owned = s != nullptr && s->hasItem();
  item.worn = id >= 0 && id == gps.playerSkin;
  item.cost = SkinPrice(id, item.gold);
  item.inBundle = _bundlesChars.contains(id);
  item.inCase = s != nullptr && s->hidden && s->caseType != CaseType::none;
  return item;
}

CustomCharMenu::ItemState CustomCharMenu::DressState(int id, const GameParamsScript& gps,
                                                     const InventoryScript& is) const {
  ItemState item;
  const size_t slot = static_cast<size_t>(clothesTypeNum);
  const int entry = slot < gps.playerClothes().size() ? gps.playerClothes()[slot] : -1;
  item.isDefault = id == gps.GetDefaultSkinDressByClothesType(clothesTypeNum);
  // The default item returns early as owned, without price, level lock or market link. It counts
  // as worn both for -1 and for its own id, since the profile may name it either way.
  if (item.isDefault) {
    item.owned = true;
    item.worn = entry == -1 || entry == id;
    return item;
  }
  const DressDescObj* d = is.Dress(id);
  item.cost = Count(gps.clothesPrice, id);
  item.owned = DressOwned(id);
  item.worn = entry == id;
  item.locked = d != nullptr && gps.playerLevel() < d->needLevel;
  item.linked = MarketSkinOf(id);
  // For clothes this means that the linked skin belongs to a collection and its case has not run
  // out, so linked is set whenever inCase is true.
  item.inCase =
      item.linked != nullptr && item.linked->marketCaseType != MarketCaseType::none && !CaseExpired(*item.linked, is);
  return item;
}

void CustomCharMenu::ShowCollection(const ItemState& item, bool skins) {
  // For clothes inCase implies a linked skin, which is why linked is used below without a check;
  // for skins it does not, hence the test of skins.
  const bool collection = !skins && item.inCase;
  if (_collectionIco) {
    if (collection)
      _collectionIco->DetectCollectionIco(item.linked->id);
    else _collectionIco->gameObject().SetActive(false);
  }
  ShowWidget(_collectionNameLabel, collection);
  if (collection && _collectionNameLabel)
    _collectionNameLabel->set_text(
        Localize::At(Localize::ui_colectionlabel, static_cast<int>(item.linked->marketCaseType)));
}

void CustomCharMenu::ShowOffer(const ItemState& item, bool skins, int id) {
  // A character skin has no market copy: its case and market buttons stay hidden.
  Show(_findInCaseButton, !skins && item.inCase && !item.owned && !item.worn);
  if (apply) apply->SetActive(item.owned && !item.worn);
  // A skin sold for gold uses keyButton, everything else price. The button not chosen is hidden
  // first, so the two prices are not shown together.
  PriceButton* button = skins && item.gold ? keyButton.get() : price.get();
  if (PriceButton* other = button == price.get() ? keyButton.get() : price.get()) other->gameObject().SetActive(false);
  bool bundle = false;
  if (skins) {
    const bool offered = item.cost >= 1 && !item.inCase && !item.owned && !item.locked;
    if (button != nullptr) button->gameObject().SetActive(offered);
    // Needs a cost below 1, while the price button needs at least 1, so a skin shows one or the
    // other: a hidden skin held by a bundle costs 0 here and gets the bundle button.
    bundle = item.cost < 1 && !item.owned && item.inBundle;
    Show(_findOnMarketButton, false);
    ShowWidget(_priceLabel, false);
  } else {
    // Clothes are not bought with this button; they get the market's price label and button
    // instead.
    if (button != nullptr) button->gameObject().SetActive(false);
    ShowMarketPrice(item);
  }
  Show(_showBundleButton, bundle);
  if (bundle && _bundleNameLabel)
    _bundleNameLabel->set_text(Localize::T("ui_bundle") + " \"" + Localize::At(Localize::skinName, id) + "\"");
  if (id >= 0 && button != nullptr) {
    button->set_value(item.cost);
    button->set_isGold(true);
  }
}

// A clothes item linked to a market skin shows the market's lowest price for it.
void CustomCharMenu::ShowMarketPrice(const ItemState& item) {
  Show(_findOnMarketButton, item.linked != nullptr && !item.isDefault);
  // Stays empty for an unlinked or default item, without the hook, or when the market has no
  // price; the label is then hidden rather than left with the last item's price.
  std::optional<float> lowest;
  if (item.linked != nullptr && !item.isDefault) {
    if (const auto& hook = MarketDialogLinks::links().lastMarketPrice)
      lowest = hook(item.linked->id);
    else
      engine::Log::MissingHook("MarketDialogLinks", "lastMarketPrice");
  }
  ShowWidget(_priceLabel, lowest.has_value());
  if (lowest && _priceLabel)
    _priceLabel->set_text(Localize::Format("ui_minprice", engine::FormatNumber(*lowest, "0.00")));
}

// An armour piece shows the other pieces of its set.
void CustomCharMenu::ShowArmorSet(bool skins, int id, const InventoryScript& is) {
  // The cast gives null for clothes that are not armour and for an unknown item alike, and both
  // hide the panel.
  const auto* piece = !skins && id >= 0 ? dynamic_cast<const ArmorDescObj*>(is.Dress(id)) : nullptr;
  if (!_infoArmor) return;
  _infoArmor->gameObject().SetActive(piece != nullptr);
  if (piece != nullptr) _infoArmor->SetIcons(piece->setKind, id);
}

void CustomCharMenu::TryOnDress(int id, bool isDefault) {
  const size_t slot = static_cast<size_t>(clothesTypeNum);
  // The default is stored as -1, the form the saved list uses, and not as the item's own id;
  // picking clothes 3 under filter 1 puts 3 into slot 1.
  if (slot < tempClothes.size()) tempClothes[slot] = id < 0 || isDefault ? -1 : id;
  if (id >= 0)
    if (WeaponsRoom* room = _weaponRoom ? _weaponRoom.get() : WeaponsRoom::Instance.get()) room->OnSelectDress(id);
}

// Gives -1 when nothing is selected, under the skins filter, or for clothes without a link; the
// two market buttons then do nothing.
int CustomCharMenu::SelectedMarketSkin() const {
  const WSkinDescObj* linked = _selectedItem && clothesTypeNum != 0 ? MarketSkinOf(_selectedItem->itemId) : nullptr;
  return linked != nullptr ? linked->id : -1;
}

void CustomCharMenu::onFindInCaseClick() {
  if (const int skin = SelectedMarketSkin(); skin >= 0)
    MarketDialogLinks::Call(MarketDialogLinks::links().showHighlightedSkinCases, "showHighlightedSkinCases", skin);
}

void CustomCharMenu::onFindOnMarketClick() {
  if (const int skin = SelectedMarketSkin(); skin >= 0)
    MarketDialogLinks::Call(MarketDialogLinks::links().showMarketView, "showMarketView", skin);
}

void CustomCharMenu::OnShowBundleClick() {
  // The map is keyed by skin id, and a clothes id could equal one of those, so the filter is
  // checked before the lookup.
  const auto it = _selectedItem && clothesTypeNum == 0 ? _bundlesChars.find(_selectedItem->itemId) : _bundlesChars.end();
  if (it == _bundlesChars.end() || !it->second) return;
  Plex2UI::CloseAllDialogs();
  MarketDialogLinks::Call(MarketDialogLinks::links().showBundle, "showBundle", it->second->id);
}

void CustomCharMenu::onBuyClick() {
  GameParamsScript* gps = Vexel::GPS.get();
  const ServerScript* ss = Vexel::SS.get();
  // While the server still owes an answer a second tap is ignored, so one purchase is not sent
  // twice.
  if (gps == nullptr || !_selectedItem || clothesTypeNum != 0 || (ss != nullptr && ss->waitingForAnswer)) return;
  bool gold = false;
  // The price is worked out again from the selected skin, so it does not depend on what the button
  // last showed.
  const int cost = SkinPrice(_selectedItem->itemId, gold);
  const bool enough = gold ? gps->playerMoney3 >= static_cast<float>(cost) : gps->playerMoney >= cost;
  // With 1000 held and a price of 500 the purchase goes on; with too little, the screen for the
  // currency in question opens and nothing is bought.
  if (!enough) {
    if (gold) MainMenu::ShowGold();
    else MainMenu::ShowBucks();
    return;
  }
  gps->BuySkin(_selectedItem->itemId);
  if (Vexel::SN) Vexel::SN->PostSkinOnWall(_selectedItem->itemId);
}

// Builds the list from a copy, so clothes that may not be saved stay visible in the preview. With
// 3 in slot 1, no copy of its market skin and -1 in the profile, slot 1 comes out as -1.
std::vector<int> CustomCharMenu::ClothesToSave() const {
  const GameParamsScript* gps = Vexel::GPS.get();
  std::vector<int> out = tempClothes;
  if (gps == nullptr) return out;
  const std::vector<int>& profile = gps->playerClothes();
  for (size_t t = 0; t < out.size(); ++t) {
    const int v = out[t];
    // The default is looked up for the skin in the working copy, which may differ from the saved
    // one.
    const bool isDefault = v == gps->GetDefaultSkinDressByClothesType(static_cast<int>(t), playerSkin);
    if (v != -1 && !isDefault && !DressOwned(v)) out[t] = t < profile.size() ? profile[t] : -1;
    // Applied to each slot after the replacement, so an entry taken from the profile goes through
    // the same check as a new pick.
    out[t] = gps->CheckClothesForPlayer(out[t]);
  }
  return out;
}

void CustomCharMenu::onApplyClick() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || !_selectedItem) return;
  if (clothesTypeNum != 0) {
    std::string text;
    // Sends all slots, not just the changed one, with a semicolon before each but the first:
    // "-1;3;-1" and so on.
    for (int v : ClothesToSave()) text += (text.empty() ? "" : ";") + std::to_string(v);
    gps->SetClothes(text);
  } else if (Count(gps->playerHasSkins, _selectedItem->itemId) >= 1) {
    gps->SetSkin(_selectedItem->itemId);
  }
  _selectedItem->set_isSet(true);
}

void CustomCharMenu::UpdateChar() {
  if (!gameObject().activeInHierarchy()) return;
  // Invalidate destroys the cells and selects the worn one, which overwrites the working copy, so
  // the id is remembered first. -2 stands for no selection because -1 already means the default
  // entry.
  const int selected = _selectedItem ? _selectedItem->itemId : -2;
  Invalidate();
  if (!grid) return;
  // Selecting the remembered item again brings back its preview on the new cells; if it is no
  // longer listed, the worn one stays selected.
  for (engine::Transform* t : grid->transform().children())
    if (auto* c = t->gameObject().GetComponent<CharItem>(); c != nullptr && c->itemId == selected && t->gameObject().activeSelf())
      onItemSelect(c);
}

}  // namespace vexel
