#include "engine/gfx/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Material.h"

namespace engine::gfx {

namespace {
// The face's em and baseline as shares of a line: caps and descenders then
// fill the box the font records give their glyphs.
constexpr float kEmOfLine = 0.72f;
constexpr float kBaselineOfLine = 0.70f;
constexpr int kLargest = 256;  // pixels an em; larger lines scale a glyph of this size
}  // namespace

std::unique_ptr<GlyphAtlas> GlyphAtlas::Open(const std::string& regular, const std::string& bold) {
  std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas());
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    Log::Error("gfx: FreeType does not start: labels draw no text");
    return nullptr;
  }
  atlas->library_ = library;
  const std::string* paths[2] = {&regular, &bold};
  for (int i = 0; i < 2; ++i) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, paths[i]->c_str(), 0, &face) != 0) {
      Log::Error("gfx: no font face at " + *paths[i] + ": labels draw no text");
      return nullptr;
    }
    atlas->faces_[i] = face;
  }
  atlas->texture_ = std::make_shared<Texture>("glyphs", kSide, kSide);
  atlas->pixels_.assign(static_cast<size_t>(kSide) * kSide, Color32(255, 255, 255, 0));
  atlas->dirty_ = true;
  atlas->Flush();
  engine::ui::GlyphImages::Install(atlas.get());
  return atlas;
}

GlyphAtlas::~GlyphAtlas() {
  if (engine::ui::GlyphImages::installed() == this) engine::ui::GlyphImages::Install(nullptr);
  for (void* face : faces_)
    if (face) FT_Done_Face(static_cast<FT_Face>(face));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::optional<engine::ui::GlyphImage> GlyphAtlas::Find(char32_t codePoint, float size, bool bold) {
  if (!(size > 0) || !std::isfinite(size)) return std::nullopt;
  const int pixels = std::clamp(static_cast<int>(std::lround(size * kEmOfLine * pixelsPerUnit_)), 1, kLargest);
  const auto key = std::make_tuple(codePoint, pixels, bold);
  auto it = glyphs_.find(key);
  if (it == glyphs_.end()) it = glyphs_.emplace(key, Render(codePoint, pixels, bold)).first;
  if (!it->second) return std::nullopt;
  // Kept at the size it was drawn at: scale to this line (the same unless clamped).
  engine::ui::GlyphImage image = *it->second;
  const float scale = size * kEmOfLine / static_cast<float>(pixels);  // UI units a pixel of the picture
  image.x0 *= scale, image.x1 *= scale;
  image.y0 = -size * kBaselineOfLine + image.y0 * scale;
  image.y1 = -size * kBaselineOfLine + image.y1 * scale;
  return image;
}

// The glyph's picture placed on the atlas; its quad from the pen at the baseline, in pixels.
std::optional<engine::ui::GlyphImage> GlyphAtlas::Render(char32_t codePoint, int pixels, bool bold) {
  FT_Face face = static_cast<FT_Face>(faces_[bold ? 1 : 0]);
  const FT_UInt index = FT_Get_Char_Index(face, codePoint);
  if (index == 0 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0 ||
      FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0)
    return std::nullopt;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
  if (w == 0 || h == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return std::nullopt;
  if (shelfX_ + w + 1 > kSide) {
    shelfX_ = 1;
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + 1 > kSide) {
    if (!fullLogged_) Log::Error("gfx: the glyph atlas is full: further glyphs are not drawn");
    fullLogged_ = true;
    return std::nullopt;
  }
  // Rows from the bottom: the glyph's top row lands highest.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t cover = bitmap.buffer[y * bitmap.pitch + x];
      pixels_[static_cast<size_t>(kSide - 1 - (shelfY_ + y)) * kSide + static_cast<size_t>(shelfX_ + x)].a = cover;
    }
  engine::ui::GlyphImage image;
  const float side = static_cast<float>(kSide);
  image.uv = engine::Rect(static_cast<float>(shelfX_) / side, static_cast<float>(kSide - shelfY_ - h) / side,
                          static_cast<float>(w) / side, static_cast<float>(h) / side);
  image.x0 = static_cast<float>(face->glyph->bitmap_left);
  image.x1 = image.x0 + static_cast<float>(w);
  image.y1 = static_cast<float>(face->glyph->bitmap_top);
  image.y0 = image.y1 - static_cast<float>(h);
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  dirty_ = true;
  return image;
}

void GlyphAtlas::SetPixelsPerUnit(float pixels) {
  if (!(pixels > 0) || !std::isfinite(pixels) || pixels == pixelsPerUnit_) return;
  pixelsPerUnit_ = std::clamp(pixels, 0.05f, 20.0f);
  engine::ui::GlyphImages::Install(this);
}

bool GlyphAtlas::Flush() {
  if (!dirty_) return false;
  dirty_ = false;
  texture_->SetPixels32(pixels_);
  return true;
}

}  // namespace engine::gfx
