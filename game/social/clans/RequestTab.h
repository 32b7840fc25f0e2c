#pragma once
// The join-request page of the own clan: filled from the clan answer, then
// brought up to date each time it is shown, in full at most once a minute and
// otherwise with the requests after the last index held.
#include "game/social/clans/MemberTab.h"

namespace vexel {

class RequestTab : public MemberTab {
 public:
  static constexpr float kFullReloadSeconds = 60.0f;
  float _nextUpdateTime = 0;

  // The "mid" of the refresh at game time `now`; a full refresh empties the list.
  int NextMid(float now);
  // Adds the answer's requests to those held, an entry with a held id replacing it.
  void onReqUpdate(const std::vector<std::shared_ptr<data::ClanMember>>& answer);
  void onReqUpdate(const std::string& answer);

 protected:
  void internalEnable() override;
  // Newest request first.
  int CustomSorting(engine::Transform* a, engine::Transform* b) override;
  // A ClanRequestItem.
  engine::SceneObject& NewRow() override;
  // The row's accept and refuse buttons show to an officer and above for
  // another player's request outside the pop-up-only mode.
  void FillMemberItem(engine::SceneObject& row, data::ClanMember& member, int number) override;
};

}  // namespace vexel
