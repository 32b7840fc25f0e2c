/*
 * Fills the level badge's tooltip from the player's experience, and the identity panel from the
 * player's id and the platform's record of the player.
 */
#include "game/social/ratings/ProfileWidgets.h"

#include <cstdio>
#include <string>

#include "engine/core/MessagesTable.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Tooltip.h"
#include "game/app/FriendRecord.h"
#include "game/app/IPlatform.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(Rank, OnTooltip)

void Rank::OnTooltip(bool show) {
  if (!show) {
    engine::ui::Tooltip::Hide();
    return;
  }
  const GameParamsScript* gps = Vexel::GPS.get();
  // The experience helpers count levels from 0, so level 7 is passed as 6.
  const int levelIndex = gps ? gps->playerLevel() - 1 : 0;
  const int exp = gps ? gps->playerExp : 0;
  const int span = ObjectsHolderScript::GetExpToLevelUp(levelIndex, exp);
  const int gained = ObjectsHolderScript::GetExpFromLevelUp(levelIndex, exp);
  // With a span of 500 and 120 already gained, the second line shows 380.
  engine::ui::Tooltip::Show((label ? label->text() : std::string()) + "\n  (" + std::to_string(span - gained) + " " +
                            Localize::T("xp_next") + ")");
}

void ProfileInfo::Start() {
  const GameParamsScript* gps = Vexel::GPS.get();
  char hex[16];
  // An id of 255 shows as "ID: FF"; a 32-bit value needs at most 8 digits, so the buffer is ample.
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(gps ? gps->playerId : 0));
  if (uid) uid->set_text(std::string("ID: ") + hex);
  const IPlatform* platform = Vexel::SN.get();
  // Without a platform player the name and picture keep what they already had.
  if (const FriendRecord* info = platform ? platform->playerInfo() : nullptr) {
    if (name) name->set_text(info->name);
    if (tx) tx->set_mainTexture(info->tx);
  }
}

}  // namespace vexel
