#include "engine/ui/BasicSprite.h"

#include "engine/math/Mathf.h"

namespace engine::ui {

void BasicSprite::set_type(SpriteType t) {
  if (t != type_) {
    type_ = t;
    MarkAsChanged();
  }
}
void BasicSprite::set_fillDirection(FillDirection d) {
  if (d != fillDirection_) {
    fillDirection_ = d;
    MarkAsChanged();
  }
}
void BasicSprite::set_fillAmount(float amount) {
  amount = Mathf::Clamp01(amount);
  if (amount != fillAmount_) {
    fillAmount_ = amount;
    MarkAsChanged();
  }
}
void BasicSprite::set_invert(bool on) {
  if (on != invert_) {
    invert_ = on;
    MarkAsChanged();
  }
}
void BasicSprite::set_flip(Flip f) {
  if (f != flip_) {
    flip_ = f;
    MarkAsChanged();
  }
}
void BasicSprite::set_fillCenter(bool on) {
  if (on != fillCenter_) {
    fillCenter_ = on;
    MarkAsChanged();
  }
}

Vector2 BasicSprite::tileSize() const {
  Vector4 d = drawingDimensions();
  return {d.z - d.x, d.w - d.y};
}

namespace {

// Spans [a0, a1] in steps of `tile` (or one span when not tiling); the
// texture span [t0, t1] belongs to one whole tile, the last tile is cut.
template <class Fn>
void Spans(float a0, float a1, float t0, float t1, bool tiled, float tile, Fn&& fn) {
  if (!tiled || tile <= 0.01f || a1 <= a0) {
    fn(a0, a1, t0, t1);
    return;
  }
  for (float a = a0; a < a1 - 0.0001f; a += tile) {
    float b = Mathf::Min(a + tile, a1);
    fn(a, b, t0, t0 + (t1 - t0) * (b - a) / tile);
  }
}

void Region(Geometry& g, float x0, float x1, float y0, float y1, float u0, float u1, float v0, float v1, bool tileX,
            bool tileY, Vector2 tile, Color c) {
  if (x0 == x1 || y0 == y1) return;
  Spans(y0, y1, v0, v1, tileY, tile.y, [&](float ya, float yb, float va, float vb) {
    Spans(x0, x1, u0, u1, tileX, tile.x, [&](float xa, float xb, float ua, float ub) {
      g.AddQuad(xa, ya, xb, yb, ua, va, ub, vb, c);
    });
  });
}

}  // namespace

void BasicSprite::OnFill(Geometry& g) {
  if (!hasPicture()) return;
  const Vector4 d = drawingDimensions();
  const engine::Rect uv = drawingUVs();
  const Color c = drawingColor();
  const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
  const bool flipH = flip_ == Flip::Horizontally || flip_ == Flip::Both;
  const bool flipV = flip_ == Flip::Vertically || flip_ == Flip::Both;
  const size_t first = g.verts.size();
  Vector4 br = border(), ub = uvBorder();
  if (flipH) {  // the mirrored picture has its right border on the left
    std::swap(br.x, br.z);
    std::swap(ub.x, ub.z);
  }
  if (flipV) {
    std::swap(br.y, br.w);
    std::swap(ub.y, ub.w);
  }

  auto nine = [&](AdvancedType center, AdvancedType left, AdvancedType right, AdvancedType bottom,
                  AdvancedType top) {
    const float X[] = {d.x, d.x + br.x, d.z - br.z, d.z};
    const float Y[] = {d.y, d.y + br.y, d.w - br.w, d.w};
    const float U[] = {u0, u0 + ub.x, u1 - ub.z, u1};
    const float V[] = {v0, v0 + ub.y, v1 - ub.w, v1};
    const Vector2 tile = tileSize();
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        AdvancedType kind = AdvancedType::Sliced;  // corners
        if (row == 1 && col == 1) kind = center;
        else if (row == 1) kind = col == 0 ? left : right;
        else if (col == 1) kind = row == 0 ? bottom : top;
        if (kind == AdvancedType::Invisible) continue;
        bool tiled = kind == AdvancedType::Tiled;
        Region(g, X[col], X[col + 1], Y[row], Y[row + 1], U[col], U[col + 1], V[row], V[row + 1],
               tiled && col == 1, tiled && row == 1, tile, c);
      }
  };

  switch (type_) {
    case SpriteType::Simple:
      g.AddQuad(d.x, d.y, d.z, d.w, u0, v0, u1, v1, c);
      break;
    case SpriteType::Sliced:
      if (br == Vector4())
        g.AddQuad(d.x, d.y, d.z, d.w, u0, v0, u1, v1, c);
      else
        nine(fillCenter_ ? AdvancedType::Sliced : AdvancedType::Invisible, AdvancedType::Sliced,
             AdvancedType::Sliced, AdvancedType::Sliced, AdvancedType::Sliced);
      break;
    case SpriteType::Advanced:
      nine(centerType, leftType, rightType, bottomType, topType);
      break;
    case SpriteType::Tiled:
      Region(g, d.x, d.z, d.y, d.w, u0 + ub.x, u1 - ub.z, v0 + ub.y, v1 - ub.w, true, true, tileSize(), c);
      break;
    case SpriteType::Filled: {
      if (fillAmount_ < 0.001f) break;
      float x0 = d.x, x1 = d.z, y0 = d.y, y1 = d.w, fu0 = u0, fu1 = u1, fv0 = v0, fv1 = v1;
      if (fillDirection_ == FillDirection::Horizontal) {
        float cut = (x1 - x0) * fillAmount_, ucut = (u1 - u0) * fillAmount_;
        if (invert_ != flipH) {
          x0 = x1 - cut;
          fu0 = u1 - ucut;
        } else {
          x1 = x0 + cut;
          fu1 = u0 + ucut;
        }
      } else {
        float cut = (y1 - y0) * fillAmount_, vcut = (v1 - v0) * fillAmount_;
        if (invert_ != flipV) {
          y0 = y1 - cut;
          fv0 = v1 - vcut;
        } else {
          y1 = y0 + cut;
          fv1 = v0 + vcut;
        }
      }
      g.AddQuad(x0, y0, x1, y1, fu0, fv0, fu1, fv1, c);
      break;
    }
  }
  if (flipH || flipV)
    for (size_t i = first; i < g.uvs.size(); ++i) {
      if (flipH) g.uvs[i].x = u0 + u1 - g.uvs[i].x;
      if (flipV) g.uvs[i].y = v0 + v1 - g.uvs[i].y;
    }
}

}  // namespace engine::ui
