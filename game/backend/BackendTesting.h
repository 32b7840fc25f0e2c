#pragma once
// Test support for the back-end client: a local back end on 127.0.0.1 that
// records every request and answers through a replaceable handler, a recorder
// of the "Empty" scene's controller, and a world that steps frames while the
// transfers finish between them.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "engine/http/LocalServer.h"
#include "game/app/BlockingScreens.h"
#include "game/backend/BackendLinks.h"
#include "game/backend/ServerScript.h"
#include "game/backend/StartupUi.h"

namespace vexel::testing {

class Backend {
 public:
  struct Hit {
    std::string method, path, body;
  };
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  Backend() {
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
      Handler handler;
      {
        std::lock_guard lock(mutex_);
        hits_.push_back({req.method, req.path, req.body});
        handler = handler_;
      }
      if (handler)
        handler(req, res);
      else
        res.set_content("ok", "text/plain");
    };
    local_.server().Post(".*", handle);
    local_.server().Get(".*", handle);  // HEAD too
  }

  void Answer(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
  }
  // Every request gets `status` with `body`.
  void AnswerWith(std::string body, int status = 200) {
    Answer([body, status](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, "text/plain");
    });
  }
  std::vector<Hit> Hits(const std::string& method = "") {
    std::lock_guard lock(mutex_);
    std::vector<Hit> out;
    for (const auto& h : hits_)
      if (method.empty() || h.method == method) out.push_back(h);
    return out;
  }
  size_t Count(const std::string& method) { return Hits(method).size(); }
  void Clear() {
    std::lock_guard lock(mutex_);
    hits_.clear();
  }
  std::string Url(const std::string& path = "/") const { return local_.Url(path); }
  int port() const { return local_.port(); }

 private:
  engine::testing::LocalServer local_;
  std::mutex mutex_;
  std::vector<Hit> hits_;
  Handler handler_;
};

struct FakeEmpty : EmptyScreenView {
  std::string info;
  bool update = false, restart = false, social = false;
  void SetInfoText(const std::string& text) override { info = text; }
  void ShowUpdateButton() override { update = true; }
  void ShowRestartButton() override { restart = true; }
  void ShowSocialButtons() override { social = true; }
};

// A root object with the blocking screens and the client, talking to `backend`
// under "/game/".
// The menu shell's side of the start-up failures, recorded.
struct FakeStartupUi : StartupUi {
  std::vector<std::string> began;
  int ended = 0, hidden = 0, opened = 0;
  std::function<void()> button;
  void BeginLoading(const std::string& state) override { began.push_back(state); }
  void EndLoading() override { ++ended; }
  bool OpenConnectionError(std::function<void()> onClick) override {
    ++opened;
    button = std::move(onClick);
    return true;
  }
  void HideConnectionError() override { ++hidden; }
};

class ClientFixture : public ::testing::Test {
 protected:
  engine::testing::World world;
  Backend backend;
  engine::Http& http = world.world().GetSystem<engine::Http>();
  BlockingScreens* screens = nullptr;
  ServerScript* ss = nullptr;
  int playerId = 0;

  ClientFixture() {
    InstallBackendLinks();
    engine::SceneManager::RegisterScene("Empty", [](engine::Scene&) {
      engine::SceneObject::Create("Empty").AddComponent<FakeEmpty>();
    });
    auto& root = world.Spawn("root");
    engine::DontDestroyOnLoad(root);
    screens = &root.AddComponent<BlockingScreens>();
    ss = &root.AddComponent<ServerScript>();
    ss->phpServer = backend.Url("/game/");
    ss->playerIdSource = [this] { return playerId; };
    world.Step();
  }

  // One frame, after every transfer in flight has finished.
  bool Frame() {
    if (!engine::testing::PumpUntil(http, [&] { return http.activeCount() == 0; })) return false;
    world.Step();
    return true;
  }
  // Frames until `done` holds (false when it never does).
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames && !done(); ++i)
      if (!Frame()) return false;
    return done();
  }
  // `seconds` of game time in whole frames.
  void StepFor(double seconds) {
    int frames = static_cast<int>(seconds / 0.02 + 0.5);
    for (int i = 0; i < frames; ++i) Frame();
  }
  // The blocking screen on show once its scene is up; null when none.
  FakeEmpty* Screen() {
    Frame();
    Frame();
    auto views = world.world().FindObjectsOfType<FakeEmpty>();
    return views.size() == 1 ? views.front() : nullptr;
  }
  std::string Address() const { return backend.Url("/game/mainScript.php"); }
  // The bodies of the posts of request `code`, in order.
  std::vector<std::string> Sent(int code) {
    std::vector<std::string> out;
    const std::string field = "requestCode=" + std::to_string(code);
    for (const auto& hit : backend.Hits("POST"))
      if (hit.body.find(field + "&") != std::string::npos || hit.body.ends_with(field)) out.push_back(hit.body);
    return out;
  }
};

}  // namespace vexel::testing
