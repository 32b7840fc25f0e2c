/*
 * Shows the gun game panel at Start and redraws it from the values passed to Refresh, keeping no
 * state of its own.
 */
#include "game/ui/battle/HUDGunGame.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"

namespace vexel {

void HUDGunGame::Start() {
  if (weaponsHud) weaponsHud->SetActive(true);
  if (horizontalAvatarScore) horizontalAvatarScore->SetActive(true);
}

// Levels count from 0 and are clamped to the list: with 3 weapons at level 2, the next index 3
// falls back to 2, so both icons show the last weapon, and the label gets 3 of 3.
void HUDGunGame::Refresh(int32_t killcnt, int32_t level, const std::vector<FastInventar>& wlist) {
  const int32_t count = static_cast<int32_t>(wlist.size());
  auto icon = [&](int32_t at) -> std::shared_ptr<engine::Texture> {
    const FastInventar& fi = wlist[static_cast<size_t>(std::clamp(at, 0, count - 1))];
    return Vexel::RM ? Vexel::RM->getTextureByFI(static_cast<int>(fi.Type), fi.Num, 0) : nullptr;
  };
  // An empty ladder shows no weapons rather than reading before its start.
  if (nowWeapon) nowWeapon->set_mainTexture(count > 0 ? icon(level) : nullptr);
  if (nextWeapon) nextWeapon->set_mainTexture(count > 0 ? icon(level + 1) : nullptr);
  // The mark shows on odd kill counts: on at 3, off at 4.
  if (killsprite) killsprite->SetActive(killcnt % 2 != 0);
  if (levelLabel) levelLabel->set_text(Localize::Format("ui_gungamelevel", level + 1, count));
}

}  // namespace vexel
