#pragma once
// The tasks tab: a strip of pages with the story tracks of the first two story
// groups (daily and clan groups left out), and the tasks analytics.
#include <string>

#include "engine/core/Behaviour.h"

namespace vexel {

class StoryTaskBox;

class TasksMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "Tasks_menuZR";
  static constexpr int kMaxStoryTracks = 2;

  engine::Ref<engine::SceneObject> container;
  bool storyTemplate = true;  // builds the story tracks
  engine::Ref<StoryTaskBox> _story0;
  int _current = -1;

  // Fills the tab's placeholder.
  static TasksMenu& Fill(engine::SceneObject& tab);

  void Awake() override { Init(); }
  void OnEnable() override;
  void Init();

  static void SubmitAnalytics(const std::string& message) { SubmitAnalytics("tasks_complete", message); }
  static void SubmitAnalytics(const std::string& key, const std::string& message);

 private:
  bool _init = false;
};

}  // namespace vexel
