#pragma once
// Installs the platform's entries of ObjectsHolderLinks, BattleLinks,
// TaskBox, ProfileUi and OnlineManager, each answered through Vexel::SN (the
// one platform object) or the phone's services; once per process, harmless
// again.
#include <functional>
#include <string>

#include "game/backend/LoginIdentity.h"

namespace vexel {

class IPlatform;

void InstallPlatformLinks();

// The web store's e-mail dialog "dialog_email" as the platform drives it;
// installed by the UI frame, which builds the dialog.
struct EmailDialogLinks {
  std::function<bool()> exists;
  std::function<bool()> isOpen;
  std::function<int()> modalResult;
  std::function<void(int)> setModalResult;
  std::function<std::string()> text;  // its input's text
  std::function<void()> open;
};
EmailDialogLinks& EmailDialog();

// What the login request sends of the platform (its login members).
LoginIdentity PlatformIdentity(const IPlatform& platform);

}  // namespace vexel
