#pragma once
// The screens of a match's end: the animated result card "EndScreen", the
// kill banner over the HUD, the mission pause panel and the revive offer
// "popup_revive" of a lost mission.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "game/data/EndGameStats.h"

namespace engine {
class Animator;
class SceneObject;
namespace ui {
class Label;
class Panel;
class Sprite;
class TextureWidget;
}  // namespace ui
}  // namespace engine

namespace vexel {

class EndScreen : public engine::Behaviour {
 public:
  static constexpr const char* kName = "EndScreen";
  engine::Ref<engine::SceneObject> winScreen, loseScreen, drawScreen;
  engine::Ref<engine::ui::Label> winTitle, loseTitle, drawTitle, winPointsLabel, losePointsLabel, tyePointsLabel;
  engine::Ref<engine::Animator> _current;
  EndGameStats _endGameStats;
  int _endGameTime = 0;
  std::string _endGameCapture;

  void Open(const EndGameStats& endGameStats, int endGameTime, const std::string& endGameCapture);

 private:
  engine::Routine WaitForCard();
};

class KillBanner : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> _nameLabel, _titulLabel;
  engine::Ref<engine::ui::Sprite> _avaSprite;
  engine::Ref<engine::ui::Panel> _panel;
  float _showTime = 0;

  void ShowKillBanner(const std::string& name, int avaId, int titulId, int levelIndex);
  void Update() override;
  void OnDisable() override;

 private:
  engine::ui::Panel* panel();
};

class MissionPause : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> mission;
  engine::Ref<engine::ui::TextureWidget> tx;
  void OnEnable() override;
};

class ReviveMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "popup_revive";
  void onPlay();
  void onClose();
};

// The end screen, the kill banner (returned) and the revive offer under the
// battle's UI root; the mission pause in the battle menu, filled each time the
// menu opens.
KillBanner& BuildEndScreens(engine::SceneObject& root, engine::SceneObject& battleMenu);

}  // namespace vexel
