#pragma once
// The spectator tab of the bomb modes' death screen: both teams with their
// alive or dead state and weapon, the followed player's name, a click on a
// living teammate to follow them, and the battle chat in a box of its own.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

namespace vexel {

class PlayerScript;
struct PlayerInfo;

class SpectatorTeamRow : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> _nicknameLabel, _titulLabel;
  engine::Ref<engine::ui::Sprite> _avatarSprite, _weaponSprite, _highlightSprite, _aliveBackground, _deadBackground;

  PlayerScript* AttachedPs() const { return _playerScript.get(); }
  void Bind(const PlayerInfo& row);
  void Show();
  void Select();
  void Deselect();
  void OnClick();
  // Dead, or parked out of the map.
  static bool IsDown(const PlayerScript& ps);

 private:
  engine::Ref<PlayerScript> _playerScript;
};

class SpectatorDeadTab : public engine::Behaviour {
 public:
  std::array<engine::Ref<engine::ui::Grid>, 2> _teamGrid;
  std::array<std::shared_ptr<engine::Template>, 2> _teamsRowPrefab;  // each carries a SpectatorTeamRow
  engine::Ref<engine::ui::Label> _nicknameLabel;
  engine::Ref<engine::SceneObject> _chat, _initialChat;

  // The lines of the battle chat log the tab's chat box starts with.
  static std::vector<std::string> RefillLines(const std::string& chatLog);

  void UpdateGrid();
  void OnFollowChanged(PlayerScript* ps);
  void SelectRow(SpectatorTeamRow& row);
  void DestroyRow(int onlineId);
  SpectatorTeamRow* rowOf(int onlineId) const;
  SpectatorTeamRow* selected() const { return _selectedRow.get(); }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void SwapChat(engine::SceneObject* to, engine::SceneObject* from);
  std::map<int, engine::Ref<SpectatorTeamRow>> _rows;  // by onlineId
  std::array<std::vector<int>, 2> _gridChildsIds;
  engine::Ref<SpectatorTeamRow> _selectedRow;
  engine::Ref<PlayerScript> _subscribed;
  bool _started = false;
};

}  // namespace vexel
