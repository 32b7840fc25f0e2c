/*
 * Builds the contracts page anew whenever it is enabled: the old rows go, the contracts to show
 * are collected from the profile's tasks, and a new row is made for each.
 */
#include "game/progression/tasks/screens/ContractsTaskPage.h"

#include <algorithm>

#include "engine/prefs/Prefs.h"
#include "engine/ui/Tools.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/progression/tasks/TaskBase.h"
#include "game/progression/tasks/TaskSubTasks.h"
#include "game/progression/tasks/screens/UIContractTaskItem.h"
#include "game/ui/frame/HotMarker.h"

namespace vexel {

using engine::ui::Tools;

ContractsTaskPage& ContractsTaskPage::Build(engine::SceneObject& parent) {
  engine::SceneObject& o = Tools::AddChild(parent, "contracts");
  auto& page = o.AddComponent<ContractsTaskPage>();
  page.grid = &Tools::AddChild(o, "grid");
  page.noContracts = &Tools::AddChild(o, "noContracts");
  return page;
}

void ContractsTaskPage::OnEnable() {
  for (const auto& row : rows)
    if (row) engine::Object::Destroy(&row->gameObject());
  rows.clear();
  HotMarker::ToggleMark("contract", false);
  _tasksList.clear();
  _contracts.clear();
  // Starts at -1 when nothing is stored, and only rises from there: with 12 stored, showing
  // contracts 9 and 15 makes it 15, while showing none writes 12 back.
  int marker = engine::Prefs::GetInt(data::TaskBox::CONTRACT_MARKER_KEY, -1);
  if (const ObjectsHolderScript* oh = Vexel::OH.get())
    for (const auto& t : oh->tasks) {
      if (!t || t->grp_id != data::TaskDesc::CONTRACTS || !TaskBase::CheckShowContract(*t)) continue;
      // Both lists grow together, since the loop below pairs them by index. A contract without a
      // TaskContract object gets no row but still counts for the marker.
      if (auto* c = dynamic_cast<TaskContract*>(TaskBase::Get(t))) {
        _tasksList.push_back(t);
        _contracts.emplace_back(c);
      }
      marker = std::max(marker, t->id);
    }
  engine::Prefs::SetInt(data::TaskBox::CONTRACT_MARKER_KEY, marker);
  if (noContracts) noContracts->SetActive(_tasksList.empty());
  if (_tasksList.empty() || !grid) return;
  for (size_t i = 0; i < _tasksList.size(); ++i) {
    UIContractTaskItem& row = UIContractTaskItem::Build(*grid, "contract" + std::to_string(_tasksList[i]->id));
    row.transform().set_localPosition(engine::Vector3(0, -120.0f * static_cast<float>(i), 0));
    row.SetParams(_contracts[i]->subTask, _tasksList[i]);
    rows.emplace_back(&row);
  }
}

}  // namespace vexel
