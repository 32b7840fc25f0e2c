// The chat server's decoder: any byte string from a connection, before or
// after its login, is served or dropped; nothing crashes.
#include "sdk/chat/ChatProtocol.h"
#include "sdk/realtime/wire/Messages.h"
#include "servers/chat/ChatServer.h"

namespace {
// Time stands still, so no timeout falls due and an input does the same on every run.
struct FixedClock final : sdk::realtime::Clock {
  int64_t NowMs() const override { return 1000; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Shared by all runs, which is fine as it has no state; the server keeps a reference to it.
  static FixedClock clock;
  servers::chat::ChatServerConfig config;
  config.requireEncryption = false;
  // New for each input, so nothing carries over from one to the next.
  servers::chat::ChatServer server(config, clock);
  // With queued unset nothing is counted as waiting, and a kick is ignored, so the connection
  // stays.
  server.SetOutputs({.send = [](int, std::span<const uint8_t>) {}, .kick = [](int) {}});
  const auto& registry = sdk::realtime::TypeRegistry::Global();
  auto op = [&](uint8_t code, sdk::realtime::ParameterTable p) {
    return sdk::realtime::EncodeMessage(sdk::realtime::OperationRequest{code, std::move(p)}, registry);
  };
  // Connection 1 logs in and joins a channel; connection 2 only says hello.
  for (int conn : {1, 2}) {
    server.OnConnect(conn);
    server.OnMessage(conn, sdk::realtime::EncodeMessage(sdk::realtime::InitMessage{1, "chat", {}}, registry));
  }
  namespace key = sdk::chat::key;
  server.OnMessage(1, op(sdk::chat::op::Authenticate, {{key::AppId, engine::Value("app")},
                                                        {key::UserId, engine::Value("1001")}}));
  server.OnMessage(1, op(sdk::chat::op::Subscribe, {{key::Channels, engine::Value(engine::StringArray{"sq"})},
                                                     {key::History, engine::Value(int32_t(5))},
                                                     {key::MaxSubscribers, engine::Value(int32_t(5))},
                                                     {key::PublishSubscribers, engine::Value(true)}}));
  // The low bit of the first byte picks the connection: 0x11 goes to the logged-in 1, 0x10 and
  // empty input to 2. The byte stays part of the message.
  server.OnMessage(size > 0 && (data[0] & 1) ? 1 : 2, {data, size});
  server.Tick();
  return 0;
}
