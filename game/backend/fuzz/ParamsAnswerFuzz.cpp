// libFuzzer target for the parameters answer's segment reader and merge. The
// input is the answer's bytes; the secret is fixed, so signed segments mostly
// fail their check and the cut, length and merge paths are what is explored.
#include <cstddef>
#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/backend/ParamsAnswer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vexel::ParamsAnswer a = vexel::CutParamsAnswer(std::span(data, size), "fuzz");
  if (!a.ok() && !a.segments.empty()) __builtin_trap();  // a failed cut applies nothing
  // The merge sees every segment text the cutter can give, signed or not.
  (void)vexel::MergeParamsSegments(a.segments);
  if (size > 0) {
    std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json table = nlohmann::json::object();
    vexel::MergeParamsSegment(table, text);
  }
  return 0;
}
