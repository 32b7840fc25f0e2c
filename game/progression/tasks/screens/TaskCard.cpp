/*
 * Shows one story task and turns a press on its claim button into rewards. Validate redraws the
 * card from the shared TaskDesc. After onClick has sent the claim, onScore hands the answer to
 * ApplyAnswer, which adds money at once and starts _BonusQue for the other rewards. That queue
 * grants them in turn through GrantQueued, shows each in the gift dialog and waits on a flag that
 * _WaitDialog sets when the dialog has closed. The queue is static, so other screens can run it
 * too.
 */
#include "game/progression/tasks/screens/TaskCard.h"

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/backend/ServerRequestCode.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/progression/battlepass/DialogShell.h"
#include "game/progression/tasks/TaskTexts.h"
#include "game/progression/tasks/screens/TaskClaim.h"
#include "game/progression/tasks/screens/TaskWidgets.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

using engine::ui::Tools;
using taskui::IntAt;

TaskCard& TaskCard::Build(engine::SceneObject& parent, const std::string& name) {
  engine::SceneObject& o = Tools::AddChild(parent, name);
  auto& c = o.AddComponent<TaskCard>();
  c.titleLabel = &Tools::AddWidget<engine::ui::Label>(o, "titleLabel", 4);
  c.taskLabel = &Tools::AddWidget<engine::ui::Label>(o, "taskLabel", 4);
  c.progressLabel = &Tools::AddWidget<engine::ui::Label>(o, "progressLabel", 4);
  c.rewardLabel = &Tools::AddWidget<engine::ui::Label>(o, "rewardLabel", 4);
  c.rewardTx = &Tools::AddWidget<engine::ui::TextureWidget>(o, "rewardTx", 3);
  c.complete = &Tools::AddChild(o, "complete");
  c.activeSprite = &Tools::AddChild(o, "activeSprite");
  // The body first, so the claim button lies above it.
  auto& info = MakeProgressionButton(o, "info");
  info.transform().set_localPosition(engine::Vector3(0, 90, 0));
  // c refers to the component itself, not to a local copy, so the callback still works after Build
  // returns.
  info.onClick.Add(engine::ui::Callback(&c, "ShowInfo", [&c] { c.ShowInfo(); }));
  c.infoButton = &info;
  auto& button = MakeProgressionButton(o, "completeButton");
  button.onClick.Add(engine::ui::Callback(&c, "onClick", [&c] { c.onClick(); }));
  c.completeButton = &button;
  return c;
}

void TaskCard::Validate() {
  if (!taskDesc) return;
  const data::TaskDesc& t = *taskDesc;
  taskui::SetText(titleLabel, Localize::Format("ui_taskcardtitle", index + 1));
  taskui::SetText(taskLabel, Localize::T("StoryTaskDesc" + std::to_string(t.id), TaskDialog::GetTaskDesc(t)));
  const int p = IntAt(t.progress, 0), target = IntAt(t.config, 0);
  taskui::SetText(progressLabel, std::to_string(p) + "/" + std::to_string(target));
  taskui::Show(activeSprite, isCurrent);
  const std::vector<FastInventarCnt>& rewards = taskDesc->bonusFic();
  if (rewards.size() == 1) {
    const FastInventarCnt& r = rewards[0];
    if (rewardTx) {
      // The last argument is an integer division: a count below 500 passes 0, and 1200 passes 2.
      rewardTx->set_mainTexture(Vexel::RM->getTextureByFI(static_cast<int>(r.fi.Type), r.fi.Num, r.cnt / 500));
      rewardTx->transform().set_localScale(engine::Vector3(1, 1, 1));
    }
    std::string text;
    if (r.fi.Type == InventarType::money) text = std::to_string(r.cnt);
    else if (r.cnt == 1 && Vexel::IS) text = Vexel::IS->getLocaleByFI(r.fi).value_or("");
    else text = "x" + std::to_string(r.cnt);
    taskui::SetText(rewardLabel, text);
  } else if (!rewards.empty()) {
    // With several rewards the card shows the last one, whose number is used as a weapon index for
    // both picture and name.
    const int weapon = rewards.back().fi.Num;
    if (rewardTx) rewardTx->set_mainTexture(Vexel::RM->inventarWeaponsTex.Item(weapon));
    taskui::SetText(rewardLabel, Localize::At(Localize::weaponNames, weapon));
  }
  // At 10/10 and unclaimed, the count gives way to the complete mark, and the claim button appears
  // if isCompleted() is false. Once the score is 1 or more the button goes and the mark stays.
  if (progressLabel) progressLabel->gameObject().SetActive(t.score < 1 && p < target);
  taskui::Show(complete, t.score > 0 || p >= target);
  taskui::ShowWidget(completeButton, t.score < 1 && !t.isCompleted() && p >= target);
}

void TaskCard::onClick() {
  if (!taskDesc || !TaskClaim::Claimable(*taskDesc)) return;
  // Once the claim is sent the score is already 597, so the Validate below hides the button and a
  // second press fails Claimable. If the request fails, the old score returns and Validate redraws
  // the card.
  TaskClaim::SendFor(*this, ToInt(ServerRequestCode::Score), taskDesc, TaskClaim::kStoryScore, &TaskCard::onScore,
                     &TaskCard::Validate);
  Validate();
}

void TaskCard::ShowInfo() {
  if (!taskDesc) return;
  ModalChild* dialog = Plex2UI::FindModal(TaskDialog::kName);
  auto* d = dialog != nullptr ? dialog->gameObject().GetComponent<TaskDialog>() : nullptr;
  if (d == nullptr) {
    engine::Log::Warning("TaskCard: no \"" + std::string(TaskDialog::kName) + "\" to show task " + std::to_string(taskDesc->id));
    return;
  }
  d->Open(taskDesc);
}

void TaskCard::onScore(const std::string& answer) {
  Validate();
  if (taskDesc) ApplyAnswer(*this, answer, taskDesc->id);
}

void TaskCard::ApplyAnswer(engine::Behaviour& host, const std::string& answer, int taskId) {
  // An answer that cannot be parsed ends here: no money, no queue, no statistic and no refresh
  // message.
  const std::optional<ClaimAnswer> a = ClaimAnswer::Parse(answer);
  if (!a) return;
  if (a->money) TaskClaim::AddMoney(*a->money);
  if (!a->bonus.empty()) host.StartRoutine(_BonusQue(a->bonus));
  VexelAnalytics::SendStat("taskDone", taskId);
  TaskClaim::Broadcast("InvalidateTasks");
}

bool TaskCard::GrantQueued(FastInventar item, int count, bool reportUnlock) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return false;
  if (item.Type == InventarType::money) {
    gps->playerMoney += count;
    return true;
  }
  if (item.Type != InventarType::weapons) return TaskClaim::Grant(item, count);
  const int n = item.Num;
  const InventoryScript* is = Vexel::IS.get();
  // The number indexes two tables below, so it is tested against the player's data and the
  // catalogue before either is touched.
  if (!gps->ValidWeapon(n) || is == nullptr || n >= is->WeaponCount()) {
    engine::Log::Error("TaskCard: reward weapon " + std::to_string(n) + " is outside its table");
    return false;
  }
  std::int64_t& end = gps->inventarWeaponsExpireTime[static_cast<size_t>(n)];
  // The unlock report depends on the old end time, so it has to come before end is overwritten
  // below.
  if (reportUnlock && end <= 0 && is->weaponParams[static_cast<size_t>(n)])
    is->SendUnlockSkin(*is->weaponParams[static_cast<size_t>(n)], "from_task");
  // Computed in 32 bits, as the stored end times are read.
  end = static_cast<std::int32_t>(static_cast<std::uint32_t>(GameParamsScript::OwnershipSeconds()) +
                                  static_cast<std::uint32_t>(GameParamsScript::kPermanentSeconds));
  return true;
}

// The list is taken by value because the routine goes on after the caller's parsed answer is gone.
engine::Routine TaskCard::_BonusQue(std::vector<std::string> a, bool reportUnlock) {
  // An unpaired last text is dropped: five pieces make two pairs.
  const size_t pairs = a.size() / 2;
  for (size_t i = 0; i < pairs; ++i) {
    const std::optional<FastInventar> fi = FastInventar::TryParse(a[2 * i]);
    const int c = data::TryConvert::ToInt32(a[2 * i + 1], 0);
    if (!fi) {
      engine::Log::Error("TaskCard: reward \"" + a[2 * i].substr(0, 32) + "\" is no item code");
      continue;
    }
    ModalChild* dialog = Plex2UI::FindAndOpenDialog<ModalChild>(kGiftDialog);
    // Granted before the dialog check and the wait, so a missing dialog costs the display but not
    // the reward.
    GrantQueued(*fi, c, reportUnlock);
    if (dialog == nullptr) continue;
    const TaskScreenLinks& links = TaskScreenLinks::links();
    if (links.showGift) links.showGift(dialog->gameObject(), *fi, c);
    else engine::Log::MissingHook("TaskScreenLinks", "showGift");
    // Shared with _WaitDialog, which runs on another object and may still write the flag after
    // this queue has ended.
    auto done = std::make_shared<bool>(false);
    // Without a holder object nothing would set the flag, so it is then set here to keep the queue
    // moving.
    if (ObjectsHolderScript* oh = Vexel::OH.get()) oh->StartRoutine(_WaitDialog(&dialog->gameObject(), done));
    else *done = true;
    // The routine's frame keeps done alive across the wait, so the raw pointer stays valid.
    bool* flag = done.get();
    co_await engine::WaitUntil([flag] { return *flag; });
  }
  TaskClaim::Broadcast("ItemsCubesUpdate");
}

engine::Routine TaskCard::_WaitDialog(engine::Ref<engine::SceneObject> dialog, std::shared_ptr<bool> done) {
  co_await engine::WaitForSeconds(1);
  // The loop tests the Ref before it uses this raw pointer, so a null or destroyed dialog ends the
  // wait. A dialog closed after 2.5 seconds is noticed at about 3.
  engine::SceneObject* d = dialog.get();
  while (dialog && d->activeSelf()) co_await engine::WaitForSeconds(1);
  *done = true;
}

ENGINE_MESSAGES_TABLE(TaskCard, Validate)

}  // namespace vexel
