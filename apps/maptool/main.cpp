// Writes the generated test maps and their scene records: vexel-maptool
// [log flags] [output folder], by default assets/maps of the source tree.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "apps/maptool/MapGen.h"
#include "engine/base/LogOptions.h"

namespace {

// A failed open leaves the stream in its fail state and the write then does nothing, so the one
// test after the write reports that case too.
bool Write(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream f(file, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) std::fprintf(stderr, "cannot write %s\n", file.c_str());
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A nonzero code ends the program as its exit status, before any folder is made.
  if (const int code = engine::StartTool(args, 1, "vexel-maptool", "[output folder]")) return code;
  std::filesystem::path out = args.empty() ? std::filesystem::path(VEXEL_MAPS_DIR) : std::filesystem::path(args[0]);
  std::error_code ec;
  // A folder that already exists is no error, so the tool can be run again over its own output.
  // With `ec` passed, a failure is reported below instead of thrown.
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "cannot make %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  for (const auto& map : vexel::maptool::AllMaps()) {
    std::vector<uint8_t> blob = map.Blob();
    // An empty blob counts as a failure. The run stops at the first one, and maps written before
    // it stay on disk.
    if (blob.empty()) {
      std::fprintf(stderr, "%s: nothing written\n", map.name.c_str());
      return 1;
    }
    std::filesystem::path file = out / (map.name + ".map");
    if (!Write(file, blob)) return 1;
    std::printf("%s: %d x %d x %d, %zu items, %zu bytes\n", file.c_str(), map.file.sizeX, map.file.sizeY,
                map.file.sizeZ, map.ItemCount(), blob.size());
    // The scene's objects beside it.
    std::filesystem::path scene = out / (map.name + ".scene");
    if (!Write(scene, map.scene.Encode())) return 1;
    std::printf("%s: %zu scene objects\n", scene.c_str(), map.scene.objects.size());
  }
  return 0;
}
