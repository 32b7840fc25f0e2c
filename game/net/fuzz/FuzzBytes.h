#pragma once
// The fuzz targets' view of their input: bytes taken one after another,
// zeros once it runs out, so every target can read as far as it likes.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vexel::fuzz {

struct FuzzBytes {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;

  bool more() const { return pos < size; }
  uint8_t Byte() { return pos < size ? data[pos++] : 0; }
  // Four bytes, the first the highest.
  int32_t Int() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<int32_t>(v);
  }
  // The next sizeof(T) bytes as they lie in memory.
  template <class T>
  T Raw() {
    uint8_t buf[sizeof(T)] = {};
    for (auto& b : buf) b = Byte();
    T v{};
    std::memcpy(&v, buf, sizeof(T));
    return v;
  }
};

}  // namespace vexel::fuzz
