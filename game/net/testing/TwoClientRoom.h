#pragma once
// Two clients of one in-process room "arena": A creates it and B joins. C is a
// test's client type, made from the server, with MakeCurrent() and Pump().
#include <gtest/gtest.h>

#include <memory>

#include "game/net/DizuvoNetwork.h"
#include "game/net/testing/FakeRealtime.h"

namespace vexel::testing {

template <class C>
class TwoClientRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    a = std::make_unique<C>(server);
    b = std::make_unique<C>(server);
    a->MakeCurrent();
    ASSERT_TRUE(DizuvoNetwork::CreateRoom("arena", std::make_shared<RoomOptions>(), nullptr));
    PumpAll();
    b->MakeCurrent();
    ASSERT_TRUE(DizuvoNetwork::JoinRoom("arena"));
    PumpAll();
  }
  void TearDown() override { DizuvoNetwork::Use(nullptr); }
  // Enough rounds for an answer to an answer to arrive everywhere.
  virtual void PumpAll() {
    for (int round = 0; round < 4; ++round)
      for (C* c : {a.get(), b.get()}) c->Pump();
  }

  realtime::InProcessRoomServer server;
  std::unique_ptr<C> a, b;
};

}  // namespace vexel::testing
