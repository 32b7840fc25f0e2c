/*
 * Wraps one JSON object and copies its fields into the caller's variables. The constructor stores
 * a pointer to the object, not a copy, so the JSON must outlive the reader. Every lookup goes
 * through Find, and every complaint about a field through Fault, which clears ok_; nothing sets it
 * again, so one check of ok() after the last read covers them all. The required readers test for
 * presence first and, for integers and texts, then hand over to the optional ones.
 */
#include "game/data/JsonRead.h"

#include <chrono>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/app/TryConvert.h"

namespace vexel::data {

JsonRead::JsonRead(const nlohmann::json& object, std::string where) : where_(std::move(where)) {
  if (object.is_object()) {
    object_ = &object;
  } else {
    ok_ = false;
    engine::Log::Error(where_ + ": an element is no object");
  }
}

const nlohmann::json* JsonRead::Find(std::string_view key) const {
  if (object_ == nullptr) return nullptr;
  auto it = object_->find(key);
  return it == object_->end() ? nullptr : &*it;
}

bool JsonRead::Has(std::string_view key) const {
  const nlohmann::json* v = Find(key);
  return v != nullptr && !v->is_null();
}

void JsonRead::Fault(std::string_view key, std::string_view problem) {
  ok_ = false;
  engine::Log::Error(where_ + ": \"" + std::string(key) + "\" " + std::string(problem));
}

std::optional<int> JsonRead::StrictInt(const nlohmann::json& value) {
  if (value.is_number_integer()) {
    // Read as 64 bits first, so that a value such as 3000000000 is refused by the range test
    // instead of being cut down to an int.
    const auto v = value.get<std::int64_t>();
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
    return std::nullopt;
  }
  if (value.is_string()) return TryConvert::ReadInt32(value.get_ref<const std::string&>());
  return std::nullopt;
}

bool JsonRead::Int(std::string_view key, int& out) {
  const nlohmann::json* v = Find(key);
  if (v == nullptr || v->is_null()) {
    // Without an object the constructor has already logged the fault and cleared ok_, so a line
    // for each field would only repeat it.
    if (object_ != nullptr) Fault(key, "is missing");
    return false;
  }
  return IntIfPresent(key, out);
}

bool JsonRead::IntIfPresent(std::string_view key, int& out) {
  const nlohmann::json* v = Find(key);
  if (v == nullptr || v->is_null()) return false;
  if (std::optional<int> i = StrictInt(*v)) {
    out = *i;
    return true;
  }
  Fault(key, "is no integer");
  return false;
}

bool JsonRead::Text(std::string_view key, std::string& out) {
  const nlohmann::json* v = Find(key);
  if (v == nullptr || v->is_null()) {
    if (object_ != nullptr) Fault(key, "is missing");
    return false;
  }
  return TextIfPresent(key, out);
}

bool JsonRead::TextIfPresent(std::string_view key, std::string& out) {
  const nlohmann::json* v = Find(key);
  if (v == nullptr || v->is_null()) return false;
  if (v->is_string()) {
    out = v->get<std::string>();
  } else if (v->is_number() || v->is_boolean()) {
    out = v->dump();  // numbers sent where a text was expected keep their digits
  } else {
    Fault(key, "is no text");
    return false;
  }
  return true;
}

bool JsonRead::Float(std::string_view key, float& out) {
  const nlohmann::json* v = Find(key);
  if (v == nullptr || v->is_null()) {
    if (object_ != nullptr) Fault(key, "is missing");
    return false;
  }
  std::optional<float> f;
  // A JSON boolean is neither number nor string, so it leaves f empty and ends as a fault.
  if (v->is_number()) f = v->get<float>();
  if (v->is_string()) f = TryConvert::ReadFloat(v->get_ref<const std::string&>());
  if (!f) {
    Fault(key, "is no number");
    return false;
  }
  out = *f;
  return true;
}

int JsonRead::IntTolerant(std::string_view key, int def) const {
  const nlohmann::json* v = Find(key);
  if (v == nullptr || v->is_null()) return def;
  if (v->is_string()) return TryConvert::ToInt32(std::string_view(v->get_ref<const std::string&>()), def);
  return TryConvert::ToInt32(*v);
}

std::optional<std::int64_t> JsonRead::ParseDateTime(std::string_view text) {
  // Reads exactly len digits; a sign, a blank or a text that ends too early gives nullopt.
  auto number = [&](size_t at, size_t len) -> std::optional<int> {
    if (at + len > text.size()) return std::nullopt;
    int v = 0;
    for (size_t i = at; i < at + len; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      v = v * 10 + (text[i] - '0');
    }
    return v;
  };
  auto y = number(0, 4), mo = number(5, 2), d = number(8, 2);
  // The separators are tested last: a day read at 8 and 9 proves that the text has at least ten
  // characters, so indexes 4 and 7 exist.
  if (!y || !mo || !d || text[4] != '-' || text[7] != '-') return std::nullopt;
  int h = 0, mi = 0, s = 0;
  if (text.size() > 10) {
    if (text[10] != ' ' && text[10] != 'T') return std::nullopt;
    auto hh = number(11, 2), mm = number(14, 2);
    if (!hh || !mm || text[13] != ':') return std::nullopt;
    h = *hh;
    mi = *mm;
    if (text.size() > 16) {
      auto ss = number(17, 2);
      if (!ss || text[16] != ':') return std::nullopt;
      s = *ss;
      // A fraction after the seconds is accepted but dropped, and what follows the point is not
      // checked.
      if (text.size() > 19 && text[19] != '.') return std::nullopt;
    }
  }
  const std::chrono::year_month_day ymd{std::chrono::year(*y), std::chrono::month(static_cast<unsigned>(*mo)),
                                        std::chrono::day(static_cast<unsigned>(*d))};
  // ok() knows month lengths and leap years, so 2023-02-29 is refused here although its digits are
  // sound.
  if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  const auto days = std::chrono::sys_days(ymd).time_since_epoch().count();
  // For example, 1970-01-02 01:00 is 1 * 86400 + 1 * 3600 = 90000.
  return static_cast<std::int64_t>(days) * 86400 + h * 3600 + mi * 60 + s;
}

}  // namespace vexel::data
