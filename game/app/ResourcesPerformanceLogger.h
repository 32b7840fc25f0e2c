#pragma once
// A replacement of the engine's built-in resource interface that times each
// call and logs it: every Load, the other calls only when they took more than
// 500 ms (LoadAsync only as far as starting the load). Nothing installs it at
// start-up; a debug build may, with engine::ResourcesAPI::SetOverride.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Resources.h"

namespace vexel {

class ResourcesPerformanceLogger : public engine::ResourcesAPI {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // The steady clock unless another is given (tests).
  explicit ResourcesPerformanceLogger(Clock clock = {});

  std::vector<std::shared_ptr<engine::Object>> FindObjectsOfTypeAll(const engine::AssetKind& kind) override;
  std::shared_ptr<engine::Object> FindShaderByName(std::string_view name) override;
  std::shared_ptr<engine::Object> Load(std::string_view path, const engine::AssetKind& kind) override;
  std::vector<std::shared_ptr<engine::Object>> LoadAll(std::string_view path, const engine::AssetKind& kind) override;
  std::shared_ptr<engine::ResourceRequest> LoadAsync(std::string_view path, const engine::AssetKind& kind) override;

  // As a time span prints: [d.]hh:mm:ss, then seven digits of the second's
  // fraction when there is one ("00:00:01.2500000").
  static std::string TimeSpan(std::chrono::nanoseconds elapsed);

 private:
  template <class Call>
  auto Timed(Call call, bool always, const std::function<std::string(const std::string& time)>& line);
  Clock clock_;
};

}  // namespace vexel
