#pragma once
// The rank widgets of one rating: icon, rank name and the rating, filled by
// the profiles, the rating page and the end-of-battle screen.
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
};

}  // namespace vexel
