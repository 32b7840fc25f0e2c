#include "engine/value/CustomData.h"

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

void OpaqueCustom::Serialize(std::vector<uint8_t>& out) const {
  out.insert(out.end(), bytes_.begin(), bytes_.end());
}

bool OpaqueCustom::Equals(const CustomData& other) const {
  const auto* o = dynamic_cast<const OpaqueCustom*>(&other);
  return o != nullptr && o->code_ == code_ && o->bytes_ == bytes_;
}

size_t OpaqueCustom::Hash() const {
  const std::string_view view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
  return std::hash<std::string_view>{}(view) ^ code_;
}

}  // namespace engine
