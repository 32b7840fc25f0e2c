/*
 * Turns an atlas record into one RGBA picture, painting each sprite with code chosen by its name.
 * PaintAtlas parses the record, clears the shared picture and gives each sprite a Canvas; Paint
 * tests the name from top to bottom and hands what it does not know to PaintHud, which ends in a
 * look for any name. Shapes are functions giving a signed distance, which Canvas::Fill turns into
 * coverage and blends over what is there, so later fills lie on top of earlier ones. The name
 * tests overlap, so their order is part of the result. The shipped PNG files are compared with
 * these pixels, so any change of look needs them written again.
 */
#include "apps/looks/UiLooks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>

#include "engine/ui/Atlas.h"

namespace vexel::looks {

namespace {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // 0..255
};

// A sprite's own canvas: pixels from its top left, in its atlas picture.
class Canvas {
 public:
  Canvas(Picture& p, const engine::ui::SpriteData& s) : p_(p), s_(s) {}
  float w() const { return static_cast<float>(s_.width); }
  float h() const { return static_cast<float>(s_.height); }
  // Blends `colour` over every pixel by the coverage `shape` gives its centre
  // (a signed distance: negative inside, in pixels).
  void Fill(const std::function<float(float, float)>& shape, Rgba colour) {
    for (int y = 0; y < s_.height; ++y)
      for (int x = 0; x < s_.width; ++x) {
        // The distance is taken at the pixel's centre and gives an edge one pixel soft: -0.5 or
        // less is fully covered, 0 is half, 0.5 or more is untouched. The colour's alpha then
        // scales it, so an alpha of 150 covers at most 0.59.
        const float cover = std::clamp(0.5f - shape(x + 0.5f, y + 0.5f), 0.0f, 1.0f) * colour.a / 255.0f;
        if (cover <= 0) continue;
        uint8_t* px = &p_.rgba[(static_cast<size_t>(s_.y + y) * p_.width + static_cast<size_t>(s_.x + x)) * 4];
        // Source-over blending with colours not multiplied by alpha, which is why the sum below is
        // divided by the new alpha. Half coverage on an empty pixel gives a = 0.5 and keeps the
        // source colour unchanged instead of darkening it toward black.
        const float a0 = px[3] / 255.0f, a = cover + a0 * (1 - cover);
        const float src[3] = {colour.r, colour.g, colour.b};
        for (int c = 0; c < 3; ++c)
          px[c] = static_cast<uint8_t>(std::lround((src[c] * cover + px[c] * a0 * (1 - cover)) / std::max(a, 1e-6f)));
        px[3] = static_cast<uint8_t>(std::lround(a * 255));
      }
  }

 private:
  // Both are references, so the picture and the atlas's sprite must outlive the canvas.
  Picture& p_;
  const engine::ui::SpriteData& s_;
};

// Signed distances of the shapes the looks are made of.
float Box(float x, float y, float x0, float y0, float x1, float y1, float radius) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // Measures from the box shrunk by the radius, then takes the radius off again, which rounds the
  // corners. In a box from 0 to 10 with radius 2, the centre gives q = -3 on both axes and a
  // distance of -5, the way to the nearest side.
  const float qx = std::abs(x - cx) - ((x1 - x0) / 2 - radius), qy = std::abs(y - cy) - ((y1 - y0) / 2 - radius);
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float Segment(float x, float y, float ax, float ay, float bx, float by, float half) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  // The nearest point's place along the line, held between the two ends, which gives the stroke
  // round caps. The lower bound on the divisor lets a segment of no length act as a circle.
  const float t = std::clamp((px * dx + py * dy) / std::max(dx * dx + dy * dy, 1e-6f), 0.0f, 1.0f);
  return std::hypot(px - dx * t, py - dy * t) - half;
}
// A star of five points round (cx, cy), one up; roughly a distance.
float Star(float x, float y, float cx, float cy, float r) {
  // The angle is measured from straight up, as y grows downward. The cosine peaks every 72
  // degrees, where the outline reaches r, and falls to 0.2 r halfway between two points.
  const float angle = std::atan2(x - cx, cy - y);
  return std::hypot(x - cx, y - cy) - r * (0.6f + 0.4f * std::cos(5 * angle));
}

bool Has(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

// A framed plate: the usual look of buttons, tabs, bars' backs and fields.
void Plate(Canvas& c, Rgba fill, Rgba edge, float radius, float inset = 0) {
  // The edge colour is laid first and the fill two pixels further in, which leaves a border two
  // pixels wide. The radius shrinks with each layer, so a plate of radius 8 uses 8, 6 and 5 and
  // its corners stay concentric.
  const float w = c.w(), h = c.h();
  c.Fill([&](float x, float y) { return Box(x, y, inset, inset, w - inset, h - inset, radius); }, edge);
  c.Fill([&](float x, float y) { return Box(x, y, inset + 2, inset + 2, w - inset - 2, h - inset - 2, radius - 2); }, fill);
  // A light band on the upper half.
  c.Fill([&](float x, float y) { return Box(x, y, inset + 3, inset + 3, w - inset - 3, h / 2, radius - 3); },
         {255, 255, 255, 28});
}

void Ring(Canvas& c, Rgba colour, float thickness, Rgba inside = {}) {
  // One pixel is kept free for the soft edge. The band runs inward from r: a sprite of 64 x 64
  // with thickness 4 has r = 31 and a ring from 27 to 31. The default `inside` has no alpha and so
  // paints no disc.
  const float r = std::min(c.w(), c.h()) / 2 - 1;
  const float cx = c.w() / 2, cy = c.h() / 2;
  if (inside.a > 0) c.Fill([&](float x, float y) { return Circle(x, y, cx, cy, r); }, inside);
  c.Fill([&](float x, float y) { return std::abs(Circle(x, y, cx, cy, r - thickness / 2)) - thickness / 2; }, colour);
}

void Disc(Canvas& c, Rgba colour, float shrink = 1) {
  const float r = std::min(c.w(), c.h()) / 2 * shrink - 1;
  c.Fill([&](float x, float y) { return Circle(x, y, c.w() / 2, c.h() / 2, r); }, colour);
}

// A round HUD button with a mark of its own inside.
void RoundButton(Canvas& c, Rgba colour, const std::function<float(float, float)>& mark) {
  // The dark disc is translucent and goes down first; the ring and the mark share the button's
  // colour on top of it.
  Disc(c, {20, 24, 32, 150});
  Ring(c, colour, 4);
  c.Fill(mark, {colour.r, colour.g, colour.b, 230});
}

// The HUD's marks and icons, and a plate with a mark for any other name.
void PaintHud(Canvas& c, std::string_view n) {
  // `m` is the shorter side, so marks sized by it keep their proportions in a sprite that is not
  // square.
  const float w = c.w(), h = c.h(), cx = w / 2, cy = h / 2, m = std::min(w, h);
  const Rgba white{255, 255, 255, 255}, edge{10, 12, 18, 255};
  // The smallest of several distances is the union of their shapes, here four strokes around an
  // open middle. With m = 64 each arm runs from about 7.7 to 29.4 pixels from the centre.
  if (n == "crosshair")
    return c.Fill([&](float x, float y) {
      const float gap = m * 0.12f, far = m * 0.46f;
      return std::min(std::min(Segment(x, y, cx - far, cy, cx - gap, cy, 1.5f), Segment(x, y, cx + gap, cy, cx + far, cy, 1.5f)),
                      std::min(Segment(x, y, cx, cy - far, cx, cy - gap, 1.5f), Segment(x, y, cx, cy + gap, cx, cy + far, 1.5f)));
    }, white);
  if (n == "hitmarker")
    return c.Fill([&](float x, float y) {
      return std::min(Segment(x, y, w * 0.15f, h * 0.15f, w * 0.4f, h * 0.4f, 2), std::min(Segment(x, y, w * 0.6f, h * 0.6f, w * 0.85f, h * 0.85f, 2),
                      std::min(Segment(x, y, w * 0.85f, h * 0.15f, w * 0.6f, h * 0.4f, 2), Segment(x, y, w * 0.4f, h * 0.6f, w * 0.15f, h * 0.85f, 2))));
    }, white);
  if (n == "stick_base") return Ring(c, {255, 255, 255, 150}, 6, {255, 255, 255, 40});
  if (n == "stick_head") return Ring(c, {255, 255, 255, 230}, 4, {200, 210, 230, 150});
  if (n == "fire") return RoundButton(c, {240, 80, 60, 255}, [&](float x, float y) { return Circle(x, y, cx, cy, m * 0.18f); });
  // Adding 99 to the distance puts the upper right quarter far outside the shape, which cuts the
  // gap into the ring.
  if (n == "reload")
    return RoundButton(c, {240, 200, 70, 255}, [&](float x, float y) { return std::abs(Circle(x, y, cx, cy, m * 0.22f)) - 3 + (x > cx && y < cy ? 99 : 0); });
  if (n == "jump")
    return RoundButton(c, {90, 200, 240, 255}, [&](float x, float y) {
      return std::min(Segment(x, y, cx - m * 0.18f, cy, cx, cy - m * 0.2f, 3), Segment(x, y, cx, cy - m * 0.2f, cx + m * 0.18f, cy, 3));
    });
  if (n == "crouch")
    return RoundButton(c, {90, 200, 240, 255}, [&](float x, float y) {
      return std::min(Segment(x, y, cx - m * 0.18f, cy, cx, cy + m * 0.2f, 3), Segment(x, y, cx, cy + m * 0.2f, cx + m * 0.18f, cy, 3));
    });
  if (Has(n, "star")) {
    const Rgba colour = n == "star_0" ? Rgba{120, 120, 130, 255} : Rgba{250, 210, 60, 255};
    return c.Fill([&](float x, float y) { return Star(x, y, cx, cy, m * 0.48f); }, colour);
  }
  if (Has(n, "bullet")) {
    // The name's last character is read as a digit: 0 gives a shade of 150 and 3 gives 240. Digits
    // up to 3 keep the colour within 255.
    const float shade = 150 + 30 * static_cast<float>(n.back() - '0');
    return c.Fill([&](float x, float y) { return Segment(x, y, cx, h * 0.22f, cx, h * 0.8f, w * 0.16f); }, {shade, shade * 0.8f, 60, 255});
  }
  if (n == "flag_red" || n == "flag_blue") {
    const Rgba colour = n == "flag_red" ? Rgba{220, 50, 50, 255} : Rgba{50, 100, 230, 255};
    c.Fill([&](float x, float y) { return Segment(x, y, w * 0.2f, h * 0.1f, w * 0.2f, h * 0.95f, 2); }, white);
    return c.Fill([&](float x, float y) { return Box(x, y, w * 0.25f, h * 0.1f, w * 0.95f, h * 0.55f, 2); }, colour);
  }
  if (n == "bomb") {
    Disc(c, {40, 40, 44, 255}, 0.8f);
    return c.Fill([&](float x, float y) { return Segment(x, y, cx, cy, w * 0.85f, h * 0.1f, 2); }, {240, 160, 40, 255});
  }
  // A slice of a large circle centred far below the sprite. In the middle column the arc lies at
  // half the height and covers 0.2 h to 0.8 h, and it bends down toward the sides.
  if (n == "damage_arc")
    return c.Fill([&](float x, float y) { return std::abs(Circle(x, y, cx, h * 4, h * 4 - h * 0.5f)) - h * 0.3f; }, {230, 30, 30, 200});
  // Kill icons and whatever else: a plate with a mark in a colour of its name.
  size_t hash = std::hash<std::string_view>{}(n);
  // Each channel falls between 120 and 239, so the mark stays bright on the dark plate. Dividing
  // by 7 and 49 lets the three channels differ for one hash.
  const Rgba colour{static_cast<float>(120 + hash % 120), static_cast<float>(120 + hash / 7 % 120), static_cast<float>(120 + hash / 49 % 120), 255};
  Plate(c, {36, 40, 52, 220}, edge, 6);
  c.Fill([&](float x, float y) { return Star(x, y, cx, cy, m * 0.36f); }, colour);
}

// Controls, frames, bars and the common icons; the rest is the HUD's.
void Paint(Canvas& c, std::string_view n) {
  const float w = c.w(), h = c.h(), cx = w / 2, cy = h / 2, m = std::min(w, h);
  const Rgba white{255, 255, 255, 255}, dark{24, 28, 38, 255}, edge{10, 12, 18, 255};
  if (n == "white") return c.Fill([](float, float) { return -1.0f; }, white);
  // This matches the word anywhere in the name, ahead of the tests for "_bg" and the like, so such
  // names become buttons. Names with "switch" are left to the tests below.
  if (Has(n, "button") && !Has(n, "switch")) {
    Rgba fill{64, 112, 178, 255};
    // The states are tried in turn and the last match wins, so a name with both "hover" and
    // "disabled" is grey.
    if (Has(n, "hover")) fill = {92, 144, 212, 255};
    if (Has(n, "pressed")) fill = {36, 66, 112, 255};
    if (Has(n, "disabled")) fill = {96, 98, 104, 255};
    return Plate(c, fill, edge, 8);
  }
  if (Has(n, "tab_on")) return Plate(c, {222, 150, 40, 255}, edge, 8);
  if (Has(n, "tab_off")) return Plate(c, {70, 76, 90, 255}, edge, 8);
  if (n == "panel_bg") return Plate(c, {30, 34, 46, 235}, {96, 106, 128, 255}, 10);
  if (n == "frame" || n == "minimap_frame" || n == "highlight" || n == "checkbox") {
    // The outline's centre line lies half a thickness inside the sprite, so the band covers the
    // outer t pixels whole and the middle stays transparent.
    const float t = n == "minimap_frame" ? 6 : 3;
    const Rgba colour = n == "highlight" ? Rgba{255, 220, 90, 255} : Rgba{200, 204, 214, 255};
    return c.Fill([&](float x, float y) { return std::abs(Box(x, y, t / 2, t / 2, w - t / 2, h - t / 2, 4)) - t / 2; }, colour);
  }
  if (n == "checkmark")
    return c.Fill([&](float x, float y) {
      return std::min(Segment(x, y, w * 0.2f, h * 0.5f, w * 0.42f, h * 0.75f, 2.5f),
                      Segment(x, y, w * 0.42f, h * 0.75f, w * 0.82f, h * 0.25f, 2.5f));
    }, {90, 220, 90, 255});
  if (n == "input_bg") return Plate(c, {14, 16, 22, 255}, {130, 140, 160, 255}, 6);
  // Spreads the soft edge over ten pixels: the coverage works out as -d / 10, which is none at the
  // box's border, half at five pixels inside and full from ten on, before the alpha of 160.
  if (n == "shadow") return c.Fill([&](float x, float y) { return (Box(x, y, 10, 10, w - 10, h - 10, 4) + 10) / 10 - 0.5f; }, {0, 0, 0, 160});
  // Must come after "panel_bg" and "input_bg", which have looks of their own. The radius is capped
  // at half the shorter side, so a bar 8 pixels high gets 4 instead of 6.
  if (Has(n, "_bg")) return Plate(c, dark, edge, std::min(6.0f, m / 2));
  if (Has(n, "_fg") || n == "progress_fill") return Plate(c, {80, 200, 90, 255}, {30, 90, 40, 255}, std::min(6.0f, m / 2));
  if (Has(n, "thumb")) return n == "slider_thumb" ? Disc(c, white) : Plate(c, {170, 176, 190, 255}, edge, 6);
  if (n == "ammo_bar") return Plate(c, {230, 190, 60, 255}, edge, 4);
  if (n == "health_bar") return Plate(c, {210, 56, 50, 255}, edge, 4);
  if (n == "armor_bar") return Plate(c, {60, 130, 220, 255}, edge, 4);
  if (n == "icon_gold") return Ring(c, {150, 110, 20, 255}, 3, {246, 200, 50, 255});
  if (n == "icon_silver") return Ring(c, {110, 116, 126, 255}, 3, {206, 212, 222, 255});
  if (n == "icon_lock") {
    // The 99 removes the part of the ring below 0.4 of the height, leaving the lock's bow.
    c.Fill([&](float x, float y) { return std::abs(Circle(x, y, cx, h * 0.38f, w * 0.3f)) - 2.5f + (y > h * 0.4f ? 99 : 0); }, white);
    return c.Fill([&](float x, float y) { return Box(x, y, 2, h * 0.42f, w - 2, h - 2, 3); }, {230, 190, 70, 255});
  }
  if (n == "arrow" || n == "weapon_switch") {
    // The larger of two distances is the intersection: a thick stroke cut by a wedge whose tip
    // lies on the middle line at the right, so the arrow points right.
    c.Fill([&](float x, float y) { return std::max(Segment(x, y, w * 0.2f, cy, w * 0.8f, cy, h * 0.4f), x - w * 0.8f + std::abs(y - cy) * 0.9f - 2); }, white);
    return;
  }
  // x + y is constant along a diagonal, so this repeats every 16 steps of it, with 8 painted and 8
  // left clear.
  if (n == "stripe")
    return c.Fill([&](float x, float y) { return std::abs(std::fmod(x + y, 16.0f) - 8) - 4; }, {255, 255, 255, 60});
  if (n == "page_dot" || n == "minimap_player") return Disc(c, n == "minimap_player" ? Rgba{90, 230, 90, 255} : white);
  if (n == "minimap_enemy") return Disc(c, {240, 60, 50, 255});
  // The home screen's offer and pack cells: a gold tag for an offer, a crate for a pack.
  if (n.starts_with("ico_offer_"))
    return Plate(c, n == "ico_offer_1" ? Rgba{226, 84, 60, 255} : Rgba{246, 200, 50, 255}, edge, 10);
  if (n.starts_with("ico_pack_")) {
    Plate(c, {150, 104, 56, 255}, edge, 4, 3);
    // A strap four pixels high across the middle, kept five pixels from the sides, where the
    // plate's inset of 3 and border of 2 end.
    return c.Fill([&](float x, float y) { return std::max(std::abs(y - cy) - 2, 5 - std::min(x, w - x)); }, edge);
  }
  if (n.starts_with("rare_color_")) {
    // The rarities' colours of the catalogue, common to unique.
    static constexpr Rgba kRarity[] = {{178, 178, 178, 255}, {76, 204, 76, 255},  {51, 102, 255, 255}, {153, 51, 229, 255},
                                       {255, 153, 0, 255},   {255, 51, 51, 255},  {255, 229, 51, 255}};
    // The number follows the prefix's 11 characters and counts from 1: "rare_color_3" gives index
    // 2, the blue. Zero or text without a number falls to the first colour, and anything above 7
    // to the last.
    const size_t i = static_cast<size_t>(std::max(1, std::atoi(std::string(n.substr(11)).c_str())) - 1);
    return Plate(c, kRarity[std::min(i, std::size(kRarity) - 1)], edge, 3);
  }
  PaintHud(c, n);
}

}  // namespace

Picture PaintAtlas(std::string_view atlasJson) {
  Picture p;
  const auto atlas = engine::ui::Atlas::Parse(atlasJson, "ui atlas");
  if (!atlas) return p;
  const std::string file = atlas->texture->name();
  // Cuts at the last dot; a name without one is kept whole.
  p.name = file.substr(0, file.rfind('.'));
  p.width = atlas->texture->width();
  p.height = atlas->texture->height();
  // Everything starts fully transparent, so pixels no shape covers stay zero.
  p.rgba.assign(static_cast<size_t>(p.width) * p.height * 4, 0);
  for (const engine::ui::SpriteData& s : atlas->sprites) {
    Canvas canvas(p, s);
    Paint(canvas, s.name);
  }
  return p;
}

// vexel-looks paints the records of this list and the test checks the same list, so a record added
// here also needs its PNG among the shipped files.
std::vector<std::string> UiAtlasRecords() { return {"ui/atlases/common.json", "ui/atlases/hud.json"}; }

}  // namespace vexel::looks
