/*
 * Sells a locked mission for money. The fields needGold and itemCode must be set before the dialog
 * is enabled, because OnEnable writes the price into its label. A click reaches onUnlock, which
 * checks the player's money, sends the request and closes the dialog without waiting. The answer
 * arrives in the static onUnlocked, which charges the local money and opens the mission.
 */
#include "game/progression/missions/UnlockMissionDialog.h"

#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Tools.h"
#include "game/progression/battlepass/DialogShell.h"
#include "game/app/Localize.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/progression/answers/PassAnswers.h"
#include "game/progression/missions/MissionLinks.h"
#include "game/ui/frame/ModalChild.h"

namespace vexel {

using engine::ui::Tools;

UnlockMissionDialog& UnlockMissionDialog::Build(engine::SceneObject& parent) {
  return Fill(MakeProgressionDialog(parent, kName, 600, 360));
}

UnlockMissionDialog& UnlockMissionDialog::Fill(engine::SceneObject& o) {
  auto& d = o.AddComponent<UnlockMissionDialog>();
  d.label = &Tools::AddWidget<engine::ui::Label>(o, "label", 4);
  d.price = &Tools::AddWidget<engine::ui::Label>(o, "price", 4);
  MakeProgressionButton(o, "unlock").onClick.Add(
      engine::ui::Callback(&d, "onUnlock", [&d] { d.onUnlock(); }));
  return d;
}

void UnlockMissionDialog::OnEnable() {
  if (label) label->set_text(Localize::T("ms_unlock"));
  if (price) price->set_text(std::to_string(needGold));
}

void UnlockMissionDialog::onUnlock() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  // Exactly the price is enough: 1000 against 1000 sends the request, while 999 opens the bank and
  // leaves this dialog open.
  if (gps->playerMoney < needGold) {
    Missions::ShowBank();
    return;
  }
  // Code and price are copied into the callback, so the answer needs no dialog and charges the
  // price that was requested.
  gps->Request(ToInt(ServerRequestCode::Unlock), {{"itemCode", itemCode}, {"needLevel", std::to_string(needGold)}},
               [code = itemCode, cost = needGold](const std::string& answer) { onUnlocked(answer, code, cost); }, false);
  if (auto* modal = gameObject().GetComponent<ModalChild>()) modal->Close(1);
}

void UnlockMissionDialog::onUnlocked(const std::string& answer, const std::string& itemCode, int price) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (!UnlockAccepted(answer) || gps == nullptr) return;
  if (auto table = engine::ParseJson(answer)) ItemUnlock::Parse(*table);
  gps->playerMoney -= price;
  // The mission is playable from now on: the list's unlock rule reads this set.
  if (itemCode.starts_with("m")) {
    // The code "m12" gives mission 12.
    if (auto id = data::TryConvert::ReadInt32(std::string_view(itemCode).substr(1))) gps->missionUnlock.Set(*id, true);
    else engine::Log::Error("UnlockMissionDialog: no mission id in \"" + itemCode + "\"");
  }
  // Sent last, so that listeners find the money and the unlock set already updated.
  Vexel::SendMonoMessage("UnlockEvent");
}

}  // namespace vexel
