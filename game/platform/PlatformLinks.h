#pragma once
// Installs the platform's entries of ObjectsHolderLinks, BattleLinks,
// TaskBox, ProfileUi and OnlineManager, each answered through Vexel::SN (the
// one platform object) or the phone's services; once per process, harmless
// again.
#include "game/backend/LoginIdentity.h"

namespace vexel {

class IPlatform;

void InstallPlatformLinks();

// What the login request sends of the platform (its login members).
LoginIdentity PlatformIdentity(const IPlatform& platform);

}  // namespace vexel
