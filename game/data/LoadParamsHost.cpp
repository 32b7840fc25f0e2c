/*
 * Holds the one installed host pointer and the default bodies that drop a value with a single
 * warning naming its answer key.
 */
#include "game/data/LoadParamsHost.h"

#include "engine/base/Log.h"

namespace vexel {
namespace {

void NoTaker(std::string_view key) {
  engine::Log::WarningOnce("LoadParamsHost: nothing takes \"" + std::string(key) + "\"; ignored");
}

}  // namespace

LoadParamsHost*& LoadParamsHost::installed() {
  // Returned by reference, so callers install a host by assigning to the result; the pointer does
  // not own the host.
  static LoadParamsHost* host = nullptr;
  return host;
}

void LoadParamsHost::SetOnlineVersion(const std::string&) { NoTaker("pha"); }
void LoadParamsHost::ServeRegionsBySmartfox(int32_t, const std::string&) { NoTaker("sfr"); }
void LoadParamsHost::SetEnabledRegions(int32_t) { NoTaker("phr"); }
void LoadParamsHost::ForgetStoredRegions() { NoTaker("phrv"); }
void LoadParamsHost::InitChat(std::optional<int32_t>) { NoTaker("mchat"); }
void LoadParamsHost::SetFreeCaseOpenDelay(float) { NoTaker("cl"); }

}  // namespace vexel
