#pragma once
// Test fixture: the back-end client talking to a local back end on 127.0.0.1,
// with the shipped catalogue and a sized profile on the same root object, signed
// with the development secret as player 1001.
#include <map>
#include <string>

#include "game/app/Vexel.h"
#include "game/backend/BackendTesting.h"
#include "game/data/DataLinks.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ProfileUi.h"
#include "sdk/analytics/Analytics.h"

namespace vexel::testing {

class ProfileFixture : public ClientFixture {
 protected:
  InventoryScript* is = nullptr;
  GameParamsScript* gps = nullptr;
  std::vector<std::string> boxes;  // message boxes shown

  ProfileFixture() {
    InstallDataLinks();
    engine::SceneObject& root = ss->gameObject();
    is = &root.AddComponent<InventoryScript>();
    gps = &root.AddComponent<GameParamsScript>();
    gps->Init();
    gps->playerId = 1001;
    ss->phpSecret = "a2ae9ef7b3b0fd9bd084c87e93d5df8b";
    ProfileUi::Reset();
    ProfileUi::hooks().messageBox = [this](const std::string& text) { boxes.push_back(text); };
    sdk::Analytics::Clear();
    world.Step();
  }
  ~ProfileFixture() override { ProfileUi::Reset(); }

  // The form fields of the last request (signing fields included).
  std::map<std::string, std::string> LastForm() {
    std::map<std::string, std::string> out;
    auto posts = backend.Hits("POST");
    if (posts.empty()) return out;
    httplib::Params params;
    httplib::detail::parse_query_text(posts.back().body, params);
    for (auto& [k, v] : params) out[k] = v;
    return out;
  }
  // Frames until the queue is idle and nothing is in flight.
  void Settle() {
    RunUntil([&] { return ss->queuedCount() == 0 && !ss->waitingForAnswer && http.activeCount() == 0; }, 500);
    Frame();
  }
  bool Sent(std::string_view event) const {
    for (const auto& e : sdk::Analytics::events())
      if (e.name == event) return true;
    return false;
  }
};

}  // namespace vexel::testing
