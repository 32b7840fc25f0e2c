#include "sdk/realtime/wire/TypeRegistry.h"

namespace sdk::realtime {

std::optional<CustomTypeKey> CustomTypeKey::ForValue(const engine::Value& v) {
  using engine::ValueType;
  switch (v.type()) {
    case ValueType::Vector2:
    case ValueType::Vector3:
    case ValueType::Quaternion:
    case ValueType::Object:
      return Kind(v.type());
    case ValueType::Custom: {
      const engine::CustomData& data = *v.AsCustom();
      return CustomTypeKey{ValueType::Custom, typeid(data)};
    }
    default:
      return std::nullopt;
  }
}

bool TypeRegistry::Register(CustomTypeKey key, uint8_t code, CustomWriter writer, CustomReader reader) {
  if (!writer || !reader) return false;
  const int16_t atCode = byCode_[code];
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!(entries_[i].key == key)) continue;
    if (atCode != int16_t(i)) return false;  // this type already has another code
    entries_[i].writer = std::move(writer);
    entries_[i].reader = std::move(reader);
    return true;
  }
  if (atCode >= 0) return false;  // the code belongs to another type
  byCode_[code] = int16_t(entries_.size());
  entries_.push_back(Entry{key, code, std::move(writer), std::move(reader)});
  return true;
}

const TypeRegistry::Entry* TypeRegistry::ForCode(uint8_t code) const {
  const int16_t i = byCode_[code];
  return i >= 0 ? &entries_[size_t(i)] : nullptr;
}

const TypeRegistry::Entry* TypeRegistry::ForValue(const engine::Value& v) const {
  if (entries_.empty()) return nullptr;
  const std::optional<CustomTypeKey> key = CustomTypeKey::ForValue(v);
  if (!key) return nullptr;
  for (const Entry& e : entries_) {
    if (e.key == *key) return &e;
  }
  return nullptr;
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry* registry = new TypeRegistry();  // never destroyed: peers may outlive statics
  return *registry;
}

}  // namespace sdk::realtime
