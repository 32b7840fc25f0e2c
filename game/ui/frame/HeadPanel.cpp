/*
 * Switches a menu between home, index -1, and one tab, with btn[i] belonging to tab[i]. Changes of
 * tab end in select, which hides the old tab, records it in _history on a push, shows the new one
 * and fits the header before changeTabEvent runs. CloseAndPop walks the history back without
 * recording the tab it leaves. Init connects the toggles and collects the tabs once.
 */
#include "game/ui/frame/HeadPanel.h"

#include <algorithm>

#include "engine/ui/Grid.h"
#include "game/app/Vexel.h"
#include "game/app/VexelApp.h"
#include "game/app/VexelScreen.h"
#include "game/ui/frame/BurgerPopup.h"
#include "game/ui/frame/HeadTab.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {
namespace {

void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

template <class C>
void ShowOf(const engine::Ref<C>& c, bool on) {
  if (c) c->gameObject().SetActive(on);
}

}  // namespace

engine::SceneObject* HeadPanel::currentHistoryPop = nullptr;

void HeadPanel::Awake() {
  // onFullscreen ignores changes while this is set, so nothing raised before the first full Update
  // can switch the screen mode.
  isUpdate = true;
  ShowOf(fullscreenToggle, false);
}

void HeadPanel::Init() {
  if (isInit) return;
  const auto platform = VexelApp::detectPlatform();
  Show(quit, platform == VexelApp::PlatformType::Mobile || platform == VexelApp::PlatformType::PC);
  // Only a desktop window or a browser page can leave full screen; a phone's app always fills it.
  ShowOf(fullscreenToggle, platform != VexelApp::PlatformType::Mobile);
  for (auto& b : btn) {
    if (!b) continue;
    b->onChange.Add(engine::ui::Callback(this, "HeadPanel.onMenu", [this] { onMenu(); }));
    // select switches the pressed toggle off again, so having no toggle on must be allowed.
    b->optionCanBeNone = true;
  }
  if (home) select(-1, true);
  isInit = true;
  // Every sibling of home is a tab, those of the scene data first.
  if (!home) return;
  engine::Transform* parent = home->transform().parent();
  // When the list already accounts for the siblings there is nothing to collect: 3 tabs plus home
  // make 4 children, and 4 <= 3 + 1 returns.
  if (!parent || parent->childCount() <= static_cast<int>(tab.size()) + 1) return;
  for (engine::Transform* child : parent->children()) {
    engine::SceneObject* o = &child->gameObject();
    if (o == home.get() || IndexOfTab(o) >= 0) continue;
    tab.emplace_back(o);
  }
}

void HeadPanel::OnEnable() { Init(); }

void HeadPanel::Start() {
  Init();
  if (toolbar)
    if (auto* grid = toolbar->GetComponent<engine::ui::Grid>()) grid->Reposition();
}

// The push puts the open tab into the history, so a later CloseAndPop can still return to it.
void HeadPanel::OnDisable() { select(-1, true); }

void HeadPanel::Update() {
  if (!Vexel::GPS || !fullscreenToggle) return;
  // The flag marks the value set below as a mere copy of the screen's state, so onFullscreen does
  // not take it for a press.
  isUpdate = true;
  fullscreenToggle->set_value(VexelScreen::fullScreen());
  isUpdate = false;
}

int HeadPanel::IndexOfTab(const engine::SceneObject* o) const {
  if (!o) return -1;
  for (size_t i = 0; i < tab.size(); ++i)
    if (tab[i].get() == o) return static_cast<int>(i);
  return -1;
}

bool HeadPanel::InHistory(const engine::SceneObject* o) const {
  return o && std::any_of(_history.begin(), _history.end(), [&](const auto& h) { return h.get() == o; });
}

engine::SceneObject* HeadPanel::FindTabObject(std::string_view name) const {
  // The match is with the result of TabFor, not with the text passed in.
  name = UIRootBuilder::TabFor(name);
  for (const auto& t : tab)
    if (t && t->name() == name) return t.get();
  return nullptr;
}

engine::ui::Toggle* HeadPanel::current() const {
  const int i = IndexOfTab(currentTab.get());
  return i >= 0 && i < static_cast<int>(btn.size()) ? btn[static_cast<size_t>(i)].get() : nullptr;
}

void HeadPanel::select(int index, bool push) {
  const bool inTabs = index >= 0 && index < static_cast<int>(tab.size());
  const bool atHome = index == -1;
  engine::ui::Toggle* b = index >= 0 && index < static_cast<int>(btn.size()) ? btn[static_cast<size_t>(index)].get()
                                                                               : nullptr;
  // Has to be read before currentTab is changed below.
  engine::ui::Toggle* before = current();
  if (b) b->set_value(false);  // the press that switched it on is consumed
  engine::SceneObject* next = inTabs ? tab[static_cast<size_t>(index)].get() : nullptr;
  // The same button means the same tab, so there is nothing to hide. Without a button that cannot
  // be told, and the pass runs.
  if (b != before || !b)
    for (auto& t : tab)
      if (t && t.get() != next) t->SetActive(false);
  if (currentTab && currentTab.get() != next && !InHistory(currentTab.get()) && push)
    _history.emplace_back(currentTab);
  currentTab = nullptr;
  Show(home, atHome);
  if (next) {
    next->SetActive(true);
    currentTab = next;
  }
  ShowOf(BurgerButton, atHome);
  ShowOf(HomeButton, !atHome);
  // A tab without a HeadTab gets the close button but neither currency.
  HeadTab* ht = next ? next->GetComponent<HeadTab>() : nullptr;
  ShowOf(close, !atHome && !(ht && ht->hideCloseButton));
  Show(Money, atHome && !Vexel::BCS);
  if (!currency.empty()) Show(currency[0], ht && !ht->hideMoney);
  if (currency.size() > 1) Show(currency[1], ht && ht->showRuby);
  Show(toolbar, atHome);
  changeTabEvent.Execute();
}

void HeadPanel::select(engine::ui::Toggle* toggle) {
  // A null or unknown toggle leaves -1, which selects home.
  int index = -1;
  for (size_t i = 0; i < btn.size(); ++i)
    if (toggle && btn[i].get() == toggle) index = static_cast<int>(i);
  select(index, true);
}

void HeadPanel::onMenu() {
  engine::ui::Toggle* t = engine::ui::Toggle::current;
  // select sets the toggle to false, and the value check keeps that change from selecting again.
  if (t && t->value()) select(t);
}

void HeadPanel::onMenuNum(int n) {
  if (n >= 0 && n < static_cast<int>(btn.size()) && btn[static_cast<size_t>(n)]) select(btn[static_cast<size_t>(n)].get());
}

void HeadPanel::CloseAndPop(engine::SceneObject* o) {
  // Going A, B, A with pushes leaves A and B in the history while A is open. Closing A then clears
  // it and goes home instead of back to B.
  if (InHistory(o)) _history.clear();
  // Null closes whatever is open; another tab than the open one leaves the display alone.
  if (o && o != currentTab.get()) return;
  int index = -1;
  if (!_history.empty()) {
    engine::SceneObject* back = _history.back().get();
    _history.pop_back();
    // Set only around select, so code run by showing the tab or by changeTabEvent can tell a
    // return from a fresh opening.
    currentHistoryPop = back;
    index = IndexOfTab(back);
  }
  select(index, false);
  currentHistoryPop = nullptr;
}

void HeadPanel::OnHomeClick() {
  _history.clear();
  select(-1, false);
}

void HeadPanel::Forget(engine::SceneObject*) {
  if (!_history.empty()) _history.pop_back();
}

void HeadPanel::onBurgerClick() { Plex2UI::FindAndOpenMenu<BurgerPopup>("burger_popup"); }

void HeadPanel::onQuit() { Plex2UI::FindAndOpenDialog("dialog_exit"); }

void HeadPanel::onOptions() {
  if (Plex2Menu* shell = Plex2Menu::instance()) shell->OpenTab("OPTIONS_ZR", true);
}

void HeadPanel::onBank() { MainMenu::ShowBank(); }

void HeadPanel::onFullscreen() {
  if (isUpdate || !engine::ui::Toggle::current) return;
  VexelScreen::set_fullScreen(engine::ui::Toggle::current->value());
}

}  // namespace vexel
