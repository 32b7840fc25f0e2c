#pragma once
// One player's row of the score tables and of the team choice, the head of a
// team column and the short team list of the team choice.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Widget.h"

namespace vexel {

struct PlayerInfo;

// A player's avatar sprite name and title id from their profile text
// ("avatar;title;…"); the default profile's text when it is empty.
struct ProfileLook {
  std::string avatar;
  int titleId = 0;
  static ProfileLook Of(const std::string& profCustom);
};

// Another player's name as plain text: markup would let them restyle the table.
std::string PlainName(const std::string& name);
// Shows the avatar only when the atlas has a sprite of that name.
void SetAvatar(engine::ui::Sprite* sprite, const std::string& name);
// The title text for a title id and a level.
std::string TitleText(int titleId, int level);

class TabRow : public engine::Behaviour {
 public:
  int serverId = 0;
  engine::Ref<engine::ui::TextureWidget> rank;
  engine::Ref<engine::ui::Label> name;
  std::vector<engine::Ref<engine::ui::Label>> cols;  // 0 title, 2..4 counters
  engine::Ref<engine::ui::Sprite> current, ava, defBackgoundSprite, highlightSprite;

  bool isCurrent() const { return _isCurrent; }
  void set_isCurrent(bool on);
  void HighlightTab(bool highlight);
  engine::ui::Widget* Widget();
  engine::ui::Widget* GridWidget();
  void SetColumn(size_t index, const std::string& text);
  // The common part of every row: id, name, avatar and title.
  void FillPlayer(const PlayerInfo& info);
  void OnClick();

  void Update() override;

 private:
  bool _isCurrent = false;
  engine::Ref<engine::ui::Widget> _widget, _gridWidget;
  bool _widgetLooked = false, _gridLooked = false;
};

class TabHead : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Sprite> bg;
  engine::Ref<engine::ui::Label> title, info;
};

class TeamShortList : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Sprite> bg;
  engine::Ref<engine::ui::Label> title;
  engine::Ref<engine::ui::Button> join;
  engine::Ref<engine::ui::Grid> grid;
};

}  // namespace vexel
