#pragma once
// What the UI's drawing gathers in a frame: vertices in one stream and the
// batches over it, each with its texture and clip area.
#include <vector>

#include "engine/gfx/GpuCache.h"
#include "engine/math/Color.h"

namespace engine {
class Texture;
}

namespace engine::gfx {

// Screen pixels, origin bottom left; what lies outside fades over the soft widths.
struct ClipArea {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float softX = 0, softY = 0;
};

struct UiBatch {
  int first = 0, count = 0;
  const Texture* texture = nullptr;  // none: plain colour
  ClipArea clip;
};

// A rectangle of screen pixels (origin bottom left) as two triangles, UVs over [u0,u1]×[v0,v1].
inline void AddRect(std::vector<Vertex>& out, int width, int height, float x0, float y0, float x1, float y1, Color32 c,
                    float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
  const auto at = [&](float x, float y, float u, float v) {
    out.push_back({{x / static_cast<float>(width) * 2 - 1, y / static_cast<float>(height) * 2 - 1, 0}, {0, 0, 1}, {u, v},
                   {c.r, c.g, c.b, c.a}});
  };
  at(x0, y0, u0, v0), at(x0, y1, u0, v1), at(x1, y1, u1, v1);
  at(x0, y0, u0, v0), at(x1, y1, u1, v1), at(x1, y0, u1, v0);
}

}  // namespace engine::gfx
