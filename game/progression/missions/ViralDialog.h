#pragma once
// The social quest dialog: the platform's four social tasks with their done
// marks and links, the quest's reward, and its collection (request 902).
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Messages.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "game/progression/missions/SocialQuestPlatform.h"

namespace vexel {

class ViralDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_viral";
  static constexpr int kTasks = 4;

  std::vector<engine::Ref<engine::SceneObject>> missions;  // rows: a toggle, a label and a button each
  std::vector<engine::Ref<engine::SceneObject>> items;     // reward icons: a label with the count each
  engine::Ref<engine::ui::Label> money1;
  engine::Ref<engine::ui::Button> collect;
  std::vector<SocialQuestMission> _missions;
  std::vector<std::pair<int, int>> _items;

  static ViralDialog& Build(engine::SceneObject& parent, int icons = 3);
  // The dialog's content in a dialog object the UI root made.
  static ViralDialog& Fill(engine::SceneObject& o, int icons = 3);

  void Start() override;
  void OnEnable() override;
  void OnViralMissionDone() { SetToggles(); }
  void onMissionClick();
  void onPostClick();
  void TakeBonus();
  // The answer: only exactly "ok" grants the quest's reward, as the quest shows it.
  static void OnTakeBonus(const std::string& answer, const SocialQuest& quest);

 private:
  bool SetToggles();
  ENGINE_MESSAGES(ViralDialog)
};

}  // namespace vexel
