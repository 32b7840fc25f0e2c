/*
 * Turns font JSON into a table of glyph metrics and answers advances from it. Load reads the text
 * from the assets folder and hands it to Parse, which gives up on the whole font at the first bad
 * metric or glyph. Fixed builds a font without a file, and Advance scales the stored numbers to
 * the size asked for.
 */
#include "engine/ui/Font.h"

#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/assets/AssetFolder.h"

namespace engine::ui {
namespace {

constexpr int kMaxMetric = 4096;  // bounds for numbers read from a file

// A missing key succeeds and leaves `out` at its default. A value that is no integer or lies
// outside lo to hi fails, also without touching `out`.
bool ReadInt(const nlohmann::json& j, const char* key, int& out, int lo, int hi) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_number_integer()) return false;
  long long v = it->get<long long>();
  if (v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

const Glyph* Font::GetGlyph(char32_t codePoint) const {
  auto it = glyphs.find(codePoint);
  return it == glyphs.end() ? nullptr : &it->second;
}

// With defaultSize 16 and an advance of 8, size 32 gives 16. The bold extra is added before
// scaling and grows with the size: an extra of 1 makes that (8 + 1) * 2 = 18.
float Font::Advance(char32_t codePoint, float size, FontStyle style) const {
  float scale = defaultSize > 0 ? size / static_cast<float>(defaultSize) : 1.0f;
  float advance;
  // Zero counts as a fixed advance; only the initial -1 means the glyph table is used.
  if (fixedAdvance_ >= 0) {
    advance = static_cast<float>(fixedAdvance_);
  } else {
    const Glyph* g = GetGlyph(codePoint);
    advance = static_cast<float>(g ? g->advance : missingAdvance);
  }
  if (dynamic && (style == FontStyle::Bold || style == FontStyle::BoldAndItalic)) advance += boldExtra;
  return advance * scale;
}

std::shared_ptr<Font> Font::Parse(std::string_view json, std::string_view origin) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<Font> {
    Log::Error("UI: bad font " + std::string(origin) + ": " + why);
    return nullptr;
  };
  std::string why;
  std::optional<nlohmann::json> parsed = ParseJson(json, &why);
  if (!parsed) return fail(why);
  const nlohmann::json& j = *parsed;
  if (!j.is_object()) return fail("not a JSON object");
  auto font = std::make_shared<Font>();
  // A name that is not a string is skipped and the default stays, whereas a bad size rejects the
  // font.
  if (auto it = j.find("name"); it != j.end() && it->is_string()) font->name = it->get<std::string>();
  if (!ReadInt(j, "size", font->defaultSize, 1, kMaxMetric)) return fail("size");
  if (!ReadInt(j, "missingAdvance", font->missingAdvance, 0, kMaxMetric)) return fail("missingAdvance");
  if (auto it = j.find("dynamic"); it != j.end() && it->is_boolean()) font->dynamic = it->get<bool>();
  if (auto it = j.find("boldExtra"); it != j.end()) {
    if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > kMaxMetric) return fail("boldExtra");
    font->boldExtra = it->get<float>();
  }
  auto glyphs = j.find("glyphs");
  if (glyphs == j.end() || !glyphs->is_array()) return fail("no glyph list");
  for (const auto& g : *glyphs) {
    if (!g.is_object()) return fail("glyph is not an object");
    auto code = g.find("code");
    if (code == g.end() || !code->is_number_integer() || code->get<long long>() < 0 ||
        code->get<long long>() > 0x10FFFF)
      return fail("glyph code");
    Glyph glyph;
    if (!ReadInt(g, "advance", glyph.advance, 0, kMaxMetric) || !ReadInt(g, "width", glyph.width, 0, kMaxMetric) ||
        !ReadInt(g, "height", glyph.height, 0, kMaxMetric) ||
        !ReadInt(g, "x", glyph.offsetX, -kMaxMetric, kMaxMetric) ||
        !ReadInt(g, "y", glyph.offsetY, -kMaxMetric, kMaxMetric))
      return fail("metrics of glyph " + std::to_string(code->get<long long>()));
    // When a code point is listed twice, the later entry wins.
    font->glyphs[static_cast<char32_t>(code->get<long long>())] = glyph;
  }
  return font;
}

std::shared_ptr<Font> Font::Load(std::string_view relativePath) {
  auto text = AssetFolder::ReadText(relativePath);
  return text ? Parse(*text, relativePath) : nullptr;
}

std::shared_ptr<Font> Font::Fixed(int size, int advance) {
  auto font = std::make_shared<Font>();
  font->name = "fixed";
  font->defaultSize = size > 0 ? size : 1;
  // A negative advance must become 0, since below zero Advance would turn to the glyph table,
  // which is empty here.
  font->fixedAdvance_ = advance > 0 ? advance : 0;
  font->missingAdvance = font->fixedAdvance_;
  return font;
}

}  // namespace engine::ui
