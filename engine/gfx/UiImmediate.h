#pragma once
// The immediate-mode GUI's controls of the last frame (the console, the
// overlays), back to front, as plain rectangles with their text: boxes and
// windows dark, buttons and fields by their state, toggles and sliders with
// their value; textures as they are.
#include <memory>
#include <vector>

#include "engine/gfx/UiBatch.h"

namespace engine::ui {
class Font;
}

namespace engine::gfx {

class GlyphAtlas;

class UiImmediate {
 public:
  UiImmediate();
  ~UiImmediate();
  // Whether the current world's GUI drew anything last frame.
  bool Any() const;
  // Adds the current world's commands to the frame's stream and batches.
  void Add(GlyphAtlas* glyphs, int width, int height, std::vector<Vertex>& vertices, std::vector<UiBatch>& batches);

 private:
  std::shared_ptr<engine::ui::Font> font_;
};

}  // namespace engine::gfx
