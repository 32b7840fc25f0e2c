/*
 * Builds the mission list and the dialog a cell opens, and fills both from mission descriptions.
 * onMissionsLoaded() marks the list ready and calls Redraw(), which rebuilds the cells and does
 * nothing before that mark. A press on a cell's button reaches onItemClick(), which finds the cell
 * from the current button and hands its mission to MissionPlayDialog::Open(). The dialog then
 * draws itself in OnEnable(), making its reward icons from a template.
 */
#include "game/progression/missions/MissionsMenu.h"

#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/progression/battlepass/DialogShell.h"
#include "game/ui/arsenal/cells/ItemDescIcon.h"
#include "game/ui/frame/UITooltipZenthar.h"
#include "game/ui/frame/VGUITools.h"

namespace vexel {

using data::MissionBox;
using engine::ui::Tools;

// Collider and tooltip go on the same object as the ItemDescIcon, where AddMissionRewardIcons()
// looks for the tooltip.
std::shared_ptr<engine::Template> MissionRewardIconTemplate() {
  return std::make_shared<engine::Template>("rewardIcon", [](engine::SceneObject& o) {
    auto& icon = o.AddComponent<ItemDescIcon>();
    icon.tx = &Tools::AddWidget<engine::ui::TextureWidget>(o, "tx", 2);
    icon.countLabel = &Tools::AddWidget<engine::ui::Label>(o, "count", 4);
    icon.nameLabel = &Tools::AddWidget<engine::ui::Label>(o, "name", 4);
    // A click on the icon opens the scene's tooltip of its item.
    icon.tx->SetDimensions(100, 100);
    Tools::AddWidgetCollider(o);
    o.AddComponent<TooltipZenthar>();
  });
}

// Only adds icons: the caller empties the container beforehand and repositions it afterwards. A
// mission without a reward table adds nothing, and an entry whose icon can't be made is skipped.
void AddMissionRewardIcons(engine::SceneObject& container, const engine::Template& iconTemplate,
                           const data::MissionDesc& m, bool withNames) {
  if (!m.bonus) return;
  for (const auto& [reward, count] : *m.bonus) {
    engine::SceneObject* o =
        engine::Instantiate(iconTemplate, engine::Vector3::zero, engine::Quaternion::identity, &container.transform());
    auto* icon = o != nullptr ? o->GetComponent<ItemDescIcon>() : nullptr;
    if (icon == nullptr) continue;
    // Reward type 1 is a weapon, and any other type counts as an item. The icon and the tooltip
    // number these kinds separately, so each gets its own value: for a weapon,
    // InventarType::weapons and 0.
    const bool weapon = reward.type == 1;
    icon->itemType = static_cast<int>(weapon ? InventarType::weapons : InventarType::items);
    icon->set_count(count);
    icon->set_itemId(reward.id);
    if (auto* tip = o->GetComponent<TooltipZenthar>()) {
      tip->TypeIthem = weapon ? 0 : 1;
      tip->IdIthem = reward.id;
    }
    // Weapons and items have separate name tables, so the kind must pick the table before the id
    // is looked up.
    if (withNames)
      icon->itemname = Localize::At(weapon ? Localize::weaponNames : Localize::gameItemsNames, reward.id);
  }
}

// Only logs; the dialog is opened by the button's own callback to onItemClick().
void MissionItem::OnClick() { engine::Log::Info("MissionItem: click on " + std::to_string(index)); }

MissionPlayDialog& MissionPlayDialog::Build(engine::SceneObject& parent) {
  engine::SceneObject& o = MakeProgressionDialog(parent, "dialog_mission", 700, 420);
  auto& d = o.AddComponent<MissionPlayDialog>();
  const auto label = [&o](const char* name, float y) {
    auto& l = Tools::AddWidget<engine::ui::Label>(o, name, 4);
    l.SetDimensions(560, 40);
    l.transform().set_localPosition(engine::Vector3(40, y, 0));
    return &l;
  };
  d.title = label("title", 160);
  d.desc = label("desc", 100);
  d.money1 = label("money1", 40);
  d.icon = &Tools::AddWidget<engine::ui::Sprite>(o, "icon", 3);
  d.icon->SetDimensions(80, 80);
  d.icon->transform().set_localPosition(engine::Vector3(-290, 160, 0));
  d.container = &Tools::AddChild(o, "rewards").AddComponent<engine::ui::Grid>();
  d.container->cellWidth = 120;
  d.container->cellHeight = 120;
  d.container->maxPerLine = 5;
  // Five columns 120 wide, starting at -240, reach 240 and so centre on the dialog.
  d.container->transform().set_localPosition(engine::Vector3(-240, -80, 0));
  d.iconTemplate = MissionRewardIconTemplate();
  return d;
}

// The copy must be stored before activation, because OnEnable() draws from it.
void MissionPlayDialog::Open(const data::MissionDesc& mission) {
  missionDesc = mission;
  gameObject().SetActive(true);
}

void MissionPlayDialog::OnEnable() {
  if (ServerScript* ss = Vexel::SS.get()) ss->require("Assets2_MenuItems");
  if (title) title->set_text(missionDesc.title);
  if (desc) desc->set_text(MissionBox::GetMissionDesc(missionDesc));
  if (money1) money1->set_text(std::to_string(missionDesc.money));
  if (icon) icon->set_spriteName("5_mis_" + std::to_string(static_cast<int>(missionDesc.type)));
  if (!missionDesc.bonus || !container || !iconTemplate) return;
  // Emptied first, or opening the dialog again would add a second set of icons to the old one.
  VGUITools::removeAllChildren(container->gameObject(), true);
  AddMissionRewardIcons(container->gameObject(), *iconTemplate, missionDesc, true);
  // The icons are all created at zero, so the grid lays them out once the last is in.
  container->Reposition();
}

MissionsMenu& MissionsMenu::Build(engine::SceneObject& parent) {
  engine::SceneObject& o = Tools::AddChild(parent, "missions_menu");
  o.SetActive(false);
  // Over the screen it opens from, taking every press below it.
  o.AddComponent<engine::ui::Panel>().set_depth(40);
  auto& back = Tools::AddWidget<engine::ui::Sprite>(o, "background", 0);
  back.set_spriteName("white");
  back.set_type(engine::ui::SpriteType::Sliced);
  back.SetDimensions(4000, 4000);
  back.set_color(engine::Color(0.08f, 0.1f, 0.14f, 1.0f));
  Tools::AddWidgetCollider(back.gameObject());
  auto& menu = o.AddComponent<MissionsMenu>();
  auto& grid = Tools::AddChild(o, "container").AddComponent<engine::ui::Grid>();
  grid.cellWidth = 180;
  grid.cellHeight = 120;
  grid.maxPerLine = 5;
  // Five columns 180 wide from -360 reach 360, and the ten cells fill two rows.
  grid.transform().set_localPosition(engine::Vector3(-360, 150, 0));
  menu.container = &grid;
  menu.episodeContainer = &Tools::AddChild(o, "episodes").AddComponent<engine::ui::Grid>();
  // The MissionItem sits on the cell itself and the button on a child. onItemClick() relies on
  // this when it steps from the button to its parent.
  menu.cellTemplate = std::make_shared<engine::Template>("missionCell", [](engine::SceneObject& cell) {
    cell.AddComponent<MissionItem>();
    MakeProgressionButton(cell, "button");
  });
  // A child of the menu, so closing the menu hides the dialog too. The field holds the object, and
  // the component is fetched on each click.
  menu.dialog = &MissionPlayDialog::Build(o).gameObject();
  return menu;
}

// A call while the menu is hidden is dropped and leaves `loaded` as it was, so the menu has to be
// activated before this is called.
void MissionsMenu::onMissionsLoaded() {
  if (!gameObject().activeInHierarchy()) return;
  loaded = true;
  if (episodeContainer) {
    VGUITools::removeAllChildren(episodeContainer->gameObject(), true);
    episodeContainer->Reposition();
  }
  Redraw();
}

void MissionsMenu::onEpisodeClick() {
  if (engine::ui::Toggle* toggle = engine::ui::Toggle::current; toggle != nullptr && toggle->value()) Redraw();
}

void MissionsMenu::Redraw() {
  if (!loaded || !container || !cellTemplate) return;
  VGUITools::removeAllChildren(container->gameObject(), true);
  const std::vector<data::MissionDesc> list = MissionBox::selectMissions(episode);
  // Makes kCells cells whatever the list's length. With seven missions, cells 0 to 6 get a mission
  // and a click, while 7 to 9 get just a name and an index. Missions past the tenth aren't shown.
  for (int i = 0; i < kCells; ++i) {
    engine::SceneObject* cell = engine::Instantiate(*cellTemplate, engine::Vector3::zero, engine::Quaternion::identity,
                                                    &container->transform());
    if (cell == nullptr) continue;
    cell->set_name("mission" + std::to_string(i));
    auto* item = cell->GetComponent<MissionItem>();
    item->index = i;
    if (i >= static_cast<int>(list.size())) continue;
    // The callback carries no cell; onItemClick() works out which one was pressed.
    if (auto* button = cell->GetComponentInChildren<engine::ui::Button>(true))
      button->onClick.Add(engine::ui::Callback(this, "onItemClick", [this] { onItemClick(); }));
    // Each cell keeps its own copy, so a later click doesn't depend on the list, which is local to
    // this call.
    item->missionDesc = list[static_cast<size_t>(i)];
    item->Show();
  }
  container->Reposition();
}

// Goes from the pressed button up to its cell and reads the MissionItem there. Outside a click
// there is no current button, and the chain of null checks then ends in doing nothing.
void MissionsMenu::onItemClick() {
  engine::ui::Button* button = engine::ui::Button::current;
  engine::Transform* parent = button != nullptr ? button->transform().parent() : nullptr;
  auto* item = parent != nullptr ? parent->gameObject().GetComponentInChildren<MissionItem>(true) : nullptr;
  auto* target = dialog ? dialog->GetComponent<MissionPlayDialog>() : nullptr;
  if (item == nullptr || target == nullptr) return;
  target->index = item->index;
  target->Open(item->missionDesc);
}

}  // namespace vexel
