#pragma once
// The bytes of the last map file the back-end client downloaded
// (ServerScript.mapBytes), as the map scene object reads them. The client
// points `current` at its field; tests point it at a fixture. Null, or a
// function giving null, when no map has been downloaded.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class AssetPack;
}

namespace vexel {

struct ServerMapBytes {
  static inline std::function<const std::vector<uint8_t>*()> current;

  static const std::vector<uint8_t>* Get() { return current ? current() : nullptr; }

  // Told of every map pack read, with the map's name: the block world makes
  // the map's scene from the record the pack carries.
  static inline std::function<void(const std::string& mapName, const engine::AssetPack& pack)> packRead;
};

}  // namespace vexel
