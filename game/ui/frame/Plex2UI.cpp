/*
 * Holds the state shared by the UI: the current root, the current menu, the loading text and the
 * virtual screen size. Awake registers the root, and Refresh updates the size and the waiting
 * indicator on each frame. The static calls reach the loading screen, dialogs and downloads
 * through that root, and several of them do nothing without one. Other parts convert screen
 * coordinates to UI units and turn inventory items into the menu paths that HotMarker marks.
 */
#include "game/ui/frame/Plex2UI.h"

#include "engine/base/Format.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/http/Http.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/EventCamera.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/LoadingMenu.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/ModalPanel.h"
#include "game/ui/frame/PlexLocalize.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {
namespace {

// Searches depth first, starting with o itself, and does not check whether an object is active.
// With duplicate names the first in child order wins.
engine::SceneObject* FindUnder(engine::SceneObject& o, std::string_view name) {
  if (o.name() == name) return &o;
  for (engine::Transform* child : o.transform().children())
    if (engine::SceneObject* found = FindUnder(child->gameObject(), name)) return found;
  return nullptr;
}

// The text becomes a part of the paths made by BuildURI, so changing a name here changes which
// object a mark refers to. A value outside the enum gives an empty name.
std::string_view GroupName(WeaponGroup g) {
  switch (g) {
    case WeaponGroup::melee: return "melee";
    case WeaponGroup::pistol: return "pistol";
    case WeaponGroup::shotgun: return "shotgun";
    case WeaponGroup::submachine: return "submachine";
    case WeaponGroup::machinegun: return "machinegun";
    case WeaponGroup::tactical: return "tactical";
    case WeaponGroup::special: return "special";
    case WeaponGroup::assault: return "assault";
  }
  return {};
}

std::string_view UpgradeGroupName(WeaponUpgradeGroup g) {
  switch (g) {
    case WeaponUpgradeGroup::none: return "none";
    case WeaponUpgradeGroup::skin: return "skin";
    case WeaponUpgradeGroup::pricel: return "pricel";
    case WeaponUpgradeGroup::dulo: return "dulo";
    case WeaponUpgradeGroup::light: return "light";
    case WeaponUpgradeGroup::ammo: return "ammo";
    case WeaponUpgradeGroup::dec: return "dec";
    case WeaponUpgradeGroup::stat: return "stat";
    case WeaponUpgradeGroup::gloves: return "gloves";
  }
  return {};
}

// The quick-inventory slot of a weapon group: melee 2, pistol 1, the rest 0.
int InvSlotOfGroup(WeaponGroup g) {
  if (g == WeaponGroup::melee) return 2;
  return g == WeaponGroup::pistol ? 1 : 0;
}

// Null for a number outside the registry, so callers can pass unchecked bits of an item number; an
// entry may itself be empty too.
const WSkinDescObj* SkinRecord(int index) {
  const auto& skins = WeaponSkins::allWeaponSkins();
  if (index < 0 || index >= static_cast<int>(skins.size())) return nullptr;
  return skins[static_cast<size_t>(index)].get();
}

// Also null while there is no inventory object yet, so a path cannot be built that early.
const WeaponParamsObj* WeaponRecord(int id) {
  if (!Vexel::IS || id < 0 || id >= static_cast<int>(Vexel::IS->weaponParams.size())) return nullptr;
  return Vexel::IS->weaponParams[static_cast<size_t>(id)].get();
}

}  // namespace

engine::Ref<Plex2UI> Plex2UI::instance;
std::optional<std::string> Plex2UI::_state;
engine::Ref<engine::SceneObject> Plex2UI::_currentMenu;
int Plex2UI::activeWidth = 1000;
int Plex2UI::activeHeight = 600;

void Plex2UI::UpdateActiveSize() {
  const engine::ui::VirtualSize size = VirtualSize(engine::Screen::width(), engine::Screen::height());
  // Without a usable height the last size stays in force, which is 1000 × 600 at first.
  if (size.height <= 0) return;
  activeWidth = size.width;
  activeHeight = size.height;
}

void Plex2UI::Awake() {
  instance = this;
  // The menu is static and may still be set from an earlier root. The menu flag is cleared for it
  // before the reference is dropped, because the test needs the reference.
  if (_currentMenu && Vexel::OH) Vexel::OH->set_isMenu(false);
  _currentMenu = nullptr;
  if (!loading) loading = &UIRootBuilder::BuildLoading(gameObject());
  // The handler captures this, so it must be removed before the root is gone; OnDestroy does that,
  // or else the destructor.
  sceneLoaded_ = engine::SceneManager::AddSceneLoaded([this](engine::Scene&, engine::LoadSceneMode) { OnSceneLoaded(); });
}

void Plex2UI::OnSceneLoaded() {
  if (loading && Vexel::OH) loading->gameObject().SetActive(Vexel::OH->isLoading());
}

Plex2UI::~Plex2UI() {
  // OnDestroy sets the handle to 0, so the removal is not repeated here. The world is checked
  // because the root may outlive it.
  if (sceneLoaded_ && engine::World::current()) engine::SceneManager::RemoveSceneLoaded(sceneLoaded_);
}

void Plex2UI::Start() { Refresh(); }

void Plex2UI::Update() { Refresh(); }

void Plex2UI::OnDestroy() {
  // A newer root may already have registered itself in Awake; only the own entry is cleared.
  if (instance.get() == this) instance = nullptr;
  engine::SceneManager::RemoveSceneLoaded(sceneLoaded_);
  sceneLoaded_ = 0;
}

// Hides the waiting indicator once the server no longer waits for an answer. _startwaitAnwer is
// set when a wait is first seen, so an indicator raised before that is not hidden again at once.
void Plex2UI::Refresh() {
  UpdateActiveSize();
  ServerScript* ss = Vexel::SS.get();
  if (ss && ss->waitingForAnswer) _startwaitAnwer = true;
  if (waitingForAnswer && ss && _startwaitAnwer && waitingForAnswer->activeSelf() && !ss->waitingForAnswer)
    waitingForAnswer->SetActive(false);
}

std::string Plex2UI::LoadingState() { return _state ? *_state : Localize::T("ui_loading"); }

// No state means the localised default, "!" repeats the last text, and anything else is shown as
// given. Without a root or loading screen the remembered text does not change either.
void Plex2UI::BeginLoading(std::optional<std::string_view> state) {
  Plex2UI* root = instance.get();
  if (!root || !root->loading) return;
  LoadingMenu& screen = *root->loading;
  screen.gameObject().SetActive(true);
  std::string text;
  if (!state) {
    text = Localize::T("ui_loading");
  } else if (*state == "!") {
    // If no text was shown before, "!" leaves the label blank.
    text = _state.value_or(std::string());
  } else {
    text = std::string(*state);
  }
  if (screen.loadingLabel) {
    // Its own text stays: the localised label would overwrite it.
    if (auto* localize = screen.loadingLabel->gameObject().GetComponent<PlexLocalize>()) localize->set_enabled(false);
    screen.loadingLabel->set_text(text);
  }
  _state = std::move(text);
}

// The last text is kept, so a later "!" or LoadingState can still use it.
void Plex2UI::EndLoading() {
  if (Plex2UI* root = instance.get(); root && root->loading) root->loading->gameObject().SetActive(false);
}

void Plex2UI::BeginLightLoading() {
  Plex2UI* root = instance.get();
  if (root && root->waitingForAnswer && !root->waitingForAnswer->activeSelf()) root->waitingForAnswer->SetActive(true);
}

void Plex2UI::EndLightLoading() {
  Plex2UI* root = instance.get();
  if (root && root->waitingForAnswer && root->waitingForAnswer->activeSelf()) root->waitingForAnswer->SetActive(false);
}

void Plex2UI::set_currentMenu(engine::SceneObject* menu) {
  if (!Vexel::OH || !menu) return;
  Vexel::OH->set_isMenu(true);
  // Enabling a menu calls back into this method through OnEnable; the nested call ends here.
  if (_currentMenu.get() == menu) return;
  engine::Ref<engine::SceneObject> previous = _currentMenu;
  // Must come before the old menu is switched off. Its OnDisable calls CloseMenu, which then finds
  // another menu current and leaves both that entry and the menu flag alone.
  _currentMenu = menu;
  if (previous) previous->SetActive(false);
  if (!menu->activeSelf()) menu->SetActive(true);
}

// Only the current menu can clear the entry. For another object, or null, the call just sets the
// menu flag again from what is current.
void Plex2UI::CloseMenu(engine::SceneObject* menu) {
  if (!Vexel::OH) return;
  if (menu && _currentMenu.get() == menu) _currentMenu = nullptr;
  Vexel::OH->set_isMenu(_currentMenu.get() != nullptr);
}

engine::SceneObject* Plex2UI::FindObject(std::string_view name) {
  Plex2UI* root = instance.get();
  return root ? FindUnder(root->gameObject(), name) : nullptr;
}

// Looks anywhere under the UI root first, then in the menu shell, where the name has to be a
// direct child or a path.
ModalChild* Plex2UI::FindModal(std::string_view name) {
  if (ModalChild* d = Find<ModalChild>(name)) return d;
  Plex2Menu* shell = Plex2Menu::instance();
  return shell ? shell->Find<ModalChild>(name) : nullptr;
}

void Plex2UI::CloseAllDialogs() { ModalPanel::close(); }

// Opens a dialog and gives it this call's text and callback, replacing the handler of the previous
// opening. If there is no such box, the callback is dropped without being run and only a warning
// is logged.
void Plex2UI::OpenBox(std::string_view name, const std::string& text, std::function<void()> cb) {
  vexel::MessageBox* box = FindAndOpenDialog<vexel::MessageBox>(name);
  if (!box) {
    engine::Log::Warning("No message box \"" + std::string(name) + "\" for: " + text);
    return;
  }
  box->handler = engine::ui::Callback(std::string(name), std::move(cb));
  if (box->label) box->label->set_text(text);
}

void Plex2UI::MessageBox(const std::string& text, std::function<void()> cb) { OpenBox("dialog_message", text, std::move(cb)); }

void Plex2UI::ConfirmationDialog(const std::string& text, std::function<void()> cb) {
  OpenBox("dialog_confirmation", text, std::move(cb));
}

void Plex2UI::PushBox(const std::string& text, std::function<void()> cb) { OpenBox("push_invite", text, std::move(cb)); }

// Converts pixels to UI units with the origin in the middle of the screen. On a 2000 × 1200 screen
// with an active size of 1000 × 600, (1500, 900) becomes (500 / 2000 × 1000, 300 / 1200 × 600) =
// (250, 150). z is passed through, and a screen without size returns the point as it came.
engine::Vector3 Plex2UI::ScreenPoint(const engine::Vector3& p) {
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  if (w <= 0 || h <= 0) return p;
  const float hw = static_cast<float>(engine::Screen::width() / 2), hh = static_cast<float>(engine::Screen::height() / 2);
  return {(p.x - hw) / w * static_cast<float>(activeWidth), (p.y - hh) / h * static_cast<float>(activeHeight), p.z};
}

// As ScreenPoint but with y turned over, so the same point gives (250, -150). Without a screen
// height nothing was converted, and the sign stays too.
engine::Vector3 Plex2UI::FromScreenPoint(const engine::Vector3& p) {
  engine::Vector3 v = ScreenPoint(p);
  if (engine::Screen::height() > 0) v.y = -v.y;
  return v;
}

// A size has no origin, so it is only scaled: 200 × 120 pixels on that screen are 100 × 60 units.
engine::Vector2 Plex2UI::FromScreenSize(const engine::Vector2& s) {
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  if (w <= 0 || h <= 0) return s;
  return {s.x / w * static_cast<float>(activeWidth), s.y / h * static_cast<float>(activeHeight)};
}

// Scales the camera's viewport position by the display's resolution and keeps z. Without an event
// camera the result is the zero vector, which a caller cannot tell from a real point there.
engine::Vector3 Plex2UI::WorldToScreenPoint(const engine::Vector3& world) {
  engine::ui::EventCamera* camera = engine::ui::EventCamera::first();
  if (!camera) return {};
  const engine::Vector3 v = camera->WorldToViewportPoint(world);
  const auto display = engine::Screen::currentResolution();
  return {v.x * static_cast<float>(display.width), v.y * static_cast<float>(display.height), v.z};
}

void Plex2UI::LoadTexture(engine::ui::TextureWidget& widget, const std::string& address) {
  Plex2UI* root = instance.get();
  if (!root) {
    engine::Log::Warning("No UI root to load the picture " + engine::Http::SafeUrl(address));
    return;
  }
  // The routine belongs to the root and not to the widget, so the widget is passed as a reference
  // that can be tested when the picture arrives.
  root->StartRoutine(root->Download(engine::Ref<engine::ui::TextureWidget>(&widget), address));
}

// The parameters are taken by value because the routine goes on after LoadTexture has returned,
// when the caller's string may be gone.
engine::Routine Plex2UI::Download(engine::Ref<engine::ui::TextureWidget> widget, std::string address) {
  // Stays in use if the download fails, so the widget then gets this 1 × 1 texture and not its
  // former picture.
  auto texture = std::make_shared<engine::Texture>("web picture", 1, 1);
  std::shared_ptr<engine::HttpRequest> request = engine::Http::Instance().GetTexture(address);
  // The plain pointer is enough for the wait: request lives in the suspended routine and keeps the
  // object alive.
  engine::HttpRequest* pending = request.get();
  co_await engine::WaitUntil([pending] { return pending->isDone(); });
  // Addresses are logged without any user name or password in them.
  if (request->texture()) {
    texture = request->texture();
  } else if (request->error().empty()) {
    engine::Log::Error("Bad texture domain " + engine::Http::SafeUrl(address));
  } else {
    engine::Log::Warning("Picture " + engine::Http::SafeUrl(address) + " not loaded: " + request->error());
  }
  // The widget may have been destroyed during the download.
  if (widget) widget->set_mainTexture(texture);
}

// Builds the menu path of an item, or nothing if the item has no place there. Weapon 12 in the
// pistol group gives inventory_menu/slot1/Arsenal_menu/pistol/w012, and character skin 7 gives
// customizechar_menu/skin/k007. Types other than weapons, skin and weaponSkin have no path.
std::optional<std::string> Plex2UI::BuildURI(InventarType type, int num) {
  if (num < 0) return std::nullopt;
  int weapon = -1;
  if (type == InventarType::weapons) {
    weapon = num;
  } else if (type == InventarType::skin) {
    return engine::Format("customizechar_menu/skin/k{0:000}", num);
  } else if (type == InventarType::weaponSkin) {
    // The low 16 bits are the skin number. The bits above hold the weapon id plus one, used when
    // the record names no weapon: 0x50003 is skin 3 on weapon 5 - 1 = 4.
    const WSkinDescObj* record = SkinRecord(num & 0xFFFF);
    if (!record) return std::nullopt;  // a skin number past the registry has no path
    if (record->weaponParams) {
      weapon = record->weaponParams->id;
    } else if (record->group == WeaponUpgradeGroup::gloves) {
      // Gloves hang on the character, so there is no path until a player skin is known, although
      // its number is not part of the path.
      if (!Vexel::GPS || Vexel::GPS->playerSkin < 0) return std::nullopt;
      return engine::Format("customizechar_menu/gloves/q{0:000}", num & 0x1FF);
    } else {
      // Below 0x10000 the upper part is 0, which means that no weapon was packed in.
      if (num < 0x10000) return std::nullopt;
      weapon = (num >> 16) - 1;
    }
    if (weapon < 0) return std::nullopt;
  } else {
    return std::nullopt;
  }
  const WeaponParamsObj* params = WeaponRecord(weapon);
  if (!params) return std::nullopt;  // nor a weapon id past the catalogue
  const int slot = InvSlotOfGroup(params->weaponGroup);
  const std::string group(GroupName(params->weaponGroup));
  if (type == InventarType::weapons)
    return engine::Format("inventory_menu/slot{0}/Arsenal_menu/{1}/w{2:000}", slot, group, weapon);
  const WSkinDescObj* upgrade = SkinRecord(num & 0x1FF);
  if (!upgrade) return std::nullopt;
  return engine::Format("inventory_menu/slot{0}/Arsenal_menu/{1}/w{2:000}/wskins_menu/{3}/q{4}", slot, group, weapon,
                        std::string(UpgradeGroupName(upgrade->group)), num & 0x1FF);
}

// Items without a path are skipped silently, so callers may pass mixed item types.
void Plex2UI::ToggleFIMark(InventarType type, int num, bool on) {
  if (std::optional<std::string> path = BuildURI(type, num)) HotMarker::ToggleMark(*path, on);
}

void Plex2UI::ToggleFIMarks(std::span<const FastInventarCnt> items, bool on) {
  for (const FastInventarCnt& item : items) ToggleFIMark(item.fi.Type, item.fi.Num, on);
}

}  // namespace vexel
