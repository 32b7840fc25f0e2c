#pragma once
// The rank widgets of one rating: icon, rank name and the rating, filled by
// the profiles, the rating page, the play menu's competitive cards and the
// end-of-battle screen.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Label;
class TextureWidget;
}  // namespace engine::ui

namespace vexel {

class RaitingRankPreview : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::TextureWidget> RankTexture;
  engine::Ref<engine::ui::Label> RankLabel, RatingLabel;

  // The league icon and rank name of `rating` in that game type.
  void ShowRank(int rating, int gameType);
};

}  // namespace vexel
