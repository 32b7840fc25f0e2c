/*
 * Builds a horizontal strip of task pages with a row of toggles above it, and keeps the two in
 * step. Fill lays out the four fixed pages, and Init later appends the story tracks behind them. A
 * tap reaches OnToggle through the toggle's change callback; a drag gets there too, because
 * FollowCentre switches on the toggle of the page near the centre. The filter, pages and tabs
 * lists share one index, so an entry must be added to all three together.
 */
#include "game/progression/tasks/screens/TasksMenu.h"

#include <cmath>

#include "engine/ui/SpringPanel.h"
#include "engine/ui/Tools.h"
#include "game/progression/battlepass/DialogShell.h"
#include "game/data/TaskBox.h"
#include "game/progression/tasks/screens/AchievementsTaskPage.h"
#include "game/progression/tasks/screens/ClanTasksTab.h"
#include "game/progression/tasks/screens/ContractsTaskPage.h"
#include "game/progression/tasks/screens/DailyTaskBox.h"
#include "game/progression/tasks/screens/StoryTaskBox.h"
#include "game/progression/tasks/screens/TaskClaim.h"
#include "game/ui/frame/HotMarker.h"

namespace vexel {

using engine::ui::Tools;

// The order of the AddFilter calls fixes both the toggle's place and the page's place in the
// strip, since each index is the size of the filter list at that moment.
TasksMenu& TasksMenu::Fill(engine::SceneObject& tab) {
  auto& menu = tab.AddComponent<TasksMenu>();
  engine::SceneObject& strip = Tools::AddChild(tab, "strip");
  auto& panel = strip.AddComponent<engine::ui::Panel>();
  panel.clipping = engine::ui::Clipping::SoftClip;
  // The view is exactly one page wide, so a centred page fills it and its neighbours are clipped.
  panel.baseClipRegion = engine::Vector4(0, 0, kPageWidth, 500);
  menu._panel = &panel;
  menu._sv = &strip.AddComponent<engine::ui::ScrollView>();
  menu.container = &Tools::AddChild(strip, "container");
  // The pages in strip order, one filter toggle each; the story tracks come after the daily page.
  engine::SceneObject& daily = DailyTaskBox::Build(*menu.container).gameObject();
  engine::SceneObject& contracts = ContractsTaskPage::Build(*menu.container).gameObject();
  engine::SceneObject& achievements = AchievementsTaskPage::Build(*menu.container).gameObject();
  engine::SceneObject& clan = ClanTasksTab::Build(*menu.container).gameObject();
  menu.AddFilter(tab, daily, "daily");
  menu.AddFilter(tab, contracts, "contracts");
  menu.AddFilter(tab, achievements, "achievements");
  menu.AddFilter(tab, clan, "clan");
  return menu;
}

// Adds one toggle, its page and its tab under the next free index. Index 0 puts the toggle at x
// -300 and the page at 0; index 3 puts them at 300 and 3000.
void TasksMenu::AddFilter(engine::SceneObject& tab, engine::SceneObject& page, const std::string& name) {
  const int index = static_cast<int>(filter.size());
  auto& toggle = MakeProgressionButton(tab, "filter_" + name).gameObject().AddComponent<engine::ui::Toggle>();
  // In a row along the top, each its own place to tap.
  toggle.transform().set_localPosition(engine::Vector3(-300.0f + 200.0f * static_cast<float>(index), 200, 0));
  toggle.group = kFilterGroup;
  // The callback looks the toggle up by index when it fires, and passes on only a switch to on;
  // the toggle of the group that goes off at the same time is ignored.
  toggle.onChange.Add(engine::ui::Callback(this, "OnToggle", [this, index] {
    if (filter[static_cast<size_t>(index)] && filter[static_cast<size_t>(index)]->value()) OnToggle(index);
  }));
  filter.emplace_back(&toggle);
  pages.emplace_back(&page);
  engine::SceneObject& shown = Tools::AddChild(tab, "tab_" + name);
  shown.SetActive(false);
  tabs.emplace_back(&shown);
  page.transform().set_localPosition(engine::Vector3(kPageWidth * static_cast<float>(index), 0, 0));
}

// Expects an index into tabs; one that matches no entry would hide them all.
void TasksMenu::OnToggle(int index) {
  _current = index;
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i]) tabs[i]->SetActive(static_cast<int>(i) == _current);
}

void TasksMenu::Update() {
  if (_sv && _sv->isDragging() && !filter.empty()) FollowCentre();
}

// Only the fixed pages are tested, as story tracks are not in the pages list; while one of those
// is in view the last toggle stays on.
void TasksMenu::FollowCentre() {
  if (!_panel) return;
  for (size_t i = 0; i < filter.size() && i < pages.size(); ++i) {
    if (!pages[i] || !filter[i]) continue;
    const engine::Vector3 at = _panel->transform().InverseTransformPoint(pages[i]->transform().position());
    // The box is a full page wide but only two units high, as just the sideways offset is used:
    // how far the page would have to move to fit the view.
    const engine::Vector2 offset = _panel->CalculateConstrainOffset(engine::Vector2(at.x - kPageWidth / 2, at.y - 1),
                                                                    engine::Vector2(at.x + kPageWidth / 2, at.y + 1));
    // Within a quarter page, 250 units, counts as near: a page 200 off is taken, one 300 off is
    // passed over.
    if (std::abs(offset.x) >= kPageWidth / 4) continue;
    if (static_cast<int>(i) == _current) return;
    // Cleared first, then set again by OnToggle, which the change of the toggle's value calls.
    _current = -1;
    filter[i]->set_value(true);
    return;
  }
}

void TasksMenu::SpringTo(engine::SceneObject& target, bool onCenter, float speed) {
  StartRoutine(SpringLater(&target, onCenter, speed));
}

// Takes the target as a Ref because it may be gone by the time the frame has passed, which is why
// it is tested after the wait.
engine::Routine TasksMenu::SpringLater(engine::Ref<engine::SceneObject> target, bool onCenter, float speed) {
  co_await engine::NextFrame();
  if (!target || !_panel) co_return;
  const engine::Vector3 at = _panel->transform().InverseTransformPoint(target->transform().position());
  const engine::Vector4 clip = _panel->finalClipRegion();
  // Centring uses the gap between the clip centre and the target. With the centre at x 1000, the
  // target at 2000 and the strip at -1000, the offset is -1000 and the strip springs to -2000.
  engine::Vector2 offset = onCenter ? engine::Vector2(clip.x - at.x, clip.y - at.y)
                                    : _panel->CalculateConstrainOffset(engine::Vector2(at.x - kPageWidth / 2, at.y),
                                                                       engine::Vector2(at.x + kPageWidth / 2, at.y));
  // An axis the scroll view cannot move along keeps its place.
  if (_sv && !_sv->canMoveHorizontally()) offset.x = 0;
  if (_sv && !_sv->canMoveVertically()) offset.y = 0;
  const engine::Vector3 from = _panel->transform().localPosition();
  engine::ui::SpringPanel::Begin(_panel->gameObject(), engine::Vector3(from.x + offset.x, from.y + offset.y, from.z), speed);
}

// Runs its body once, however often Awake and OnEnable call it, so the story tracks are not built
// twice.
void TasksMenu::Init() {
  if (_init) return;
  _init = true;
  if (!container || !storyTemplate) return;
  int made = 0;
  for (const data::TaskStoryDesc& group : data::TaskBox::selectGroups()) {
    // Skipped groups do not count towards the limit of tracks. With four fixed pages, the first
    // track lands at x 4100 and the second at 5100.
    if (group.grp_id == data::TaskDesc::DAILY || group.grp_id == data::TaskDesc::CLAN_TASK) continue;
    StoryTaskBox& box = StoryTaskBox::Build(*container, "story" + std::to_string(group.grp_id));
    // The strip's table puts each track after the fixed pages.
    box.transform().set_localPosition(
        engine::Vector3(kPageWidth * static_cast<float>(pages.size() + static_cast<size_t>(made)) + 100.0f, 0, 0));
    box.info = group.story;
    if (!_story0) _story0 = &box;
    box.BuildCards();
    if (++made == kMaxStoryTracks) break;
  }
}

void TasksMenu::OnEnable() {
  Init();
  // The tab's mark is cleared each time it is shown, not just the first time.
  HotMarker::ToggleMark("tasks_menu", false);
}

void TasksMenu::SubmitAnalytics(const std::string& key, const std::string& message) {
  TaskClaim::SubmitAnalytics(key, message);
}

}  // namespace vexel
