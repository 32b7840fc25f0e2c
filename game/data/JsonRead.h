#pragma once
// Reading the fields of one JSON object of a back-end answer without throwing:
// a missing or mistyped field keeps the caller's default and writes a log line
// naming the answer and the field; ok() tells whether every read field was sound.
// "Strict" integers are JSON integers or texts of a decimal integer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace vexel::data {

class JsonRead {
 public:
  JsonRead(const nlohmann::json& object, std::string where);

  bool isObject() const { return object_ != nullptr; }
  bool ok() const { return ok_; }
  // Present and not null.
  bool Has(std::string_view key) const;
  const nlohmann::json* Find(std::string_view key) const;

  // Required fields: a missing one is a fault too.
  bool Int(std::string_view key, int& out);
  bool Text(std::string_view key, std::string& out);
  bool Float(std::string_view key, float& out);
  // Optional fields: absent or null leaves `out` and is no fault.
  bool IntIfPresent(std::string_view key, int& out);
  bool TextIfPresent(std::string_view key, std::string& out);
  // Tolerant integers (TryConvert): unreadable gives `def`, no fault.
  int IntTolerant(std::string_view key, int def = 0) const;

  // A value's strict integer: a JSON integer in range or a decimal integer text.
  static std::optional<int> StrictInt(const nlohmann::json& value);
  // "yyyy-MM-dd", optionally followed by " HH:mm[:ss]" or "THH:mm[:ss]", as
  // unix seconds of that calendar time; nullopt when the text is no such date.
  static std::optional<std::int64_t> ParseDateTime(std::string_view text);

  void Fault(std::string_view key, std::string_view problem);

 private:
  const nlohmann::json* object_ = nullptr;
  std::string where_;
  bool ok_ = true;
};

}  // namespace vexel::data
