#pragma once
// Draws the UI over the scene: every active panel of the current world by
// depth, through the UI camera of its layer, one draw call for each of the
// panel's batches (a batch per atlas or texture), clipped to the panel's clip
// area (and those of clipping panels above it) with its soft edges. Labels'
// glyphs come from the glyph atlas it owns; while it lives, widgets built
// bare are dressed by the UI looks (engine/ui/Looks.h). Then the immediate-mode GUI's
// controls of the frame on top.
#include <memory>
#include <vector>

namespace engine::gfx {

class GpuCache;
class GlyphAtlas;
struct FrameStats;

struct UiStats {
  int panels = 0;     // panels that drew something
  int drawCalls = 0;
  int vertices = 0;
};

class UiRenderer {
 public:
  // The device's context must be current; ok() is false when the program does not build.
  explicit UiRenderer(GpuCache& cache);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;
  bool ok() const;

  // Onto the bound framebuffer of that size.
  void Draw(int width, int height);
  const UiStats& stats() const;
  GlyphAtlas* glyphs();
  // The yardstick: the last frame's buffer drawn again, one call a batch, nothing else done.
  int DrawBuffersOnly();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::gfx
