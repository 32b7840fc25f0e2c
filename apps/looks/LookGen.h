#pragma once
// The block world's looks, made rather than drawn: the block atlases (an
// 8 x 8 grid of tiles, one per block type, in the default block table's
// numbering), the water and the lava. Deterministic: the same pixels on every
// machine, so the files in assets/blocks can be checked against them.
#include <cstdint>
#include <string>
#include <vector>

namespace vexel::looks {

constexpr int kTile = 16;              // pixels a side
constexpr int kAtlasSide = 8 * kTile;  // eight tiles a row

struct Picture {
  std::string name;  // file stem under assets/blocks
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the top
};

// What a block type's tile shows.
enum class Look {
  none, stone, dirt, grass, sand, planks, brick, glass, metal, log, cobble, concrete, tiles, ore, wool, leaves, magma
};
// The look of a row of the default block table.
Look LookOfBlock(int blockType);

// The atlases "cubes0", "cubes1" and "cubes2", then "water" and "lava".
std::vector<Picture> AllPictures();

}  // namespace vexel::looks
