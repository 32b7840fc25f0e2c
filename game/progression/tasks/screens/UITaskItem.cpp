/*
 * Keeps the tile's picture in step with `desc` and routes its click. Fill chooses between the
 * plain tile, an atlas sprite and a weapon texture, and runs at start, after the "Assets2" load
 * and when the followed story task changes. OnEnable and the InvalidateTasks message both lead to
 * that last check.
 */
#include "game/progression/tasks/screens/UITaskItem.h"

#include <cctype>

#include "engine/core/MessagesTable.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Tools.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/progression/battlepass/DialogShell.h"
#include "game/progression/tasks/screens/TasksMenu.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/frame/Plex2Menu.h"

namespace vexel {

using engine::ui::Tools;

UITaskItem& UITaskItem::Build(engine::SceneObject& parent, const std::string& name) {
  auto& button = MakeProgressionButton(parent, name);
  auto& item = button.gameObject().AddComponent<UITaskItem>();
  item.sprite = &Tools::AddWidget<engine::ui::Sprite>(button.gameObject(), "sprite", 3);
  item.tx = &Tools::AddWidget<engine::ui::TextureWidget>(button.gameObject(), "tx", 3);
  // The sprite and the texture share the tile, so the texture stays hidden until Fill needs it.
  item.tx->gameObject().SetActive(false);
  button.onClick.Add(engine::ui::Callback(&item, "onClick", [&item] { item.onClick(); }));
  return item;
}

void UITaskItem::Start() {
  Fill();
  if (ServerScript* ss = Vexel::SS.get()) {
    engine::Ref<UITaskItem> self(this);
    // The load can end after the tile is gone, so the callback keeps a Ref and tests it instead of
    // using `this`.
    ss->requireLoad("Assets2", [self] {
      if (self) self->Fill();
    });
  }
}

void UITaskItem::OnEnable() { InvalidateTasks(); }

void UITaskItem::InvalidateTasks() {
  if (!followsStory) return;
  std::shared_ptr<data::TaskDesc> now = data::TaskBox::firstStoryTask();
  // Compares the task objects, not their contents: the same object, or none both times, needs no
  // new fill.
  if (now == desc) return;
  desc = std::move(now);
  Fill();
}

void UITaskItem::Fill() {
  if (!desc) {
    // The plain tile: back to the icon it was made with.
    if (sprite) sprite->gameObject().SetActive(true);
    if (tx) tx->gameObject().SetActive(false);
    shownWeapon = -1;
    return;
  }
  if (sprite && sprite->atlas() && sprite->atlas()->GetSprite(desc->ico) != nullptr) {
    sprite->set_spriteName(desc->ico);
    sprite->gameObject().SetActive(true);
    if (tx) tx->gameObject().SetActive(false);
    return;
  }
  // Without the pack there is no weapon texture to show, so the tile stays as it is; the callback
  // set in Start fills it again after the load.
  if (!Vexel::RM->minASS2) return;
  if (sprite) sprite->gameObject().SetActive(false);
  if (tx) tx->gameObject().SetActive(true);
  const std::string& ico = desc->ico;
  // A lower-case letter followed by a digit counts as an item code: "a7" passes, "ab7" and "A7" do
  // not and take the weapon from the story. The casts matter because these functions are undefined
  // for negative char values.
  const bool itemCode = ico.size() > 1 && std::islower(static_cast<unsigned char>(ico[0])) &&
                        std::isdigit(static_cast<unsigned char>(ico[1]));
  int weapon = -1;
  if (itemCode) {
    const std::optional<FastInventar> fi = FastInventar::TryParse(ico);
    if (fi && fi->Type == InventarType::weapons) weapon = fi->Num;
  } else {
    // The reward comes from the last task of the story, not from this one; if its bonus holds
    // several weapons, the last of them wins.
    const data::TaskStoryDesc story = data::TaskBox::FindStory(desc->grp_id);
    if (!story.story.empty() && story.story.back())
      for (const FastInventarCnt& r : story.story.back()->bonusFic())
        if (r.fi.Type == InventarType::weapons) weapon = r.fi.Num;
  }
  if (weapon < 0) return;
  shownWeapon = weapon;
  if (tx) tx->set_mainTexture(Vexel::RM->inventarWeaponsTex.Item(weapon));
}

void UITaskItem::onClick() {
  // The home menu is looked for exactly two levels up, so putting another object between them
  // sends the click to the tasks tab instead.
  engine::Transform* up = transform().parent() != nullptr ? transform().parent()->parent() : nullptr;
  HomeMenu* home = up != nullptr ? up->gameObject().GetComponent<HomeMenu>() : nullptr;
  if (desc && home != nullptr) {
    home->ShowTask(desc);
    return;
  }
  if (Plex2Menu* menu = Plex2Menu::instance()) menu->OpenTab(TasksMenu::kTileName, true);
}

ENGINE_MESSAGES_TABLE(UITaskItem, InvalidateTasks)

}  // namespace vexel
