#include "game/progression/missions/MissionsInstall.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/MissionBox.h"
#include "game/progression/battlepass/DialogShell.h"
#include "game/progression/missions/EndMissionDialog.h"
#include "game/progression/missions/MissionLinks.h"
#include "game/progression/missions/MissionTab.h"
#include "game/progression/missions/MissionsMenu.h"
#include "game/progression/missions/SocialQuestPlatform.h"
#include "game/progression/missions/UnlockMissionDialog.h"
#include "game/progression/missions/ViralDialog.h"
#include "game/ui/frame/ButtonCaption.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "game/ui/play/OnlineMenu.h"

namespace vexel {
namespace {

engine::ui::Button& Button(engine::SceneObject& parent, const char* name, float x, float y) {
  engine::ui::Button& b = MakeProgressionButton(parent, name);
  b.transform().set_localPosition(engine::Vector3(x, y, 0));
  AddNamedCaption(*b.GetComponent<engine::ui::Widget>());
  return b;
}

}  // namespace

void PlaceMissionScreens(engine::SceneObject& playMenu) {
  MissionTab& tab = MissionTab::Build(playMenu);
  MissionsMenu& list = MissionsMenu::Build(playMenu);
  engine::Ref<MissionTab> tabRef(&tab);
  engine::Ref<MissionsMenu> listRef(&list);
  Button(playMenu, "missions", 0, -150).onClick.Add(engine::ui::Callback("openMissionTab", [tabRef] {
    if (tabRef) tabRef->gameObject().SetActive(true);
  }));
  Button(tab.gameObject(), "missions_list", -250, -200).onClick.Add(engine::ui::Callback("openMissions", [listRef] {
    if (!listRef) return;
    listRef->gameObject().SetActive(true);
    // The profile's missions are there once the menu runs: the list draws them now.
    listRef->onMissionsLoaded();
  }));
  Button(tab.gameObject(), "missions_close", 250, -200).onClick.Add(engine::ui::Callback("closeMissionTab", [tabRef] {
    if (tabRef) tabRef->gameObject().SetActive(false);
  }));
  // The social quest of a platform that has one (the browser networks'): its dialog from the play menu.
  ISocialQuestPlatform* quest = ISocialQuestPlatform::current();
  // In the row of the competitive info, clear of the row of play buttons above it.
  engine::ui::Button& viral = Button(playMenu, "viral_quest", -300, -230);
  viral.onClick.Add(engine::ui::Callback("openViralDialog", [] {
    if (Plex2UI::FindAndOpenDialog<ViralDialog>(ViralDialog::kName) == nullptr)
      engine::Log::Error("No social quest dialog \"dialog_viral\" under the UI root");
  }));
  viral.gameObject().SetActive(quest != nullptr && !quest->getMissions().empty());
  Button(list.gameObject(), "missions_back", 0, -250).onClick.Add(engine::ui::Callback("closeMissions", [listRef] {
    if (listRef) listRef->gameObject().SetActive(false);
  }));
}

void InstallMissionScreens() {
  UIRootBuilder::Register(UnlockMissionDialog::kName, [](engine::SceneObject& o) { UnlockMissionDialog::Fill(o); });
  UIRootBuilder::Register(ViralDialog::kName, [](engine::SceneObject& o) { ViralDialog::Fill(o); });
  UIRootBuilder::Register(EndMissionDialog::kName, [](engine::SceneObject& o) { EndMissionDialog::Fill(o); });
  // The play menu's builder places its mission screens after its own content.
  OnlineMenu::placeMissionScreens() = PlaceMissionScreens;
  Missions::links().showBank = [] { MainMenu::ShowBank(); };
  Missions::links().selectRooms = [] { return OnlineMenu::selectRooms().value_or(std::vector<online::RoomsInfo>{}); };
  ISocialQuestPlatform::InstallPhone();
  // A won mission's end: its dialog, which the battle's UI root builds, over the battle.
  BattleControllerScript::links().openMissionEnd = [](int32_t missionId, const EndGameStats& stats) {
    // Only a playable mission of the profile reports (the tutorial's room is none; the back end
    // refuses a locked one): first, after a scored one, or unlocked.
    const auto& listed = data::MissionBox::missions;
    const auto it =
        std::find_if(listed.begin(), listed.end(), [missionId](const auto& m) { return m.id == missionId; });
    if (it == listed.end() || !data::MissionBox::playableAt(static_cast<size_t>(it - listed.begin()))) return false;
    if (!Plex2UI::instance) {
      engine::Log::Error("No UI root for the end-of-mission dialog");
      return false;
    }
    EndMissionDialog* dialog = Plex2UI::Find<EndMissionDialog>(EndMissionDialog::kName);
    if (dialog == nullptr) {
      engine::Log::Error("No end-of-mission dialog \"dialog_end_mission\" under the UI root");
      return false;
    }
    dialog->Open(missionId, stats);
    return true;
  };
}

}  // namespace vexel
