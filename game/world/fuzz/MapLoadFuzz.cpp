// libFuzzer target for the map loader (built by scripts/fuzz). The first byte
// picks the road: odd, the rest is the blob as a server would send it (zlib
// and picture sniffing included); even, the rest is the inflated map, wrapped
// in a zlib stream first, so the mutations reach the map layout inside. The
// whole load runs (cells, items, physics, light, the redraw's column scan)
// without meshing.
//
// Speed: inputs are at most kMaxLen bytes unless -max_len says otherwise,
// maps whose header asks for more than kMaxCells cells are skipped, and a load
// makes at most kMaxItems items: every size and count takes the same paths
// (the item cap's too), and each item costs a scene object.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "game/world/CubeGen.h"
#include "game/world/WorldCubes.h"
#include "game/world/WorldTesting.h"

namespace {

constexpr int kMaxLen = 12000;  // one chunk record with type and data arrays, and item lists
// Enough for a world that crosses an area edge on every axis at once; light
// and the cell records cost by the cell.
constexpr long kMaxCells = 17 * 17 * 17;
constexpr int kMaxItems = 16;

std::shared_ptr<vexel::CubeGenAssets> Assets() {
  // Rows past 256, item blocks, items with records of several lengths; no chunk template.
  auto assets = vexel::testing::MakeAssets(300, 120, false);
  assets->blockTypes[140] = {1, 12, 0};
  assets->blockTypes[160] = {1, 5, 0};
  assets->blockTypes[277] = {1, 900, 0};
  for (int i = 0; i < 120; i += 7)
    assets->gameItemsGO[static_cast<size_t>(i)] =
        vexel::testing::MakeItemTemplate("lamp", {.lightColor = {1, 0.5f, 0.2f, 1}, .recordLength = i % 16});
  assets->gameItemsGO[20] = nullptr;
  return assets;
}

// The bytes as a zlib stream of stored blocks: what the even road hands the
// loader, made without a compressor's state, which costs more than the load.
std::vector<uint8_t> StoredZlib(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> out = {0x78, 0x01};
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(bytes.size() - at, 65535);
    const bool last = at + n == bytes.size();
    out.push_back(last ? 1 : 0);
    out.insert(out.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(~n),
                           static_cast<uint8_t>(~n >> 8)});
    out.insert(out.end(), bytes.begin() + static_cast<ptrdiff_t>(at), bytes.begin() + static_cast<ptrdiff_t>(at + n));
    at += n;
  } while (at < bytes.size());
  const uLong sum = adler32(adler32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size()));
  out.insert(out.end(), {static_cast<uint8_t>(sum >> 24), static_cast<uint8_t>(sum >> 16),
                         static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum)});
  return out;
}

// The first bytes of the inflated map (fewer when the stream gives fewer).
std::vector<uint8_t> InflatedHead(std::span<const uint8_t> blob, size_t n) {
  std::vector<uint8_t> head(n);
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return {};
  zs.next_in = const_cast<Bytef*>(blob.data());
  zs.avail_in = static_cast<uInt>(blob.size());
  zs.next_out = head.data();
  zs.avail_out = static_cast<uInt>(n);
  inflate(&zs, Z_SYNC_FLUSH);
  head.resize(zs.total_out);
  inflateEnd(&zs);
  return head;
}

bool TooBig(std::span<const uint8_t> map) {
  if (map.size() < 5) return false;
  const int version = map[0] | (map[1] << 8);
  if (version < vexel::WorldCubes::kMapVersionFirst || version > vexel::WorldCubes::kMapVersionLast) return false;
  return static_cast<long>(map[2]) * map[3] * map[4] > kMaxCells;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  engine::Log::SetEcho(false);
  for (int i = 1; i < *argc; ++i)
    if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return 0;
  // The default length limit, added to the arguments libFuzzer reads after this call.
  static std::vector<char*> args;
  static std::string maxLen = "-max_len=" + std::to_string(kMaxLen);
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + 1, maxLen.data());
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::shared_ptr<vexel::CubeGenAssets> assets = Assets();
  // The older image format fills a 1.5M-cell world per input; old_map_fuzz covers it.
  static const bool oldFormatSkipped = [] {
    vexel::WorldCubes::oldFormatReader = [](vexel::WorldCubes&, std::span<const uint8_t>, bool) {
      return vexel::WorldCubes::kLoadFailed;
    };
    return true;
  }();
  (void)oldFormatSkipped;
  if (size == 0) return 0;
  std::span<const uint8_t> rest(data + 1, size - 1);
  const bool asSent = data[0] & 1;
  if (TooBig(asSent ? std::span<const uint8_t>(InflatedHead(rest, 5)) : rest)) return 0;
  std::vector<uint8_t> blob = asSent ? std::vector<uint8_t>(rest.begin(), rest.end()) : StoredZlib(rest);
  engine::testing::World world;
  vexel::CubeGen::ASS = assets;
  auto& cubes = world.Spawn("WorldCubes").AddComponent<vexel::WorldCubes>();
  cubes.maxItems = kMaxItems;
  cubes.LoadWorld(blob);
  world.Step();
  vexel::CubeGen::ASS = nullptr;
  return 0;
}
