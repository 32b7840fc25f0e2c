#pragma once
// The small room creation dialog of the custom-room tab: one of three game
// types, one of its maps, an optional password; the room is created open to
// matchmaking (sub game type auto) with the map's place in the built-in list.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/data/GameType.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Input;
class Label;
class Toggle;
}  // namespace engine::ui

namespace vexel {

class UIPopupListEx;

class ChooseGamemodeDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "choose_gamemode";
  // Makes the dialog, hidden, under the custom-room tab.
  static ChooseGamemodeDialog& Build(engine::SceneObject& parent);
  // The places in the built-in map list of the maps of `type`.
  static std::vector<int> MapPositions(GameType type);

  std::vector<GameType> _itemsIndex{GameType::teams, GameType::shooter, GameType::dominating};
  std::vector<int> _mapsIndex;
  int selected = 0, selectedMap = 0;
  engine::Ref<engine::ui::Label> gametype;
  engine::Ref<UIPopupListEx> map;
  engine::Ref<engine::ui::Input> password;
  engine::Ref<engine::ui::Toggle> privateToggle, spectatorToggle;

  void Start() override;
  void OnEnable() override;
  void Step(int by);
  // The drop-down's pick, in the game type's map list.
  void onMapChange();
  // The password input shows while the private toggle is on.
  void onToggle();
  void onCreateClick();
  GameType getGameType() const;
  std::string getPWD() const;
  bool isSpectator() const;
};

}  // namespace vexel
