// libFuzzer target for the tolerant number readers and the pair-list and digit
// readers of server values: every reader gets the same text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/app/DataUtils.h"
#include "game/app/TryConvert.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vexel::data::TryConvert;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)TryConvert::ToInt32(text, 7);
  (void)TryConvert::ToInt32FromHex(text, 7);
  (void)TryConvert::ToLong(text, 7);
  (void)TryConvert::ToFloat(text, 7);
  (void)TryConvert::ToDouble(text);
  (void)TryConvert::ToInt32(nlohmann::json(std::string(text)));
  (void)TryConvert::ToFloat(nlohmann::json(std::string(text)));
  (void)TryConvert::ToInt32(engine::Value(std::string(text)));
  (void)vexel::data::DataUtils::StringToKwp(text);
  (void)vexel::data::DataUtils::IntParseFast(text);
  if (auto d = TryConvert::ReadDouble(text)) (void)vexel::data::DataUtils::UnixTimeStampToUTC(*d);
  return 0;
}
