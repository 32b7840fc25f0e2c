#pragma once
// One market answer as the back-end client hands it over: parsed JSON text.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/base/Json.h"
#include "game/ui/shop/widgets/MarketAnswers.h"

template <class Read>
int FuzzMarketAnswer(const uint8_t* data, size_t size, Read read) {
  const auto parsed = engine::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (parsed) (void)read(*parsed);
  return 0;
}
