#pragma once
// A member cell of the squad panel: its delete button hands the cell to the
// panel, its name opens that player's profile. SquadInviteItem marks the
// panel's invite cell and does nothing itself.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Button;
class Label;
}  // namespace engine::ui

namespace vexel::chat {

class SquadItem;

// What a cell reaches of the squad panel among its ancestors (SquadPanel.ChildClick):
// the panel's fifth cell opens the invite dialog, another removes that player.
class SquadPanelCells : public engine::Behaviour {
 public:
  virtual void ChildClick(SquadItem& cell) = 0;
};

class SquadItem : public engine::Behaviour {
 public:
  int playerId = 0;
  engine::Ref<engine::ui::Label> nickLabel;
  engine::Ref<engine::ui::Button> deleteBtn;

  void Kick();
  void OnLabelClick();

 private:
  ENGINE_MESSAGES(SquadItem)
};

class SquadInviteItem : public engine::Behaviour {};

}  // namespace vexel::chat
