/*
 * Draws the texture as a grid of three by three regions whose side bands are widened until the
 * centre has the picture's own proportions. OnFill leaves early without a texture, which AimFill
 * relies on when it reads the size. AimFill works out the cuts in position and in texture
 * coordinates, picks a kind for each region and lets Region emit the quads. The post-fill hook
 * runs last, over the vertices just added.
 */
#include "game/ui/battle/UIAimTexture.h"

#include <algorithm>
#include <array>

#include "engine/render/Material.h"

namespace vexel {
namespace {

using engine::ui::AdvancedType;
using engine::ui::Geometry;

// One region: a stretched quad, tiles cut at the far edges, or nothing.
void Region(Geometry& g, AdvancedType kind, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
            float v1, float tileW, float tileH, const engine::Color& c) {
  if (kind == AdvancedType::Invisible) return;
  if (kind == AdvancedType::Sliced) {
    g.AddQuad(x0, y0, x1, y1, u0, v0, u1, v1, c);
    return;
  }
  // At least one unit per tile: a step of zero would keep the loops below from ending.
  tileW = std::max(tileW, 1.0f);
  tileH = std::max(tileH, 1.0f);
  for (float y = y0; y < y1; y += tileH) {
    const float ty1 = std::min(y + tileH, y1);
    // The last tile is cut in the picture too: tiles of 10 over a length of 25 end with one from
    // 20 to 25, which takes half of the texture span instead of squeezing all of it in.
    const float tv1 = v0 + (v1 - v0) * (ty1 - y) / tileH;
    for (float x = x0; x < x1; x += tileW) {
      const float tx1 = std::min(x + tileW, x1);
      const float tu1 = u0 + (u1 - u0) * (tx1 - x) / tileW;
      g.AddQuad(x, y, tx1, ty1, u0, v0, tu1, tv1, c);
    }
  }
}

}  // namespace

void UIAimTexture::OnFill(Geometry& geometry) {
  if (!mainTexture()) return;  // no picture, nothing drawn
  // Taken before filling, because the geometry may already hold vertices and the hook needs to
  // know where this widget's begin.
  const size_t first = geometry.vertexCount();
  AimFill(geometry);
  if (onPostFill) onPostFill(*this, static_cast<int>(first), geometry);
}

void UIAimTexture::AimFill(Geometry& g) {
  const std::shared_ptr<engine::Texture> texture = mainTexture();
  const float W = static_cast<float>(texture->width()), H = static_cast<float>(texture->height());
  const engine::Vector4 v = drawingDimensions();
  const engine::Rect uv = drawingUVs();
  const engine::Color c = drawingColor();
  const engine::Vector4 b = border();  // left, bottom, right, top in texture pixels
  const float s = pixelSize();
  const float ou0 = uv.xMin(), ov0 = uv.yMin(), ou1 = uv.xMax(), ov1 = uv.yMax();
  // Borders are in pixels, so they are divided by the texture size to become coordinates; the
  // inner edges lie one border in from the outer ones.
  const float iu0 = ou0 + b.x / W, iv0 = ov0 + b.y / H, iu1 = ou1 - b.z / W, iv1 = ov1 - b.w / H;
  const float width = v.z - v.x, height = v.w - v.y;
  // The shorter side of the widget sets the scale. For a 512 by 512 texture in 1920 by 1080, k is
  // 1080/512, the picture is 1080 wide, px is 420 and py is 0.
  const float k = width < height ? width / W : height / H;
  const float px = (width - W * k) / 2, py = (height - H * k) / 2;
  const float left = (px + b.x) * s, right = (px + b.z) * s, bottom = (py + b.y) * s, top = (py + b.w) * s;
  // Without bands there is nothing to divide, and one quad covers the widget.
  if (left == 0 && right == 0 && bottom == 0 && top == 0) {
    g.AddQuad(v.x, v.y, v.z, v.w, ou0, ov0, ou1, ov1, c);
    return;
  }
  // Positions and texture coordinates share their indices: region i runs from entry i to entry i +
  // 1 in both. With the numbers above, a border of 1 and s of 1, xs is 0, 421, 1499, 1920 when the
  // widget starts at 0.
  const std::array<float, 4> xs{v.x, v.x + left, v.z - right, v.z}, ys{v.y, v.y + bottom, v.w - top, v.w};
  const std::array<float, 4> us{ou0, iu0, iu1, ou1}, vs{ov0, iv0, iv1, ov1};
  const float tileW = (iu1 - iu0) * W * s, tileH = (iv1 - iv0) * H * s;
  // Region kinds by column and row: centre, the four sides, and corners drawn
  // when neither of their sides is invisible.
  auto kindOf = [&](int col, int row) -> AdvancedType {
    const bool midX = col == 1, midY = row == 1;
    if (midX && midY) return centerType;
    if (midY) return col == 0 ? leftType : rightType;
    if (midX) return row == 0 ? bottomType : topType;
    // A corner belongs to one column side and one row end, and leaving out either leaves out the
    // corner.
    const AdvancedType side = col == 0 ? leftType : rightType, end = row == 0 ? bottomType : topType;
    return side == AdvancedType::Invisible || end == AdvancedType::Invisible ? AdvancedType::Invisible
                                                                               : AdvancedType::Sliced;
  };
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 3; ++row) {
      Region(g, kindOf(col, row), xs[col], ys[row], xs[col + 1], ys[row + 1], us[col], vs[row], us[col + 1],
             vs[row + 1], tileW, tileH, c);
    }
  }
}

}  // namespace vexel
