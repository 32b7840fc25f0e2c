// The Graph API's token inspection answers, as a Facebook login makes the back end read them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "servers/backend/WebLogin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)servers::backend::ReadFacebookTokenUser(text, "fuzz-app");
  return 0;
}
