// Request bodies from anyone who can reach the back end.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "servers/backend/FormBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  if (auto form = servers::backend::ParseFormBody(body)) {
    (void)form->Find("requestCode");
    (void)servers::backend::SignatureValid(*form, "a2ae9ef7b3b0fd9bd084c87e93d5df8b");
  }
  return 0;
}
