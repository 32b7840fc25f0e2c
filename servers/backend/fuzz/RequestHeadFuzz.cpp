// Request heads from anyone who can reach the back end's port.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "servers/backend/RequestGate.h"

// Feeds the input bytes to ReadRequestHead with a limit of 4096 and aborts when a complete head
// claims more bytes than the input holds or an expect line ending past the head.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto head = servers::backend::ReadRequestHead(bytes, 4096);
  if (head.state == servers::backend::RequestHead::State::complete) {
    if (head.headBytes > size) std::abort();
    if (head.expectContinue && head.expectLine + head.expectLineBytes > head.headBytes) std::abort();
  }
  return 0;
}
