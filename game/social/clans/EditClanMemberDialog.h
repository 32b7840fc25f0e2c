#pragma once
// The role dialog "dialog_editclanmember": the roles a leader may give a
// member (never owner; admin only while the clan has none but this member),
// and the change itself, shown at once and put back when the back end refuses.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/data/Clans.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Label;
}

namespace vexel {

class LRButton;

class EditClanMemberDialog : public engine::Behaviour {
 public:
  // (role, name) pairs in rising role order; `names` are the role names by role.
  static std::vector<std::pair<int, std::string>> selectRoles(int mine, int memberRole, bool adminTaken,
                                                              bool memberIsAdmin, const std::vector<std::string>& names);

  engine::Ref<engine::ui::Label> nickLabel;
  engine::Ref<LRButton> changePost;
  engine::Ref<engine::SceneObject> saveButton;
  std::shared_ptr<data::ClanMember> _other;
  std::map<data::ClanRole, std::string> _xref;  // the roles offered, by role

  // Shows the dialog on `member` with the roles the player may give.
  void OpenOtherProfile(std::shared_ptr<data::ClanMember> member);
  // The role names offered to the player on `_other`, rising; fills `_xref`.
  std::vector<std::string> selectRoles();
  // The role of the selector's name, def when none matches.
  data::ClanRole indextorole() const;
  void OnEnable() override;
  // The selector's role.
  bool onSaveButtonClick();
  // The role picked; false when nothing was sent.
  bool onSaveButtonClick(int role);

  static EditClanMemberDialog& Fill(engine::SceneObject& dialog);
};

}  // namespace vexel
