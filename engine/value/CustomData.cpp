/*
 * Supplies the fallback hash and log text for custom values, and the class that holds raw bytes
 * under a code. The fallbacks are built from the virtual code() and Serialize(), while the byte
 * holder compares, hashes and writes through bytes(), so where the bytes are stored does not
 * change any result.
 */
#include "engine/value/CustomData.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace engine {

CustomData::~CustomData() = default;

size_t CustomData::Hash() const { return code(); }

std::string CustomData::ToString() const {
  std::vector<uint8_t> bytes;
  Serialize(bytes);
  static const char kHex[] = "0123456789abcdef";
  std::string out = "custom#" + std::to_string(code()) + "[";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ' ';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0xf];
  }
  out += ']';
  return out;
}

OpaqueCustom::OpaqueCustom(uint8_t code, std::vector<uint8_t> bytes) : code_(code) {
  // bytes() reads an empty heap_ as "stored inline", so a payload goes to exactly one place: 22
  // bytes stay inline, 23 go to heap_.
  if (bytes.size() > kInlineBytes) {
    heap_ = std::move(bytes);
  } else {
    KeepInline(bytes);
  }
}

OpaqueCustom::OpaqueCustom(uint8_t code, std::span<const uint8_t> bytes) : code_(code) {
  if (bytes.size() > kInlineBytes) {
    heap_.assign(bytes.begin(), bytes.end());
  } else {
    KeepInline(bytes);
  }
}

void OpaqueCustom::KeepInline(std::span<const uint8_t> bytes) {
  size_ = static_cast<uint8_t>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), inline_);
}

void OpaqueCustom::Serialize(std::vector<uint8_t>& out) const {
  const std::span<const uint8_t> b = bytes();
  out.insert(out.end(), b.begin(), b.end());
}

bool OpaqueCustom::Equals(const CustomData& other) const {
  const auto* o = dynamic_cast<const OpaqueCustom*>(&other);
  // The cast makes a CustomValue unequal to this even when its code and bytes are the same.
  return o != nullptr && o->code_ == code_ && std::ranges::equal(o->bytes(), bytes());
}

size_t OpaqueCustom::Hash() const {
  const std::span<const uint8_t> b = bytes();
  const std::string_view view(reinterpret_cast<const char*>(b.data()), b.size());
  return std::hash<std::string_view>{}(view) ^ code_;
}

}  // namespace engine
