/*
 * Measures asset calls by passing each one on to ResourcesAPI and logging how long it took. Every
 * override goes through Timed, which returns the base class's result unchanged. Load is logged on
 * each call, the others only when they are slow. The log text comes from a callback that runs only
 * when a line is written, so quick calls do not pay for demangling type names.
 */
#include "game/app/ResourcesPerformanceLogger.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>

#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace vexel {

namespace {

constexpr std::chrono::milliseconds kSlow{500};

// "engine::Texture" rather than its mangled name.
std::string TypeName(const engine::AssetKind& kind) {
  int status = 0;
  // The demangler allocates the returned buffer with malloc, so it is copied into result and then
  // freed. On failure the mangled name is used, and freeing null does nothing.
  char* name = abi::__cxa_demangle(kind.type->name(), nullptr, nullptr, &status);
  std::string result = status == 0 && name != nullptr ? name : kind.type->name();
  std::free(name);
  return result;
}

}  // namespace

// An empty clock is replaced by the steady clock, so clock_ can always be called.
ResourcesPerformanceLogger::ResourcesPerformanceLogger(Clock clock)
    : clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })) {}

// Writes [-][days.]hh:mm:ss[.fraction], leaving out days and fraction when they are zero. 1.5 s is
// 15,000,000 ticks and gives "00:00:01.5000000"; 90,061 s gives "1.01:01:01".
std::string ResourcesPerformanceLogger::TimeSpan(std::chrono::nanoseconds elapsed) {
  const bool negative = elapsed.count() < 0;
  const long long ticks = (negative ? -elapsed.count() : elapsed.count()) / 100;  // 100 ns each
  constexpr long long kSecond = 10'000'000;
  const long long seconds = ticks / kSecond, fraction = ticks % kSecond;
  const long long days = seconds / 86400, hours = seconds / 3600 % 24, minutes = seconds / 60 % 60;
  char text[64];
  int n = std::snprintf(text, sizeof text, "%s", negative ? "-" : "");
  if (days > 0) n += std::snprintf(text + n, sizeof text - n, "%lld.", days);
  n += std::snprintf(text + n, sizeof text - n, "%02lld:%02lld:%02lld", hours, minutes, seconds % 60);
  // Seven digits with leading zeros, because a second has ten million ticks: 1 ms is 10,000 ticks
  // and prints as ".0010000".
  if (fraction > 0) std::snprintf(text + n, sizeof text - n, ".%07lld", fraction);
  return text;
}

template <class Call>
auto ResourcesPerformanceLogger::Timed(Call call, bool always,
                                       const std::function<std::string(const std::string& time)>& line) {
  const auto start = clock_();
  auto result = call();
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(clock_() - start);
  // The comparison is strict, so a call of exactly 500 ms is not logged unless always is set.
  if (always || elapsed > kSlow) engine::Log::Info(line(TimeSpan(elapsed)));
  return result;
}

std::vector<std::shared_ptr<engine::Object>> ResourcesPerformanceLogger::FindObjectsOfTypeAll(
    const engine::AssetKind& kind) {
  return Timed([&] { return ResourcesAPI::FindObjectsOfTypeAll(kind); }, false, [&](const std::string& time) {
    return engine::Format("FindObjectsOfTypeAll({0}) Time: {1}", TypeName(kind), time);
  });
}

std::shared_ptr<engine::Object> ResourcesPerformanceLogger::FindShaderByName(std::string_view name) {
  return Timed([&] { return ResourcesAPI::FindShaderByName(name); }, false, [&](const std::string& time) {
    return engine::Format("FindShaderByName({0}) Time: {1}", name, time);
  });
}

std::shared_ptr<engine::Object> ResourcesPerformanceLogger::Load(std::string_view path, const engine::AssetKind& kind) {
  return Timed([&] { return ResourcesAPI::Load(path, kind); }, true, [&](const std::string& time) {
    return engine::Format("Load({0}, {1}) Time: {2}", path, TypeName(kind), time);
  });
}

std::vector<std::shared_ptr<engine::Object>> ResourcesPerformanceLogger::LoadAll(std::string_view path,
                                                                                 const engine::AssetKind& kind) {
  return Timed([&] { return ResourcesAPI::LoadAll(path, kind); }, false, [&](const std::string& time) {
    return engine::Format("LoadAll({0}, {1}) Time: {2}", path, TypeName(kind), time);
  });
}

std::shared_ptr<engine::ResourceRequest> ResourcesPerformanceLogger::LoadAsync(std::string_view path,
                                                                               const engine::AssetKind& kind) {
  // The time covers the call until it hands back the request, not any loading that continues
  // afterwards.
  return Timed([&] { return ResourcesAPI::LoadAsync(path, kind); }, false, [&](const std::string& time) {
    return engine::Format("LoadAsync({0}, {1}) Time: {2}", path, TypeName(kind), time);
  });
}

}  // namespace vexel
