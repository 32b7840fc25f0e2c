/*
 * Converts colours between float channels, bytes, HTML text and hue, saturation and value. Parsing
 * sends text that starts with '#' to the hex reader and other text to a table of names; both yield
 * bytes, which are widened to floats at the end. Formatting goes the other way through the Color32
 * conversion, so its clamping and rounding also decide the printed digits.
 */
#include "engine/math/Color.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace engine {
namespace {

// The second clamp bounds the rounded int, so the cast to a byte cannot wrap around.
uint8_t ToByte(float channel) {
  return static_cast<uint8_t>(Mathf::Clamp(Mathf::RoundToInt(Mathf::Clamp01(channel) * 255.0f), 0, 255));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct NamedColor {
  const char* name;
  Color32 value;
};

// These are the HTML names, so "green" is (0, 128, 0) while the full green of Color::green is
// called "lime". The array size must match the entries: a spare slot would hold a null name, which
// cannot become a string_view in the lookup.
constexpr std::array<NamedColor, 22> kNamedColors = {{
    {"red", {255, 0, 0, 255}},        {"cyan", {0, 255, 255, 255}},     {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},   {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},   {"lime", {0, 255, 0, 255}},       {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}},  {"silver", {192, 192, 192, 255}}, {"grey", {128, 128, 128, 255}},
    {"black", {0, 0, 0, 255}},        {"orange", {255, 165, 0, 255}},   {"brown", {165, 42, 42, 255}},
    {"maroon", {128, 0, 0, 255}},     {"green", {0, 128, 0, 255}},      {"olive", {128, 128, 0, 255}},
    {"navy", {0, 0, 128, 255}},       {"teal", {0, 128, 128, 255}},     {"aqua", {0, 255, 255, 255}},
    {"magenta", {255, 0, 255, 255}},
}};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values, which a plain char above 127 may have, hence
    // the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Writes out only on success. The length check comes first because it also keeps the loop within
// digits[8].
bool ParseHex(std::string_view hex, Color32& out) {
  if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return false;
  int digits[8];
  for (size_t i = 0; i < hex.size(); ++i) {
    digits[i] = HexDigit(hex[i]);
    if (digits[i] < 0) return false;
  }
  // Alpha starts opaque and stays so for 3 or 6 digits, which fill only the first three channels.
  uint8_t channels[4] = {0, 0, 0, 255};
  if (hex.size() <= 4) {
    // One digit per channel: "F80" is "FF8800".
    for (size_t i = 0; i < hex.size(); ++i) channels[i] = static_cast<uint8_t>(digits[i] * 17);
  } else {
    for (size_t i = 0; i < hex.size() / 2; ++i) {
      channels[i] = static_cast<uint8_t>(digits[2 * i] * 16 + digits[2 * i + 1]);
    }
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

}  // namespace

Color::operator Color32() const { return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)}; }

Color Color::linear() const {
  return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a};
}

Color Color::gamma() const {
  return {Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b), a};
}

void Color::RGBToHSV(Color rgb, float& h, float& s, float& v) {
  float max = rgb.maxColorComponent();
  float min = Mathf::Min(Mathf::Min(rgb.r, rgb.g), rgb.b);
  float delta = max - min;
  v = max;
  // Black has max 0, so saturation is set to 0 instead of dividing by it.
  s = max > 0.0f ? delta / max : 0.0f;
  // Greys have no hue; returning here also avoids dividing by a zero delta below.
  if (delta <= 0.0f) {
    h = 0.0f;
    return;
  }
  // Sector of the dominant channel (red 0, green 2, blue 4) plus the offset inside it.
  if (rgb.b > rgb.g && rgb.b > rgb.r) {
    h = 4.0f + (rgb.r - rgb.g) / delta;
  } else if (rgb.g > rgb.r) {
    h = 2.0f + (rgb.b - rgb.r) / delta;
  } else {
    h = (rgb.g - rgb.b) / delta;
  }
  h /= 6.0f;
  // Only the red sector can go below zero: magenta gives (0 - 1) / 1 = -1, then -1/6, and wraps to
  // 5/6.
  if (h < 0.0f) h += 1.0f;
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
  Color c(v, v, v, 1.0f);
  if (s != 0.0f) {
    float h6 = h * 6.0f;
    float f = h6 - Mathf::Floor(h6);
    // Within a sector one channel stays at v, one at the low value p, and the third either falls
    // (q) or rises (t) as f goes from 0 to 1.
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    // The double modulo keeps negative hues in 0..5: for h = -1/6, floor gives -1, then -1 + 6 =
    // 5, the magenta end of the circle. Hue 1 gives 6, which wraps to sector 0, red.
    switch ((Mathf::FloorToInt(h6) % 6 + 6) % 6) {
      case 0: c = {v, t, p}; break;
      case 1: c = {q, v, p}; break;
      case 2: c = {p, v, t}; break;
      case 3: c = {p, q, v}; break;
      case 4: c = {t, p, v}; break;
      default: c = {v, p, q}; break;
    }
  }
  if (!hdr) {
    c.r = Mathf::Clamp01(c.r);
    c.g = Mathf::Clamp01(c.g);
    c.b = Mathf::Clamp01(c.b);
  }
  return c;
}

bool TryParseHtmlString(std::string_view text, Color& color) {
  Color32 parsed;
  bool ok = false;
  // Without the '#', hex digits such as "FF8000" are looked up as a name and fail.
  if (!text.empty() && text[0] == '#') {
    ok = ParseHex(text.substr(1), parsed);
  } else {
    for (const NamedColor& named : kNamedColors) {
      if (EqualsIgnoreCase(text, named.name)) {
        parsed = named.value;
        ok = true;
        break;
      }
    }
  }
  color = ok ? Color(parsed) : Color();
  return ok;
}

std::string ToHtmlStringRGB(Color color) {
  Color32 c = color;
  // Six digits and the terminator take 7 bytes; the RGBA form below takes 9 of its 10.
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", c.r, c.g, c.b);
  return buffer;
}

std::string ToHtmlStringRGBA(Color color) {
  Color32 c = color;
  char buffer[10];
  std::snprintf(buffer, sizeof buffer, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
  return buffer;
}

}  // namespace engine
