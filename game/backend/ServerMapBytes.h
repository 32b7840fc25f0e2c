#pragma once
// The bytes of the last map file the back-end client downloaded
// (ServerScript.mapBytes), as the map scene object reads them. The client
// points `current` at its field; tests point it at a fixture. Null, or a
// function giving null, when no map has been downloaded.
#include <cstdint>
#include <functional>
#include <vector>

namespace vexel {

struct ServerMapBytes {
  static inline std::function<const std::vector<uint8_t>*()> current;

  static const std::vector<uint8_t>* Get() { return current ? current() : nullptr; }
};

}  // namespace vexel
