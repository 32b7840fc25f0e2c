// The shipped UI atlas pictures are the painter's, and their sprites show their states.
#include <gtest/gtest.h>

#include <array>

#include "apps/looks/UiLooks.h"
#include "engine/assets/AssetFolder.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Atlas.h"

namespace vexel::looks {
namespace {

// The decoded pixels are compared, not the files' bytes, so a PNG packed differently but showing
// the same picture still passes.
TEST(UiLooks, TheShippedPicturesAreThePaintersPixels) {
  for (const std::string& record : UiAtlasRecords()) {
    const auto json = engine::AssetFolder::ReadText(record);
    // An assertion, since the record is dereferenced next.
    ASSERT_TRUE(json) << record;
    const Picture p = PaintAtlas(*json);
    ASSERT_GT(p.width, 0) << record;
    const auto shipped = engine::AssetFolder::ReadBytes("ui/atlases/" + p.name + ".png");
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(shipped && engine::ScreenCapture::DecodePng(*shipped, width, height, rgba))
        << p.name << ".png is missing or broken: run vexel-looks";
    EXPECT_EQ(width, p.width);
    EXPECT_EQ(height, p.height);
    EXPECT_TRUE(rgba == p.rgba) << p.name << ".png differs from the painter: run vexel-looks";
  }
}

// The colour at a point of a sprite, from its top left.
std::array<int, 4> At(const Picture& p, const engine::ui::SpriteData& s, int x, int y) {
  const uint8_t* px = &p.rgba[(static_cast<size_t>(s.y + y) * p.width + static_cast<size_t>(s.x + x)) * 4];
  return {px[0], px[1], px[2], px[3]};
}

TEST(UiLooks, SpritesShowWhatTheyAre) {
  const auto json = engine::AssetFolder::ReadText("ui/atlases/common.json");
  ASSERT_TRUE(json);
  const auto atlas = engine::ui::Atlas::Parse(*json);
  const Picture p = PaintAtlas(*json);
  // Samples three quarters of the way down because a plate has a light band on its upper half;
  // below it the plain fill shows.
  const auto middle = [&](const char* name) {
    const engine::ui::SpriteData* s = atlas->GetSprite(name);
    return At(p, *s, s->width / 2, s->height * 3 / 4);
  };
  // Compares the blue channel. The fills have 112 pressed, 178 at rest and 212 hovered, so the
  // differences of 66 and 34 clear the margins of 30 and 15.
  EXPECT_LT(middle("button_pressed")[2], middle("button")[2] - 30) << "a pressed button is darker";
  EXPECT_GT(middle("button_hover")[2], middle("button")[2] + 15) << "a hovered button is lighter";
  EXPECT_EQ(middle("white"), (std::array<int, 4>{255, 255, 255, 255}));
  const engine::ui::SpriteData* frame = atlas->GetSprite("frame");
  EXPECT_EQ(At(p, *frame, frame->width / 2, frame->height / 2)[3], 0) << "a frame's middle lets through";
  // The frame's line is three pixels wide, so x = 1 lies well inside it, away from the soft edge.
  EXPECT_EQ(At(p, *frame, 1, frame->height / 2)[3], 255) << "its edge does not";
  EXPECT_EQ(Picture{}.width, PaintAtlas("{broken").width) << "a broken record paints nothing";
}

}  // namespace
}  // namespace vexel::looks
