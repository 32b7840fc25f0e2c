/*
 * Shows one skins pack as a shop cell and turns its weapon models one at a time in a shared
 * preview room that a camera draws into a texture. Build lays out the cell for a pack id, and
 * Start finds that pack, fills the cell and then runs OnEnable by hand. From there Update counts
 * down the offer and swaps models on a timer, loading each model on first need and keeping it by
 * skin id. The camera and the room are borrowed, so OnEnable sets them up and OnDisable puts them
 * back. A pack that is missing, run out or no longer valid makes the cell hide itself.
 */
#include "game/ui/shop/pages/ShopBundleWithPreview.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Tools.h"
#include "game/app/GameUtils.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/combat/WeaponParts.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/hub/RenderTextureRoom.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"
#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/pages/BundleCells.h"
#include "game/ui/shop/pages/EpicShopMenu.h"
#include "game/ui/shop/widgets/MarketBuild.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel {

namespace {
// The pack clock as a time point, in the same Unix seconds as ExpireTime, so the two can be
// subtracted directly.
std::chrono::sys_seconds Now() { return std::chrono::sys_seconds(std::chrono::seconds(PackBox::now())); }
}  // namespace

// The number of skin cells is fixed here, before the pack is known; Initialize later hides the
// cells the pack does not fill. The button handlers keep a raw pointer to the component, so they
// must not outlive it; the buttons are children of its own cell.
ShopBundleWithPreview& ShopBundleWithPreview::Build(engine::SceneObject& parent, int packId, size_t skins) {
  engine::SceneObject& cell = engine::ui::Tools::AddChild(parent, "bundle" + std::to_string(packId));
  cell.SetActive(false);  // the pack is looked up once the cell is set up
  auto& c = cell.AddComponent<ShopBundleWithPreview>();
  ShopBundleWithPreview* self = &c;
  c._packId = packId;
  market::Place(cell, "background", 0, 0, 300, 400, 1);
  c._renderTexture = &market::Place<engine::ui::TextureWidget>(cell, "preview", 0, 90, 280, 180, 3);
  c._timerLabel = &market::Place<engine::ui::Label>(cell, "timer", 0, 185, 280, 30, 5);
  c._priceLabel = &market::Place<engine::ui::Label>(cell, "price", 0, -120, 200, 40, 5);
  c._saleLabel = &market::Place<engine::ui::Label>(cell, "sale", 0, -80, 200, 40, 5);
  auto& grid = market::PlaceGrid(cell, "skins", -90, -20, 90, 0);
  for (size_t i = 0; i < skins; ++i)
    c._packCaseItems.emplace_back(&MarketItem::Make(grid.gameObject(), "skin" + std::to_string(i), 85, 85));
  grid.Reposition();
  market::PlaceButton(cell, "btnBuy", 0, -170, self, "OnBuyClick", [self] { self->OnBuyClick(); });
  auto& info = market::PlaceButton(cell, "btnInfo", 125, -120, self, "OnInfoClick", [self] { self->OnInfoClick(); });
  info.gameObject().GetComponent<engine::ui::Widget>()->SetDimensions(40, 40);
  cell.SetActive(true);
  return c;
}

// An empty pack is refused up front, because the loop alone would let it through as having no
// wrong item.
bool ShopBundleWithPreview::IsSkinsBundle(const PackInfo& pack) {
  if (pack.items.empty()) return false;
  for (const FastInventar& fi : pack.items)
    if (fi.Type != InventarType::weaponSkin) return false;
  return true;
}

// Without a preview room the cell still sells the pack: prices, timer and skin cells work, and the
// code that uses the camera or room checks for them first.
void ShopBundleWithPreview::Start() {
  if (RenderTextureRoom* rooms = RenderTextureRoom::Instance.get()) {
    engine::Transform* room = nullptr;
    rooms->GetPreviewRoomAndCameraPosition(RenderTextureRoom::CameraPreviewType::weaponSkin, _cameraPosition, room);
    _itemsRoom = room;
    _camera = rooms->GetCamera();
  } else {
    engine::Log::Error("ShopBundleWithPreview: no render-texture room; the bundle shows no model");
  }
  for (const PackBox::Pack& pack : PackBox::list(PackType::bundle, true))
    if (pack && pack->id == _packId && !pack->items.empty() && PackBox::ValidateAll({pack->items.front()}, false)) {
      Initialize(pack);
      // Initialize hides the cell when the offer is already over; started_ then stays false, which
      // keeps OnEnable, OnDisable and Update idle.
      if (!gameObject().activeSelf()) return;
      started_ = true;
      // An enable that came before the pack was found returned early, so its work is done now.
      OnEnable();
      return;
    }
  Deactivate();
}

void ShopBundleWithPreview::Initialize(std::shared_ptr<PackInfo> pack) {
  _packInfo = std::move(pack);
  if (_camera && _renderTexture) {
    // A texture the camera already has is reused, so whoever else shows it keeps a valid picture.
    if (!_camera->targetTexture)
      _camera->targetTexture = std::make_shared<engine::Texture>("ShopBundleWithPreview", 1000, 1000, true, 24);
    _renderTexture->set_mainTexture(_camera->targetTexture);
  }
  // A pack without an end stays on sale.
  _expireTime = std::chrono::sys_seconds(std::chrono::seconds(_packInfo->ExpireTime));
  if (_packInfo->ExpireTime != 0 && _expireTime <= Now()) return Deactivate();
  if (_timerLabel) _timerLabel->gameObject().SetActive(_packInfo->ExpireTime != 0);
  ShowPackPrices(*_packInfo, _priceLabel.get(), _saleLabel.get(), 2);
  // With three cells and a pack of two skins, the third cell is hidden. With more skins than cells
  // the extra ones get no cell, though the preview still turns through them.
  for (size_t i = 0; i < _packCaseItems.size(); ++i) {
    MarketItem* cell = _packCaseItems[i].get();
    if (cell == nullptr) continue;
    const bool used = i < _packInfo->items.size();
    cell->gameObject().SetActive(used);
    if (!used) continue;
    cell->Bind(_packInfo->items[i].Num, nullptr);
    cell->Show();
  }
}

// Gives -1 for no pack or an index outside it, so callers need no range check of their own.
int ShopBundleWithPreview::SkinAt(int index) const {
  if (!_packInfo || index < 0 || static_cast<size_t>(index) >= _packInfo->items.size()) return -1;
  return _packInfo->items[static_cast<size_t>(index)].Num;
}

void ShopBundleWithPreview::OnEnable() {
  if (!started_ || !_packInfo) return;
  if (_itemsRoom) {
    // Models left by other users of the room would stand in the same spot, so everything is hidden
    // before this cell shows its own.
    for (engine::Transform* child : _itemsRoom->children()) child->gameObject().SetActive(false);
    _itemsRoom->set_localRotation(engine::Quaternion::identity);
  }
  _currentItemIndex = 0;
  _lastRenderUpdateTime = engine::Time::time() + _renderUpdateTime;
  ShowCurrent();
  if (_camera) {
    // The old field of view must be read before it is overwritten, since OnDisable restores it.
    _initialCameraFOV = _camera->fieldOfView;
    _camera->fieldOfView = _customCameraFOV;
  }
}

void ShopBundleWithPreview::OnDisable() {
  if (!started_) return;
  // Models are only hidden, ready for the next enable; entries whose object has been destroyed are
  // dropped.
  for (auto it = _models.begin(); it != _models.end();) {
    if (!it->second) {
      it = _models.erase(it);
      continue;
    }
    it->second->SetActive(false);
    ++it;
  }
  if (_camera) {
    _camera->gameObject().SetActive(false);
    // Zero means no field of view was ever saved, so there is nothing to restore.
    if (_initialCameraFOV != 0) _camera->fieldOfView = _initialCameraFOV;
  }
}

void ShopBundleWithPreview::Update() {
  if (!started_ || !_packInfo) return;
  if (_packInfo->ExpireTime != 0) {
    const std::chrono::seconds left = _expireTime - Now();
    // The offer is over at exactly zero seconds left, matching the test in Initialize.
    if (left.count() <= 0) return Deactivate();
    if (_timerLabel) _timerLabel->set_text(ShopBundleItem::CountdownText(left));
  }
  if (engine::Time::time() < _lastRenderUpdateTime) return;
  _lastRenderUpdateTime = engine::Time::time() + _renderUpdateTime;
  // Must run before the index moves on, as it finds the model through the current index. With
  // three skins the index goes 0, 1, 2 and back to 0.
  HideCurrent();
  ++_currentItemIndex;
  if (static_cast<size_t>(_currentItemIndex) >= _packInfo->items.size()) _currentItemIndex = 0;
  ShowCurrent();
}

void ShopBundleWithPreview::HideCurrent() {
  auto it = _models.find(SkinAt(_currentItemIndex));
  if (it == _models.end()) return;
  if (!it->second)
    _models.erase(it);
  else
    it->second->SetActive(false);
}

void ShopBundleWithPreview::ShowCurrent() {
  if (_camera) {
    engine::Transform& t = _camera->transform();
    _camera->gameObject().SetActive(true);
    t.set_position(_cameraPosition);
    // The offset is turned by the camera's rotation, so it is measured along the camera's own
    // axes. Starting from the stored position each time keeps it from adding up.
    t.set_position(t.position() + t.rotation() * _cameraOffset);
  }
  const int skin = SkinAt(_currentItemIndex);
  const WSkinDescObj* desc = WeaponSkins::Get(skin);
  if (desc == nullptr || desc->weaponParams == nullptr || !_itemsRoom) return;
  const int weapon = desc->weaponParams->id;
  // Models are kept per skin, not per weapon, so two skins of one weapon each have their own. A
  // destroyed model counts as absent and is loaded again.
  if (auto it = _models.find(skin); it != _models.end() && it->second) {
    engine::SceneObject& model = *it->second;
    model.transform().set_localPosition(engine::Vector3::zero);
    model.transform().set_localRotation(engine::Quaternion::identity);
    model.SetActive(true);
    ApplySkin(model, skin, weapon);
    return;
  }
  if (loading_ != skin) StartRoutine(LoadModel(skin, weapon));
}

// Runs across frames, so the room and the current skin are looked at again after the wait instead
// of being taken from before it.
engine::Routine ShopBundleWithPreview::LoadModel(int skin, int weapon) {
  loading_ = skin;
  ResourceManager* rm = Vexel::RM;
  if (rm == nullptr) co_return;
  co_await rm->WaitPrecacheAsset(4, weapon);
  loading_ = -1;
  const std::shared_ptr<engine::Template> source = rm->charWeaponsGO.Item(weapon);
  const std::shared_ptr<engine::Template> shop = source ? WeaponsRoom::WeaponDisplayModel(*source) : nullptr;
  if (!shop || !_itemsRoom) {
    engine::Log::Error("ShopBundleWithPreview: no model of weapon " + std::to_string(weapon));
    co_return;
  }
  engine::SceneObject* model =
      engine::Instantiate(*shop, engine::Vector3::zero, engine::Quaternion::identity, _itemsRoom.get());
  if (model == nullptr) co_return;
  game::GameUtils::SetLayersRecursively(model->transform(), "MenuRoom");
  _models[skin] = model;
  model->transform().set_localPosition(engine::Vector3::zero);
  model->transform().set_localRotation(engine::Quaternion::identity);
  ApplySkin(*model, skin, weapon);
  // The player may have moved on while it loaded.
  model->SetActive(SkinAt(_currentItemIndex) == skin && gameObject().activeInHierarchy());
}

// Puts the skin on a shown model. The two member maps are handed over on every call, so what they
// hold lasts from one model to the next.
void ShopBundleWithPreview::ApplySkin(engine::SceneObject& model, int skin, int weapon) {
  auto* rig = model.GetComponentInChildren<WeaponCameraFollow>(true);
  if (rig == nullptr) return;  // shown as it is
  ResourceManager* rm = Vexel::RM;
  WeaponsRoom::ApplyShowcaseSkin(skin, weapon, skin, *rig, rm != nullptr ? rm->weaponSkins.Item(skin) : nullptr,
                                 defaultMeshes_, attachments_);
}

// Repeats the test Start used to accept the pack, on its first item only.
void ShopBundleWithPreview::NotifyUpdate() {
  if (_packInfo && !_packInfo->items.empty() && !PackBox::ValidateAll({_packInfo->items.front()}, false)) Deactivate();
}

// The cell is hidden first, so the page is laid out and notified with it already inactive.
void ShopBundleWithPreview::Deactivate() {
  gameObject().SetActive(false);
  EpicShopMenu::RepositionActive(EpicShopMenu::Page::Bundles);
  if (auto* kits = gameObject().GetComponentInParent<PageKits>()) kits->NotifyUpdate();
}

void ShopBundleWithPreview::OnBuyClick() {
  if (!_packInfo) return;
  // Without an installed purchase hook the click does nothing.
  if (const auto* buy = Shop::Hook(Shop::links().buyPack, "buyPack")) (*buy)(*_packInfo);
}

void ShopBundleWithPreview::OnInfoClick() { Plex2UI::MessageBox(Localize::T("ui_shardneoninfo"), nullptr); }

// Opens the weapon view on the clicked cell's skin; if the menu or its tab is not available, the
// click is ignored.
void ShopBundleWithPreview::onItemClick(MarketItem& cell) {
  Plex2Menu* shell = Plex2Menu::instance();
  if (auto* view = shell != nullptr ? shell->OpenTab<ViewWeaponMenu>(ViewWeaponMenu::kName, true) : nullptr)
    view->ShowSkin(cell.skinId(), false);
}

ENGINE_MESSAGES_TABLE(ShopBundleWithPreview, NotifyUpdate)

}  // namespace vexel
