/*
 * Builds the quads that show a sprite's picture in its rectangle. OnFill gathers the drawing area,
 * texture corners and borders into a SpriteArea, then picks a helper by sprite type. The helpers
 * know nothing of flipping: OnFill swaps the borders before they run and mirrors the texture
 * coordinates they added afterwards, so both steps have to stay paired. The setters call
 * MarkAsChanged only when a value really changes.
 */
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
  // Clamped before the comparison, so setting 1.5 on a full sprite counts as no change.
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

// By default one tile is as large as the whole drawing area, so a tiled sprite shows its picture
// once unless a derived class overrides this.
Vector2 BasicSprite::tileSize() const {
  Vector4 d = drawingDimensions();
  return {d.z - d.x, d.w - d.y};
}

namespace {

// Spans [a0, a1] in steps of `tile` (or one span when not tiling); the
// texture span [t0, t1] belongs to one whole tile, the last tile is cut.
template <class Fn>
void Spans(float a0, float a1, float t0, float t1, bool tiled, float tile, Fn&& fn) {
  // A tile near zero would make the loop below run almost without end, or for ever at exactly
  // zero, so such sizes fall back to one stretched span.
  if (!tiled || tile <= 0.01f || a1 <= a0) {
    fn(a0, a1, t0, t1);
    return;
  }
  // From 0 to 25 with tile 10 the spans are 0-10, 10-20 and 20-25, the last showing only the first
  // half of the texture span. The small tolerance stops rounding from adding a sliver at the end.
  for (float a = a0; a < a1 - 0.0001f; a += tile) {
    float b = Mathf::Min(a + tile, a1);
    fn(a, b, t0, t0 + (t1 - t0) * (b - a) / tile);
  }
}

void Region(Geometry& g, float x0, float x1, float y0, float y1, float u0, float u1, float v0, float v1, bool tileX,
            bool tileY, Vector2 tile, Color c) {
  // A border of zero gives a band without width or height, which needs no quad.
  if (x0 == x1 || y0 == y1) return;
  Spans(y0, y1, v0, v1, tileY, tile.y, [&](float ya, float yb, float va, float vb) {
    Spans(x0, x1, u0, u1, tileX, tile.x, [&](float xa, float xb, float ua, float ub) {
      g.AddQuad(xa, ya, xb, yb, ua, va, ub, vb, c);
    });
  });
}

// Where a sprite draws and what of its picture: corners, picture corners and
// their borders, already mirrored when the sprite is flipped.
struct SpriteArea {
  Vector4 d;
  float u0, v0, u1, v1;
  Vector4 br, ub;
  Vector2 tile;
  Color c;
};

// The nine parts of a bordered sprite, each drawn as its kind says (the corners always sliced).
void FillNine(Geometry& g, const SpriteArea& a, AdvancedType center, AdvancedType left, AdvancedType right,
              AdvancedType bottom, AdvancedType top) {
  // Four cut lines bound three bands per axis. With d.x = 0, d.z = 100, a left border of 10 and a
  // right border of 20 they are 0, 10, 80 and 100. U and V cut the texture at the matching places.
  const float X[] = {a.d.x, a.d.x + a.br.x, a.d.z - a.br.z, a.d.z};
  const float Y[] = {a.d.y, a.d.y + a.br.y, a.d.w - a.br.w, a.d.w};
  const float U[] = {a.u0, a.u0 + a.ub.x, a.u1 - a.ub.z, a.u1};
  const float V[] = {a.v0, a.v0 + a.ub.y, a.v1 - a.ub.w, a.v1};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      AdvancedType kind = AdvancedType::Sliced;  // corners
      if (row == 1 && col == 1)
        kind = center;
      else if (row == 1)
        kind = col == 0 ? left : right;
      else if (col == 1)
        kind = row == 0 ? bottom : top;
      if (kind == AdvancedType::Invisible) continue;
      bool tiled = kind == AdvancedType::Tiled;
      // Tiling runs only along a middle band: the top and bottom edges repeat in x, the left and
      // right edges in y, and the centre in both.
      Region(g, X[col], X[col + 1], Y[row], Y[row + 1], U[col], U[col + 1], V[row], V[row + 1], tiled && col == 1,
             tiled && row == 1, a.tile, a.c);
    }
}

// The filled share of the sprite, cut along `direction` from its start (from its end when `fromEnd`).
void FillShare(Geometry& g, const SpriteArea& a, float amount, FillDirection direction, bool fromEnd) {
  float x0 = a.d.x, x1 = a.d.z, y0 = a.d.y, y1 = a.d.w, fu0 = a.u0, fu1 = a.u1, fv0 = a.v0, fv1 = a.v1;
  if (direction == FillDirection::Horizontal) {
    // Rectangle and texture lose the same share, so the picture is uncovered rather than squeezed.
    // For a width of 200 and amount 0.25 the cut is 50: x 0-50 shows the first quarter of the
    // texture, or from the end 150-200 shows the last.
    float cut = (x1 - x0) * amount, ucut = (a.u1 - a.u0) * amount;
    if (fromEnd) {
      x0 = x1 - cut;
      fu0 = a.u1 - ucut;
    } else {
      x1 = x0 + cut;
      fu1 = a.u0 + ucut;
    }
  } else {
    float cut = (y1 - y0) * amount, vcut = (a.v1 - a.v0) * amount;
    if (fromEnd) {
      y0 = y1 - cut;
      fv0 = a.v1 - vcut;
    } else {
      y1 = y0 + cut;
      fv1 = a.v0 + vcut;
    }
  }
  g.AddQuad(x0, y0, x1, y1, fu0, fv0, fu1, fv1, a.c);
}

}  // namespace

void BasicSprite::OnFill(Geometry& g) {
  if (!hasPicture()) return;
  const engine::Rect uv = drawingUVs();
  SpriteArea a{drawingDimensions(), uv.x,       uv.y,          uv.x + uv.width, uv.y + uv.height, border(),
               uvBorder(),          tileSize(), drawingColor()};
  const bool flipH = flip_ == Flip::Horizontally || flip_ == Flip::Both;
  const bool flipV = flip_ == Flip::Vertically || flip_ == Flip::Both;
  // The geometry may already hold other quads; the mirroring at the end must start after them. The
  // index comes from verts but is used on uvs, so both must run in step.
  const size_t first = g.verts.size();
  if (flipH) {  // the mirrored picture has its right border on the left
    std::swap(a.br.x, a.br.z);
    std::swap(a.ub.x, a.ub.z);
  }
  if (flipV) {
    std::swap(a.br.y, a.br.w);
    std::swap(a.ub.y, a.ub.w);
  }
  const Vector4& d = a.d;
  switch (type_) {
    case SpriteType::Simple:
      g.AddQuad(d.x, d.y, d.z, d.w, a.u0, a.v0, a.u1, a.v1, a.c);
      break;
    case SpriteType::Sliced:
      // Without borders one quad covers the whole area, whatever fillCenter_ says.
      if (a.br == Vector4())
        g.AddQuad(d.x, d.y, d.z, d.w, a.u0, a.v0, a.u1, a.v1, a.c);
      else
        FillNine(g, a, fillCenter_ ? AdvancedType::Sliced : AdvancedType::Invisible, AdvancedType::Sliced,
                 AdvancedType::Sliced, AdvancedType::Sliced, AdvancedType::Sliced);
      break;
    case SpriteType::Advanced:
      FillNine(g, a, centerType, leftType, rightType, bottomType, topType);
      break;
    case SpriteType::Tiled:
      Region(g, d.x, d.z, d.y, d.w, a.u0 + a.ub.x, a.u1 - a.ub.z, a.v0 + a.ub.y, a.v1 - a.ub.w, true, true, a.tile,
             a.c);
      break;
    case SpriteType::Filled:
      if (fillAmount_ < 0.001f) break;
      // A flip along the fill axis swaps the starting end, so the fill is mirrored with the
      // picture: flipped horizontally and not inverted, it grows from the right and still uncovers
      // the picture's left part first.
      FillShare(g, a, fillAmount_, fillDirection_,
                fillDirection_ == FillDirection::Horizontal ? invert_ != flipH : invert_ != flipV);
      break;
  }
  if (flipH || flipV)
    for (size_t i = first; i < g.uvs.size(); ++i) {
      // Reflects u about the middle of the picture: between 0.2 and 0.6, a u of 0.3 becomes 0.5.
      if (flipH) g.uvs[i].x = a.u0 + a.u1 - g.uvs[i].x;
      if (flipV) g.uvs[i].y = a.v0 + a.v1 - g.uvs[i].y;
    }
}

}  // namespace engine::ui
