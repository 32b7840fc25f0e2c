/*
 * Runs a single shared tooltip that icons reach through a static pointer. Both Show overloads fill
 * the name, picture and weapon values, then Open places the object at the last event position and
 * activates it. Update then drives the fade and the countdown, and deactivates the object when
 * alpha reaches 0. The global press and click handlers are registered only while the object is
 * enabled.
 */
#include "game/ui/frame/UITooltipZenthar.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/WeaponUpgrade.h"

namespace vexel {

using engine::ui::EventCamera;

UITooltipZenthar* UITooltipZenthar::TooltipZenthar = nullptr;
ENGINE_MESSAGES_TABLE(TooltipZenthar, OnClick)

TooltipLinks& UITooltipZenthar::links() {
  static TooltipLinks links;
  return links;
}

namespace {

bool Inside(const engine::SceneObject* g, const engine::Transform& tooltip) {
  return g && g->transform().IsChildOf(tooltip);
}

void ShowParent(engine::ui::Label& label, bool on) {
  if (engine::Transform* p = label.transform().parent()) p->gameObject().SetActive(on);
}

}  // namespace

void UITooltipZenthar::Awake() {
  TooltipZenthar = this;
  if (!panel) panel = GetComponent<engine::ui::Panel>();
}

// Awake has already published the static pointer, so icons can still find the tooltip once it is
// inactive.
void UITooltipZenthar::Start() { gameObject().SetActive(false); }

void UITooltipZenthar::OnEnable() {
  // Drops any earlier pair first, so one event never reaches this tooltip twice.
  StopListening();
  pressId_ = EventCamera::onPress().Add([this](engine::SceneObject* g, bool p) { OnGlobalPress(g, p); });
  clickId_ = EventCamera::onClick().Add([this](engine::SceneObject* g) { OnGlobalClick(g); });
}

void UITooltipZenthar::OnDisable() { StopListening(); }

void UITooltipZenthar::OnDestroy() {
  StopListening();
  // Another tooltip may have taken the pointer in its own Awake; only the current holder clears
  // it.
  if (TooltipZenthar == this) TooltipZenthar = nullptr;
}

void UITooltipZenthar::StopListening() {
  if (pressId_) EventCamera::onPress().Remove(pressId_);
  if (clickId_) EventCamera::onClick().Remove(clickId_);
  // Zero marks "not registered", which lets OnDisable, OnDestroy and OnGlobalClick all call this
  // in any order.
  pressId_ = clickId_ = 0;
}

void UITooltipZenthar::Show(int kind, int itemId) {
  ResourceManager& rm = *Vexel::RM;
  std::shared_ptr<engine::Texture> picture;
  const Localize::TextList* names = nullptr;
  bool weapon = false;
  switch (kind) {
    case 0:
      picture = rm.inventarWeaponsTex[itemId];
      names = &Localize::weaponNames;
      weapon = true;
      break;
    case 1:
      picture = rm.gameItemsTex[itemId];
      names = &Localize::gameItemsNames;
      break;
    case 2:
      // An id outside the list leaves picture null; whether the tooltip opens depends on the name
      // alone.
      if (itemId >= 0 && itemId < static_cast<int>(rm.specItemsInvTex.size()))
        picture = rm.specItemsInvTex[static_cast<size_t>(itemId)];
      names = &Localize::specItemsName;
      break;
    case 3:
      picture = rm.inventarSkinsTex[itemId];
      names = &Localize::skinName;
      break;
    case 4:
      if (itemId >= 0 && itemId < static_cast<int>(rm.bonusTex.size())) picture = rm.bonusTex[static_cast<size_t>(itemId)];
      names = &Localize::bonusName;
      break;
    case 5:
      picture = rm.inventarDressTex[itemId];
      names = &Localize::clothesName;
      break;
    default:
      return;
  }
  const std::string name = Localize::At(*names, itemId);
  // Leaves before any widget changes, so an item without a name keeps the tooltip as it was.
  if (!text || name.empty()) return;
  isWeapon = weapon;
  text->set_text(name);
  if (texture) {
    texture->set_mainTexture(picture);
    texture->gameObject().SetActive(true);
  }
  if (sprite) sprite->gameObject().SetActive(false);
  // Reads isWeapon, so it has to come after the assignment above.
  OnTTXWeapon(itemId);
  Open();
}

void UITooltipZenthar::Show(const std::string& name, const engine::ui::Sprite* picture, bool weapon, int itemId) {
  isWeapon = weapon;
  if (!text || name.empty()) return;
  text->set_text(name);
  if (sprite) {
    if (picture) sprite->set_spriteName(picture->spriteName());
    sprite->gameObject().SetActive(true);
  }
  if (texture) texture->gameObject().SetActive(false);
  OnTTXWeapon(itemId);
  Open();
}

void UITooltipZenthar::Open() {
  const engine::Vector2 at = EventCamera::lastEventPosition();
  if (EventCamera* camera = engine::ui::Tools::FindCameraForLayer(gameObject().layer())) {
    mPos = camera->ScreenToWorldPoint(at);
    mPos.z = 0;
    transform().set_position(mPos);
  }
  gameObject().SetActive(true);
  // Fades in from nothing: at alphaSpeed 5, alpha gains 5 per second and is full after about 0.2
  // seconds.
  SetAlpha(0);
  isVisible = true;
  timerVisible = TimeVisible;
}

// Labels past the values the arsenal gives are hidden, not read past the list.
void UITooltipZenthar::OnTTXWeapon(int itemId) {
  std::vector<float> values;
  if (isWeapon) {
    if (links().weaponToScreen) {
      values = links().weaponToScreen(WeaponUpgrade::getUpgradeData(itemId, std::nullopt, -1, -1).upgradeValue);
    } else {
      engine::Log::MissingHook("UITooltipZenthar", "weaponToScreen");
    }
  }
  for (size_t k = 0; k < ttx.size(); ++k) {
    if (!ttx[k]) continue;
    // With 3 values and 5 labels, labels 0 to 2 are filled and the parents of 3 and 4 are switched
    // off. For an item that is no weapon the list is empty, so all of them are hidden.
    const bool shown = k < values.size();
    if (shown) ttx[k]->set_text(engine::Format("{0}", values[k]));
    ShowParent(*ttx[k], shown);
  }
}

void UITooltipZenthar::SetAlpha(float a) {
  alpha = a;
  if (panel) panel->set_alpha(a);
}

void UITooltipZenthar::Hide() {
  // Starts the fade-out from full alpha even if the fade-in was unfinished; Update then lowers it
  // and deactivates the object.
  SetAlpha(1);
  isVisible = false;
}

void UITooltipZenthar::OnGlobalClick(engine::SceneObject* g) {
  // A null object counts as outside and closes the tooltip.
  if (Inside(g, transform())) return;
  // Without this, another outside click during the fade would call Hide again and jump alpha back
  // to 1. OnEnable registers the handlers again at the next activation.
  StopListening();
  Hide();
}

// The left button closes through its click.
void UITooltipZenthar::OnGlobalPress(engine::SceneObject* g, bool pressed) {
  const int id = EventCamera::currentTouchID();
  // Only id -1 is left out; ids such as 0, 1 or -2 close on the press itself, without waiting for
  // a click.
  if (pressed && (id >= 0 || id < -1)) OnGlobalClick(g);
}

void UITooltipZenthar::Update() {
  const float dt = engine::Time::deltaTime();
  if (isVisible) {
    SetAlpha(std::min(1.0f, alpha + alphaSpeed * dt));
  } else {
    SetAlpha(std::max(0.0f, alpha - alphaSpeed * dt));
    // Deactivating here runs OnDisable, which removes the handlers.
    if (alpha <= 0) gameObject().SetActive(false);
  }
  // A countdown landing exactly on 0 fades out too; it would never leave 0.
  if (timerVisible <= 0 && gameObject().activeSelf()) {
    isVisible = false;
  } else if (timerVisible > 0) {
    // The countdown includes the fade-in: with TimeVisible 3, fading out begins about 3 seconds
    // after Open.
    timerVisible -= dt;
  }
}

void TooltipZenthar::OnClick() {
  engine::Log::Info("Click tooltip.");
  if (UITooltipZenthar::TooltipZenthar) UITooltipZenthar::TooltipZenthar->Show(TypeIthem, IdIthem);
}

}  // namespace vexel
