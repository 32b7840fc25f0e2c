/*
 * Builds and drives a tab that shows one registry entry in the weapons room. Build creates the
 * widgets, Awake finds the room and connects dragging, and OnEnable and OnDisable hand the camera
 * over and take it back. ShowSkin fills the labels and tells the room what to display;
 * OnApplyClick reads the choice back from the room, so the room holds the selection. ShowSkin and
 * OnDrag can change the target angle newWpnRotation, and Update eases the room toward it.
 */
#include "game/ui/arsenal/view/ViewWeaponMenu.h"

#include <array>
#include <string>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/app/AssetHolders.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/DressDescObj.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"
#include "game/ui/arsenal/view/WSkinsMenu.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

using engine::ui::Tools;

namespace {

void SetRoomCamera(engine::Camera* camera) {
  if (const auto& set = MenuRoomLinks::links().setRoomCamera)
    set(camera);
  else
    engine::Log::MissingHook("MenuRoomLinks", "setRoomCamera");
}

// The null checks in this helper and the next let ShowSkin run on a view where only some widgets
// are set.
void SetText(const engine::Ref<engine::ui::Label>& label, const std::string& text) {
  if (label) label->set_text(text);
}

void SetActive(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

engine::ui::Widget& Place(engine::SceneObject& parent, std::string name, float x, float y, int w, int h, int depth) {
  auto& widget = Tools::AddWidget<engine::ui::Widget>(parent, std::move(name), depth);
  widget.SetDimensions(w, h);
  widget.transform().set_localPosition({x, y, 0});
  return widget;
}

template <class T>
T& PlaceWidget(engine::SceneObject& parent, std::string name, float x, float y) {
  auto& widget = Tools::AddWidget<T>(parent, std::move(name), 4);
  widget.transform().set_localPosition({x, y, 0});
  return widget;
}

engine::ui::Button& PlaceButton(engine::SceneObject& parent, std::string name, float x, float y) {
  engine::ui::Widget& w = Place(parent, std::move(name), x, y, 200, 70, 6);
  Tools::AddWidgetCollider(w.gameObject());
  return w.gameObject().AddComponent<engine::ui::Button>();
}

}  // namespace

ViewWeaponMenu& ViewWeaponMenu::Build(engine::SceneObject& tab) {
  auto& v = tab.AddComponent<ViewWeaponMenu>();
  engine::SceneObject& eye = Tools::AddChild(tab, "camera");
  v.camera = &eye.AddComponent<engine::Camera>();
  v.camera->fieldOfView = kFieldOfView;
  // Depth 1 keeps the full-screen drag area beneath the labels and the cell at 4 and the buttons
  // at 6, so it does not cover them.
  engine::ui::Widget& drag = Place(tab, "drag", 0, 0, 1280, 720, 1);
  Tools::AddWidgetCollider(drag.gameObject());
  v.DragObj = &drag.gameObject();
  v.weaponName = &PlaceWidget<engine::ui::Label>(tab, "weaponName", 0, 300);
  v.fullNameLabel = &PlaceWidget<engine::ui::Label>(tab, "fullName", 0, 260);
  v.rareLabel = &PlaceWidget<engine::ui::Label>(tab, "rare", 0, 220);
  v.colectionLabel = &PlaceWidget<engine::ui::Label>(tab, "collection", -450, -260);
  v.icoColection = &PlaceWidget<engine::ui::TextureWidget>(tab, "collectionIcon", -550, -260);
  engine::ui::Widget& cell = Place(tab, "skinCell", 450, 200, 160, 160, 4);
  auto& task = cell.gameObject().AddComponent<WeaponItemTask>();
  task.tx = &PlaceWidget<engine::ui::TextureWidget>(cell.gameObject(), "icon", 0, 10);
  task.tx->SetDimensions(128, 96);
  task.title = &PlaceWidget<engine::ui::Label>(cell.gameObject(), "title", 0, -60);
  task.StattrackLabel = &PlaceWidget<engine::ui::Label>(cell.gameObject(), "stattrack", 0, 60);
  task.StattrackLabel->set_text("[D9C736]Stattrack[-]");
  // Stays hidden until ShowSkin is given a weapon skin.
  cell.gameObject().SetActive(false);
  v.skinCell = &task;
  engine::SceneObject& block = Tools::AddChild(tab, "applyBlock");
  // The block and the button inside it are switched separately: the block follows the caller's
  // request, the button also depends on the kind of entry. A charm shown with apply requested has
  // the block on and the button off.
  v.btn = &block;
  auto& apply = PlaceButton(block, "apply", 0, -280);
  v._applyButton = &apply.gameObject();
  // The lambda holds the component by reference, so the view must live as long as its button; both
  // belong to the same tab.
  apply.onClick.Add(engine::ui::Callback(&v, "OnApplyClick", [&v] { v.OnApplyClick(); }));
  auto& close = PlaceButton(tab, "close", -520, 300);
  close.onClick.Add(engine::ui::Callback(&v, "CloseTab", [&v] { v.CloseTab(); }));
  return v;
}

void ViewWeaponMenu::Awake() {
  // A room assigned beforehand is kept. Otherwise the current one is taken here and not looked up
  // again, so it must exist before the tab first wakes.
  if (!roomWeapon) roomWeapon = WeaponsRoom::Instance;
  if (ServerScript* ss = Vexel::SS.get())
    ss->require("Assets6", [room = roomWeapon] {
      // The callback has its own reference to the room and tests it, because the room may be gone
      // when the pack arrives.
      if (room) room->Redraw();
    });
  else
    engine::Log::Warning("ViewWeaponMenu: no back-end client to load \"Assets6\"");
  if (DragObj)
    engine::ui::EventListener::Get(*DragObj).onDrag.Set(
        [this](engine::SceneObject*, engine::Vector2 delta) { OnDrag(delta); });
}

void ViewWeaponMenu::OnEnable() {
  WeaponsRoom::PlaceCamera(camera.get());
  SetRoomCamera(camera.get());
  // Sets the angle directly, so an opened tab does not start with a slow turn from wherever the
  // room was left.
  if (roomWeapon) roomWeapon->transform().set_localRotation(engine::Quaternion::Euler(0.0f, newWpnRotation, 0.0f));
}

void ViewWeaponMenu::OnDisable() {
  // Without a camera nothing is undone. Otherwise the charm zoom, the room's camera and the drag
  // angle are all reset, so the next opening starts at a 40 degree view facing 0.
  if (!camera) return;
  camera->fieldOfView = kFieldOfView;
  SetRoomCamera(nullptr);
  newWpnRotation = 0.0f;
}

void ViewWeaponMenu::Update() {
  if (!roomWeapon) return;
  engine::Transform& t = roomWeapon->transform();
  // A 0.02 s frame blends by 0.1 toward the target, so the room slows as it gets close instead of
  // turning at a fixed speed.
  t.set_localRotation(engine::Quaternion::Lerp(t.localRotation(), engine::Quaternion::Euler(0.0f, newWpnRotation, 0.0f),
                                               engine::Time::deltaTime() * 5.0f));
}

// Dragging right lowers the angle and dragging left raises it: 50 units to the left in a 0.01 s
// frame add 5 degrees. The sum is not wrapped at 360.
void ViewWeaponMenu::OnDrag(engine::Vector2 delta) { newWpnRotation += engine::Time::deltaTime() * delta.x * -10.0f; }

// An entry with weaponParams is treated as a weapon skin; the others are told apart by their
// dynamic type. Each branch fills the names and updates the room, while rarity, collection and
// field of view are handled once for all kinds at the end.
void ViewWeaponMenu::ShowSkin(int skinId, bool showApply) {
  const WSkinDescObj* entry = WeaponSkins::Get(skinId);
  if (entry == nullptr) {
    engine::Log::Error("ViewWeaponMenu: no weapon skin " + std::to_string(skinId));
    return;
  }
  SetActive(btn, showApply);
  // Names are looked up by base skin, so a StatTrak id is mapped back first.
  const std::string name = Localize::At(Localize::weaponSkinNames, WeaponSkins::GetBaseSkinid(skinId));
  float fieldOfView = kFieldOfView;
  bool apply = showApply;
  if (skinCell) skinCell->gameObject().SetActive(false);
  if (entry->weaponParams != nullptr) {
    SetActive(_applyButton, showApply);
    const int weapon = entry->weaponParams->id;
    SetText(fullNameLabel, engine::Format("{0} \"{1}\" {2}", Localize::At(Localize::weaponNames, weapon), name,
                                          WeaponSkins::IsStattrackSkin(skinId) ? "[D9C736]Stattrack[-]" : ""));
    SetText(weaponName, name);
    // Puts the skin in group 0 of the room's setup, which is where OnApplyClick later reads it.
    if (roomWeapon) roomWeapon->ChangeUpgrade(weapon, 0, skinId);
    if (skinCell) {
      skinCell->weaponId = weapon;
      skinCell->skinId = skinId;
      skinCell->gameObject().SetActive(true);
      // The cell draws from its two ids, so they are set before it is told to refresh.
      skinCell->Invalidate();
    }
  } else if (dynamic_cast<const DecUpgObj*>(entry) != nullptr) {
    SetText(fullNameLabel, name);
    SetText(weaponName, name);
    newWpnRotation = 180.0f;
    if (roomWeapon) roomWeapon->OnSelectBreloque(skinId);
    // With a charm on show the room reports neither a weapon nor a dress. OnApplyClick would then
    // take the clothes path and send every slot empty, so the button must stay hidden.
    apply = false;
    fieldOfView = kCharmFieldOfView;
  } else if (const auto* gloves = dynamic_cast<const GlovesSkinDescObj*>(entry)) {
    if (gloves->GlovesDescObj == nullptr) {
      engine::Log::Error("ViewWeaponMenu: gloves skin " + std::to_string(skinId) + " has no clothes item");
    } else {
      const int clothes = gloves->GlovesDescObj->id;
      const std::string glovesName = Localize::At(Localize::clothesName, clothes);
      SetText(fullNameLabel, glovesName);
      SetText(weaponName, glovesName);
      newWpnRotation = 50.0f;
      if (roomWeapon) roomWeapon->OnSelectDress(clothes);
    }
  }
  SetActive(_applyButton, apply);

  const auto rare = entry->rareType;
  if (rareLabel) {
    rareLabel->set_text(Localize::At(Localize::ui_rarelabel, static_cast<int>(rare)));
    // The text does not need the inventory, only the colour does; without it the label keeps its
    // previous colour.
    if (const InventoryScript* is = Vexel::IS.get()) rareLabel->set_color(is->getRareColor(rare));
  }
  const int collection = static_cast<int>(entry->marketCaseType);
  SetText(colectionLabel, Localize::At(Localize::ui_colectionlabel, collection));
  if (icoColection) {
    const AssetsScript2* assets = Vexel::ASS2.get();
    // The same number picks the label and the icon. If the pack is missing the old icon stays
    // without a message; if the number is past the icons it also stays, but an error is logged.
    if (assets != nullptr && collection >= 0 && static_cast<size_t>(collection) < assets->collectionIcon.size())
      icoColection->set_mainTexture(assets->collectionIcon[static_cast<size_t>(collection)]);
    else if (assets != nullptr)
      engine::Log::Error("ViewWeaponMenu: no icon for collection " + std::to_string(collection));
  }
  if (camera) camera->fieldOfView = fieldOfView;
}

void ViewWeaponMenu::OnApplyClick() {
  WeaponsRoom* room = roomWeapon.get();
  GameParamsScript* gps = Vexel::GPS.get();
  if (room == nullptr || gps == nullptr) {
    engine::Log::Error("ViewWeaponMenu: nothing to apply without the room and the profile");
    return;
  }
  const int weapon = room->CurrentWeaponId();
  // A negative id means the room holds no weapon. Here that stands for gloves, since charms hide
  // the button.
  if (weapon < 0) {
    // The gloves go in the hand slot; every other slot is sent empty.
    const int hand = InventoryDressDesc::SlotOf(DressGroup::hand);
    std::string clothes;
    // Builds a list joined by semicolons with none at the end. Gloves item 2 in slot 1 of eight
    // gives "-1;2;-1;-1;-1;-1;-1;-1".
    for (int slot = 0; slot < static_cast<int>(InventoryDressDesc::drawItemsOrder.size()); ++slot)
      clothes += (slot ? ";" : "") + std::to_string(slot == hand ? room->CurrentDressId() : -1);
    gps->SetClothes(clothes);
    return;
  }
  // This check comes first, so a refused setup neither changes the mark nor sends anything.
  if (!WSkinsMenu::CheckValidity(weapon)) return;
  Plex2UI::ToggleFIMark(InventarType::weaponSkin, room->setup()[0], false);
  std::array<int, GameParamsScript::SETUP_SLOTS> setup{};
  // The loop is bounded by both sizes, so neither array is overrun if they differ.
  for (size_t i = 0; i < setup.size() && i < room->setup().size(); ++i) setup[i] = room->setup()[i];
  const InventoryScript* is = Vexel::IS.get();
  // The reply's receiver is given as an object and a method name; without an inventory the object
  // is null.
  gps->UseWeaponUpgrade(weapon, setup, {is ? engine::Ref<engine::SceneObject>(&is->gameObject()) : nullptr,
                                        "UseWeaponSkinDone"});
}

void ViewWeaponMenu::CloseTab() {
  // Closing hides the tab, and that runs OnDisable, which does the actual cleanup. Without a menu
  // shell the click does nothing.
  if (Plex2Menu* menu = Plex2Menu::instance()) menu->CloseAndPopTab();
}

}  // namespace vexel
