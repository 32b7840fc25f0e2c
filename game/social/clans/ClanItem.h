#pragma once
// A clan's row in the clan lists: tag and name, members and limit, the league
// of its minimum rank, a rating and the lock of a closed clan; a click shows
// the clan (the own clan on its own screen).
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/data/Clans.h"

namespace engine::ui {
class Label;
class Sprite;
class TextureWidget;
}  // namespace engine::ui

namespace vexel {

class ClanItem : public engine::Behaviour {
 public:
  int id = 0;
  std::shared_ptr<data::ClanInfo> _info;
  engine::Ref<engine::ui::Label> _titleLabel, _ratingLabel, _playersLabel;
  engine::Ref<engine::ui::TextureWidget> _iconTx;
  engine::Ref<engine::ui::Sprite> _locker;

  // A row with every widget and the click on its button.
  static std::shared_ptr<engine::Template> RowTemplate();
  // The rating shown: the best over all game types for -1, else that game type's.
  static int RatingShown(const data::ClanInfo& info, int gameTypeIndex);

  void Bind(std::shared_ptr<data::ClanInfo> info, int gameTypeIndex);
  void OnClick();
};

}  // namespace vexel
