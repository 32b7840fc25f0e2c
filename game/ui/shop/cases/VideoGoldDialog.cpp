/*
 * Builds a small dialog whose bank button closes it, plays a rewarded video and credits the gold
 * once the video was watched to its reward.
 */
#include "game/ui/shop/cases/VideoGoldDialog.h"

#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/platform/XADS.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

VideoGoldDialog& VideoGoldDialog::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<VideoGoldDialog>();
  VideoGoldDialog* self = &d;
  market::Place(dialog, "background", 0, 0, 600, 400, 1);
  market::PlaceLabel(dialog, "title", 0, 120);
  market::PlaceButton(dialog, "btnBank", 0, -100, self, "onBank", [self] { self->onBank(); });
  market::PlaceButton(dialog, "btnClose", 260, 160, self, "Close", [self] { self->gameObject().SetActive(false); });
  return d;
}

void VideoGoldDialog::onBank() {
  gameObject().SetActive(false);
  XADS::ShowWithCb(
      "rewardedVideo", 0.0f,
      [](bool watched) {
        if (!watched) return;
        // The profile is looked up when the video ends, and the callback holds nothing of the
        // dialog, which is already hidden by then.
        if (GameParamsScript* gps = Vexel::GPS.get()) gps->giveGold(GameParamsScript::GiveGoldEnum::shopVideo, kGold);
      },
      "video_gold_dialog");
}

}  // namespace vexel
