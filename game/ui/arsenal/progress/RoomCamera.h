#pragma once
// The arsenal tabs make their camera the menu room's while shown.
#include "engine/base/Log.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"

namespace vexel::arsenal {

inline void SetRoomCamera(engine::Camera* camera) {
  if (const auto& set = MenuRoomLinks::links().setRoomCamera)
    set(camera);
  else
    engine::Log::MissingHook("MenuRoomLinks", "setRoomCamera");
}

}  // namespace vexel::arsenal
