#pragma once
// The score rows of the match: the team score bar with each team's avatar
// strip, the domination stars, and the horizontal strip of avatars with kill
// counts. Avatar cells are kept per character and reused; the strips refresh
// at most once a second (the team bar) or every half second (the strip).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/ui/battle/HUDValue.h"

namespace vexel {

class PlayerScript;
struct PlayerInfo;

class HudAvatarItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Sprite> avatarSprite;
  engine::Ref<engine::SceneObject> currentSprite, deadSprite;
  // The avatar atlas names its sprites by id.
  void Bind(int32_t avatarId);
};

class HudAvatarWithKills : public HudAvatarItem {
 public:
  engine::Ref<engine::ui::Label> scoreLabel;
};

class HUDTeams : public engine::Behaviour {
 public:
  std::vector<engine::Ref<HUDTeamScore>> teams;  // by team
  std::array<engine::Ref<engine::ui::Grid>, 2> grids;
  // Makes one avatar cell under a grid (the cell template of the scene).
  std::function<HudAvatarItem&(engine::SceneObject& grid)> avatarItem;

  void BeginGame();
  bool avatarsVisible() const { return _avatarsVisible; }
  void set_avatarsVisible(bool show);
  void ShowAvatars(bool show) { set_avatarsVisible(show); }
  void UpdateTeam(int32_t /*team*/) {}
  size_t avatarCount() const { return _dict.size(); }
  // The avatar strips from the players table now (the frame step does it at most once a second).
  void Rebuild();

  void Awake() override;
  void Update() override;

 private:
  std::map<int32_t, engine::Ref<HudAvatarItem>> _dict;  // by onlineId
  float _boundsSizeX = 0;
  float _lastUpdateTime = 0;
  bool _avatarsVisible = true;
};

class HudStars : public HUDStatus {
 public:
  std::function<engine::ui::Sprite&(engine::SceneObject& grid)> prefab;
  engine::Ref<engine::ui::Widget> bg;
  engine::Ref<engine::ui::Grid> grid;
  std::vector<engine::Ref<engine::ui::Sprite>> stars;

  void ShowStars(int32_t nn);
  void ToggleStar(int32_t index, int32_t team);
  // Star `index` of the row shows `sprite`; an index outside the row changes nothing.
  void SetStar(int32_t index, const std::string& sprite);
};

class HUDHorizontalAvatarScore : public HUDStatus {
 public:
  std::function<HudAvatarWithKills&(engine::SceneObject& grid)> _avatarItem;
  engine::Ref<engine::ui::Grid> _grid;

  void UpdateHalfSec();
  void Start() override;
  void Update() override;

 private:
  std::map<const PlayerScript*, engine::Ref<HudAvatarWithKills>> _dict;
  float _nextUpdate = 0;
};

}  // namespace vexel
