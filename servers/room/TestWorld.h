#pragma once
// Shared by the room server's tests: a server over ENet on 127.0.0.1 (ports
// picked by the system) or over the in-process network with a manual clock,
// and the walks a client makes through it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "sdk/realtime/testing/InProcessNetwork.h"
#include "sdk/realtime/testing/TestClient.h"
#include "servers/room/EnetRunner.h"
#include "servers/room/RoomServer.h"

namespace servers::room::testing {

using engine::Hashtable;
using engine::Value;
using sdk::realtime::OperationResponse;
using sdk::realtime::ParameterTable;
using sdk::realtime::SendFlags;
using sdk::realtime::testing::TestClient;

inline const SendFlags kSealed{true, 0, true};
inline Value B(int v) { return Value(uint8_t(v)); }
inline Value I(int v) { return Value(int32_t(v)); }

class World {
 public:
  virtual ~World() = default;
  virtual std::unique_ptr<TestClient> Client() = 0;
  // Lets `ms` of server time pass (and serves everyone meanwhile).
  virtual void Advance(int ms) = 0;
  virtual const RoomServerConfig& config() const = 0;
  std::string name() const { return config().NameAddress(); }
  std::string master() const { return config().MasterAddress(); }
  std::string game() const { return config().GameAddress(); }
};

// Ports 0: the system picks them.
inline RoomServerConfig TestConfig() {
  RoomServerConfig c;
  c.namePort = c.masterPort = c.gamePort = 0;
  c.roomListMs = 30;
  return c;
}

class EnetWorld final : public World {
 public:
  explicit EnetWorld(RoomServerConfig config = TestConfig(), size_t workers = 1)
      : runner_(std::move(config), {"127.0.0.1", false, workers}) {
    started_ = runner_.StartThread();
  }
  bool started() const { return started_; }
  std::unique_ptr<TestClient> Client() override { return std::make_unique<TestClient>(); }
  void Advance(int ms) override {
    TestClient probe;
    probe.Settle(ms);
  }
  const RoomServerConfig& config() const override { return runner_.config(); }

 private:
  EnetRunner runner_;
  bool started_ = false;
};

class LocalWorld final : public World {
 public:
  explicit LocalWorld(RoomServerConfig config = LocalConfig())
      : net(clock), install(net.Install()), server(std::move(config), clock) {
    server.AttachInProcess(net);
  }
  static RoomServerConfig LocalConfig() {
    RoomServerConfig c;  // fixed addresses: nothing is bound
    c.roomListMs = 30;
    return c;
  }
  std::unique_ptr<TestClient> Client() override { return std::make_unique<TestClient>(&net); }
  void Advance(int ms) override {
    for (int step = 0; step < ms; step += 10) {
      clock.Advance(std::min(10, ms - step));
      TestClient probe(&net);
      probe.Settle();
    }
  }
  const RoomServerConfig& config() const override { return server.config(); }

  sdk::realtime::testing::ManualClock clock;
  sdk::realtime::testing::InProcessNetwork net;
  sdk::realtime::testing::InProcessNetwork::Installation install;
  RoomServer server;
};

// Full credentials (custom authentication, sealed), as the name server gets them.
inline ParameterTable Credentials(const std::string& user, const std::string& region = "eu/*") {
  return ParameterTable{{224, Value("app")},
                        {220, Value("1.0_1.101")},
                        {210, Value(region)},
                        {225, Value(user)},
                        {217, B(0)},
                        {216, Value("id=" + user + "&token=t")}};
}

// Connects with encryption and authenticates with full credentials.
inline std::optional<OperationResponse> Authenticate(TestClient& c, const std::string& address,
                                                      const std::string& user, const std::string& region = "eu/*") {
  if (!c.ConnectTo(address)) return std::nullopt;
  return c.Call(230, Credentials(user, region), kSealed);
}

inline void Disconnect(TestClient& c) {
  c.peer().Disconnect();
  c.WaitForStatus(sdk::realtime::StatusCode::Disconnect);
  c.statuses.clear();
}

// Authenticates on the game server and sends `code` (227 create, 226 join)
// for room `room` with `extra` parameters; answers the room operation's response.
inline std::optional<OperationResponse> Enter(World& w, TestClient& c, const std::string& user, uint8_t code,
                                              const std::string& room, ParameterTable extra = {}) {
  std::optional<OperationResponse> auth = Authenticate(c, w.game(), user);
  if (!auth || auth->ReturnCode != 0) return auth;
  extra.Set(255, Value(room));
  if (!extra.Contains(249)) extra.Set(249, Value(Hashtable{{B(255), Value("nick-" + user)}}));
  extra.Set(250, Value(true));
  return c.Call(code, extra, kSealed);
}

// Room options as the game sends them on a create.
inline ParameterTable Options(int maxPlayers, int playerTtl = 0, bool publishUserId = true) {
  ParameterTable p;
  p.Set(248, Value(Hashtable{{B(255), B(maxPlayers)},
                             {B(253), Value(true)},
                             {B(254), Value(true)},
                             {B(250), Value(engine::StringArray{"m", "pw", "r"})},
                             {Value("m"), Value("dm")},
                             {Value("pw"), Value("")},
                             {Value("r"), I(1)},
                             {Value("mcfg"), Value(engine::IntArray{1, 2})}}));
  p.Set(232, Value(true));
  p.Set(235, I(playerTtl));
  p.Set(239, Value(publishUserId));
  p.Set(241, Value(true));
  return p;
}

inline ParameterTable Raise(int code, Value content, int receivers = 0, int caching = 0) {
  ParameterTable p{{244, B(code)}};
  if (!content.IsNull()) p.Set(245, std::move(content));
  if (caching != 0) p.Set(247, B(caching));
  if (receivers != 0) p.Set(246, B(receivers));
  return p;
}

}  // namespace servers::room::testing
