/*
 * Builds the touch-control editor and moves the layout between its widgets and the stored
 * configuration. Build makes the draggable sprites in a fixed order, and that index ties together
 * dragControls, the three Default lists and the list handed to ControlsConfig. OnEnable records
 * the defaults before it loads the stored layout, OnDisable stores the result, and SetDefaultPos
 * goes back to the recorded defaults. A press on a control passes it through Select to the
 * pursuer, whose handles then work on it.
 */
#include "game/ui/settings/menus/ControlsMenu.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/DragObject.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Tools.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/TouchStick.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/ui/battle/UIHUD.h"
#include "game/ui/frame/HeadPanel.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/settings/config/ControlsConfig.h"
#include "game/ui/settings/menus/PursuerForButton.h"
#include "game/ui/settings/menus/SettingsUi.h"

namespace vexel {
namespace {

using engine::ui::Tools;

// Depth first: a child's whole subtree is searched before its next sibling, and the first match
// wins. The scope object itself is not compared.
engine::SceneObject* FindDeep(engine::SceneObject& scope, std::string_view name) {
  for (engine::Transform* child : scope.transform().children()) {
    if (child->gameObject().name() == name) return &child->gameObject();
    if (engine::SceneObject* found = FindDeep(child->gameObject(), name)) return found;
  }
  return nullptr;
}

// With a holder, x and y count from the holder: chat_button at (0, −80) under chat at (−300, −100)
// stands at (−300, −180) in the area. A null name marks an empty slot.
struct Place {
  const char* holder;  // the object the battle HUD keeps the control under, or null
  float hx, hy;        // and its place: the stored positions are local to it
  const char* name;
  float x, y;
  int size;
};
// The battle HUD's list, names and order: weapon change, fire, zoom, reload,
// jump, chat, an empty slot, the left stick's base.
constexpr Place kControls[] = {
    {nullptr, 0, 0, "touchChange", 200, -250, 100},       {nullptr, 0, 0, "fire", 380, -150, 128},
    {nullptr, 0, 0, "zoom", 420, 40, 96},                 {"touchReload", 200, -150, "sprite", 0, 0, 96},
    {nullptr, 0, 0, "jump", 300, -40, 96},                {"chat", -300, -100, "chat_button", 0, -80, 64},
    {nullptr, 0, 0, nullptr, 0, 0, 0},                    {"stick", -350, -150, "base", 0, 0, 128}};

engine::ui::ScrollBar& Handle(engine::SceneObject& parent, std::string name) {
  auto& track = Tools::AddWidget<engine::ui::Sprite>(parent, std::move(name), 20);
  track.SetDimensions(160, 24);
  Tools::AddWidgetCollider(track.gameObject());
  auto& bar = track.gameObject().AddComponent<engine::ui::ScrollBar>();
  bar.backgroundWidget = &track;
  return bar;
}

}  // namespace

ControlsMenu& ControlsMenu::Build(engine::SceneObject& tab) {
  settingsui::Inactive hidden(tab);
  engine::SceneObject& area = Tools::AddChild(tab, "controls");
  std::vector<engine::Ref<engine::ui::Sprite>> controls;
  for (const Place& p : kControls) {
    if (p.name == nullptr) {
      // The null entry keeps the indexes of the later controls the same as in the table, so loops
      // over dragControls have to test for null.
      controls.emplace_back(nullptr);
      continue;
    }
    engine::SceneObject& holder = p.holder ? Tools::AddChild(area, p.holder) : area;
    if (p.holder) holder.transform().set_localPosition({p.hx, p.hy, 0});
    auto& control = Tools::AddWidget<engine::ui::Sprite>(holder, p.name, 10);
    control.SetDimensions(p.size, p.size);
    control.transform().set_localPosition({p.x, p.y, 0});
    Tools::AddWidgetCollider(control.gameObject());
    control.gameObject().AddComponent<engine::ui::DragObject>();
    controls.emplace_back(&control);
  }

  engine::SceneObject& handles = Tools::AddChild(tab, "pursuer");
  auto& pursuer = handles.AddComponent<PursuerForButton>();
  pursuer.sizeSlider = &Handle(handles, "size");
  pursuer.alphaSlider = &Handle(handles, "alpha");
  handles.SetActive(false);

  auto& menu = tab.AddComponent<ControlsMenu>();
  ControlsMenu* self = &menu;
  menu.dragControls = controls;
  // Takes the last entry, so the stick's base has to stay last in kControls.
  menu.lstick = controls.back();
  menu.pursuer = &pursuer;
  menu.shootZoneSlider = &settingsui::SliderRow(tab, "shootZone", 250);
  for (const auto& control : controls) {
    if (!control) continue;
    engine::Ref<engine::ui::Sprite> ref = control;
    engine::ui::EventListener::Get(control->gameObject()).onPress.Add([self, ref](engine::SceneObject*, bool down) {
      if (down && ref) self->Select(ref.get());
    });
  }
  settingsui::AddButton(tab, "btnDefaultLayout", -120, -260, self, "SetDefaultPos", [self] { self->SetDefaultPos(); });
  settingsui::AddButton(tab, "btnClose", 120, -260, self, "CloseMenu", [self] { self->CloseMenu(); });
  return menu;
}

void ControlsMenu::Awake() {
  if (!lstick)
    if (engine::SceneObject* found = FindDeep(gameObject(), "lstick")) lstick = found->GetComponent<engine::ui::Sprite>();
}

void ControlsMenu::Select(engine::ui::Sprite* control) {
  if (pursuer) pursuer->SetTarget(control);
}

void ControlsMenu::OnEnable() {
  if (pursuer) {
    pursuer->SetTarget(nullptr);
    pursuer->gameObject().SetActive(false);
  }
  // Taken once, at the first showing and before ControlsConfig::Read; later the widgets carry the
  // player's layout and would no longer give the defaults. A null slot gets filler values, which
  // keeps the three lists in step with dragControls.
  if (!_defaultsTaken) {
    _defaultsTaken = true;
    for (const auto& control : dragControls) {
      DefaultPos.push_back(control ? control->transform().localPosition() : engine::Vector3());
      DefaultSize.push_back(control ? control->transform().localScale() : engine::Vector3(1, 1, 1));
      DefaultAlpha.push_back(control ? control->alpha() : 1.0f);
    }
  }
  if (lstick) {
    TouchStick::CalcScaleToFitInch(*lstick);
    // The fitted scale replaces the recorded one, so SetDefaultPos returns the stick to the scale
    // CalcScaleToFitInch gave it.
    for (size_t i = 0; i < dragControls.size() && i < DefaultSize.size(); ++i)
      if (dragControls[i].get() == lstick.get()) DefaultSize[i] = lstick->transform().localScale();
  }
  // Comes after the fitting, so a stored size for the stick is not overwritten by it.
  ControlsConfig::Read(dragControls);
  const ObjectsHolderScript* oh = Vexel::OH.get();
  if (shootZoneSlider) shootZoneSlider->set_value(engine::Prefs::GetFloat("shootZone", oh ? oh->shootZone : 0.0f));
}

void ControlsMenu::OnDisable() {
  // Stored first, because the HUD's ApplyConfig at the end is to pick up this layout.
  ControlsConfig::Write(dragControls);
  const float zone = shootZoneSlider ? shootZoneSlider->value() : 0.0f;
  if (ObjectsHolderScript* oh = Vexel::OH.get()) oh->shootZone = zone;
  engine::Prefs::SetFloat("shootZone", zone);
  // A battle under the menu takes the new layout and zone at once.
  BattleControllerScript* battle = Vexel::BCS.get();
  if (UIHUD* hud = battle ? dynamic_cast<UIHUD*>(battle->hud) : nullptr) hud->ApplyConfig();
}

// Deletes the stored layout and puts the recorded defaults back on the widgets. The next OnDisable
// writes those positions as the stored layout again. Before the first OnEnable the Default lists
// are empty, and the loop's second bound then leaves the controls alone.
void ControlsMenu::SetDefaultPos() {
  if (pursuer) {
    pursuer->SetTarget(nullptr);
    pursuer->gameObject().SetActive(false);
  }
  ControlsConfig::Delete();
  for (size_t i = 0; i < dragControls.size() && i < DefaultPos.size(); ++i) {
    engine::ui::Sprite* control = dragControls[i].get();
    if (control == nullptr) continue;
    control->transform().set_localPosition(DefaultPos[i]);
    control->transform().set_localScale(DefaultSize[i]);
    control->set_alpha(DefaultAlpha[i]);
  }
  ObjectsHolderScript* oh = Vexel::OH.get();
  const float zone = oh ? oh->shootZoneDefaul : 0.0f;
  if (oh) oh->shootZone = zone;
  if (shootZoneSlider) shootZoneSlider->set_value(zone);
}

// Closing goes through the menu shell's head panel; without it the editor stays open and only a
// warning is logged.
void ControlsMenu::CloseMenu() {
  Plex2Menu* menu = Plex2Menu::instance();
  if (menu == nullptr || !menu->head) {
    engine::Log::Warning("ControlsMenu: no menu shell to close the editor in");
    return;
  }
  menu->head->CloseAndPop(nullptr);
}

}  // namespace vexel
