// libFuzzer target for the web payment script's answers: the text is read as
// the product list, the order answer (against a fixed script address) and the
// order state.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/platform/mobile/WebCustomModule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetEcho(false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto ans = vexel::MyWebStore::ParseAnswer(text);
  if (!ans) return 0;
  (void)vexel::MyWebStore::ReadProducts(*ans, {{"40.pack", "40.pack"}, {"0.vip", "0.vip"}});
  (void)vexel::MyWebStore::ReadOrder(*ans, "http://127.0.0.1:8000/payment.php");
  (void)vexel::MyWebStore::OrderPaid(*ans);
  return 0;
}
