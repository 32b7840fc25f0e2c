/*
 * Runs one avatar cell: Bind gives it an id and picture, OnShow refreshes the lock and reports the
 * current avatar to the dialog, and a click selects the avatar if it can be used.
 */
#include "game/ui/arsenal/hub/AvatarItem.h"

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ProfileItemDescObj.h"

ENGINE_MESSAGES_TABLE(vexel::AvatarItem, OnClick)

namespace vexel {

namespace {

// Null for an id outside the list, as for an unbound cell's -1.
const ProfileItemDescObj* Avatar(int id) {
  const InventoryScript* is = Vexel::IS.get();
  if (!is || id < 0 || static_cast<size_t>(id) >= is->avatars.size()) return nullptr;
  return is->avatars[static_cast<size_t>(id)].get();
}

}  // namespace

bool AvatarItem::canUse(int id) {
  const ProfileItemDescObj* avatar = Avatar(id);
  if (!avatar) return false;
  const auto* tied = dynamic_cast<const AvatarObj*>(avatar);
  // For an avatar tied to a skin, owning that skin alone decides; free or default status is not
  // consulted. A skin beyond the player's list counts as not owned.
  if (tied && tied->addictedSkin >= 0) {
    const GameParamsScript* gps = Vexel::GPS.get();
    return gps && static_cast<size_t>(tied->addictedSkin) < gps->playerHasSkins.size() &&
           gps->playerHasSkins[static_cast<size_t>(tied->addictedSkin)] > 0;
  }
  return avatar->hasItem() || avatar->free || (Vexel::IS && id == Vexel::IS->DefaultAvaId);
}

void AvatarItem::Bind(int id) {
  if (!Avatar(id)) {
    engine::Log::Error("Avatar cell: no avatar " + std::to_string(id));
    return;
  }
  avatarId = id;
  if (avatarSprite) avatarSprite->set_spriteName(std::to_string(id));
  OnShow();
}

void AvatarItem::OnShow() {
  if (lockSprite) lockSprite->gameObject().SetActive(!canUse(avatarId));
  const GameParamsScript* gps = Vexel::GPS.get();
  // The check for zero or more keeps an unbound cell from matching a current avatar of -1.
  if (gps && avatarId >= 0 && gps->curAvatar == avatarId && AvatarDialogView::Instance)
    AvatarDialogView::Instance->SelectItem(*this);
}

void AvatarItem::onClick() {
  if (canUse(avatarId) && AvatarDialogView::Instance) AvatarDialogView::Instance->SelectItem(*this);
}

}  // namespace vexel
