#pragma once
// What the UI frame fills for the libraries below it: the message boxes, the
// hot marks, the loading screen and the waiting indicator, and the start-up
// screens of the back-end client.
#include <functional>
#include <string>

#include "game/backend/StartupUi.h"

namespace vexel {

// Installs the frame's entries of ProfileUi, ObjectsHolderLinks, TaskBox,
// OnlineManager and the peers' message boxes; once per process, harmless again.
void InstallUiFrameLinks();

// The start-up screens on the current UI root: the loading screen and the
// "ConnectionError" menu with its retry button.
class FrameStartupUi : public StartupUi {
 public:
  void BeginLoading(const std::string& state) override;
  void EndLoading() override;
  bool OpenConnectionError(std::function<void()> onClick) override;
  void HideConnectionError() override;
};

// The one instance the back-end client is given.
FrameStartupUi& StartupScreens();

}  // namespace vexel
