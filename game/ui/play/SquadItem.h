#pragma once
// A member cell of the squad panel: its delete button hands the cell to the
// panel, its name opens that player's profile. SquadInviteItem marks the
// panel's invite cell and does nothing itself. They live with the panel, below
// the chat that names them.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Button;
class Label;
}  // namespace engine::ui

namespace vexel::chat {

class SquadItem : public engine::Behaviour {
 public:
  int playerId = 0;  // 0: the cell shows no member
  engine::Ref<engine::ui::Label> nickLabel;
  engine::Ref<engine::ui::Button> deleteBtn;

  // The squad panel among the cell's ancestors takes the cell (SquadPanel.ChildClick).
  void Kick();
  void OnLabelClick();

 private:
  ENGINE_MESSAGES(SquadItem)
};

class SquadInviteItem : public engine::Behaviour {};

}  // namespace vexel::chat
