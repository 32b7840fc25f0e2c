#include "game/app/DataUtils.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "game/app/StringExtensions.h"
#include "game/app/TryConvert.h"

namespace vexel::data {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Dates run from 0001-01-01 to 9999-12-31: four-digit years are what every date
// text of the game holds, and the bounds keep the millisecond count far from
// overflow for any timestamp a server may send.
constexpr double kMinUnixSeconds = -62135596800.0;
constexpr double kMaxUnixSeconds = 253402300800.0;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// UTC seconds to the device's local wall-clock seconds.
std::int64_t UtcToLocal(std::int64_t utc) {
  std::time_t t = static_cast<std::time_t>(utc);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return utc;
  return static_cast<std::int64_t>(timegm(&local));
}

// Local wall-clock seconds to UTC seconds (an hour skipped by a clock change reads
// as the next valid one, as mktime decides).
std::int64_t LocalToUtc(std::int64_t wall) {
  std::time_t t = static_cast<std::time_t>(wall);
  std::tm broken{};
  if (gmtime_r(&t, &broken) == nullptr) return wall;
  broken.tm_isdst = -1;
  std::time_t utc = mktime(&broken);
  return utc == static_cast<std::time_t>(-1) ? wall : static_cast<std::int64_t>(utc);
}

}  // namespace

double DataUtils::DateTimeToUnixTimestamp(UtcTime dateTime) {
  return static_cast<double>(dateTime.time_since_epoch().count()) / 1000.0;
}

double DataUtils::DateTimeToUnixTimestamp(LocalTime dateTime) {
  std::int64_t ms = dateTime.time_since_epoch().count();
  std::int64_t wall = FloorDiv(ms, 1000);
  std::int64_t utc = LocalToUtc(wall);
  return static_cast<double>(utc) + static_cast<double>(ms - wall * 1000) / 1000.0;
}

UtcTime DataUtils::UnixTimeStampToUTC(double unixTimeStamp) {
  if (!(unixTimeStamp >= kMinUnixSeconds && unixTimeStamp < kMaxUnixSeconds)) {
    engine::Log::Error("unix time out of range: " + std::to_string(unixTimeStamp));
    return UtcTime{};
  }
  // Rounded to the millisecond, halves away from zero.
  double ms = unixTimeStamp * 1000.0;
  return UtcTime(milliseconds(static_cast<std::int64_t>(ms >= 0 ? ms + 0.5 : ms - 0.5)));
}

LocalTime DataUtils::UnixTimeStampToDateTime(double unixTimeStamp) {
  std::int64_t ms = UnixTimeStampToUTC(unixTimeStamp).time_since_epoch().count();
  std::int64_t utc = FloorDiv(ms, 1000);
  std::int64_t wall = UtcToLocal(utc);
  return LocalTime(milliseconds(wall * 1000 + (ms - utc * 1000)));
}

std::optional<std::vector<std::pair<int, int>>> DataUtils::StringToKwp(std::optional<std::string_view> par1) {
  if (!par1) {
    engine::Log::Error("StringToKwp: no text");
    return std::nullopt;
  }
  const std::vector<std::string_view> fields = StringExtensions::Split(*par1, ';');
  if (fields.size() % 2 != 0) {
    engine::Log::Error("StringToKwp: an odd number of fields in \"" + std::string(*par1) + "\"");
    return std::nullopt;
  }
  std::vector<std::pair<int, int>> pairs;
  pairs.reserve(fields.size() / 2);
  for (size_t i = 0; i < fields.size(); i += 2) {
    std::optional<int> key = TryConvert::ReadInt32(fields[i]);
    std::optional<int> value = TryConvert::ReadInt32(fields[i + 1]);
    if (!key || !value) {
      engine::Log::Error("StringToKwp: not an integer pair in \"" + std::string(*par1) + "\"");
      return std::nullopt;
    }
    pairs.emplace_back(*key, *value);
  }
  return pairs;
}

int DataUtils::IntParseFast(std::string_view value) {
  std::uint32_t result = 0;
  for (char c : value) {
    if (c >= '0' && c <= '9') result = result * 10u + static_cast<std::uint32_t>(c - '0');
  }
  return static_cast<int>(result);
}

int DataUtils::TimeAdd(int value, int p) {
  if (value == 1) return 1;
  std::uint32_t base = value > 0 ? static_cast<std::uint32_t>(value)
                                 : static_cast<std::uint32_t>(static_cast<int>(engine::Time::time()));
  // Expiry times are 32-bit ints: a sum past the range wraps around instead of
  // being undefined.
  return static_cast<int>(base + static_cast<std::uint32_t>(p));
}

std::uint32_t DataUtils::TimeAdd(std::uint32_t value, std::uint32_t p) {
  if (value == 1) return 1;
  if (value != 0) return value + p;
  return static_cast<std::uint32_t>(static_cast<int>(engine::Time::time())) + p;
}

int DataUtils::Median(std::span<int> median) {
  std::sort(median.begin(), median.end());
  const size_t n = median.size();
  if (n == 0) return 0;
  if (n % 2 == 1) return median[n / 2];
  // The two middle values are summed in 32 bits (wrapping around rather than
  // undefined when both are large), then halved toward zero.
  int sum = static_cast<int>(static_cast<std::uint32_t>(median[n / 2 - 1]) + static_cast<std::uint32_t>(median[n / 2]));
  return sum / 2;
}

namespace {

bool IsArrayKind(engine::ValueType t) {
  using engine::ValueType;
  return t == ValueType::ByteArray || t == ValueType::BoolArray || t == ValueType::ShortArray ||
         t == ValueType::IntArray || t == ValueType::LongArray || t == ValueType::FloatArray ||
         t == ValueType::DoubleArray || t == ValueType::StringArray || t == ValueType::ValueArray;
}

template <class T>
void Append(const engine::Value& v, engine::ValueArray& out) {
  if (const T* list = v.TryGet<T>()) {
    for (const auto& e : *list) out.emplace_back(static_cast<typename T::value_type>(e));
  }
}

// Any array kind as a list of element values with their own kinds.
engine::ValueArray Elements(const engine::Value& v) {
  engine::ValueArray out;
  if (const engine::ValueArray* values = v.TryGet<engine::ValueArray>()) return *values;
  if (const engine::BoolArray* bools = v.TryGet<engine::BoolArray>()) {
    for (size_t i = 0; i < bools->size(); ++i) out.emplace_back(static_cast<bool>((*bools)[i]));
    return out;
  }
  Append<engine::ByteArray>(v, out);
  Append<engine::ShortArray>(v, out);
  Append<engine::IntArray>(v, out);
  Append<engine::LongArray>(v, out);
  Append<engine::FloatArray>(v, out);
  Append<engine::DoubleArray>(v, out);
  Append<engine::StringArray>(v, out);
  return out;
}

}  // namespace

bool DataUtils::IsEqual(const engine::Value& o1, const engine::Value& o2) {
  if (o1 == o2) return true;
  if (!IsArrayKind(o1.type()) || !IsArrayKind(o2.type())) return false;
  engine::ValueArray a = Elements(o1);
  engine::ValueArray b = Elements(o2);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

std::string DataUtils::Join(std::span<const int> v, char sep) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i > 0) out += sep;
    out += std::to_string(v[i]);
  }
  return out;
}

}  // namespace vexel::data
