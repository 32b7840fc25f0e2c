// libFuzzer target for the matchmaking service's answer (request 1401): any
// text must give one answer kind, and a match only a well-formed room key in
// a known region.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "game/backend/ServerScript.h"
#include "game/net/online/OnlineManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetEcho(false), true);
  (void)quiet;
  using vexel::online::OnlineManager;
  const std::string answer(reinterpret_cast<const char*>(data), size);
  const auto m = OnlineManager::ParseMatchAnswer(answer, "4qabcdXY");
  if (m.kind == OnlineManager::MatchAnswer::Kind::Match) {
    if (m.key.size() < static_cast<size_t>(OnlineManager::NAME_OFFSET) || m.key.size() > 64 ||
        m.key.find_first_not_of(vexel::ServerScript::serverCodes) != std::string::npos)
      std::abort();
    if (m.region != vexel::CloudRegionCode::none && static_cast<int>(m.region) > static_cast<int>(vexel::CloudRegionCode::tr))
      std::abort();
  }
  if (m.number < 0) std::abort();
  return 0;
}
