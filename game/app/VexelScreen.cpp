/*
 * Applies frame-rate, render-scale, fullscreen and cursor settings to the engine. The frame-rate
 * choice is an index saved in the preferences; it selects a state, the state a rate from a table,
 * and the rate is then fitted to the display's refresh rate. That table is built on first use by
 * InitStates, which also resets the fullscreen flag and the render-scale index.
 */
#include "game/app/VexelScreen.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/QualitySettings.h"

namespace vexel {

bool VexelScreen::_fullscreen = false;
int VexelScreen::_resolution_index = -1;
std::vector<float> VexelScreen::QualityResolutionsPreset;
std::vector<std::pair<VexelScreen::FPSLockState, int>> VexelScreen::_FPSStates;

namespace {
bool statesMade = false;
}

void VexelScreen::InitStates() {
  _fullscreen = false;
  _resolution_index = -1;
  QualityResolutionsPreset.clear();
  // The max entry takes the refresh rate of this moment and keeps it until InitStates runs again.
  _FPSStates = {{FPSLockState::min, 30},
                {FPSLockState::standart, 60},
                {FPSLockState::high, 90},
                {FPSLockState::veryHigh, 120},
                {FPSLockState::max, engine::Screen::currentResolution().refreshRate}};
  statesMade = true;
}

void VexelScreen::EnsureStates() {
  if (!statesMade) InitStates();
}

int VexelScreen::FPSStateIndex() { return engine::Prefs::GetInt(FPS_LOCK_KEY, 1); }

void VexelScreen::set_FPSStateIndex(int index) {
  // An index out of range moves to the nearest end, and that corrected index is what gets saved.
  index = std::clamp(index, 0, static_cast<int>(AvailableFPSStates.size()) - 1);
  const int target = GetFrameRate(AvailableFPSStates[static_cast<size_t>(index)], false);
  engine::World::Get().targetFrameRate = target;
  engine::Log::Info("RefreshRate: " + std::to_string(engine::Screen::currentResolution().refreshRate) +
                    ",targetFrameRate: " + std::to_string(target) + ", selected state: " + std::to_string(index));
  engine::Prefs::SetInt(FPS_LOCK_KEY, index);
}

int VexelScreen::GetFrameRate(FPSLockState state, bool ignoreRefreshRate) {
  EnsureStates();
  auto it = std::find_if(_FPSStates.begin(), _FPSStates.end(), [state](const auto& e) { return e.first == state; });
  if (it == _FPSStates.end()) return -1;
  const int rate = it->second;
  if (ignoreRefreshRate) return rate;
  // A lower rate that does not divide the refresh rate evenly gives way to it: at 144 Hz, 60
  // leaves 24 and becomes 144, while at 120 Hz it stays 60. A rate above the refresh rate is
  // returned unchanged.
  const int refresh = engine::Screen::currentResolution().refreshRate;
  // A rate of 0 or less would not divide anything; it stays as it is.
  if (rate > 0 && rate < refresh && refresh % rate != 0) return refresh;
  return rate;
}

VexelScreen::FPSLockState VexelScreen::GetFPSState(int frameRate) {
  EnsureStates();
  // The first match in table order wins: on a 60 Hz display both standart and max hold 60, and
  // standart is returned.
  for (const auto& [state, rate] : _FPSStates)
    if (rate == frameRate) return state;
  return FPSLockState::max;
}

int VexelScreen::resolution_index() { return _resolution_index; }

void VexelScreen::set_resolution_index(int index) {
  // Skips copying the pipeline again for the index in force. After ClearResolution the same index
  // is applied anew.
  if (index == _resolution_index) return;
  if (index < 0 || static_cast<size_t>(index) >= _renderScale.size()) {
    engine::Log::Error("VexelScreen: render-scale index " + std::to_string(index) + " out of range");
    return;
  }
  _resolution_index = index;
  if (QualityResolutionsPreset.empty())
    for (const auto& level : engine::QualitySettings::levels())
      QualityResolutionsPreset.push_back(level.pipeline ? level.pipeline->renderScale : 1.0f);
  auto current = engine::QualitySettings::renderPipeline();
  // The active settings object may be held elsewhere, for instance by a quality level, so a
  // changed copy is installed and the original keeps its scale.
  auto copy = std::make_shared<engine::RenderPipelineSettings>(current ? *current : engine::RenderPipelineSettings{});
  copy->renderScale = _renderScale[static_cast<size_t>(index)];
  engine::QualitySettings::set_renderPipeline(std::move(copy));
}

// Forgets the index only; the installed pipeline keeps its render scale.
void VexelScreen::ClearResolution() { _resolution_index = -1; }

bool VexelScreen::fullScreen() { return _fullscreen; }

void VexelScreen::set_lockCursor(bool on) {
  engine::Cursor::set_lockState(on ? engine::CursorLockMode::Locked : engine::CursorLockMode::None);
}

void VexelScreen::set_fullScreen(bool on) {
  engine::Log::Info(std::string("Change fullscreen ") + (on ? "True" : "False"));
  engine::Screen::set_fullScreen(on);
  // fullScreen() returns this remembered value and does not ask the engine.
  _fullscreen = on;
}

float VexelScreen::dpi() { return engine::Screen::dpi(); }

}  // namespace vexel
