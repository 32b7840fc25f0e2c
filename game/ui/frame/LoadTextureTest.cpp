/*
 * Serves a picture and an HTML page from a local server and loads both into widgets. The picture
 * has to arrive in its real size, the page has to end as the placeholder with an error in the log.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>

#include "engine/http/LocalServer.h"
#include "engine/render/Material.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Tools.h"
#include "game/ui/frame/FrameTesting.h"

namespace vexel {
namespace {

std::string Png(int w, int h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4), 90);
  png_alloc_size_t size = 0;
  // Called twice: without a buffer libpng only reports the size needed, then the second call
  // writes into a string of that size.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string png(size, '\0');
  png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr);
  return png;
}

TEST(LoadTexture, APictureOrTheOnePixelPlaceholder) {
  engine::testing::LocalServer local;
  const std::string png = Png(4, 3);
  local.server().Get("/avatar.png", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(png, "image/png");
  });
  local.server().Get("/page", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>", "text/html");
  });
  testing::FrameWorld f;
  engine::LogCapture log;
  auto& good = engine::ui::Tools::AddWidget<engine::ui::TextureWidget>(f.root(), "good");
  auto& bad = engine::ui::Tools::AddWidget<engine::ui::TextureWidget>(f.root(), "bad");
  Plex2UI::LoadTexture(good, local.Url("/avatar.png"));
  std::string address = local.Url("/page");
  address.insert(7, "user:secret@");  // credentials never reach the log
  Plex2UI::LoadTexture(bad, address);
  // Loading finishes over several frames, so the world is stepped until both textures are set; the
  // deadline keeps a failed load from hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((!good.mainTexture() || !bad.mainTexture()) && std::chrono::steady_clock::now() < deadline) f.world.Step();
  ASSERT_NE(good.mainTexture(), nullptr);
  EXPECT_EQ(good.mainTexture()->width(), 4);
  EXPECT_EQ(good.mainTexture()->height(), 3);
  ASSERT_NE(bad.mainTexture(), nullptr);
  EXPECT_EQ(bad.mainTexture()->width(), 1);
  // The logged address continues with the host straight after the scheme, so the user part has
  // been cut out.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Bad texture domain http://127.0.0.1:"));
  EXPECT_FALSE(log.Contains("secret"));
}

}  // namespace
}  // namespace vexel
