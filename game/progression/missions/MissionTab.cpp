/*
 * Builds and drives a full-screen page that shows one mission at a time. Enabling it refreshes the
 * mission list and picks an index, and display() turns that index into `mi`, the copy that the
 * player count, the picture and the unlock code are later read from. The arrows and UnlockEvent()
 * go back through display(), so a change of mission has a single path. A routine begun in Start()
 * recounts the players every half second.
 */
#include "game/progression/missions/MissionTab.h"

#include "engine/core/MessagesTable.h"
#include "engine/render/Material.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/progression/battlepass/DialogShell.h"
#include "game/progression/missions/MissionLinks.h"
#include "game/progression/missions/UnlockMissionDialog.h"
#include "game/ui/frame/ButtonCaption.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

using data::MissionBox;
using engine::ui::Tools;

MissionTab& MissionTab::Build(engine::SceneObject& parent) {
  engine::SceneObject& o = Tools::AddChild(parent, "MissionTab");
  // Switched off before the component is added, so the tab is filled while hidden; OnEnable()
  // picks the mission once a button shows it.
  o.SetActive(false);
  // Over the play menu's cards, taking every press below it.
  o.AddComponent<engine::ui::Panel>().set_depth(30);
  auto& back = Tools::AddWidget<engine::ui::Sprite>(o, "background", 0);
  back.set_spriteName("white");
  back.set_type(engine::ui::SpriteType::Sliced);
  back.SetDimensions(4000, 4000);
  back.set_color(engine::Color(0.08f, 0.1f, 0.14f, 1.0f));
  Tools::AddWidgetCollider(back.gameObject());
  auto& tab = o.AddComponent<MissionTab>();
  const auto label = [&o](const char* name, float y) {
    auto& l = Tools::AddWidget<engine::ui::Label>(o, name, 4);
    l.SetDimensions(600, 40);
    l.transform().set_localPosition(engine::Vector3(0, y, 0));
    return &l;
  };
  tab.title = label("title", 230);
  tab.desc = label("desc", 170);
  tab.mission = label("mission", 110);
  tab.missionType = &Tools::AddWidget<engine::ui::Sprite>(o, "missionType", 3);
  tab.missionType->SetDimensions(80, 80);
  tab.missionType->transform().set_localPosition(engine::Vector3(-380, 230, 0));
  tab.preview = &Tools::AddWidget<engine::ui::TextureWidget>(o, "preview", 2);
  tab.preview->SetDimensions(400, 200);
  tab.preview->transform().set_localPosition(engine::Vector3(0, -40, 0));
  tab.play = &MakeProgressionButton(o, "play");
  tab.play->transform().set_localPosition(engine::Vector3(0, -200, 0));
  AddNamedCaption(*tab.play->GetComponent<engine::ui::Widget>());
  engine::SceneObject& lock = Tools::AddChild(o, "mlock");
  // Sits at the same spot as the play button; display() shows one of the two, depending on whether
  // the mission is enabled.
  engine::ui::Button& unlock = MakeProgressionButton(lock, "unlock");
  unlock.transform().set_localPosition(engine::Vector3(0, -200, 0));
  unlock.onClick.Add(engine::ui::Callback(&tab, "onUnlock", [&tab] { tab.onUnlock(); }));
  tab.mlock = &lock;
  engine::SceneObject& count = Tools::AddChild(o, "players");
  count.transform().set_localPosition(engine::Vector3(380, 230, 0));
  tab.players = &count;
  tab.playersLabel = &Tools::AddWidget<engine::ui::Label>(count, "label", 4);
  tab.playersLabel->SetDimensions(120, 40);
  const struct {
    const char* name;
    float x;
    void (MissionTab::*handler)();
  } kArrows[] = {{"left", -400, &MissionTab::onLeft}, {"right", 400, &MissionTab::onRight}};
  for (const auto& a : kArrows) {
    engine::ui::Button& b = MakeProgressionButton(o, a.name);
    b.transform().set_localPosition(engine::Vector3(a.x, 0, 0));
    AddNamedCaption(*b.GetComponent<engine::ui::Widget>());
    // Copied out of the local table, since a click comes after Build() has returned and `a` is
    // gone.
    auto handler = a.handler;
    b.onClick.Add(engine::ui::Callback(&tab, a.name, [&tab, handler] { (tab.*handler)(); }));
  }
  return tab;
}

void MissionTab::Start() { StartRoutine(CounterRoutine()); }

// Has no exit of its own. display() also counts, so a newly shown mission doesn't wait for the
// next half second.
engine::Routine MissionTab::CounterRoutine() {
  co_await engine::WaitForSeconds(0.1);
  for (;;) {
    UpdateCounter();
    co_await engine::WaitForSeconds(0.5);
  }
}

void MissionTab::OnEnable() {
  MissionBox::updateMissions();
  index = MissionBox::selectMissionId();
  // A selected room overrides the index chosen above. Just the first one is looked at: map number
  // -12 leads to mission 12.
  const std::vector<online::RoomsInfo> rooms = Missions::SelectRooms();
  if (!rooms.empty()) {
    // A mission's rooms carry minus its id as their map number.
    const int64_t id = -rooms.front().roomMapNumber;
    // The range is checked before narrowing to int. An id outside it gives 0, and so does a
    // negative index, so both fall back to the first mission.
    const int found = id >= INT32_MIN && id <= INT32_MAX ? MissionBox::indexOf(MissionBox::FindMissionById(static_cast<int>(id)))
                                                         : 0;
    index = found < 0 ? 0 : found;
  }
  display(index);
}

void MissionTab::display(int at) {
  const int n = static_cast<int>(MissionBox::missions.size());
  // Wraps at both ends. In C++ -1 % 5 is -1, so n is added before the second modulo: with five
  // missions -1 becomes 4 and 5 becomes 0. An empty list gives 0 and avoids dividing by zero.
  index = n > 0 ? ((at % n) + n) % n : 0;
  mi = MissionBox::selectMission(index);
  if (mlock) mlock->SetActive(!mi.enabled);
  if (play) play->gameObject().SetActive(mi.enabled);
  if (title) title->set_text(Localize::T(mi.title));
  if (desc) desc->set_text(Localize::T(mi.desc));
  if (mission) mission->set_text(MissionBox::GetMissionDesc(mi));
  if (missionType && missionType->atlas()) {
    // Type 3 asks for "5_mis_3". A name the atlas lacks leaves the current sprite in place.
    const std::string sprite = "5_mis_" + std::to_string(static_cast<int>(mi.type));
    if (missionType->atlas()->GetSprite(sprite) != nullptr) missionType->set_spriteName(sprite);
  }
  if (ServerScript* ss = Vexel::SS.get()) {
    // Tested again inside the callback, as the tab may be gone by the time it runs.
    engine::Ref<MissionTab> self(this);
    ss->require("Missions", [self] {
      if (self) self->onLoaded();
    });
  }
  // Also called directly, to show the picture at once if it can already be loaded.
  onLoaded();
  if (players) players->SetActive(!mi.offline);
  UpdateCounter();
}

// Reads `mi` when it runs, so a callback arriving after an arrow press sets the picture of the
// mission now on show, not of the one that asked.
void MissionTab::onLoaded() {
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr || !preview || mi.ico.empty()) return;
  if (auto picture = std::dynamic_pointer_cast<engine::Texture>(ss->loadResource(mi.ico, typeid(engine::Texture))))
    preview->set_mainTexture(picture);
}

// Adds up the players of the rooms whose map number is minus the mission's id: for mission 12,
// rooms at -12 with 3 and 5 players give "8". Without a manager or a room list the label keeps its
// text.
void MissionTab::UpdateCounter() {
  online::OnlineManager* manager = online::OnlineManager::Instance.get();
  if (manager == nullptr || !manager->rooms || !playersLabel) return;
  long long sum = 0;
  for (const online::RoomsInfo& room : *manager->rooms)
    if (room.roomMapNumber == -static_cast<int64_t>(mi.id)) sum += room.players;
  playersLabel->set_text(std::to_string(sum));
}

void MissionTab::onLeft() { display(index - 1); }

void MissionTab::onRight() { display(index + 1); }

// The list is refreshed first, because display() takes the lock state from it; the index stays, so
// the player remains on the same mission.
void MissionTab::UnlockEvent() {
  MissionBox::updateMissions();
  display(index);
}

// The code is "m" and the id, such as "m12", and is set after the dialog has opened.
void MissionTab::onUnlock() {
  if (auto* dialog = Plex2UI::FindAndOpenDialog<UnlockMissionDialog>(UnlockMissionDialog::kName))
    dialog->itemCode = "m" + std::to_string(mi.id);
}

ENGINE_MESSAGES_TABLE(MissionTab, UnlockEvent)

}  // namespace vexel
