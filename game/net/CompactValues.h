#pragma once
// Small values of battle messages: a world position in sixteenths of a unit
// (6 bytes instead of 12), a vector in hundredths, five signed bytes (a trace
// delta, 5 bytes instead of 20), and the signed byte, which Value has no kind
// for. Vector3i::Register makes all four travel as custom types of the room
// library.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"

namespace vexel {

struct Vector3i {
  static constexpr uint8_t kCustomCode = 'i';
  uint16_t x = 0, y = 0, z = 0;

  Vector3i() = default;
  Vector3i(uint16_t x_, uint16_t y_, uint16_t z_) : x(x_), y(y_), z(z_) {}
  // floor(c × 16) in single precision, low 16 bits: negative coordinates and
  // 4096 and above wrap.
  explicit Vector3i(const engine::Vector3& v);
  operator engine::Vector3() const;  // NOLINT: converts like a vector

  // Three low bytes, then three high bytes.
  void Serialize(std::vector<uint8_t>& out) const;
  static std::optional<Vector3i> Deserialize(std::span<const uint8_t> bytes);
  bool operator==(const Vector3i&) const = default;
  std::string ToString() const;

  // Registers Vector3i, SByte, Vector3s and Vector5b with the room library;
  // once per process, repeated calls are harmless.
  static void Register();
};

struct Vector3s {
  static constexpr uint8_t kCustomCode = 'b';
  int16_t x = 0, y = 0, z = 0;

  Vector3s() = default;
  Vector3s(int16_t x_, int16_t y_, int16_t z_) : x(x_), y(y_), z(z_) {}
  // floor(c × 100) in single precision, low 16 bits as a signed value.
  explicit Vector3s(const engine::Vector3& v);
  operator engine::Vector3() const;  // NOLINT

  void Serialize(std::vector<uint8_t>& out) const;
  static std::optional<Vector3s> Deserialize(std::span<const uint8_t> bytes);
  bool operator==(const Vector3s&) const = default;
  std::string ToString() const;
};

struct Vector5b {
  static constexpr uint8_t kCustomCode = 's';
  int8_t x = 0, y = 0, z = 0, mx = 0, my = 0;

  // 0 x, 1 y, 2 z, 3 mx, 4 my; other indexes read 0 and ignore writes.
  int8_t operator[](int index) const;
  void Set(int index, int8_t value);

  void Serialize(std::vector<uint8_t>& out) const;
  static std::optional<Vector5b> Deserialize(std::span<const uint8_t> bytes);
  bool operator==(const Vector5b&) const = default;
  std::string ToString() const;
};

struct SByte {
  static constexpr uint8_t kCustomCode = 'c';
  int8_t value = 0;

  void Serialize(std::vector<uint8_t>& out) const { out.push_back(static_cast<uint8_t>(value)); }
  static std::optional<SByte> Deserialize(std::span<const uint8_t> bytes);
  bool operator==(const SByte&) const = default;
  std::string ToString() const { return std::to_string(value); }
};

}  // namespace vexel
