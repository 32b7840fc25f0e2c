#pragma once
// The role dialog "dialog_editclanmember": the roles a leader may give a
// member (never owner; admin only while the clan has none but this member),
// and the change itself, shown at once and put back when the back end refuses.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/data/Clans.h"

namespace vexel {

class EditClanMemberDialog : public engine::Behaviour {
 public:
  // (role, name) pairs in rising role order; `names` are the role names by role.
  static std::vector<std::pair<int, std::string>> selectRoles(int mine, int memberRole, bool adminTaken,
                                                              bool memberIsAdmin, const std::vector<std::string>& names);

  std::shared_ptr<data::ClanMember> _other;
  // The role picked; false when nothing was sent.
  bool onSaveButtonClick(int role);
};

}  // namespace vexel
