/*
 * Turns each kind of blocking message into a localized text and a template, and passes both to
 * Show, which runs a routine that loads the scene "Empty" and fills in its controller. The routine
 * handle is shared, so the latest request wins while a screen is being set up. Link and server
 * errors share `isError`, which lets only the first of them open a screen; the other messages do
 * not look at it.
 */
#include "game/app/BlockingScreens.h"

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"

namespace vexel {

namespace {

engine::Ref<BlockingScreens> instance;

}  // namespace

std::string_view BanReasonName(BanReason reason) {
  switch (reason) {
    case BanReason::Server: return "Server";
  }
  return "Unknown";
}

BlockingScreens* BlockingScreens::current() { return instance.get(); }

void BlockingScreens::Awake() { instance = engine::Ref<BlockingScreens>(this); }

void BlockingScreens::OnDestroy() {
  // Clears the pointer only if it is still this object's, so the end of an older one does not
  // unregister a newer one that has woken since.
  if (instance.get() == this) instance = nullptr;
}

void BlockingScreens::LinkError(const std::string& error, const std::string& url) {
  engine::Log::Error("Link Error: " + error + " " + url);
  // Tested after the log line, so repeated errors are still recorded though the screen stays as it
  // is.
  if (isError) return;
  isError = true;
  Show(Localize::Format("link_error", error), Template::Server);
}

void BlockingScreens::ServerError(const std::string& error, const std::string& url) {
  engine::Log::Error("Server Error: " + error + " " + url);
  if (isError) return;
  isError = true;
  Show(error, Template::Error);
}

void BlockingScreens::ServerMaintenance() { Show(Localize::T("ui_techwork"), Template::Maintenance); }

void BlockingScreens::UpdateApp() { Show(Localize::T("update_app"), Template::Update); }

void BlockingScreens::RestartApp() { Show(Localize::T("restart_app"), Template::None); }

void BlockingScreens::Banned(BanReason reason) {
  engine::Log::Error("Ban");
  // Leaves `isError` alone: a later link error can still replace the ban screen, but `isBan` then
  // withholds its restart button.
  isBan = true;
  Show(Localize::Format("ban_cheater", std::string(BanReasonName(reason))), Template::None);
}

void BlockingScreens::Show(std::string text, Template kind) {
  // A newer screen replaces one still being set up.
  if (screen_) StopRoutine(screen_);
  screen_ = StartRoutine(_EmptyScreen(std::move(text), kind));
}

engine::Routine BlockingScreens::_EmptyScreen(std::string text, Template kind) {
  if (!engine::SceneManager::HasScene("Empty")) {
    engine::Log::Error("Blocking screen: no scene \"Empty\" to show: " + text);
    co_return;
  }
  engine::SceneManager::LoadScene("Empty");
  // The loaded scene's objects can be searched for only after the frame has passed.
  co_await engine::NextFrame();
  auto views = engine::World::Get().FindObjectsOfType<EmptyScreenView>();
  if (views.empty()) {
    engine::Log::Error("Blocking screen: the scene \"Empty\" has no controller");
  } else {
    EmptyScreenView& view = *views.front();
    view.SetInfoText(text);
    switch (kind) {
      case Template::Update: view.ShowUpdateButton(); break;
      case Template::Server:
        if (!isBan) view.ShowRestartButton();
        break;
      case Template::Maintenance: view.ShowSocialButtons(); break;
      case Template::Error:
      case Template::None: break;
    }
  }
  // Once a screen is up, the root's loading flag and screen go.
  if (ObjectsHolderScript* root = Vexel::OH.get()) root->EndLoading();
  // Forgets the finished routine, so the next Show has nothing to stop.
  screen_ = {};
}

}  // namespace vexel
