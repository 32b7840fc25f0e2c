#pragma once
// The UI's glyphs drawn by FreeType from a sans face with Latin and Cyrillic
// (DejaVu Sans, from Debian's fonts-dejavu-core) into one atlas texture,
// each glyph at each size on first use. Installed as the labels' glyph images
// while it lives. The font records keep the layout; a glyph sits in its line
// as the face places it, scaled to the line's size.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/GlyphImages.h"

namespace engine::gfx {

class GlyphAtlas final : public engine::ui::GlyphImages {
 public:
  static constexpr int kSide = 1024;
  // Null (logged) when FreeType or the face cannot be had.
  static std::unique_ptr<GlyphAtlas> Open(const std::string& regular = kRegularFace, const std::string& bold = kBoldFace);
  ~GlyphAtlas() override;

  std::shared_ptr<Texture> texture() const override { return texture_; }
  std::optional<engine::ui::GlyphImage> Find(char32_t codePoint, float size, bool bold) override;
  // Screen pixels a UI unit: glyphs are drawn at the size they show at.
  // A change fills the labels again.
  void SetPixelsPerUnit(float pixels);
  // While one lives, sizes are screen pixels (the immediate GUI's text).
  class ScreenPixels {
   public:
    explicit ScreenPixels(GlyphAtlas& atlas) : atlas_(atlas), kept_(atlas.pixelsPerUnit_) { atlas.pixelsPerUnit_ = 1; }
    ~ScreenPixels() { atlas_.pixelsPerUnit_ = kept_; }
    ScreenPixels(const ScreenPixels&) = delete;
    ScreenPixels& operator=(const ScreenPixels&) = delete;

   private:
    GlyphAtlas& atlas_;
    float kept_;
  };
  // Sends glyphs added since the last call to the texture; false when none were.
  bool Flush();
  int glyphCount() const { return static_cast<int>(glyphs_.size()); }

  static constexpr const char* kRegularFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

 private:
  GlyphAtlas() = default;
  std::optional<engine::ui::GlyphImage> Render(char32_t codePoint, int pixels, bool bold);

  void* library_ = nullptr;
  void* faces_[2] = {nullptr, nullptr};
  std::shared_ptr<Texture> texture_;
  std::vector<Color32> pixels_;  // rows from the bottom
  bool dirty_ = false;
  bool fullLogged_ = false;
  float pixelsPerUnit_ = 1;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  std::map<std::tuple<char32_t, int, bool>, std::optional<engine::ui::GlyphImage>> glyphs_;
};

}  // namespace engine::gfx
