#pragma once
// An editor-made data asset holding one byte array.
#include <cstdint>
#include <string>
#include <vector>

namespace vexel {

struct BytesAsset {
  std::vector<uint8_t> bytes;
  std::string ToString() const { return "bytes"; }
};

}  // namespace vexel
