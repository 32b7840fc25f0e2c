// The server's decoder and operation handlers: the input is split into
// messages (u16 length each) sent on one game connection after a valid Init,
// so that room operations are reached; nothing may crash.
#include "engine/base/Log.h"
#include "sdk/realtime/wire/Messages.h"
#include "servers/room/RoomServer.h"

namespace {
class FixedClock final : public sdk::realtime::Clock {
 public:
  int64_t NowMs() const override { return now; }
  int64_t now = 1000;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetEcho(false), true);
  (void)quiet;
  FixedClock clock;
  servers::room::RoomServerConfig config;
  config.requireEncryption = false;
  servers::room::RoomServer server(config, clock);
  server.SetOutputs({[](int, std::span<const uint8_t>, bool, uint8_t) {}, [](int, uint32_t) {}, nullptr});
  const sdk::realtime::TypeRegistry registry;
  auto send = [&](int conn, const sdk::realtime::Message& m) {
    const std::vector<uint8_t> bytes = sdk::realtime::EncodeMessage(m, registry);
    server.OnMessage(conn, bytes, true, 0);
  };
  for (int conn = 1; conn <= 2; ++conn) {
    server.OnConnect(conn, servers::room::Role::Game);
    send(conn, sdk::realtime::InitMessage{1, "", {}});
    send(conn, sdk::realtime::OperationRequest{
                   230, {{224, engine::Value("app")}, {225, engine::Value("u" + std::to_string(conn))}}});
    send(conn, sdk::realtime::OperationRequest{226, {{255, engine::Value("r")}, {215, engine::Value(uint8_t(1))}}});
  }
  size_t at = 0;
  while (at + 2 <= size) {
    const size_t n = size_t(data[at]) << 8 | data[at + 1];
    at += 2;
    const size_t take = n < size - at ? n : size - at;
    server.OnMessage(1 + int(take % 2), {data + at, take}, true, 0);
    at += take;
    clock.now += 500;
    server.Tick();
  }
  server.OnDisconnect(1, 0);
  server.Tick();
  return 0;
}
