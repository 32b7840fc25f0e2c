// Writes the block world's looks as PNG files: vexel-looks [output folder],
// by default assets/blocks of the source tree.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "apps/looks/LookGen.h"
#include "engine/render/ScreenCapture.h"

int main(int argc, char** argv) {
  const std::filesystem::path out = argc > 1 ? argv[1] : VEXEL_BLOCKS_DIR;
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "cannot make %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  for (const vexel::looks::Picture& p : vexel::looks::AllPictures()) {
    const std::vector<uint8_t> png = engine::ScreenCapture::EncodePngRgba(p.width, p.height, p.rgba);
    const std::filesystem::path file = out / (p.name + ".png");
    std::ofstream f(file, std::ios::binary);
    f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (png.empty() || !f) {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      return 1;
    }
    std::printf("%s: %d x %d, %zu bytes\n", file.c_str(), p.width, p.height, png.size());
  }
  return 0;
}
