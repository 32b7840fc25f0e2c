#pragma once
// Two clients of one room through the in-process room server, for the tests of
// networked map objects; `a` creates the room and is its master.
#include <memory>

#include <gtest/gtest.h>

#include "game/net/NetTesting.h"
#include "game/net/testing/FakeRoomPeer.h"

namespace vexel::testing {

struct RoomClient : Client {
  explicit RoomClient(realtime::InProcessRoomServer& server) {
    EXPECT_TRUE(DizuvoNetwork::ConnectUsingSettings(std::make_shared<FakeRoomSettings>(server), "1"));
    Pump();
  }
  void Pump() {
    MakeCurrent();
    peer().UpdatePeer();
  }
  // Sends what this client's observed views hold now.
  void Serialize() {
    MakeCurrent();
    peer().RunViewUpdatePass();
  }
};

class TwoClients : public ::testing::Test {
 protected:
  void SetUp() override {
    a = std::make_unique<RoomClient>(server);
    b = std::make_unique<RoomClient>(server);
    a->MakeCurrent();
    ASSERT_TRUE(DizuvoNetwork::CreateRoom("map", std::make_shared<RoomOptions>(), nullptr));
    PumpAll();
    b->MakeCurrent();
    ASSERT_TRUE(DizuvoNetwork::JoinRoom("map"));
    PumpAll();
  }
  void TearDown() override { DizuvoNetwork::Use(nullptr); }
  void PumpAll() {
    for (int round = 0; round < 4; ++round)
      for (RoomClient* c : {a.get(), b.get()}) c->Pump();
  }
  void StepAll(double seconds) {
    for (RoomClient* c : {a.get(), b.get()}) {
      c->MakeCurrent();
      c->world.StepSeconds(seconds);
    }
  }

  realtime::InProcessRoomServer server;
  std::unique_ptr<RoomClient> a, b;
};

}  // namespace vexel::testing
