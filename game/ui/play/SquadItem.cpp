/*
 * Forwards clicks on a squad member's cell: the kick goes to the squad panel above it, the name
 * opens the player's profile tab. A missing panel or tab is logged as a warning and nothing else
 * happens.
 */
#include "game/ui/play/SquadItem.h"

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/value/Value.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/play/SquadPanel.h"

namespace vexel::chat {

// Makes both methods reachable by name through SendMessage.
ENGINE_MESSAGES_TABLE(SquadItem, Kick, OnLabelClick)

void SquadItem::Kick() {
  if (SquadPanel* panel = gameObject().GetComponentInParent<SquadPanel>())
    panel->ChildClick(*this);
  else
    engine::Log::Warning("SquadItem: no squad panel above the cell");
}

void SquadItem::OnLabelClick() {
  Plex2Menu* menu = Plex2Menu::instance();
  engine::SceneObject* tab = menu ? menu->OpenTab("other_profileZR", true) : nullptr;
  if (tab == nullptr) {
    engine::Log::Warning("SquadItem: no profile tab \"other_profileZR\"");
    return;
  }
  tab->SendMessage("OpenOtherProfile", engine::Value(playerId), engine::SendMessageOptions::DontRequireReceiver);
}

}  // namespace vexel::chat
