// The UI drawn off screen through Mesa at 1000 x 600: a menu-sized screen
// (a backdrop, a header and tab bar, a grid of item cards with icons, prices
// and captions, a clipped list) from the shipped atlas and font. Its frame
// beside the yardstick (its vertex buffer drawn once, a call a batch), and a
// frame where nothing changed (no panel batches again) beside one where one
// label changes each frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/gfx/Gfx.h"
#include "engine/gfx/SceneRenderer.h"
#include "engine/gfx/UiRenderer.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UITesting.h"

namespace {

using namespace engine::ui;

struct MenuScreen {
  testing::UIWorld ui{1000, 600};
  std::unique_ptr<engine::gfx::Gfx> gfx = engine::gfx::Gfx::OpenOffscreen();
  std::shared_ptr<Atlas> atlas = Atlas::Load("ui/atlases/common.json");
  std::shared_ptr<Font> font = Font::Load("ui/fonts/vexel-sans.json");
  std::vector<Panel*> panels;
  Label* clock = nullptr;

  Sprite& Add(engine::SceneObject& parent, const char* sprite, float x, float y, int w, int h) {
    Sprite& s = Tools::AddWidget<Sprite>(parent, sprite, 1);  // under the texts, as screens lay them
    s.set_atlas(atlas);
    s.set_spriteName(sprite);
    s.set_type(SpriteType::Sliced);
    s.SetDimensions(w, h);
    s.transform().set_localPosition(engine::Vector3(x, y, 0));
    return s;
  }
  Label& Text(engine::SceneObject& parent, std::string text, float x, float y) {
    Label& l = Tools::AddWidget<Label>(parent, "label", 5);
    l.set_bitmapFont(font);
    l.SetDimensions(200, 24);
    l.set_text(std::move(text));
    l.transform().set_localPosition(engine::Vector3(x, y, 0));
    return l;
  }
  MenuScreen() {
    Panel& back = ui.AddPanel(ui.rootObject(), "back", 0);
    Add(back.gameObject(), "panel_bg", 0, 0, 1000, 600);
    Panel& head = ui.AddPanel(ui.rootObject(), "head", 10);
    for (int i = 0; i < 5; ++i) {
      Add(head.gameObject(), i == 0 ? "tab_on" : "tab_off", -400 + i * 180.0f, 260, 170, 50);
      Text(head.gameObject(), "Tab " + std::to_string(i), -400 + i * 180.0f, 260);
    }
    clock = &Text(head.gameObject(), "00:00", 400, 220);
    Panel& grid = ui.AddPanel(ui.rootObject(), "grid", 20);
    grid.clipping = Clipping::SoftClip;
    grid.baseClipRegion = engine::Vector4(0, -40, 900, 440);
    for (int i = 0; i < 24; ++i) {
      const float x = -375 + (i % 6) * 150.0f, y = 120 - (i / 6) * 110.0f;
      Add(grid.gameObject(), "frame", x, y, 140, 100);
      Add(grid.gameObject(), i % 2 ? "icon_gold" : "icon_silver", x - 40, y - 30, 32, 32);
      Text(grid.gameObject(), "Item " + std::to_string(i), x, y + 30);
      Text(grid.gameObject(), std::to_string(100 * i), x + 10, y - 30);
    }
    panels = {&back, &head, &grid};
    ui.world.Step();
  }
};

void Counters(benchmark::State& state, MenuScreen& menu) {
  const auto& stats = menu.gfx->renderer().ui().stats();
  state.counters["drawCalls"] = stats.drawCalls;
  state.counters["panels"] = stats.panels;
  state.counters["vertices"] = stats.vertices;
  // The aim: at most one call per atlas (or the glyphs) and panel.
  state.counters["atlasPanels"] = 5;
}

void BM_MenuUiFrame(benchmark::State& state) {
  engine::Log::SetEcho(false);
  MenuScreen menu;
  if (!menu.gfx) return state.SkipWithError("no OpenGL off screen");
  menu.gfx->DrawFrame();
  uint64_t before = 0, after = 0;
  for (Panel* p : menu.panels) before += p->batchCount();
  for (auto _ : state) {
    menu.ui.world.Step();
    menu.gfx->DrawFrame();
  }
  for (Panel* p : menu.panels) after += p->batchCount();
  Counters(state, menu);
  state.counters["rebatches"] = static_cast<double>(after - before);
}
BENCHMARK(BM_MenuUiFrame)->Unit(benchmark::kMillisecond);

void BM_MenuUiFrameOneLabelChanging(benchmark::State& state) {
  engine::Log::SetEcho(false);
  MenuScreen menu;
  if (!menu.gfx) return state.SkipWithError("no OpenGL off screen");
  int n = 0;
  for (auto _ : state) {
    menu.clock->set_text("00:" + std::to_string(n++ % 60));
    menu.ui.world.Step();
    menu.gfx->DrawFrame();
  }
  Counters(state, menu);
}
BENCHMARK(BM_MenuUiFrameOneLabelChanging)->Unit(benchmark::kMillisecond);

void BM_MenuUiBuffersOnly(benchmark::State& state) {
  engine::Log::SetEcho(false);
  MenuScreen menu;
  if (!menu.gfx) return state.SkipWithError("no OpenGL off screen");
  menu.gfx->DrawFrame();
  int calls = 0;
  for (auto _ : state) calls = menu.gfx->renderer().ui().DrawBuffersOnly();
  state.counters["drawCalls"] = calls;
}
BENCHMARK(BM_MenuUiBuffersOnly)->Unit(benchmark::kMillisecond);

}  // namespace
