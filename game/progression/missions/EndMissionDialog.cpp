/*
 * Shows a finished mission's rewards, grants them in the local profile and reports the mission to
 * the back end. Open stores the mission and marks a report as due, then activates the object;
 * OnEnable does the work once and passes the answer on as "MissionEnd". Both buttons end in
 * exitDialog, which leaves the room and returns to the main menu.
 */
#include "game/progression/missions/EndMissionDialog.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/app/IPlatform.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/progression/battlepass/DialogShell.h"
#include "game/progression/missions/MissionsMenu.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/VGUITools.h"

namespace vexel {

using engine::ui::Tools;

EndMissionDialog& EndMissionDialog::Build(engine::SceneObject& parent) {
  engine::SceneObject& o = Tools::AddChild(parent, kName);
  o.SetActive(false);
  o.AddComponent<engine::ui::Panel>();
  return Fill(o);
}

EndMissionDialog& EndMissionDialog::Fill(engine::SceneObject& o) {
  Tools::AddWidget<engine::ui::Widget>(o, "frame", 1).SetDimensions(700, 420);
  o.AddComponent<ModalChild>();
  auto& d = o.AddComponent<EndMissionDialog>();
  d.money1 = &Tools::AddWidget<engine::ui::Label>(o, "money1", 4);
  d.container = &Tools::AddChild(o, "container").AddComponent<engine::ui::Grid>().gameObject();
  d.iconTemplate = MissionRewardIconTemplate();
  const struct {
    const char* name;
    float x;
    void (EndMissionDialog::*handler)();
  } kButtons[] = {{"postAndExit", -150, &EndMissionDialog::postAndExit}, {"exit", 150, &EndMissionDialog::exitDialog}};
  for (const auto& b : kButtons) {
    engine::ui::Button& button = MakeProgressionButton(o, b.name);
    button.transform().set_localPosition(engine::Vector3(b.x, -150, 0));
    // Copied out of the table, which is gone once Fill returns, while the callback lives on with
    // the button.
    auto handler = b.handler;
    button.onClick.Add(engine::ui::Callback(&d, b.name, [&d, handler] { (d.*handler)(); }));
  }
  return d;
}

// The fields and the flag must be set before SetActive, because OnEnable reads them. The dialog
// has to be hidden at the time of the call, or OnEnable has no reason to run.
void EndMissionDialog::Open(int missionId, const EndGameStats& stats) {
  _missionId = missionId;
  _endGameStats = stats;
  reportDue_ = true;
  gameObject().SetActive(true);
}

void EndMissionDialog::OnEnable() {
  if (!reportDue_) return;
  // Cleared before the work, so that hiding and showing the dialog again neither grants nor
  // reports twice.
  reportDue_ = false;
  if (container) VGUITools::removeAllChildren(*container, true);
  // The rewards show and are granted as the dialog opens, as they stand before the report scores the
  // mission; the report follows whatever its answer, and a failed one takes nothing back.
  const data::MissionDesc mission = data::MissionBox::FindMissionById(_missionId);
  Grant(mission);
  // The answer handler captures nothing of the dialog and looks its receiver up on arrival, so it
  // may come after the dialog is gone.
  data::MissionBox::End(_missionId, _endGameStats, [](const nlohmann::json& answer) {
    if (ObjectsHolderScript* oh = Vexel::OH.get())
      oh->gameObject().SendMessage("MissionEnd", engine::Value(answer.dump()),
                                   engine::SendMessageOptions::DontRequireReceiver);
  });
}

void EndMissionDialog::Grant(const data::MissionDesc& m) {
  // A mission that already has a score shows a tenth, in whole numbers: 2505 becomes 250. The sum
  // is only displayed here and is not added to the balance.
  if (money1) money1->set_text(std::to_string(m.score > 0 ? m.money / 10 : m.money));
  GameParamsScript* gps = Vexel::GPS.get();
  if (!m.bonus) return;
  if (container && iconTemplate) AddMissionRewardIcons(*container, *iconTemplate, m, false);
  for (const auto& [reward, count] : *m.bonus) {
    // Type 1 is a weapon and every other type goes to the items, so {1, 5} is weapon 5 and {0, 3}
    // is item 3.
    const bool weapon = reward.type == 1;
    if (gps == nullptr || reward.id < 0) continue;
    const auto id = static_cast<size_t>(reward.id);
    if (weapon) {
      // A weapon is marked as owned whatever its count, and an id beyond the table is skipped.
      if (id < gps->inventarWeaponsExpireTime.size()) gps->inventarWeaponsExpireTime[id] = 1;
    } else {
      // The item table grows to fit, so id 12 in a table of 10 makes it 13 long with zeros
      // between. An id of 1000 or more never makes it grow.
      if (id >= gps->inventarItems.size() && id < 1000) gps->inventarItems.resize(id + 1, 0);
      if (id < gps->inventarItems.size()) gps->inventarItems[id] += count;
    }
  }
  if (container)
    if (auto* grid = container->GetComponent<engine::ui::Grid>()) grid->Reposition();
}

void EndMissionDialog::postAndExit() {
  if (IPlatform* platform = Vexel::SN.get()) platform->PostMissionOnWall(data::MissionBox::FindMissionById(_missionId).id);
  else engine::Log::Warning("EndMissionDialog: no platform to post the mission on");
  // Leaves even when there was no platform to post on.
  exitDialog();
}

void EndMissionDialog::exitDialog() {
  DizuvoNetwork::LeaveRoom(true);
  // In a match the battle unloads its resources on the way to the menu.
  if (BattleControllerScript* bcs = Vexel::BCS.get())
    bcs->ExitGame();
  else
    engine::SceneManager::LoadScene("MainMenu");
}

}  // namespace vexel
