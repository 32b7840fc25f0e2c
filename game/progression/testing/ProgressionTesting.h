#pragma once
// Test fixtures of the progression screens: the profile on the local back end
// (its fixture edited before it starts) logged in as its player 1001, and the
// same with the menu scene's UI root, its placeholders filled by an install
// function.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "game/data/ProfileTesting.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "servers/backend/BackendServer.h"
#include "servers/backend/BackendTesting.h"

namespace vexel::testing {

class LocalBackendFixture : public ProfileFixture {
 protected:
  std::unique_ptr<servers::backend::testing::EditedBackend> local;

  // Starts the back end with its fixture changed by `edit`; the login's answer, or nullopt.
  std::optional<nlohmann::json> StartLocal(const std::function<void(nlohmann::json&)>& edit) {
    local = std::make_unique<servers::backend::testing::EditedBackend>(
        edit, ::testing::UnitTest::GetInstance()->current_test_info()->name());
    auto params = local->started() ? local->Login() : std::nullopt;
    if (!params) return std::nullopt;
    ss->phpServer = local->backend().server().Url();
    ss->secret_token = (*params)["token"].get<std::string>();
    playerId = 1001;
    return params;
  }
};

class LocalScreensFixture : public LocalBackendFixture {
 protected:
  Plex2UI* frame = nullptr;

  explicit LocalScreensFixture(void (*install)()) {
    engine::Input::System().SetScreenSize(1000, 600);
    UIRootBuilder::ClearRegistrations();
    install();
    frame = &UIRootBuilder::Build();
    world.Step();
  }
  ~LocalScreensFixture() override { UIRootBuilder::ClearRegistrations(); }
};

}  // namespace vexel::testing
