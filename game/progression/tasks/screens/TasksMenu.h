#pragma once
// The tasks tab: a strip of pages with the story tracks of the first two story
// groups (daily and clan groups left out), and the tasks analytics.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"

namespace vexel {

class StoryTaskBox;

class TasksMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "Tasks_menuZR";
  static constexpr const char* kTileName = "tasks_menu";  // the name the home task tile opens
  static constexpr int kMaxStoryTracks = 2;

  static constexpr int kFilterGroup = 82;
  static constexpr float kPageWidth = 1000;

  engine::Ref<engine::SceneObject> container;
  bool storyTemplate = true;  // builds the story tracks
  std::vector<engine::Ref<engine::ui::Toggle>> filter;
  std::vector<engine::Ref<engine::SceneObject>> pages;  // the page each toggle stands for
  std::vector<engine::Ref<engine::SceneObject>> tabs;   // shown only for the current toggle
  engine::Ref<StoryTaskBox> _story0;
  int _current = -1;
  engine::Ref<engine::ui::Panel> _panel;
  engine::Ref<engine::ui::ScrollView> _sv;

  // Fills the tab's placeholder.
  static TasksMenu& Fill(engine::SceneObject& tab);

  void Awake() override { Init(); }
  void OnEnable() override;
  void Update() override;
  void Init();
  // The first toggle whose page lies near the centre of the view is switched on.
  void FollowCentre();
  void OnToggle(int index);
  // After one frame, springs the strip so that `target` is centred or brought inside the view.
  void SpringTo(engine::SceneObject& target, bool onCenter, float speed);

  static void SubmitAnalytics(const std::string& message) { SubmitAnalytics("tasks_complete", message); }
  static void SubmitAnalytics(const std::string& key, const std::string& message);

 private:
  engine::Routine SpringLater(engine::Ref<engine::SceneObject> target, bool onCenter, float speed);
  void AddFilter(engine::SceneObject& tab, engine::SceneObject& page, const std::string& name);
  bool _init = false;
};

}  // namespace vexel
