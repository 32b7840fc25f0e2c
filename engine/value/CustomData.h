#pragma once
// Values of types registered under a one-byte code (the wire's custom-type
// code), e.g. the network layer's compact vectors. A plain struct becomes one
// through CustomValue<T>; CustomTypes (CustomTypes.h) turns code + bytes back
// into values.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct CustomData {
  virtual ~CustomData();
  virtual uint8_t code() const = 0;
  // Appends this value's bytes to `out`.
  virtual void Serialize(std::vector<uint8_t>& out) const = 0;
  virtual bool Equals(const CustomData& other) const = 0;
  // Must agree with Equals; the code alone unless a type knows better.
  virtual size_t Hash() const;
  // For logs: "custom#<code>[<hex bytes>]" unless the type says otherwise.
  virtual std::string ToString() const;
};

// What a plain struct needs to travel as a custom value.
template <class T>
concept CustomType = requires(const T& t, std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
  { T::kCustomCode } -> std::convertible_to<uint8_t>;
  t.Serialize(out);
  { T::Deserialize(bytes) } -> std::same_as<std::optional<T>>;
  { t == t } -> std::convertible_to<bool>;
};

template <CustomType T>
struct CustomValue final : CustomData {
  explicit CustomValue(T v) : value(std::move(v)) {}

  uint8_t code() const override { return T::kCustomCode; }
  void Serialize(std::vector<uint8_t>& out) const override { value.Serialize(out); }
  bool Equals(const CustomData& other) const override {
    const auto* o = dynamic_cast<const CustomValue*>(&other);
    return o != nullptr && o->value == value;
  }
  std::string ToString() const override {
    if constexpr (requires {
                    { value.ToString() } -> std::convertible_to<std::string>;
                  }) {
      return value.ToString();
    } else {
      return CustomData::ToString();
    }
  }

  T value;
};

// A custom value whose type this process does not know (or could not read):
// the code and the exact bytes, so that relaying it writes them back unchanged.
// A few bytes (a packed vector's) live inside the object: no allocation of
// their own.
class OpaqueCustom final : public CustomData {
 public:
  OpaqueCustom(uint8_t code, std::vector<uint8_t> bytes);
  OpaqueCustom(uint8_t code, std::span<const uint8_t> bytes);

  uint8_t code() const override { return code_; }
  void Serialize(std::vector<uint8_t>& out) const override;
  bool Equals(const CustomData& other) const override;
  size_t Hash() const override;
  std::span<const uint8_t> bytes() const {
    return heap_.empty() ? std::span<const uint8_t>(inline_, size_) : std::span<const uint8_t>(heap_);
  }

 private:
  static constexpr size_t kInlineBytes = 22;
  void KeepInline(std::span<const uint8_t> bytes);

  uint8_t code_;
  uint8_t size_ = 0;  // of inline_, when heap_ is empty
  uint8_t inline_[kInlineBytes];
  std::vector<uint8_t> heap_;  // the bytes when more than kInlineBytes
};

}  // namespace engine
