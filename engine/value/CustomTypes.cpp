/*
 * Maps each one-byte code to a type and its decoder in a process-wide table of 256 slots guarded
 * by a reader-writer lock. Add fills a slot once and does not overwrite it; Decode looks the slot
 * up and runs the decoder, falling back to opaque bytes when there is none or it fails.
 */
#include "engine/value/CustomTypes.h"

#include <array>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "engine/base/Log.h"

namespace engine {
namespace {

struct Slot {
  const std::type_info* type = nullptr;
  std::optional<Value> (*decoder)(std::span<const uint8_t>) = nullptr;
};

struct Registry {
  std::shared_mutex mutex;
  std::array<Slot, 256> slots;
};

Registry& registry() {
  static Registry* r = new Registry();  // never destroyed: decoding may run during exit
  return *r;
}

// "PackedVector" rather than its mangled name, for log lines.
std::string NameOf(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // The demangler allocates the name with malloc, hence the free below, which also accepts null.
  // When demangling fails the raw name is used.
  std::string result = status == 0 && name != nullptr ? name : type.name();
  std::free(name);
  return result;
}

Value Opaque(uint8_t code, std::span<const uint8_t> bytes) {
  return Value(std::shared_ptr<const CustomData>(std::make_shared<OpaqueCustom>(code, bytes)));
}

}  // namespace

bool CustomTypes::Add(uint8_t code, const std::type_info& type, Decoder decoder) {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  Slot& slot = r.slots[code];
  if (slot.type != nullptr) {
    if (*slot.type == type) return true;
    const std::string message = "CustomTypes: code " + std::to_string(code) + " already belongs to " +
                                NameOf(*slot.type) + "; " + NameOf(type) + " was not registered";
    // The message is complete by now, so logging need not hold up other users of the registry.
    lock.unlock();
    Log::Error(message);
    return false;
  }
  slot.type = &type;
  slot.decoder = decoder;
  return true;
}

bool CustomTypes::IsRegistered(uint8_t code) {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  return r.slots[code].decoder != nullptr;
}

Value CustomTypes::Decode(uint8_t code, std::span<const uint8_t> bytes) {
  Slot slot;
  {
    Registry& r = registry();
    std::shared_lock lock(r.mutex);
    // Copying the slot lets the decoder run without the lock, so a decoder that itself calls into
    // CustomTypes does not deadlock.
    slot = r.slots[code];
  }
  // An unknown code is not logged; only a registered decoder that fails reaches the error below.
  if (slot.decoder == nullptr) return Opaque(code, bytes);
  std::string failure;
  try {
    if (std::optional<Value> value = slot.decoder(bytes)) return std::move(*value);
    failure = "do not decode";
  } catch (const std::exception& e) {
    failure = std::string("threw: ") + e.what();
  }
  Log::Error("CustomTypes: " + std::to_string(bytes.size()) + " bytes of code " + std::to_string(code) + " (" +
             NameOf(*slot.type) + ") " + failure + "; kept as opaque bytes");
  return Opaque(code, bytes);
}

std::vector<uint8_t> CustomTypes::Encode(const CustomData& data) {
  std::vector<uint8_t> out;
  data.Serialize(out);
  return out;
}

}  // namespace engine
