/*
 * Turns the GUI system's draw commands into rectangles appended to the caller's vertex stream,
 * with batches that name ranges of that stream by texture. Commands are taken in list order, and
 * within one the plate comes first, then a slider's knob, then the text, so later shapes cover
 * earlier ones. Plates and knobs carry a null texture and text the glyph atlas's. Any uses the
 * same test as Add's early return, so a caller can know beforehand whether Add has work.
 */
#include "engine/gfx/UiImmediate.h"

#include <algorithm>
#include <optional>

#include "engine/gfx/GlyphAtlas.h"
#include "engine/imgui/GuiSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

namespace engine::gfx {

namespace {

using Kind = engine::imgui::DrawCommand::Kind;

// Clamps before the cast because converting a float outside the byte's range is undefined. The
// fraction is dropped: 0.5 gives 127.5 and so 127.
Color32 Shade(const Color& tint, float r, float g, float b, float a) {
  return Color32(static_cast<uint8_t>(std::clamp(r * tint.r, 0.0f, 1.0f) * 255), static_cast<uint8_t>(std::clamp(g * tint.g, 0.0f, 1.0f) * 255),
                 static_cast<uint8_t>(std::clamp(b * tint.b, 0.0f, 1.0f) * 255), static_cast<uint8_t>(std::clamp(a * tint.a, 0.0f, 1.0f) * 255));
}

// The plate under a control, by its kind and state.
Color32 PlateOf(const engine::imgui::DrawCommand& c) {
  const Color& bg = c.backgroundColor;
  switch (c.kind) {
    case Kind::Box: case Kind::Window: case Kind::ScrollView: return Shade(bg, 0.08f, 0.09f, 0.12f, 0.78f);
    // Active is tested before hover, so a held button keeps its pressed plate while the pointer is
    // over it.
    case Kind::Button: return c.active ? Shade(bg, 0.16f, 0.28f, 0.46f, 0.95f) : c.hover ? Shade(bg, 0.36f, 0.52f, 0.78f, 0.95f) : Shade(bg, 0.26f, 0.40f, 0.64f, 0.95f);
    case Kind::TextField: return Shade(bg, 0.03f, 0.04f, 0.06f, 0.92f);
    case Kind::Toggle: return c.on ? Shade(bg, 0.30f, 0.70f, 0.36f, 0.95f) : Shade(bg, 0.30f, 0.32f, 0.36f, 0.95f);
    case Kind::Slider: return Shade(bg, 0.12f, 0.13f, 0.16f, 0.9f);
    // Alpha 0 tells Add to draw no plate.
    default: return Color32(0, 0, 0, 0);
  }
}

}  // namespace

UiImmediate::UiImmediate() : font_(engine::ui::Font::Load("ui/fonts/vexel-sans.json")) {}
UiImmediate::~UiImmediate() = default;

bool UiImmediate::Any() const {
  const engine::imgui::GuiSystem* gui = engine::imgui::GuiSystem::Find();
  return gui && !gui->commands().empty();
}

void UiImmediate::Add(GlyphAtlas* glyphs, int width, int height, std::vector<Vertex>& vertices, std::vector<UiBatch>& batches) {
  engine::imgui::GuiSystem* gui = engine::imgui::GuiSystem::Find();
  if (!gui || gui->commands().empty()) return;
  const ClipArea screen{0, 0, static_cast<float>(width), static_cast<float>(height), 0, 0};
  const float h = static_cast<float>(height);
  std::optional<GlyphAtlas::ScreenPixels> pixels;
  if (glyphs) pixels.emplace(*glyphs);
  const auto batch = [&](const Texture* texture, int first) {
    const int count = static_cast<int>(vertices.size()) - first;
    // A command without a plate reaches this with nothing added and must not leave an empty batch.
    if (count <= 0) return;
    if (!batches.empty() && batches.back().texture == texture && batches.back().first + batches.back().count == first)
      batches.back().count += count;
    else
      batches.push_back({first, count, texture, screen});
  };
  for (const engine::imgui::DrawCommand& c : gui->commands()) {
    // GUI rects run down from the top, the stream's pixels up from the bottom. With h 600, a rect
    // at y 10 of height 20 spans 570 to 590.
    const float x0 = c.rect.x, x1 = c.rect.x + c.rect.width, y0 = h - c.rect.y - c.rect.height, y1 = h - c.rect.y;
    int first = static_cast<int>(vertices.size());
    if (c.kind == Kind::Texture) {
      AddRect(vertices, width, height, x0, y0, x1, y1, Shade(c.color, 1, 1, 1, 1));
      batch(c.texture, first);
      continue;
    }
    if (const Color32 plate = PlateOf(c); plate.a > 0) AddRect(vertices, width, height, x0, y0, x1, y1, plate);
    if (c.kind == Kind::Slider) {
      // From x0 100 to x1 200, a value of 0.25 puts the knob at 125, drawn from 121 to 129; at 0
      // it is cut to 100 to 104.
      const float knob = x0 + (x1 - x0) * std::clamp(c.value, 0.0f, 1.0f);
      AddRect(vertices, width, height, std::max(x0, knob - 4), y0, std::min(x1, knob + 4), y1, Color32(220, 224, 232, 255));
    }
    batch(nullptr, first);
    if (c.text.empty() || !glyphs || !font_ || c.kind == Kind::Slider) continue;
    // Text of the command's line height, scaled as the GUI's matrix scales it.
    const float scale = c.guiRect.height > 0 ? c.rect.height / c.guiRect.height : 1.0f;
    engine::ui::text::Settings s;
    s.font = font_.get();
    // At scale 1.5 the size is 21; it never falls below 1, however small the rect.
    s.finalSize = std::max(1, static_cast<int>(std::lround(14 * scale)));
    s.encoding = false;
    first = static_cast<int>(vertices.size());
    // Buttons centre the line: between 570 and 590 at size 14 the pen starts at 587. Other kinds
    // start 2 pixels under the top.
    const float penY = c.kind == Kind::Button ? y1 - (y1 - y0 - static_cast<float>(s.finalSize)) / 2 : y1 - 2;
    const float penX = x0 + 4;
    const Color32 ink = Shade(c.enabled ? c.color : Color(0.6f, 0.6f, 0.6f, 1), 1, 1, 1, 1);
    for (const auto& g : engine::ui::text::Print(c.text, s)) {
      const auto image = glyphs->Place(font_.get(), g, static_cast<float>(s.finalSize), false);
      // A glyph that would cross the right edge is left out whole. The loop goes on, since a glyph
      // further on may lie further left, as on a new line.
      if (!image || penX + image->x1 > x1) continue;
      AddRect(vertices, width, height, penX + image->x0, penY + image->y0, penX + image->x1, penY + image->y1, ink,
              image->uv.x, image->uv.y, image->uv.x + image->uv.width, image->uv.y + image->uv.height);
    }
    batch(glyphs->texture().get(), first);
  }
}

}  // namespace engine::gfx
