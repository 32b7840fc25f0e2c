/*
 * Builds the career screen and switches between its pages. Fill makes a toggle and an inactive
 * page for each entry and appends them to two parallel lists. When a toggle turns on, onToggle
 * looks up its index and shows the page at the same index, hiding the one shown before. The two
 * lists must therefore grow in the same order. OnEnable writes the season number each time the
 * screen is enabled.
 */
#include "game/social/ratings/CareerMenu.h"

#include <memory>
#include <string>

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Button.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/social/clans/ClanItem.h"
#include "game/social/ratings/RatingTab.h"
#include "game/social/ratings/TopClansTab.h"
#include "game/social/ratings/Top10Item.h"
#include "game/social/ratings/TopPlayersTab.h"

namespace vexel {


using engine::ui::Tools;

namespace {

// The function inside runs for each row made from the template, so the references stored in the
// item point to that row's own children. The background lies one depth below the texts and
// pictures so that it does not cover them.
std::shared_ptr<engine::Template> PlayerRowTemplate() {
  return std::make_shared<engine::Template>("topRow", [](engine::SceneObject& root) {
    auto& frame = Tools::AddWidget<engine::ui::Widget>(root, "frame", 40);
    frame.SetDimensions(600, 40);
    Tools::AddWidgetCollider(root);
    root.AddComponent<engine::ui::Button>();
    auto& item = root.AddComponent<Top10Item>();
    item.bg = &Tools::AddWidget<engine::ui::Sprite>(root, "bg", 40);
    item.title = &Tools::AddWidget<engine::ui::Label>(root, "title", 41);
    item.placeLabel = &Tools::AddWidget<engine::ui::Label>(root, "place", 41);
    item.nnplayers = &Tools::AddWidget<engine::ui::Label>(root, "value", 41);
    item.titulLabel = &Tools::AddWidget<engine::ui::Label>(root, "titul", 41);
    item.ava = &Tools::AddWidget<engine::ui::Sprite>(root, "ava", 41);
    item.mode = &Tools::AddWidget<engine::ui::Sprite>(root, "mark", 41);
  });
}

// A vertical scroll view with its grid on `page`.
std::pair<engine::ui::ScrollView*, engine::ui::Grid*> ScrollGrid(engine::SceneObject& page) {
  engine::SceneObject& scroll = Tools::AddChild(page, "scroll");
  scroll.AddComponent<engine::ui::Panel>().set_depth(39);
  auto& view = scroll.AddComponent<engine::ui::ScrollView>();
  view.movement = engine::ui::ScrollView::Movement::Vertical;
  auto& grid = Tools::AddChild(scroll, "grid").AddComponent<engine::ui::Grid>();
  grid.arrangement = engine::ui::Grid::Arrangement::Vertical;
  // Player rows are 40 high, which leaves a gap of 4 between them.
  grid.cellHeight = 44;
  return {&view, &grid};
}

// A page with a list of players under a scroll view.
template <class List>
List& PlayerList(engine::SceneObject& page, std::string mode) {
  // The player lists take only the scroll view; the clan pages in Fill are handed the grid as
  // well.
  auto [view, grid] = ScrollGrid(page);
  (void)grid;
  auto& list = page.AddComponent<List>();
  list.container = view;
  list.itemTemplate = PlayerRowTemplate();
  list.mode = std::move(mode);
  return list;
}

}  // namespace

CareerMenu& CareerMenu::Fill(engine::SceneObject& screen) {
  auto& menu = screen.AddComponent<CareerMenu>();
  menu.splitLabel = &Tools::AddWidget<engine::ui::Label>(screen, "split", 30);
  struct Page {
    const char* name;
    bool timer;
    const char* mode;
  };
  // The page switch of one page; the first made starts on.
  const auto addToggle = [&](const std::string& name) {
    auto& box = Tools::AddWidget<engine::ui::Widget>(screen, name + "_toggle", 31);
    box.SetDimensions(150, 40);
    // A column of page switches at the left edge, clear of the pages' lists.
    box.transform().set_localPosition(engine::Vector3(-450, 200.0f - 50.0f * static_cast<float>(menu.toggle.size()), 0));
    Tools::AddWidgetCollider(box.gameObject());
    auto& t = box.gameObject().AddComponent<engine::ui::Toggle>();
    // The rating page's game type switches use group 82, so the two sets do not switch each other
    // off.
    t.group = 81;
    t.startsActive = menu.toggle.empty();
    // All the page switches share this handler; Toggle::current tells it which one fired.
    t.onChange.Add(engine::ui::Callback(&menu, "onToggle", [&menu] { menu.onToggle(engine::ui::Toggle::current); }));
    menu.toggle.emplace_back(&t);
  };
  for (const Page& p : {Page{"top_players", false, "xp"}, Page{"top_rating", true, "r8"}}) {
    addToggle(p.name);
    engine::SceneObject& page = Tools::AddChild(screen, p.name);
    // Switched off before the list is added, so the list gets its container, template and mode
    // while the page is inactive.
    page.SetActive(false);
    if (p.timer) PlayerList<TopPlayersTab>(page, p.mode).timerLabel = &Tools::AddWidget<engine::ui::Label>(page, "timer", 31);
    else PlayerList<Top10Tab>(page, p.mode);
    // Must follow the addToggle call of the same page, one for one, or onToggle would open the
    // wrong page.
    menu.tab.emplace_back(&page);
  }
  engine::SceneObject& rating = Tools::AddChild(screen, "rating");
  rating.SetActive(false);
  addToggle("rating");
  RatingTab::Fill(rating);
  menu.tab.emplace_back(&rating);
  // The best clans of each clan-war type.
  for (int gameType : {9, 19}) {
    const std::string name = "top_clans" + std::to_string(gameType);
    addToggle(name);
    engine::SceneObject& page = Tools::AddChild(screen, name);
    page.SetActive(false);
    auto [view, grid] = ScrollGrid(page);
    auto& clans = page.AddComponent<TopClansTab>();
    clans._scrollView = view;
    clans._grid = grid;
    clans.itemTemplate = ClanItem::RowTemplate();
    clans._gameType = gameType;
    menu.tab.emplace_back(&page);
  }
  return menu;
}

void CareerMenu::OnEnable() {
  if (splitLabel)
    splitLabel->set_text(Localize::Format("ui_competsplittitle", Vexel::GPS ? Vexel::GPS->splitNum : 0));
}

// A toggle also fires when it turns off; that call is ignored, and the one turning on does the
// whole switch.
void CareerMenu::onToggle(engine::ui::Toggle* fired) {
  if (fired == nullptr || !fired->value()) return;
  // The list size stands for "not found", so an unknown toggle, or one without a page, leaves the
  // shown page alone.
  size_t index = toggle.size();
  for (size_t i = 0; i < toggle.size(); ++i)
    if (toggle[i].get() == fired) index = i;
  if (index >= toggle.size() || index >= tab.size()) return;
  // The old page goes off before the new one comes on, so the two are not active together. On the
  // first switch there is no old page.
  if (current_) current_->SetActive(false);
  current_ = tab[index];
  if (current_) current_->SetActive(true);
}

}  // namespace vexel
