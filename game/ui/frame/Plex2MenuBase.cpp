/*
 * Reports a menu's enabling and closing to Plex2UI; a repeated CloseMenu for the same object
 * changes nothing more.
 */
#include "game/ui/frame/Plex2MenuBase.h"

#include "engine/core/SceneObject.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

void Plex2MenuBase::OnEnable() { Plex2UI::set_currentMenu(&gameObject()); }

void Plex2MenuBase::OnDisable() { Plex2UI::CloseMenu(&gameObject()); }

void Plex2MenuBase::OnDestroy() { Plex2UI::CloseMenu(&gameObject()); }

}  // namespace vexel
