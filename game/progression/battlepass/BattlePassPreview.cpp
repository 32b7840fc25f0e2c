// The battle-pass menu's large preview of the selected reward: a picture, an
// avatar, a title or a model in the shared preview rooms, turned by dragging.
#include "engine/core/Template.h"
#include "engine/base/Format.h"
#include "game/app/AssetHolders.h"
#include "game/app/GameUtils.h"
#include "game/world/WeaponModelParts.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/DressDescObj.h"
#include "game/data/GameParamsScript.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/progression/battlepass/BattlePassMenu.h"
#include "engine/base/Log.h"
#include "engine/render/LODGroup.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/combat/ItemPropsScript.h"
#include "game/combat/ShaderColorChanger.h"
#include "game/combat/WeaponParts.h"
#include "game/combat/WeaponScript.h"
#include "game/data/InventoryScript.h"
#include "game/ui/arsenal/dressing/DressItemsScript.h"
#include "game/ui/arsenal/dressing/DressScript.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"
#include "game/ui/frame/MainMenu.h"

namespace vexel {

namespace {

// The layer given to room models, to the dressed character and to the weapon in its hand.
constexpr const char* kMenuRoom = "MenuRoom";

// Switches the widget's parent rather than the widget, so whatever else sits under that parent
// appears and disappears with it. A null widget or one without a parent is skipped.
void SetParentActive(const engine::Component* w, bool on) {
  if (w == nullptr) return;
  if (engine::Transform* p = w->transform().parent()) p->gameObject().SetActive(on);
}

// Kinds shown as flat pictures or text have no room and give none. Note that grenades go to the
// room called item.
CameraPreviewType RoomOf(ProductPreviewType kind) {
  switch (kind) {
    case ProductPreviewType::character: return CameraPreviewType::character;
    case ProductPreviewType::weaponSkin: return CameraPreviewType::weaponSkin;
    case ProductPreviewType::grenades: return CameraPreviewType::item;
    case ProductPreviewType::breloque: return CameraPreviewType::breloque;
    case ProductPreviewType::gloves: return CameraPreviewType::gloves;
    default: return CameraPreviewType::none;
  }
}

// The kill counter of a StatTrak skin: the first index marker 48 of the model.
void ShowStattrackCounter(engine::SceneObject& model) {
  // The counter is only ever switched on here, and a model without such a marker is left as it is.
  for (IndexItem* item : model.GetComponentsInChildren<IndexItem>(true))
    if (item->index == 48) {
      item->gameObject().SetActive(true);
      return;
    }
}

}  // namespace

// The first entry of this kind that has a live widget takes the picture. A null texture is passed
// on as well, replacing the earlier picture, and a kind without an entry changes nothing.
void BattlePassMenu::SetPreviewPicture(ProductPreviewType k, std::shared_ptr<engine::Texture> texture) {
  for (const TexturesByBPCardType& t : _texturesByType)
    if (t.Type == k && t.Texture) {
      t.Texture->set_mainTexture(std::move(texture));
      return;
    }
}

void BattlePassMenu::SetPreviewText(const std::string& text) {
  if (_previewItemDescriptionLabel) _previewItemDescriptionLabel->set_text(text);
}

// Fills the widgets or the room for the clicked card first, then lets TogglePreview reveal the
// matching part. The old card is deselected before the new one is selected, so clicking the same
// card twice leaves it selected.
void BattlePassMenu::OnCardClick(std::shared_ptr<IBattlepassCardContent> content) {
  if (_selectedCardContent) _selectedCardContent->OnDeselect();
  if (content) content->OnSelect();
  _selectedCardContent = content;
  // Hidden for every card up front, because only the weapon branch below turns it back on.
  if (_stattrackLabel) _stattrackLabel->gameObject().SetActive(false);
  // A cast of a null pointer gives null, so an empty selection and content of a foreign type both
  // end in the none preview.
  auto* c = dynamic_cast<BPCardContentTemplate*>(content.get());
  if (c == nullptr) {
    TogglePreview(ProductPreviewType::none);
    return;
  }
  // The number says which item it is and is looked up in a different table by each branch. The
  // count is an amount, or a number of days for special items.
  const int number = c->fic.fi.Num, count = c->fic.cnt;
  ResourceManager& rm = *Vexel::RM;
  GameParamsScript* gps = Vexel::GPS.get();
  ProductPreviewType kind = ProductPreviewType::none;
  if (dynamic_cast<AvatarBPCard*>(c) != nullptr) {
    kind = ProductPreviewType::avatar;
    if (_avatarSprite) _avatarSprite->set_spriteName(std::to_string(number));
    SetPreviewText(Localize::At(Localize::profileItem, number));
  } else if (dynamic_cast<TitulBPCard*>(c) != nullptr) {
    kind = ProductPreviewType::titul;
    // Without the game parameters the title is shown empty instead of keeping the one of the
    // previous card.
    if (_titulLabel) _titulLabel->set_text(gps != nullptr ? gps->GetTitul(number, gps->playerLevel()) : std::string());
    SetPreviewText(Localize::T("zr_titletitle"));
  } else if (dynamic_cast<CoinBPCard*>(c) != nullptr || dynamic_cast<MoneyBPCard*>(c) != nullptr) {
    const bool gold = dynamic_cast<CoinBPCard*>(c) != nullptr;
    kind = ProductPreviewType::money;
    SetPreviewPicture(kind, gold ? rm.goldCoinIcon : rm.silverCoinIcon);
    SetPreviewText(engine::Format("{0}\nx{1}", Localize::T(gold ? "zr_gold" : "zr_silver"), count));
  } else if (dynamic_cast<WeaponSkinBPCard*>(c) != nullptr) {
    // One card type covers three things, told apart by the skin record: gloves, a weapon skin, or
    // a breloque when there is no record or it names no weapon.
    const WSkinDescObj* skin = WeaponSkins::Get(number);
    if (const auto* gloves = dynamic_cast<const GlovesSkinDescObj*>(skin)) {
      kind = ProductPreviewType::gloves;
      // Gloves without a clothes record fall back to id 0, for the name as well as for the model.
      const int id = gloves->GlovesDescObj != nullptr ? gloves->GlovesDescObj->id : 0;
      SetPreviewText(Localize::At(Localize::clothesName, id));
      ShowGlovesModel(id);
    } else if (skin != nullptr && skin->weaponParams != nullptr) {
      kind = ProductPreviewType::weaponSkin;
      const int weapon = skin->weaponParams->id;
      if (_stattrackLabel && WeaponSkins::IsStattrackSkin(number)) _stattrackLabel->gameObject().SetActive(true);
      // The name is looked up by the base skin id, while the model below is cached and painted by
      // the card's own number.
      SetPreviewText(Localize::At(Localize::weaponNames, weapon) + "\n\"" +
                     Localize::At(Localize::weaponSkinNames, WeaponSkins::GetBaseSkinid(number)) + "\"");
      // Cached under the skin number, not the weapon, so two skins of one weapon keep separate
      // models. The skin is applied on every showing, also to a model that came from the cache.
      const std::shared_ptr<engine::Template> weaponGO = rm.charWeaponsGO[weapon];
      if (engine::SceneObject* model = ShowModel(CameraPreviewType::weaponSkin, number,
                                                 weaponGO ? WeaponsRoom::WeaponDisplayModel(*weaponGO) : nullptr))
        ChangeWeaponSkinPreview(number, weapon, *model);
    } else {
      kind = ProductPreviewType::breloque;
      SetPreviewText(Localize::T("ui_packpromobreloque") + "\n\"" + Localize::At(Localize::weaponSkinNames, number) +
                     "\"");
      ShowModel(CameraPreviewType::breloque, number, rm.breloquesGO[number]);
    }
  } else if (dynamic_cast<SpecItemBPCard*>(c) != nullptr) {
    kind = ProductPreviewType::expCards;
    // A number outside the table gives a null picture instead of reading past its end.
    SetPreviewPicture(kind, number >= 0 && number < static_cast<int>(rm.specItemsInvTex.size())
                                ? rm.specItemsInvTex[static_cast<size_t>(number)]
                                : nullptr);
    // The count is in days here: 1 gives the one-day text, 3 gives the days-left text with 3
    // filled in.
    SetPreviewText(count < 2 ? Localize::T("is_one_day") : Localize::Format("is_days_left", count));
  } else if (dynamic_cast<CharacterBPCard*>(c) != nullptr) {
    kind = ProductPreviewType::character;
    LoadCharacterPreview(number);
  } else {
    kind = BPCardContentTemplate::GetItemProductTypeById(number);
    // Remembered for OnShowCase. Cards of other kinds leave it alone, so it holds the last case
    // that was clicked.
    if (kind == ProductPreviewType::cases) _currentItem = c->fic.fi;
    if (kind == ProductPreviewType::grenades) {
      // Without the "Assets3" pack nothing moves at all.
      if (Vexel::ASS3) ShowItemModel(number);
    } else {
      SetPreviewPicture(kind, rm.gameItemsTex[number]);
    }
    // A single item shows its name alone, while a count of 5 adds a second line "x5". The money
    // branch above writes the count even when it is 1.
    const std::string name = Localize::At(Localize::gameItemsNames, number);
    SetPreviewText(count < 2 ? name : engine::Format("{0}\nx{1}", name, count));
  }
  TogglePreview(kind);
}

// Sets every holder on or off in one pass, so whatever the previous card showed is hidden without
// being tracked. The kind none hides them all.
void BattlePassMenu::TogglePreview(ProductPreviewType kind) {
  for (const TexturesByBPCardType& t : _texturesByType) SetParentActive(t.Texture.get(), t.Type == kind);
  SetParentActive(_avatarSprite.get(), kind == ProductPreviewType::avatar);
  SetParentActive(_titulLabel.get(), kind == ProductPreviewType::titul);
  // These are the same five kinds that RoomOf maps to a room. A new kind with a model has to be
  // added in both places, or its camera and its room disagree.
  const bool is3d = kind == ProductPreviewType::character || kind == ProductPreviewType::weaponSkin ||
                    kind == ProductPreviewType::grenades || kind == ProductPreviewType::breloque ||
                    kind == ProductPreviewType::gloves;
  if (_camera) _camera->gameObject().SetActive(is3d);
  SetParentActive(_cameraRenderTexture.get(), is3d);
  _cameraPreviewType = RoomOf(kind);
  if (is3d && _camera && _cameraRenderTexture) {
    // Created at the first model preview and reused by all rooms, since they share the one camera.
    if (!_camera->targetTexture)
      _camera->targetTexture = std::make_shared<engine::Texture>("BattlePassPreview", 1000, 1000, true, 24);
    _cameraRenderTexture->set_mainTexture(_camera->targetTexture);
  }
  // Each selection starts again from the room's own angle, dropping the turn given to the previous
  // model.
  _productPreviewRotation = _cameraPreviewType == CameraPreviewType::character ||
                                    _cameraPreviewType == CameraPreviewType::breloque
                                ? 180.0f
                                : 0.0f;
}

// Shows one model per room and keeps the others hidden for reuse. The result is null if the room
// is unavailable or if there is neither a cached model nor a source. The made flag is true only
// for a new instance, so that callers can do one-time setup.
engine::SceneObject* BattlePassMenu::ShowModel(CameraPreviewType room, int number,
                                               const std::shared_ptr<engine::Template>& source, bool* made) {
  if (made != nullptr) *made = false;
  const auto* rooms = BattlePassLinks::Hook(BattlePassLinks::links().previewRoom, "previewRoom");
  if (rooms == nullptr) return nullptr;
  const BattlePassRoom r = (*rooms)(room);
  if (r.node == nullptr) return nullptr;
  // The camera moves before a model is looked for, so it faces the new room even if no model turns
  // up.
  if (_camera && r.cameraPoint != nullptr) {
    _camera->transform().set_position(r.cameraPoint->position());
    _camera->transform().set_rotation(r.cameraPoint->rotation());
  }
  const int slot = static_cast<int>(room);
  // The slot indexes the two per-room arrays below, so a value outside them has to stop here.
  if (slot < 0 || slot >= kRooms) return nullptr;
  auto& cache = _cachedPreviewItemsGOs[slot];
  // Must run before the index is overwritten, as that is the only record of what is visible.
  // Showing 7, then 9, then 7 again hides 7 and builds 9, then hides 9 and wakes the cached 7.
  if (auto it = cache.find(_enabledItemsIndexes[slot]); it != cache.end() && it->second) it->second->SetActive(false);
  _enabledItemsIndexes[slot] = number;
  engine::SceneObject* model = nullptr;
  // An entry whose object is gone counts as missing: it is built again from the source and
  // replaced in the cache.
  if (auto it = cache.find(number); it != cache.end() && it->second) {
    model = it->second.get();
    model->SetActive(true);
  } else if (source) {
    model = engine::Instantiate(*source, engine::Vector3::zero, engine::Quaternion::identity, r.node);
    if (model == nullptr) return nullptr;
    game::GameUtils::SetLayersRecursively(model->transform(), kMenuRoom);
    cache[number] = model;
    if (made != nullptr) *made = true;
  }
  if (model == nullptr) return nullptr;
  // Done for cached models too, so that none comes back in the pose it was left in.
  model->transform().set_localPosition(engine::Vector3::zero);
  model->transform().set_localRotation(engine::Quaternion::identity);
  return model;
}

void BattlePassMenu::ShowItemModel(int number) {
  const std::shared_ptr<engine::Template> item = Vexel::RM->gameItemsGO[number];
  if (!item) return;  // an item without an object moves nothing
  // An item without these properties passes a null source: the room's previous model is still
  // hidden, and only a cached one could appear.
  const auto* props = item->Prototype().GetComponent<ItemPropsScript>();
  ShowModel(CameraPreviewType::item, number, props ? props->shopGoPrefab : nullptr);
}

// The cache key is the clothes id, not the skin number, so skins that share the same gloves share
// one model.
void BattlePassMenu::ShowGlovesModel(int clothesId) {
  const std::shared_ptr<engine::Template> clothes = Vexel::RM->playerDress[clothesId];
  const auto* dressItems = clothes ? clothes->Prototype().GetComponent<DressItemsScript>() : nullptr;
  bool made = false;
  engine::SceneObject* model =
      ShowModel(CameraPreviewType::gloves, clothesId, dressItems ? dressItems->shopGoPrefab : nullptr, &made);
  // A cached model already went through the colour setup below, and running it again would add the
  // effect a second time.
  if (model == nullptr || !made) return;
  // The colour effect of the skin that owns these gloves, on the model's first skinned mesh.
  const InventoryScript* is = Vexel::IS.get();
  // The sign is tested before the cast, since a negative id would turn into a huge unsigned index.
  const DressDescObj* dress = is && clothesId >= 0 && static_cast<size_t>(clothesId) < is->dressItems.size()
                                  ? is->dressItems[static_cast<size_t>(clothesId)].get()
                                  : nullptr;
  const WSkinDescObj* owner = dress ? dress->SkinDescObj : nullptr;
  if (owner == nullptr || owner->ShaderColorMode == SpecialColorMode::none) return;
  if (auto* r = model->GetComponentInChildren<engine::SkinnedMeshRenderer>(true))
    WeaponScript::AddShaderColorModeComponent(r->gameObject(), *r, *owner);
}

void BattlePassMenu::ChangeWeaponSkinPreview(int skinId, int weaponId, engine::SceneObject& model) {
  auto* rig = model.GetComponentInChildren<WeaponCameraFollow>(true);
  if (rig == nullptr) return;  // a model without a first-person rig keeps its look
  WeaponsRoom::ApplyShowcaseSkin(skinId, weaponId, skinId, *rig, Vexel::RM->weaponSkins.Item(skinId), _defaultMeshes,
                                 _optionalWeaponsAttachmentsMeshes);
  // Comes after the rig check, so a model without a rig gets no counter either.
  if (WeaponSkins::IsStattrackSkin(skinId)) ShowStattrackCounter(model);
}

// Unlike the other rooms, this one keeps a single model and dresses it anew for each skin, so
// nothing is cached per skin. The text is set first and appears even when the room is unavailable.
void BattlePassMenu::LoadCharacterPreview(int skinId) {
  SetPreviewText(Localize::T("ui_inventorypersslot") + "\n\"" + Localize::At(Localize::skinName, skinId) + "\"");
  const auto* rooms = BattlePassLinks::Hook(BattlePassLinks::links().previewRoom, "previewRoom");
  if (rooms == nullptr) return;
  const BattlePassRoom r = (*rooms)(CameraPreviewType::character);
  if (_camera && r.cameraPoint != nullptr) {
    _camera->transform().set_position(r.cameraPoint->position());
    _camera->transform().set_rotation(r.cameraPoint->rotation());
  }
  if (r.node == nullptr) return;
  // If no player model could be had, the member stays empty and the next character card tries
  // again.
  if (!_characterModel) MakeCharacterModel(*r.node);
  // Skin 12 gives "12;0;" followed by eight times "-1", ten fields in all.
  if (_dress) _dress->DressSkin(engine::Format("{0};0;{1}", skinId, "-1;-1;-1;-1;-1;-1;-1;-1"));
  // Repeated after each dressing, so that objects the new outfit adds under the node get the layer
  // too.
  game::GameUtils::SetChildLayersRecursively(*r.node, kMenuRoom);
}

void BattlePassMenu::MakeCharacterModel(engine::Transform& room) {
  InventoryScript* is = Vexel::IS.get();
  engine::SceneObject* model = is ? is->GetPlayerModel() : nullptr;
  if (model == nullptr) return;
  _characterModel = model;
  // The parent comes first because the position and rotation set next are relative to it.
  model->transform().SetParent(&room, false);
  model->transform().set_localPosition(engine::Vector3::zero);
  model->transform().set_localRotation(engine::Quaternion::identity);
  _dress = model->GetComponent<DressScript>();
  // The model is kept and shown all the same; LoadCharacterPreview then skips the dressing.
  if (!_dress) engine::Log::Error("BattlePassMenu: the player model has no DressScript");
  engine::Transform* bone = MainMenu::GetWeaponBone(*model);
  MainMenu* mainMenu = MainMenu::meinMenu();
  // A bone that already has a child is taken as holding a weapon, so no second one is put into the
  // hand.
  if (bone != nullptr && bone->childCount() == 0 && !_weaponInHand && mainMenu != nullptr && mainMenu->WeaponInHand) {
    // Only a model built from a template can be copied.
    if (engine::TemplateOf(*mainMenu->WeaponInHand))
      _weaponInHand = engine::Instantiate(*mainMenu->WeaponInHand, engine::Vector3::zero, engine::Quaternion::identity);
    else
      engine::Log::Warning("BattlePassMenu: the menu's hand weapon has no template to copy");
    if (_weaponInHand) {
      // Ties the copy's colour changer to the renderer on its own object before the weapon is
      // shown.
      if (auto* changer = _weaponInHand->GetComponentInChildren<ShaderColorChanger>(true))
        if (auto* renderer = changer->gameObject().GetComponent<engine::Renderer>()) changer->BindRenderer(*renderer);
      engine::Transform& hand = _weaponInHand->transform();
      hand.SetParent(bone, false);
      hand.set_localPosition(engine::Vector3::zero);
      hand.set_localRotation(engine::Quaternion::identity);
      hand.set_localScale(engine::Vector3(1, 1, 1));
      game::GameUtils::SetChildLayersRecursively(hand, kMenuRoom);
    }
  }
  // Only the first level of detail stays.
  if (auto* lod = model->GetComponentInChildren<engine::LODGroup>(true)) {
    const std::vector<engine::LOD>& levels = lod->GetLODs();
    // With three levels, 1 and 2 lose the object of their first renderer and level 0 is untouched.
    // The group is destroyed only after the loop, which reads its levels.
    for (size_t i = 1; i < levels.size(); ++i)
      if (!levels[i].renderers.empty() && levels[i].renderers.front())
        engine::Object::Destroy(&levels[i].renderers.front()->gameObject());
    engine::Object::Destroy(lod);
  }
}

// The tab is opened before the case is handed over. A missing menu does not stop the second step,
// which works with the case stored by OnCardClick.
void BattlePassMenu::OnShowCase() {
  if (Plex2Menu* menu = Plex2Menu::instance()) menu->OpenTab("CaseMenuZR", true);
  if (const auto* open = BattlePassLinks::Hook(BattlePassLinks::links().openCase, "openCase")) (*open)(_currentItem);
}

}  // namespace vexel
