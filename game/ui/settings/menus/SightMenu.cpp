/*
 * Edits the crosshair next to a live preview and keeps the result in Prefs. Build creates the
 * preview and the rows, Awake wires the widgets, OnEnable loads the stored values with the asset's
 * defaults as fallback, and OnDisable stores what the widgets show. In between, the widgets
 * themselves hold the state: the getters and setters translate slider positions to ranged values,
 * and Redraw reads them again after a change. The colour selector is listened to only while the
 * tab is shown.
 */
#include "game/ui/settings/menus/SightMenu.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Tools.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/ui/battle/HUDCrosshair.h"
#include "game/ui/settings/menus/ColorSelector.h"
#include "game/ui/settings/menus/SettingsUi.h"

namespace vexel::ui {
namespace {

using engine::Prefs;
using Range = SightMenu::MinMax;

float Span(const Range& r) { return static_cast<float>(r.Max - r.Min); }
// A whole number of the range for the slider's position, rounded down.
int WholeOf(const engine::Ref<engine::ui::Slider>& slider, const Range& r) {
  const float p = slider ? slider->value() : 0.0f;
  // With a range of 2 to 10 a position of 0.5 gives 6, and 0.99 gives 9.92, cut to 9. The maximum
  // is therefore reached only at the slider's very end.
  return static_cast<int>(std::floor(static_cast<float>(r.Min) + p * Span(r)));
}
void PutIn(const engine::Ref<engine::ui::Slider>& slider, float value, const Range& r) {
  if (slider) slider->set_value(settingsui::Position(value, static_cast<float>(r.Min), Span(r)));
}
float ValueOf(const engine::Ref<engine::ui::Slider>& s) { return s ? s->value() : 0.0f; }
// A missing toggle counts as off.
bool On(const engine::Ref<engine::ui::Toggle>& t) { return t && t->value(); }

const SightSettingsConfigObj& Defaults() {
  // A static object, because the function returns a reference that must stay valid when there are
  // no game parameters.
  static const SightSettingsConfigObj fresh;
  return Vexel::GPS ? Vexel::GPS->SightSettingsConfig : fresh;
}

}  // namespace

// The enumerator's number is the index, so SettingsKeys has to list its names in the order of
// SightSettings.
const std::string& SightMenu::Key(SightSettings s) { return SettingsKeys()[static_cast<size_t>(s)]; }

const SightSettingsConfigObj& SightMenu::_config() const { return Defaults(); }

int SightMenu::_linesLength() const { return WholeOf(_linesLengthSlider, MinMaxLinesLength); }
void SightMenu::set_linesLength(int value) {
  PutIn(_linesLengthSlider, static_cast<float>(value), MinMaxLinesLength);
}
int SightMenu::_linesThickness() const { return WholeOf(_linesThicknessSlider, MinMaxLinesThickness); }
void SightMenu::set_linesThickness(int value) {
  PutIn(_linesThicknessSlider, static_cast<float>(value), MinMaxLinesThickness);
}
int SightMenu::_pointWidth() const { return WholeOf(_pointWidthSlider, MinMaxPointWidth); }
void SightMenu::set_pointWidth(int value) {
  PutIn(_pointWidthSlider, static_cast<float>(value), MinMaxPointWidth);
}
// Unlike the length, thickness and point width, the offset stays fractional: a range of 0 to 20 at
// 0.33 gives 6.6.
float SightMenu::_linesOffset() const {
  const Range& r = MinMaxLinesOffset;
  return static_cast<float>(r.Min) + ValueOf(_linesOffsetSlider) * Span(r);
}
void SightMenu::set_linesOffset(float value) { PutIn(_linesOffsetSlider, value, MinMaxLinesOffset); }

SightMenu& SightMenu::Build(engine::SceneObject& tab) {
  settingsui::Inactive hidden(tab);
  using settingsui::SliderRow;
  using settingsui::ToggleRow;
  // The preview: four lines and a point, as the battle HUD's crosshair has them.
  engine::SceneObject& preview = engine::ui::Tools::AddChild(tab, "crosshair");
  preview.transform().set_localPosition({300, 100, 0});
  // Off while it is assembled, so that the crosshair does not wake before its sprites are set and
  // its component is disabled.
  preview.SetActive(false);
  auto& crosshair = preview.AddComponent<HUDCrosshair>();
  // Each pair joins a child's name with the member that will point to it, so one loop creates and
  // assigns all five sprites.
  for (auto [name, field] : {std::pair{"l", &HUDCrosshair::l}, std::pair{"r", &HUDCrosshair::r},
                             std::pair{"t", &HUDCrosshair::t}, std::pair{"b", &HUDCrosshair::b},
                             std::pair{"Point", &HUDCrosshair::Point}}) {
    auto& sprite = engine::ui::Tools::AddWidget<engine::ui::Sprite>(preview, name, 9);
    // Only a starting size; Redraw sets the real one from the sliders.
    sprite.SetDimensions(10, 2);
    crosshair.*field = &sprite;
  }
  // The editor draws the preview; the crosshair's own battle animation stays off.
  crosshair.set_enabled(false);
  preview.SetActive(true);
  auto& m = tab.AddComponent<SightMenu>();
  m._crosshair = &crosshair;
  m._linesToggle = &ToggleRow(tab, "linesActive", 250);
  m._linesTransparencySlider = &SliderRow(tab, "linesTransparency", 200);
  m._linesThicknessSlider = &SliderRow(tab, "linesThickness", 150);
  m._linesLengthSlider = &SliderRow(tab, "linesLength", 100);
  m._linesOffsetSlider = &SliderRow(tab, "linesOffset", 50);
  m._dynamicCrosshairToggle = &ToggleRow(tab, "dynamicCrosshair", 0);
  m._pointToggle = &ToggleRow(tab, "pointActive", -50);
  m._pointTransparencySlider = &SliderRow(tab, "pointTransparency", -100);
  m._pointWidthSlider = &SliderRow(tab, "pointWidth", -150);
  engine::SceneObject& pickerRow = settingsui::Row(tab, "color", -150);
  // Row sets the height alone and leaves x at 0, so the position is set again to bring the picker
  // under the preview.
  pickerRow.transform().set_localPosition({300, -150, 0});
  m._colorSelector = &ColorSelector::Build(pickerRow);
  SightMenu* self = &m;
  settingsui::AddButton(tab, "btnResetSight", -380, -260, self, "OnResetClick", [self] { self->OnResetClick(); });
  return m;
}

// Subscribes once for the component's life, which needs the fields that Build has set by then. A
// widget missing at this point is skipped and gets no callback.
void SightMenu::Awake() {
  for (const auto& slider : {_linesTransparencySlider, _linesThicknessSlider, _linesLengthSlider, _linesOffsetSlider,
                             _pointTransparencySlider, _pointWidthSlider})
    if (slider) slider->onChange.Add(engine::ui::Callback(this, "Redraw", [this] { Redraw(); }));
  // The toggles decide which rows and sprites are visible, not their size or colour, so they call
  // the Show methods instead of Redraw.
  if (_linesToggle) _linesToggle->onChange.Add(engine::ui::Callback(this, "lines", [this] { ShowLineSettings(); }));
  if (_pointToggle) _pointToggle->onChange.Add(engine::ui::Callback(this, "point", [this] { ShowPointSettings(); }));
}

void SightMenu::OnEnable() {
  const SightSettingsConfigObj& c = _config();
  // Prefs keeps the colour as text. The default is turned into text as well, so that one parser
  // handles both cases.
  if (_colorSelector)
    _colorSelector->set_color(ParseColorFromString(
        Prefs::GetString(Key(SightSettings::crosshairColor), ParseColorToString(c.CrosshairColor))));
  // Stored as a number, of which only 1 counts as on.
  if (_linesToggle) _linesToggle->set_value(Prefs::GetInt(Key(SightSettings::linesActive), c.LinesActive ? 1 : 0) == 1);
  // The holder's flag is the one in force, so it is read instead of the pref; the class's own
  // default serves when there is no holder.
  if (_dynamicCrosshairToggle)
    _dynamicCrosshairToggle->set_value(Vexel::OH ? Vexel::OH->DynamicCrosshair : DynamicCrosshair);
  if (_linesTransparencySlider)
    _linesTransparencySlider->set_value(Prefs::GetFloat(Key(SightSettings::linesTransparency), c.LinesTransparency));
  set_linesThickness(Prefs::GetInt(Key(SightSettings::linesThickness), c.LinesThickness));
  set_linesLength(Prefs::GetInt(Key(SightSettings::linesLength), c.LinesLength));
  set_linesOffset(Prefs::GetFloat(Key(SightSettings::linesOffset), c.LinesOffset));
  if (_pointToggle) _pointToggle->set_value(Prefs::GetInt(Key(SightSettings::pointActive), c.PointActive ? 1 : 0) == 1);
  if (_pointTransparencySlider)
    _pointTransparencySlider->set_value(Prefs::GetFloat(Key(SightSettings::pointTransparency), c.PointTransparency));
  set_pointWidth(Prefs::GetInt(Key(SightSettings::pointWidth), c.PointWidth));
  // Called directly so that rows and preview match the toggles even if loading changed neither of
  // them.
  ShowLineSettings();
  ShowPointSettings();
  // The flag keeps a second OnEnable without an OnDisable between them from adding the callback
  // twice.
  if (_colorSelector && !subscribed_) {
    subscribed_ = true;
    // The list belongs to the selector, so the callback holds a Ref and tests it before use; a
    // bare pointer could outlast the menu.
    engine::Ref<SightMenu> self(this);
    _colorSelector->OnColorChanged.push_back([self] {
      if (self && self->subscribed_) self->Redraw();
    });
  }
  // Loading may have redrawn the preview with a mix of old and new values, so it is drawn once
  // more when all are in place.
  Redraw();
}

void SightMenu::OnDisable() {
  // Without a selector the default colour is stored, so the pref still gets a usable text.
  const engine::Color color = _colorSelector ? _colorSelector->color() : _config().CrosshairColor;
  Prefs::SetString(Key(SightSettings::crosshairColor), ParseColorToString(color));
  Prefs::SetInt(Key(SightSettings::linesActive), On(_linesToggle) ? 1 : 0);
  Prefs::SetFloat(Key(SightSettings::linesTransparency), ValueOf(_linesTransparencySlider));
  Prefs::SetInt(Key(SightSettings::linesThickness), _linesThickness());
  Prefs::SetInt(Key(SightSettings::linesLength), _linesLength());
  Prefs::SetFloat(Key(SightSettings::linesOffset), _linesOffset());
  Prefs::SetInt(Key(SightSettings::dynamicCrosshair), On(_dynamicCrosshairToggle) ? 1 : 0);
  Prefs::SetInt(Key(SightSettings::pointActive), On(_pointToggle) ? 1 : 0);
  Prefs::SetFloat(Key(SightSettings::pointTransparency), ValueOf(_pointTransparencySlider));
  Prefs::SetInt(Key(SightSettings::pointWidth), _pointWidth());
  // The holder needs the flag too, because OnEnable reads it from there the next time.
  if (Vexel::OH) Vexel::OH->DynamicCrosshair = On(_dynamicCrosshairToggle);
  if (_colorSelector) {
    subscribed_ = false;
    // Drops the whole list, so this menu has to be the selector's only listener. If the entry
    // stayed, each new showing would add one more Redraw per colour change.
    _colorSelector->OnColorChanged.clear();
  }
}

void SightMenu::OnResetClick() {
  const SightSettingsConfigObj& c = _config();
  if (_colorSelector) _colorSelector->set_color(c.CrosshairColor);
  if (_linesTransparencySlider) _linesTransparencySlider->set_value(c.LinesTransparency);
  set_linesThickness(c.LinesThickness);
  set_linesLength(c.LinesLength);
  set_linesOffset(c.LinesOffset);
  if (_linesToggle) _linesToggle->set_value(c.LinesActive);
  if (_pointTransparencySlider) _pointTransparencySlider->set_value(c.PointTransparency);
  set_pointWidth(c.PointWidth);
  if (_pointToggle) _pointToggle->set_value(c.PointActive);
  // Takes effect at once, while the other defaults reach Prefs only when the tab is hidden.
  if (Vexel::OH) Vexel::OH->DynamicCrosshair = DynamicCrosshair;
  if (_dynamicCrosshairToggle) _dynamicCrosshairToggle->set_value(DynamicCrosshair);
  Redraw();
}

void SightMenu::Redraw() {
  HUDCrosshair* preview = _crosshair.get();
  if (preview == nullptr) return;
  preview->TargetPosition = _linesOffset();
  engine::Color color = _colorSelector ? _colorSelector->color() : _config().CrosshairColor;
  // Lines and point share the selector's colour but not its alpha. Each takes that from its own
  // slider, so with sliders at 0.5 and 0.8 the lines get 0.5 and the point gets 0.8.
  color.a = ValueOf(_linesTransparencySlider);
  for (engine::ui::Sprite* line : {preview->l.get(), preview->r.get(), preview->t.get(), preview->b.get()}) {
    if (line == nullptr) continue;
    line->set_color(color);
    line->SetDimensions(_linesLength(), _linesThickness());
  }
  if (preview->Point) {
    color.a = ValueOf(_pointTransparencySlider);
    preview->Point->set_color(color);
    // One width for both sides keeps the point square.
    preview->Point->SetDimensions(_pointWidth(), _pointWidth());
  }
}

void SightMenu::ShowLineSettings() {
  const bool on = On(_linesToggle);
  // The casts give sliders and toggle one common pointer type, which a braced list in a range loop
  // needs. The dynamic crosshair row is part of the list, so it disappears together with the
  // lines.
  for (engine::Component* row : {static_cast<engine::Component*>(_linesTransparencySlider.get()),
                                 static_cast<engine::Component*>(_linesThicknessSlider.get()),
                                 static_cast<engine::Component*>(_linesLengthSlider.get()),
                                 static_cast<engine::Component*>(_linesOffsetSlider.get()),
                                 static_cast<engine::Component*>(_dynamicCrosshairToggle.get())})
    settingsui::ShowRowOf(row, on);
  if (HUDCrosshair* preview = _crosshair.get()) {
    for (engine::ui::Sprite* line : {preview->l.get(), preview->r.get(), preview->t.get(), preview->b.get()})
      if (line != nullptr) line->gameObject().SetActive(on);
    // Set whether the lines are on or off, since the sprites' active flags have already settled
    // what is seen.
    preview->LinesVisibilityFlags = HUDCrosshair::Shown;
  }
}

// Independent of the line toggle, so a crosshair can consist of the point alone.
void SightMenu::ShowPointSettings() {
  const bool on = On(_pointToggle);
  settingsui::ShowRowOf(_pointTransparencySlider.get(), on);
  settingsui::ShowRowOf(_pointWidthSlider.get(), on);
  if (_crosshair && _crosshair->Point) _crosshair->Point->gameObject().SetActive(on);
}

}  // namespace vexel::ui
