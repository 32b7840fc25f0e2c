// The player top list's reading of a Top10 answer and the clan top list's
// reading of a clan list answer: any text. Records come out with names free of
// square brackets, within the element bound, and the own place is one of the
// list's positions or the answer's "p"; clans come out within their bound.
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/data/Clans.h"
#include "game/social/ratings/Top10Tab.h"
#include "game/social/ratings/TopClansTab.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  using vexel::Top10Tab;
  const auto json = nlohmann::json::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, false);
  if (const auto clans = vexel::TopClansTab::ReadAnswer(json);
      clans && clans->size() > vexel::TopClansTab::kMaxElements)
    std::abort();
  vexel::data::Clans::Reset();  // the clan objects live for the run otherwise
  const auto answer = Top10Tab::ReadAnswer(json, 1001);
  if (!answer) return 0;
  if (answer->items.size() > Top10Tab::kMaxElements || answer->place < 0) std::abort();
  for (const auto& r : answer->items)
    if (r.name.find_first_of("[]") != std::string::npos) std::abort();
  return 0;
}
