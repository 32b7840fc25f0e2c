/*
 * Takes the rank icon from the resource manager and the rank name from the game parameters; each
 * is skipped on its own when its widget or its source is missing.
 */
#include "game/ui/frame/RaitingRankPreview.h"

#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"

namespace vexel {

void RaitingRankPreview::ShowRank(int rating, int gameType) {
  if (RankTexture && Vexel::RM) RankTexture->set_mainTexture(Vexel::RM->ligaTexForRating(rating, gameType));
  if (const GameParamsScript* gps = Vexel::GPS.get(); gps != nullptr && RankLabel)
    RankLabel->set_text(gps->rankTextForRating(rating, gameType));
}

}  // namespace vexel
