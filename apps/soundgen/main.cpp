// Writes the game's synthesised sounds into the asset packs:
//   vexel-soundgen [log flags] [PACKS_FOLDER]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/soundgen/SoundGen.h"
#include "engine/base/LogOptions.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A nonzero code ends the program as its exit status, before anything is written.
  if (const int code = engine::StartTool(args, 1, "vexel-soundgen", "[packs folder]")) return code;
  const std::filesystem::path packs = args.empty() ? std::filesystem::path(VEXEL_PACKS_DIR) : std::filesystem::path(args[0]);
  for (const auto& sound : vexel::soundgen::AllSounds()) {
    const std::filesystem::path file = packs / sound.path;
    // The sounds lie in several folders, so each one's parent is made as needed. This overload
    // throws on failure, unlike the write below, which is reported through the stream.
    std::filesystem::create_directories(file.parent_path());
    const std::vector<uint8_t> bytes = engine::EncodeWav(sound.pcm);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Also true when the open failed. The run stops here, and sounds already written stay.
    if (!out) {
      std::fprintf(stderr, "soundgen: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  std::printf("soundgen: wrote %zu sounds under %s\n", vexel::soundgen::AllSounds().size(), packs.c_str());
  return 0;
}
