#pragma once
// What the start-up requests need of the menu shell and the app root when they
// fail: the loading overlay and the "ConnectionError" menu with its retry
// button. The UI frame implements it; tests use a recorder.
#include <functional>
#include <string>

namespace vexel {

class StartupUi {
 public:
  virtual ~StartupUi() = default;
  // ObjectsHolderScript.BeginLoading / EndLoading.
  virtual void BeginLoading(const std::string& state) = 0;
  virtual void EndLoading() = 0;
  // Plex2UI.FindAndOpenMenu("ConnectionError"), with the click handler of the
  // first button in it replaced by `onClick`. False when there is no such menu.
  virtual bool OpenConnectionError(std::function<void()> onClick) = 0;
  // Hides the "ConnectionError" object.
  virtual void HideConnectionError() = 0;
};

}  // namespace vexel
