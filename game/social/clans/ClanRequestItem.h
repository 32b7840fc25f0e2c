#pragma once
// A join request's row of the own clan's request page: the applicant's name,
// ratings and league icons in bomb and blitz, clan-war battles, and the accept
// and refuse buttons of those who decide on requests. A click on the row
// opens the pop-up with the profile and friend entries only.
#include <string>

#include "game/social/clans/ClanMemberItem.h"

namespace vexel {

class ClanRequestItem : public ClanMemberItem {
 public:
  engine::Ref<engine::SceneObject> _applyButton, _denyButton;
  engine::Ref<engine::ui::Label> _battlesCountLabel, _bombRatingLabel, _blitzRatingLabel;
  engine::Ref<engine::ui::TextureWidget> _bombRankTexture, _blitzRankTexture;

  void OnClick() override;
  // Accepts (yes) or refuses (no) the request; the buttons hide at once.
  void OnClickYes();
  void OnClickNo();
  void Invalidate() override;
  void ChangeButtonsVisibility(bool visible);

  static ClanRequestItem& Create(engine::SceneObject& parent, const std::string& name);
};

}  // namespace vexel
