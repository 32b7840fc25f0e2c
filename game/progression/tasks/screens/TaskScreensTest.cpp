/*
 * Plays the task screens against a local back end and checks what the player sees, owns and is
 * granted. The fixture installs the screens, swaps the gift hook for a recorder and fills a small
 * profile. A typical test then edits the back end's tasks, opens the tab or a dialog, presses a
 * button, checks the local mark, and lets the request settle before checking the grants. The local
 * task and the back end's task are separate copies, and several tests make them differ on purpose.
 * The task list, the hooks and the reported set are global, so the fixture's destructor empties
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/progression/tasks/TaskBase.h"
#include "game/progression/tasks/TasksInstall.h"
#include "game/progression/tasks/screens/AchievementsTaskPage.h"
#include "game/progression/tasks/screens/ClanTasksTab.h"
#include "game/progression/tasks/screens/ContractsTaskPage.h"
#include "game/progression/tasks/screens/DailyTaskBox.h"
#include "game/progression/tasks/screens/TaskMenuConfig.h"
#include "game/progression/tasks/screens/UIContractTaskItem.h"
#include "game/progression/tasks/screens/PauseTaskView.h"
#include "game/progression/tasks/screens/TaskDialogs.h"
#include "game/progression/tasks/screens/UISubTaskItem.h"
#include "game/progression/tasks/screens/UITaskItem.h"
#include "game/ui/arsenal/cells/ItemDescIcon.h"
#include "engine/core/Transform.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/Tools.h"
#include "game/app/ResourceManager.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/shop/cases/CaseGiftDialog.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/progression/tasks/screens/StoryTaskBox.h"
#include "game/progression/tasks/screens/TaskCard.h"
#include "game/progression/tasks/screens/TaskClaim.h"
#include "game/progression/tasks/screens/TaskScreensInstall.h"
#include "game/progression/tasks/screens/TasksMenu.h"
#include "game/progression/testing/ProgressionTesting.h"
#include "game/ui/battle/BattleUiHooks.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/frame/ModalChild.h"
#include "servers/backend/ProfileRules.h"

namespace vexel {

// Records the broadcasts the task screens send, in order.
class BroadcastLog : public engine::Behaviour {
 public:
  std::vector<std::string> got;
  void InvalidateTasks() { got.emplace_back("InvalidateTasks"); }
  void ItemsCubesUpdate() { got.emplace_back("ItemsCubesUpdate"); }
  ENGINE_MESSAGES(BroadcastLog)
};
// Lists the two handlers by name, which is how a broadcast reaches them; a message missing from
// this table would not be recorded.
ENGINE_MESSAGES_TABLE(BroadcastLog, InvalidateTasks, ItemsCubesUpdate)

namespace testing {
namespace {

using nlohmann::json;

// Builds a task without the back end, in story group 1. Config and progress use the task parameter
// format, so "10" with "4" is a task at 4 of 10. An empty bonus leaves the reward list as
// constructed.
std::shared_ptr<data::TaskDesc> Task(int id, int score, const std::string& config, const std::string& progress,
                                     const std::string& bonus = "") {
  auto t = std::make_shared<data::TaskDesc>();
  t->id = id;
  t->grp_id = 1;
  t->score = score;
  t->config = data::TaskBox::parseTaskParams(config);
  t->progress = data::TaskBox::parseTaskParams(progress);
  if (!bonus.empty()) t->bonus = data::TaskHelper::parseBonus(bonus);
  return t;
}

// Shared set-up of the tests: a profile with 1000 money, eight unowned weapons and no items, plus
// a recorder for gifts and one for broadcasts. The expected amounts below all start from these
// numbers.
class TaskScreens : public LocalScreensFixture {
 protected:
  BroadcastLog* broadcasts = nullptr;
  std::vector<std::pair<std::string, int>> gifts;  // item and count, as the gift dialog was given them

  // Holds the active task list. StartWithTasks and the task dialog test fill it, and picking a
  // task in the dialog stores the choice here.
  ObjectsHolderScript* oh = nullptr;

  // The recorder must go in after the base class has been given the installer, because the
  // installer sets the same gift hook. It only notes item and count and leaves the dialog alone,
  // so whether the dialog is open is decided by the claim code.
  TaskScreens() : LocalScreensFixture(&InstallTaskScreens) {
    TaskBase::ResetForTests();
    InstallTaskLinks();
    engine::SceneObject& root = world.Spawn("App");
    oh = &root.AddComponent<ObjectsHolderScript>();
    broadcasts = &root.AddComponent<BroadcastLog>();
    TaskScreenLinks::links().showGift = [this](engine::SceneObject&, FastInventar fi, int count) {
      gifts.emplace_back(fi.ToString(), count);
    };
    is->weaponParams.clear();
    // Ids equal positions, so "w5" is the entry at index 5 and "w99" lies outside the table.
    for (int i = 0; i < 8; ++i) {
      auto w = std::make_shared<WeaponParamsObj>();
      w->id = i;
      w->name = "w" + std::to_string(i);
      is->weaponParams.push_back(std::move(w));
    }
    // An expiry time of 0 stands for a weapon not owned; the tests read a value above 0 as owned.
    gps->inventarWeaponsExpireTime.assign(8, 0);
    gps->inventarItems.assign(8, 0);
    gps->playerMoney = 1000;
    world.Step();
  }
  ~TaskScreens() override {
    // The recorder captures this fixture, so the hook has to go before the fixture does.
    TaskScreenLinks::links() = {};
    data::TaskBox::tasks.clear();
    // The set outlives a test within the process; a task id left in it would count as reported in
    // the next one.
    TaskDoneDialog::reported().clear();
    TaskBase::ResetForTests();
  }

  // The local back end with `edit` made; its tasks loaded, and the active list with its components.
  bool StartWithTasks(const std::function<void(json&)>& edit) {
    // A back end that does not start gives false, which the callers turn into a stop with
    // ASSERT_TRUE.
    const auto params = StartLocal(edit);
    if (!params) return false;
    ss->SetServerTime(1735776000, engine::Time::realtimeSinceStartup());  // the back end's clock
    data::TaskBox::parse((*params)["tss"]);
    // Both lists share the same task objects, so a score changed through one is seen through the
    // other. The copy comes before Validate, which makes the counting components for the active
    // list.
    oh->tasks = data::TaskBox::tasks;
    TaskBase::Validate();
    return true;
  }
  // Changes the matching task in the back end's data before it starts. An id that is not there
  // changes nothing and reports nothing.
  static void EditTask(json& f, int id, const std::function<void(json&)>& edit) {
    for (json& t : f["tasks"])
      if (t["id"] == id) edit(t);
  }
  template <class T>
  T& Dialog(const char* name) {
    // Expects the name of a registered modal and the type of its component; both lookups are
    // dereferenced directly.
    return *Plex2UI::FindModal(name)->gameObject().GetComponent<T>();
  }
  // Stands in for a click: the pressed button is named in Button::current while its handlers run,
  // and cleared afterwards so that no later call sees it.
  static void Press(UISubTaskItem& row) {
    engine::ui::Button::current = row.btn.get();
    row.btn->onClick.Execute();
    engine::ui::Button::current = nullptr;
  }

  // The local back end with story task 1 ("10", stored progress `stored`) rewarding w5 and two of i3.
  bool StartWithStory(const std::string& stored) {
    const auto params = StartLocal([&](json& f) {
      for (json& t : f["tasks"])
        if (t["id"] == 1) {
          t["bonus"] = "w5;1;i3;2";
          t["progress"] = stored;
        }
    });
    if (!params) return false;
    data::TaskBox::parse((*params)["tss"]);
    data::TaskBox::GetTaskById(1)->progress = data::TaskBox::parseTaskParams("10");
    return true;
  }
  TasksMenu& OpenTasks() {
    // The tab is switched on first and given one frame, so that its pages and cards exist when the
    // caller reads them.
    engine::SceneObject* tab = Plex2UI::FindObject(TasksMenu::kName);
    tab->SetActive(true);
    world.Step();
    return *tab->GetComponent<TasksMenu>();
  }
  // Opens the tab as a side effect; at() throws if the first track has no card, instead of reading
  // past the end.
  TaskCard& FirstCard() { return *OpenTasks()._story0->cards.at(0); }
  engine::SceneObject& GiftDialog() { return Plex2UI::FindModal(TaskCard::kGiftDialog)->gameObject(); }
};

// Follows one claim from click to end. The score is marked at once, money and the first reward
// come with the answer, and the second reward waits for the gift dialog to be closed. The cubes
// update is sent after the last one.
TEST_F(TaskScreens, AStoryCardClaimGrantsItsRewardsOneByOneThroughTheGiftDialog) {
  ASSERT_TRUE(StartWithStory("10"));
  TaskCard& card = FirstCard();
  ASSERT_TRUE(card.completeButton->gameObject().activeSelf());
  card.onClick();
  // 597 is the score of a claimed story task. Setting it before the answer hides the button, so a
  // second click finds nothing to claim.
  EXPECT_EQ(card.taskDesc->score, 597) << "marked before the answer";
  EXPECT_FALSE(card.completeButton->gameObject().activeSelf());
  Settle();
  // The first reward at once: weapon 5 owned, its first unlock reported, its dialog open.
  EXPECT_EQ(gps->playerMoney, 1100);
  EXPECT_GT(gps->inventarWeaponsExpireTime[5], 0);
  EXPECT_TRUE(Sent("taskDone"));
  EXPECT_EQ(gifts, (std::vector<std::pair<std::string, int>>{{"w5", 1}}));
  EXPECT_EQ(broadcasts->got, std::vector<std::string>{"InvalidateTasks"});
  // The next one only once the dialog is closed: held open, nothing follows.
  StepFor(3);
  EXPECT_TRUE(GiftDialog().activeSelf());
  EXPECT_EQ(gifts.size(), 1u);
  GiftDialog().SetActive(false);
  StepFor(1.1);
  ASSERT_EQ(gifts.size(), 2u);
  EXPECT_EQ(gifts[1], (std::pair<std::string, int>{"i3", 2}));
  EXPECT_EQ(gps->inventarItems[3], 2);
  // Closed at once, the next step comes a second after it was shown.
  GiftDialog().SetActive(false);
  // 0.9 and then 0.2 seconds bracket the one second pause: nothing at 0.9, the closing broadcast
  // by 1.1.
  StepFor(0.9);
  EXPECT_EQ(broadcasts->got, std::vector<std::string>{"InvalidateTasks"});
  StepFor(0.2);
  EXPECT_EQ(broadcasts->got, (std::vector<std::string>{"InvalidateTasks", "ItemsCubesUpdate"}));
}

TEST_F(TaskScreens, TheInstalledGiftHookShowsTheRewardInTheCaseGiftDialog) {
  InstallTaskScreens();  // the fixture's recorder stands in for it elsewhere
  engine::SceneObject& dialog = world.Spawn(CaseGiftDialog::kName);
  CaseGiftDialog& gift = CaseGiftDialog::Build(dialog);
  // Starts hidden, so that finding it active afterwards shows that the hook opened it.
  dialog.SetActive(false);
  TaskScreenLinks::links().showGift(dialog, FastInventar(InventarType::items, 3), 2);
  EXPECT_TRUE(dialog.activeSelf());
  EXPECT_EQ(gift.fi, FastInventar(InventarType::items, 3));
  EXPECT_EQ(gift.count->text(), "x2");
  engine::LogCapture log;
  // An object without the dialog component: the hook logs its name and returns.
  TaskScreenLinks::links().showGift(world.Spawn("other"), FastInventar(InventarType::items, 3), 2);
  EXPECT_TRUE(log.Contains("\"other\" is no gift dialog"));
}

// Tells apart two ways a claim can end without a reward. An answer that refuses leaves the local
// mark standing, while a request that fails restores the score from before the click.
TEST_F(TaskScreens, AFailedClaimIsUndoneAndARefusedOneGrantsNothing) {
  ASSERT_TRUE(StartWithStory("9"));  // the back end holds a progress below the target
  TaskCard& card = FirstCard();
  card.onClick();
  Settle();
  EXPECT_EQ(card.taskDesc->score, 597) << "a refusal keeps the local claim";
  EXPECT_EQ(gps->playerMoney, 1000);
  EXPECT_TRUE(gifts.empty());
  EXPECT_EQ(gps->inventarWeaponsExpireTime[5], 0);

  // A request that fails puts the previous score back, and the button with it.
  card.taskDesc->score = 0;
  // From here requests go to the scripted server, which answers 503 with an empty body.
  ss->phpServer = backend.Url("/game/");
  backend.AnswerWith("", 503);
  card.onClick();
  // Still the early mark, as in a successful claim; the rollback comes with the failure.
  EXPECT_EQ(card.taskDesc->score, 597);
  Settle();
  EXPECT_EQ(card.taskDesc->score, 0);
  EXPECT_TRUE(card.completeButton->gameObject().activeSelf());
  EXPECT_TRUE(gifts.empty());
}

// Runs the reward queue directly, without a claim or a back end. It needs some component to run
// the routine on, for which the recorder serves.
TEST_F(TaskScreens, TheReplayOfARewardListGrantsCompletePairsByKind) {
  // An odd piece is ignored, a weapon outside its table is dropped.
  auto& host = world.Spawn("host").AddComponent<BroadcastLog>();
  // Eleven strings make five pairs and a lone "i1". Weapon 5 comes twice to show that its second
  // grant is no new unlock.
  host.StartRoutine(TaskCard::_BonusQue({"w99", "1", "i2", "3", "$", "50", "w5", "1", "w5", "1", "i1"}));
  // Six rounds for five gifts. Each round closes the dialog and waits longer than the pause, so
  // the queue has run out by the end.
  for (int i = 0; i < 6; ++i) {
    GiftDialog().SetActive(false);
    StepFor(2.1);
  }
  EXPECT_EQ(gps->inventarItems[2], 3);
  EXPECT_EQ(gps->playerMoney, 1050);
  EXPECT_EQ(gps->inventarItems[1], 0);
  // The unknown weapon 99 still reaches the gift dialog; it is the grant that is dropped. The bare
  // "$" is shown as "$0" with the count as its amount.
  EXPECT_EQ(gifts, (std::vector<std::pair<std::string, int>>{{"w99", 1}, {"i2", 3}, {"$0", 50}, {"w5", 1}, {"w5", 1}}));
  // The first unlock of weapon 5 is reported once; it is owned afterwards.
  int unlocks = 0;
  for (const auto& e : sdk::Analytics::events()) unlocks += e.name == "skin_unlock" ? 1 : 0;
  EXPECT_EQ(unlocks, 1);
  EXPECT_GT(gps->inventarWeaponsExpireTime[5], 0);
}

// Four cards share a line of 750, which is three gaps of 250. Two claimed tasks cover one gap, and
// the third at 5 of 10 adds half a gap: 250 + 125 = 375. Four claimed tasks cover all three gaps,
// 750.
TEST_F(TaskScreens, StoryLinesFollowTheClaimedTasks) {
  struct Case {
    std::vector<int> scores;
    std::string thirdProgress;
    int fore;
    bool shown;
  } cases[] = {
      {{0, 0, 0, 0}, "5", 2, false},          // nothing claimed: no line (the toolkit's least width)
      {{597, 597, 0, 0}, "5", 375, true},     // two claimed, the third half done
      {{597, 597, 597, 597}, "5", 750, true}, // all claimed: no current card
  };
  for (const Case& c : cases) {
    auto& box = StoryTaskBox::Build(world.Spawn("track"), "box");
    // Only the third task gets the case's progress; the others stay at 0 of 10, so the partial gap
    // can come from that one alone.
    for (size_t i = 0; i < c.scores.size(); ++i)
      box.info.push_back(Task(static_cast<int>(i) + 1, c.scores[i], "10", i == 2 ? c.thirdProgress : "0"));
    box.BuildCards();
    EXPECT_EQ(box.lineBg->width(), 750);
    EXPECT_EQ(box.lineFore->width(), c.fore) << c.scores[1];
    EXPECT_EQ(box.lineFore->gameObject().activeSelf(), c.shown) << c.scores[1];
  }
  // A target of 0 fills nothing (the least width, not a division by zero).
  auto& zero = StoryTaskBox::Build(world.Spawn("zero"), "box");
  // One claimed card covers no gap yet, and the current task's 3 of 0 must count as nothing, which
  // leaves the least width of 2.
  zero.info = {Task(1, 597, "1", "1"), Task(2, 0, "0", "3")};
  zero.BuildCards();
  EXPECT_EQ(zero.lineFore->width(), 2);
}

// Checks which groups become tracks and which card a reward gets. The groups are given out of
// order, 99, 1, 101, 2 and 7, so neither the first task in the list nor every group may end up on
// a track.
TEST_F(TaskScreens, TheTasksTabShowsTheFirstTwoStoryGroupsAndCardKinds) {
  data::TaskBox::tasks.clear();
  for (auto [id, group] : {std::pair{1, 99}, {2, 1}, {3, 101}, {4, 2}, {5, 7}}) {
    auto t = Task(id, 0, "10", "0", id == 2 ? "$0;2400" : "i3;1");
    t->grp_id = group;
    data::TaskBox::tasks.push_back(t);
  }
  TasksMenu& menu = OpenTasks();
  ASSERT_TRUE(menu._story0);
  // Task 2 of group 1 leads the first track, although task 1 of group 99 stands before it in the
  // list.
  EXPECT_EQ(menu._story0->info.at(0)->id, 2);
  EXPECT_EQ(menu.container->transform().childCount(), 6) << "the daily, contract, achievement and clan pages, two tracks";
  TaskCard& money = *menu._story0->cards.at(0);
  EXPECT_EQ(money.gameObject().name(), "card_money0");
  EXPECT_EQ(money.rewardLabel->text(), "2400");
  // Item 3 is a case in the catalogue, item 4 a consumable.
  is->itemDesc.clear();
  for (ShopItemType type : {ShopItemType::damage, ShopItemType::health, ShopItemType::damage, ShopItemType::cases,
                            ShopItemType::damage}) {
    auto item = std::make_shared<ItemDescObj>();
    // The id is the position the item is about to take, so the list below puts the case at 3 and
    // gives ids 0 to 4.
    item->id = static_cast<int>(is->itemDesc.size());
    item->itemType = type;
    is->itemDesc.push_back(std::move(item));
  }
  using K = StoryTaskBox::CardKind;
  // Two rewards or a single case make a big card, and one weapon or consumable a small one. Item
  // 99 is not in the catalogue and counts as an ordinary item. The last card of a track is big
  // too, unless its reward is money.
  const struct {
    const char* bonus;
    bool last;
    K kind;
  } kKinds[] = {{"w5;1;i3;2", false, K::Big},  {"w5;1", false, K::Small}, {"i3;1", false, K::Big},
                {"i4;1", false, K::Small},     {"i99;1", false, K::Small}, {"i4;1", true, K::Big},
                {"$0;500", true, K::SmallMoney}};
  for (const auto& c : kKinds)
    EXPECT_EQ(StoryTaskBox::KindOf(*Task(9, 0, "1", "1", c.bonus), c.last), c.kind) << c.bonus << " last " << c.last;
}

// The strip moves left as the player goes right, so page n is centred at minus n page widths.
// Positions here are set by hand and FollowCentre is called directly, without a real drag.
TEST_F(TaskScreens, TheFilterFollowsThePageUnderTheCentre) {
  TasksMenu& menu = OpenTasks();
  ASSERT_EQ(menu.filter.size(), 4u);
  menu.FollowCentre();
  EXPECT_EQ(menu._current, 0);
  EXPECT_TRUE(menu.tabs[0]->activeSelf());
  // Dragged by a page and a little: the contracts page is under the centre.
  menu.container->transform().set_localPosition(engine::Vector3(-TasksMenu::kPageWidth - 100, 0, 0));
  menu.FollowCentre();
  EXPECT_EQ(menu._current, 1);
  EXPECT_FALSE(menu.tabs[0]->activeSelf());
  EXPECT_TRUE(menu.tabs[1]->activeSelf());
  EXPECT_TRUE(menu.filter[1]->value());
  // Between two pages nothing changes.
  menu.container->transform().set_localPosition(engine::Vector3(-TasksMenu::kPageWidth * 1.5f, 0, 0));
  menu.FollowCentre();
  EXPECT_EQ(menu._current, 1);

  // A page centred by a spring, one frame later; the strip cannot move vertically.
  menu.container->transform().set_localPosition(engine::Vector3(0, 0, 0));
  // The spring's target mirrors the page's place: 2 widths to the right becomes -2 widths for the
  // strip. The page's height of 40 must not carry over, so y stays 0.
  menu.pages[2]->transform().set_localPosition(engine::Vector3(2 * TasksMenu::kPageWidth, 40, 0));
  menu.SpringTo(*menu.pages[2], true, 8);
  // Not there yet in the frame of the call; the steps below give the delayed start its time.
  EXPECT_EQ(menu._panel->gameObject().GetComponent<engine::ui::SpringPanel>(), nullptr);
  world.Step();
  world.Step();
  auto* spring = menu._panel->gameObject().GetComponent<engine::ui::SpringPanel>();
  ASSERT_NE(spring, nullptr);
  EXPECT_FLOAT_EQ(spring->target.x, -2 * TasksMenu::kPageWidth);
  EXPECT_FLOAT_EQ(spring->target.y, 0);
  EXPECT_FLOAT_EQ(spring->strength, 8);
}

// Goes through the hook that the pause menu uses, which attaches the view to a bare object. The
// first card is at 4 of 10, so its bar is filled to 0.4.
TEST_F(TaskScreens, ThePauseMenusDailyCards) {
  ASSERT_TRUE(BattleUiHooks::links().fillTaskView);
  engine::SceneObject& card = world.Spawn("card");
  const data::SubTaskDesc kill{data::SubTaskDesc::kill, 0, 10};
  BattleUiHooks::links().fillTaskView(card, kill, 4);
  PauseTaskView& v = *card.GetComponent<PauseTaskView>();
  EXPECT_EQ(v._progressLabel->text(), "4/10");
  EXPECT_FLOAT_EQ(v._progressSprite->fillAmount(), 0.4f);
  // A progress of -1 means a completed condition: the label gives up its numbers for the completed
  // text, and the bar is full.
  v.Fill(&kill, -1);
  EXPECT_EQ(v._progressLabel->text(), "ui_taskcardcomplete");
  EXPECT_FLOAT_EQ(v._progressSprite->fillAmount(), 1.0f);
  // A target of 0 must give an empty bar rather than a division by zero.
  const data::SubTaskDesc none{data::SubTaskDesc::kill, 0, 0};
  v.Fill(&none, 3);
  EXPECT_FLOAT_EQ(v._progressSprite->fillAmount(), 0.0f);
  // Without a condition there is nothing to show, and the card hides itself.
  v.Fill(nullptr, 0);
  EXPECT_FALSE(card.activeSelf());
}

// The daily task keeps its claims as bits of the score: condition 0 is 1, condition 1 is 2. The
// panel has a row per condition and a fourth for the three together, which counts the claimed
// ones.
TEST_F(TaskScreens, TheDailyPanelClaimsItsConditionsBitByBit) {
  ASSERT_TRUE(StartWithTasks([](json& f) {
    EditTask(f, 10, [](json& t) {
      t["bonus"] = "i1;4;i2;1;i3;2";
      t["progress"] = "25;5;0";
    });
  }));
  auto& daily = *data::TaskBox::GetTaskById(10);
  // The panel draws from this local copy, while the claim is judged by the back end's; both hold
  // the same values here, so the claims pass.
  daily.progress = data::TaskBox::parseTaskParams("25;5;0");
  OpenTasks();
  DailyTaskBox& box = *Plex2UI::FindObject(TasksMenu::kName)->GetComponentInChildren<DailyTaskBox>();
  ASSERT_EQ(box.items.size(), 4u);
  struct Row {
    const char* progress;
    const char* prize;
    bool button, bar, complete;
  };
  // Compares the rows in order with what is wanted. The three flags exclude one another in every
  // row below: a button to claim, a bar while unfinished, or the completed mark.
  const auto rows = [&](std::initializer_list<Row> want) {
    size_t i = 0;
    for (const Row& r : want) {
      UISubTaskItem& row = *box.items[i];
      EXPECT_EQ(row.ProgressTask->text(), r.progress) << "row " << i;
      EXPECT_EQ(row.PriseTask->text(), r.prize) << "row " << i;
      EXPECT_EQ(row.btn->gameObject().activeSelf(), r.button) << "row " << i;
      EXPECT_EQ(row.progress->activeSelf(), r.bar) << "row " << i;
      EXPECT_EQ(row.complete->activeSelf(), r.complete) << "row " << i;
      ++i;
    }
  };
  // Conditions at 25 of 25 and 5 of 5 offer a button; 0 of 1 does not. Finished but unclaimed
  // conditions do not count for the fourth row, which stays at 0 of 3.
  rows({{"25/25", "4", true, false, false}, {"5/5", "1", true, false, false}, {"0/1", "2", false, true, false},
        {"0/3", "2", false, true, false}});
  Press(*box.items[1]);
  // Bit 1 is set as soon as the button is pressed, before the answer.
  EXPECT_EQ(daily.score, 2);
  Settle();
  EXPECT_EQ(gps->inventarItems[2], 1);
  Press(*box.items[0]);
  Settle();
  // 2 with bit 0 added is 3, so claiming out of order loses nothing.
  EXPECT_EQ(daily.score, 3);
  EXPECT_EQ(gps->inventarItems[1], 4);
  // Both claimed rows now show the completed mark, and the fourth row has moved to 2 of 3.
  rows({{"25/25", "4", false, false, true}, {"5/5", "1", false, false, true}, {"0/1", "2", false, true, false},
        {"2/3", "2", false, true, false}});
  // Two claims, each with its own pair of broadcasts.
  EXPECT_EQ(broadcasts->got, (std::vector<std::string>{"InvalidateTasks", "ItemsCubesUpdate", "InvalidateTasks",
                                                       "ItemsCubesUpdate"}));
  // A press on no condition row, or below the target, sends nothing.
  box.Claim(*box.items[3]);
  box.Claim(*box.items[2]);
  EXPECT_EQ(daily.score, 3);

  // The prize positions of short and long tables, and the countdown to the server-local midnight.
  EXPECT_EQ(DailyTaskBox::PrizeIndex(2, 3), 2u);
  EXPECT_EQ(DailyTaskBox::PrizeIndex(2, 6), 4u);
  // 86400 - 86370 leaves 30 seconds. Exactly at midnight the result is a full day, not 0.
  EXPECT_EQ(DailyTaskBox::SecondsToMidnight(86400 * 20000 + 86370), 30);  // 23:59:30
  EXPECT_EQ(DailyTaskBox::SecondsToMidnight(86400 * 20000), 86400);
}

// The dialog for the same daily task, with one button per row. Pressing the second row must claim
// that condition and no other.
TEST_F(TaskScreens, TheDailyThreeDialogClaimsThePressedRow) {
  ASSERT_TRUE(StartWithTasks([](json& f) { EditTask(f, 10, [](json& t) { t["progress"] = "-1;5;0"; }); }));
  const auto daily = data::TaskBox::GetTaskById(10);
  daily->progress = data::TaskBox::parseTaskParams("-1;5;0");
  engine::SceneObject& d = Plex2UI::FindModal(TaskDialogDaily3::kName)->gameObject();
  // Opened through the installed hook, as the menus do it, which hands the task to the dialog.
  MenuHooks::hooks().openTaskDialog(d, daily);
  auto& dialog = *d.GetComponent<TaskDialogDaily3>();
  ASSERT_EQ(dialog.items.size(), 3u);
  // A progress of -1 is shown as the full target with a full bar and offers no button.
  EXPECT_EQ(dialog.items[0]->ProgressTask->text(), "25/25");
  EXPECT_FLOAT_EQ(dialog.items[0]->progressSprite->fillAmount(), 1.0f);
  EXPECT_FALSE(dialog.items[0]->btn->gameObject().activeSelf());
  EXPECT_TRUE(dialog.items[1]->btn->gameObject().activeSelf());
  Press(*dialog.items[1]);
  // The second row sets bit 1, whose value is 2.
  EXPECT_EQ(daily->score, 2);
  Settle();
  EXPECT_TRUE(dialog.items[1]->complete->activeSelf());
  EXPECT_TRUE(gifts.empty()) << "the fixture's one reward pair is the first row's";
  EXPECT_FALSE(Plex2UI::FindModal(TaskCard::kGiftDialog)->gameObject().activeSelf());
}

// The first half shows the dialog for a chain made by hand, the second claims a task of the back
// end through the same dialog. Unlike a card, the dialog closes itself after the last reward.
TEST_F(TaskScreens, TheStoryDialogShowsTheChainAndClaimsThroughTheQueue) {
  data::TaskBox::tasks.clear();
  // Tasks 1 and 2 are claimed, and task 3 is the current one at 4 of 10. Being third of five gives
  // "3/5" and a bar of 0.6.
  for (int id = 1; id <= 5; ++id) data::TaskBox::tasks.push_back(Task(id, id < 3 ? 597 : 0, "10", id == 3 ? "4" : "0"));
  data::TaskBox::tasks.back()->bonus = data::TaskHelper::parseBonus("i3;1;w7;1");
  engine::SceneObject& d = Plex2UI::FindModal(TaskDialogStory::kName)->gameObject();
  MenuHooks::hooks().openTaskDialog(d, data::TaskBox::tasks[2]);
  auto& dialog = *d.GetComponent<TaskDialogStory>();
  EXPECT_EQ(dialog.allprogress->text(), "3/5");
  EXPECT_FLOAT_EQ(dialog.spriteAllProgress->fillAmount(), 0.6f);
  EXPECT_EQ(dialog.progress->text(), "4/10");
  // Taken from the last task of the chain, whose second reward is weapon 7; the shown task has no
  // rewards of its own.
  EXPECT_EQ(dialog.finalWeapon, 7);
  // Closed before the task list is replaced, so the same dialog can be opened afresh for the next
  // task.
  d.SetActive(false);

  ASSERT_TRUE(StartWithStory("10"));
  MenuHooks::hooks().openTaskDialog(d, data::TaskBox::GetTaskById(1));
  ASSERT_TRUE(dialog.done->isEnabled());
  dialog.onClick();
  EXPECT_EQ(dialog.taskDesc->score, 597);
  Settle();
  EXPECT_FALSE(dialog.done->isEnabled());
  EXPECT_EQ(gifts.size(), 1u);
  EXPECT_FALSE(Sent("taskDone")) << "the dialog sends no analytics";
  // The first round closes the gift of weapon 5 and lets item 3 follow; the second closes that one
  // and lets the queue end.
  for (int i = 0; i < 2; ++i) {
    GiftDialog().SetActive(false);
    StepFor(1.1);
  }
  EXPECT_EQ(gifts.size(), 2u);
  EXPECT_EQ(gps->inventarItems[3], 2);
  EXPECT_FALSE(d.activeSelf()) << "closed after the last reward";
}

// A finished buy task is reported when the dialog opens, and its rewards are granted when the
// answer arrives. The set of reported ids keeps a second opening from repeating either.
TEST_F(TaskScreens, TheTaskDoneDialogReportsOnceAndGrantsWhenAnswered) {
  ASSERT_TRUE(StartWithTasks([](json& f) {
    // Task 50 is added to the back end's own list, since its claim has to be known there as well.
    f["tasks"].push_back({{"id", 50}, {"order", 50}, {"ico", "buy"}, {"score", 0}, {"grp_id", 5}, {"type", 7},
                          {"params", "16"}, {"money", 100}, {"gold", 0}, {"bonus", "i2;1"}});
  }));
  // The dialog may be hosted as a plain object or as a modal, so both places are searched.
  engine::SceneObject& d = Plex2UI::FindObject(TaskDoneDialog::kName) != nullptr
                               ? *Plex2UI::FindObject(TaskDoneDialog::kName)
                               : Plex2UI::FindModal(TaskDoneDialog::kName)->gameObject();
  auto& dialog = *d.GetComponent<TaskDoneDialog>();
  // As the buy task opens it: shown, then told its task.
  d.SetActive(true);
  // Sent by name with a boxed id, the way the buy tasks reach it, which also checks that Open is
  // in the message table.
  d.SendMessage("Open", engine::Value(int32_t{50}));
  EXPECT_EQ(dialog.money1->text(), "100");
  // The reward's icon: item 2, without a name.
  ASSERT_EQ(dialog.container->transform().children().size(), 1u);
  const auto* icon = dialog.container->transform().children()[0]->gameObject().GetComponent<ItemDescIcon>();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->itemType, static_cast<int>(InventarType::items));
  EXPECT_EQ(icon->itemId(), 2);
  EXPECT_TRUE(icon->itemname.empty());
  EXPECT_EQ(gps->inventarItems[2], 0) << "nothing before the answer";
  Settle();
  EXPECT_EQ(gps->inventarItems[2], 1);
  // No match was played, so the statistics are empty and the reported experience is 100, which
  // becomes the task's score.
  EXPECT_EQ(data::TaskBox::GetTaskById(50)->score, 100);
  // Opened again: a tenth of the money shown, nothing reported or granted again.
  d.SendMessage("Open", engine::Value(int32_t{50}));
  // 100 / 10 = 10.
  EXPECT_EQ(dialog.money1->text(), "10");
  Settle();
  EXPECT_EQ(gps->inventarItems[2], 1);
}

// A contract is listed while its time window is open and its reward unclaimed. Tasks 22 and 23
// each break one of these two conditions, so two of the back end's contracts remain.
TEST_F(TaskScreens, ContractsInsideTheirWindowAreListedAndClaimed) {
  ASSERT_TRUE(StartWithTasks([](json& f) {
    EditTask(f, 20, [](json& t) {
      t["progress"] = "15";
      t["bonus"] = "i2;3";
    });
    // One claimed (no live component) and one ended.
    f["tasks"].push_back({{"id", 22}, {"order", 22}, {"ico", "c"}, {"score", 255}, {"grp_id", 3}, {"type", 11},
                          {"params", "k3"}, {"money", 10}, {"gold", 0}, {"bonus", ""},
                          {"dataStart", "2025-01-01 00:00:00"}, {"dataEnd", "2035-01-01 00:00:00"}});
    f["tasks"].push_back({{"id", 23}, {"order", 23}, {"ico", "c"}, {"score", 0}, {"grp_id", 3}, {"type", 11},
                          {"params", "k3"}, {"money", 10}, {"gold", 0}, {"bonus", ""},
                          {"dataStart", "2020-01-01 00:00:00"}, {"dataEnd", "2020-02-01 00:00:00"}});
  }));
  // The local copy is brought to the same 15 as the back end's, which gives the row its button.
  data::TaskBox::GetTaskById(20)->progress = data::TaskBox::parseTaskParams("15");
  OpenTasks();
  ContractsTaskPage& page = *Plex2UI::FindObject(TasksMenu::kName)->GetComponentInChildren<ContractsTaskPage>();
  ASSERT_EQ(page.rows.size(), 2u) << "neither the claimed nor the ended contract is listed";
  EXPECT_EQ(page._tasksList[0]->id, 20);
  EXPECT_EQ(engine::Prefs::GetInt("ContractMarker", -1), 22) << "the claimed one raises the marker";
  EXPECT_FALSE(page.noContracts->activeSelf());
  UIContractTaskItem& row = *page.rows[0];
  // At its target the row offers the button and drops the countdown; the unfinished second row
  // keeps its countdown.
  EXPECT_EQ(row.ProgressTask->text(), "15/15");
  EXPECT_TRUE(row.btn->gameObject().activeSelf());
  EXPECT_FALSE(row.timerLabel->gameObject().activeSelf());
  EXPECT_TRUE(row.itemsGo->activeSelf());
  EXPECT_EQ(row.itemsTex->transform().localScale().x, 1.5f);
  EXPECT_TRUE(page.rows[1]->timerLabel->gameObject().activeSelf());
  Press(row);
  // A claimed contract has the score 255, where a story task has 597. It is set before the answer.
  EXPECT_EQ(page._tasksList[0]->score, 255);
  Settle();
  // 1000 at the start plus the contract's 250.
  EXPECT_EQ(gps->playerMoney, 1250);
  EXPECT_TRUE(row.complete->activeSelf());
  EXPECT_TRUE(Sent("tasks"));

  // The countdown's two forms, and a skin reward of number 0 that opens no view.
  Localize::Reset();  // drops what the panels read before
  LocalizeUtils::load("lang\nui_timer;{0}h {1}m {2}s\nui_timerformatdays;{0}d {1}h {2}m\n");
  // 25 hours and 120 seconds are 1 day, 1 hour and 2 minutes, so the form with days is used and
  // leaves the seconds out. Below one day, the form with hours, minutes and seconds is used, even
  // at 0 hours.
  EXPECT_EQ(UIContractTaskItem::TimerText(25 * 3600 + 120), "1d 1h 2m");
  EXPECT_EQ(UIContractTaskItem::TimerText(59 * 60), "0h 59m 0s");
  // The two texts loaded above are dropped again, so the rows below do not depend on them.
  Localize::Reset();
  // -1 means the hook was not called; 0 would not do, as 0 is the number of the skin under test.
  int shown = -1;
  TaskScreenLinks::links().showSkin = [&](int skin) { shown = skin; };
  auto skin = Task(60, 0, "a5", "0", "q0;1");
  row.SetParams({data::SubTaskDesc::kill, 0, 5}, skin);
  row.OnClick();
  EXPECT_EQ(shown, -1);
  skin = Task(61, 0, "a5", "0", "i3;1");
  row.SetParams({data::SubTaskDesc::kill, 0, 5}, skin);
  EXPECT_EQ(row.itemsTex->transform().localScale().x, 1.0f);
}

// Stages come in threes, and seven tasks make two full groups. The tasks are built by hand, as
// Groups needs nothing but the list.
TEST_F(TaskScreens, AchievementsAreGroupedByThreeAndSorted) {
  std::vector<std::shared_ptr<data::TaskDesc>> list;
  for (int i = 0; i < 7; ++i) {
    auto t = Task(30 + i, 0, "a10", "0");
    t->grp_id = 4;
    t->type = data::TaskType::achievements;
    list.push_back(t);
  }
  list[4]->progress = data::TaskBox::parseTaskParams("10");  // the second group's second stage is claimable
  const auto groups = AchievementsTaskPage::Groups(list);
  ASSERT_EQ(groups.size(), 2u) << "the seventh task makes no group";
  // Task 34 at 10 of 10 lies in the group of 33 to 35, which therefore moves ahead of 30 to 32.
  EXPECT_EQ(groups[0].tasks[0]->id, 33);
  EXPECT_EQ(groups[1].tasks[0]->id, 30);

  TaskMenuConfig config;
  // The first entry has four tasks on purpose. Task 31 is at position 1 and gives 66; task 33 is
  // at position 3, past the three stages, and gives 0 but keeps its identifier. Task 99 is in no
  // entry.
  config.Achievements = {{"ach_a", {30, 31, 32, 33}}, {"ach_b", {40}}};
  EXPECT_EQ(config.GetTaskProgressAndIdentificator(31), (std::pair<std::string, int>{"ach_a", 66}));
  EXPECT_EQ(config.GetTaskProgressAndIdentificator(33), (std::pair<std::string, int>{"ach_a", 0}));
  EXPECT_EQ(config.GetTaskProgressAndIdentificator(99), (std::pair<std::string, int>{"", 0}));
  // The name is put in lower case behind a fixed prefix; the "(Clone)" ending and the number sign
  // do not survive, and underscores stand in for the gaps.
  EXPECT_EQ(AchievementsTaskPage::AnalyticsKey("Killer - No\u2116 1(Clone)"), "achievements_complete_killer_no__1");
}

// Claims a stage and follows the answer to the platform's achievement hook, with the percentage
// looked up by task id.
TEST_F(TaskScreens, AStageClaimAdvancesThePlatformAchievement) {
  ASSERT_TRUE(StartWithTasks([](json& f) {
    // The back end has stage 0 finished but unclaimed, so it can accept the claim made further
    // down, while stage 1 is already claimed there.
    EditTask(f, 30, [](json& t) { t["progress"] = "50"; });
    EditTask(f, 31, [](json& t) { t["score"] = 255; });
  }));
  // Stages 0 and 1 completed: stage 2 in progress, with the picture of two completed stages.
  data::TaskBox::GetTaskById(30)->score = 255;
  data::TaskBox::GetTaskById(31)->score = 255;
  // The shipped list, which the screens' install loads, names the back end's three stages.
  ASSERT_EQ(TaskMenuConfig::current().GetTaskProgressAndIdentificator(32), (std::pair<std::string, int>{"ach_kills", 100}));
  std::vector<std::pair<std::string, int>> advanced;
  data::TaskBox::hooks().progressAchievement = [&](const std::string& id, int p) { advanced.emplace_back(id, p); };
  OpenTasks();
  AchievementsTaskPage& page = *Plex2UI::FindObject(TasksMenu::kName)->GetComponentInChildren<AchievementsTaskPage>();
  ASSERT_EQ(page._itemsList.size(), 1u);
  AchievementsTaskItem& item = *page._itemsList[0];
  EXPECT_EQ(item.picture, 2);
  EXPECT_TRUE(item.achievementsItemSlots[2]->score->activeSelf());
  EXPECT_TRUE(item.achievementsItemSlots[0]->complite->activeSelf());

  // Stage 0 claimed for real: the answer names the task, which advances its platform achievement.
  auto& first = *data::TaskBox::GetTaskById(30);
  // Takes back the local mark, so that the local copy agrees with the back end and the slot shows
  // its button again after the rebuild.
  first.score = 0;
  first.progress = data::TaskBox::parseTaskParams("50");
  page.Rebuild();
  ASSERT_TRUE(item.achievementsItemSlots[0]->btn->activeSelf());
  item.achievementsItemSlots[0]->onBtn();
  EXPECT_EQ(first.score, 255);
  Settle();
  // Task 30 is the first stage, hence 33. The stage claimed earlier is not reported along with it.
  EXPECT_EQ(advanced, (std::vector<std::pair<std::string, int>>{{"ach_kills", 33}}));
  EXPECT_EQ(gps->playerMoney, 1100);
  // The hook refers to a list that lives in this test, so it is removed before the list is gone;
  // the fixture's destructor does not reset this one.
  data::TaskBox::hooks().progressAchievement = nullptr;
}

// Takes a clan task from the founding of the clan to the claimed reward. The member's own share
// decides whether the button appears, not just the clan's total.
TEST_F(TaskScreens, AClanTaskIsClaimedByAMemberWhoTookPart) {
  ASSERT_TRUE(StartWithTasks([](json& f) {
    f["profile"]["exp"] = servers::backend::ExpForLevel(19);  // old and rich enough to found a clan
    f["profile"]["money"] = 5000;
    EditTask(f, 40, [](json& t) { t["bonus"] = "$0;1000"; });
  }));
  // Leaves the profile without clan tasks, which is the condition for the page to ask the back end
  // for them.
  data::TaskBox::removeStory(data::TaskDesc::CLAN_TASK);
  // The member founds a clan and adds its share of the clan's 100 kills.
  const auto ask = [&](const char* code, servers::backend::testing::Fields fields) {
    fields.emplace_back("id", "1001");
    fields.emplace_back("requestCode", code);
    fields.emplace_back("token", *ss->secret_token);
    std::sort(fields.begin(), fields.end());
    return local->backend().Post(fields);
  };
  ASSERT_NE(ask("831", {{"home", ""}, {"minrank", "0"}, {"name", "Clan TSK"}, {"sname", "TSK"}, {"type", "1"}}).find("cid"),
            std::string::npos);
  // The whole target of 100 is added in one go, so the clan's total and the member's share are
  // both 100.
  ASSERT_EQ(ask("301", {{"inc", "100"}, {"progress", "0"}, {"score", "0"}, {"task", "40"}}), R"({"ok":true})");

  // The page asks for the clan's tasks when the profile holds none.
  OpenTasks();
  ClanTasksTab& tab = *Plex2UI::FindObject(TasksMenu::kName)->GetComponentInChildren<ClanTasksTab>();
  // Empty until the answer arrives; the rows are built from it and not from the profile.
  EXPECT_TRUE(tab.rows.empty());
  Settle();
  ASSERT_EQ(tab.rows.size(), 8u) << "the clan's tasks of the back end";
  // Rows may be empty or without a task, so both are checked before the id is read.
  const auto kills = std::find_if(tab.rows.begin(), tab.rows.end(),
                                  [](const auto& r) { return r && r->taskDesc && r->taskDesc->id == 40; });
  ASSERT_NE(kills, tab.rows.end());
  ClanTaskItem& row = **kills;
  EXPECT_EQ(row.progressLabel->text(), "100/100");
  EXPECT_EQ(row.taskDesc->myprogress, 100);
  EXPECT_TRUE(row.getRewardButton->gameObject().activeSelf());
  EXPECT_FALSE(row.participateTaskLabel->gameObject().activeSelf());
  ASSERT_FALSE(data::TaskBox::FindStory(1).story.empty()) << "merging the answer keeps the story tasks";
  EXPECT_NE(TaskBase::Get(data::TaskBox::GetTaskById(40)), nullptr) << "the clan's task counts in the next match";
  row.onGetRewardButton();
  // The single gift and the single 1000 added below show that the second call did nothing.
  row.onGetRewardButton();  // twice: one request
  Settle();
  EXPECT_EQ(row.taskDesc->score, 597);
  EXPECT_TRUE(row.completeLabel->gameObject().activeSelf());
  EXPECT_FALSE(row.progress->activeSelf());
  EXPECT_EQ(gifts, (std::vector<std::pair<std::string, int>>{{"$0", 1000}}));
  // The local profile still started at 1000; the 5000 set above is the back end's amount for
  // founding the clan.
  EXPECT_EQ(gps->playerMoney, 2000);
  EXPECT_TRUE(Sent("taskDone"));

  // A member who did not take part sees the note and no button (the back end refuses its claim).
  row.taskDesc->myprogress = 0;
  row.taskDesc->score = 0;
  row.Refresh();
  EXPECT_TRUE(row.participateTaskLabel->gameObject().activeSelf());
  EXPECT_FALSE(row.getRewardButton->gameObject().activeSelf());
}

// Covers the tile in two ways: without a task it is a way into the tasks tab, and with one it
// picks a picture from the task's icon name.
TEST_F(TaskScreens, TheHomeTileShowsItsIconAndOpensTheTasksTab) {
  // The home screen's right column gets its tile from the installed hook.
  engine::SceneObject& home = world.Spawn("home");
  engine::SceneObject& column = engine::ui::Tools::AddChild(home, "rightMenuButtons");
  MenuHooks::hooks().buildTaskTile(column);
  engine::Transform* built = column.transform().Find("task_tile");
  ASSERT_NE(built, nullptr);
  UITaskItem& plain = *built->gameObject().GetComponent<UITaskItem>();
  // The task list is empty at this point, so the tile finds no story task to stand for.
  EXPECT_EQ(plain.desc, nullptr);
  world.Step();
  plain.onClick();
  engine::SceneObject* tab = Plex2UI::FindObject(TasksMenu::kName);
  ASSERT_NE(tab, nullptr);
  EXPECT_TRUE(tab->activeSelf()) << "a tile without a task opens the tasks tab";
  EXPECT_NE(tab->GetComponent<TasksMenu>(), nullptr) << "the tile's name leads to the tasks menu";

  // An icon in the atlas never gives way to the texture.
  auto atlas = std::make_shared<engine::ui::Atlas>();
  engine::ui::SpriteData icon;
  icon.name = "task_1";
  atlas->AddSprite(icon);
  // The "story" icon takes its weapon from the last task of the story. That one's rewards are i3,
  // w4 and w6, and the expected weapon is 6, the last weapon among them.
  data::TaskBox::tasks = {Task(1, 0, "10", "0"), Task(2, 0, "10", "0", "i3;1;w4;1;w6;1")};
  Vexel::RM->minASS2 = true;
  // An icon found in the atlas leaves the texture off. Otherwise the texture is used, and `weapon`
  // is the number shown, or -1 where the picture is no weapon, as for "i2".
  struct Case {
    std::string ico;
    bool inAtlas;
    int weapon;
  } cases[] = {{"task_1", true, -1}, {"w3", false, 3}, {"i2", false, -1}, {"story", false, 6}};
  for (const Case& c : cases) {
    UITaskItem& tile = UITaskItem::Build(home, "tile");
    tile.sprite->set_atlas(atlas);
    tile.desc = Task(1, 0, "10", "0");
    tile.desc->ico = c.ico;
    tile.Fill();
    EXPECT_EQ(tile.tx->gameObject().activeSelf(), !c.inAtlas) << c.ico;
    EXPECT_EQ(tile.shownWeapon, c.weapon) << c.ico;
  }
  // The flag is global and was set for these cases alone.
  Vexel::RM->minASS2 = false;
}

// The tile follows the story by itself: it listens to the broadcast that a claim sends and looks
// for the first unclaimed task again.
TEST_F(TaskScreens, TheHomeTileStandsForTheCurrentStoryTask) {
  auto claimed = Task(1, 597, "10", "10"), current = Task(2, 0, "10", "4");
  data::TaskBox::tasks = {claimed, current};
  engine::SceneObject& home = world.Spawn("home");
  engine::SceneObject& column = engine::ui::Tools::AddChild(home, "rightMenuButtons");
  MenuHooks::hooks().buildTaskTile(column);
  UITaskItem& tile = *column.transform().Find("task_tile")->gameObject().GetComponent<UITaskItem>();
  EXPECT_EQ(tile.desc, current) << "the first unclaimed story task";

  // A claim's broadcast moves it on; with every story task claimed it is the plain tile.
  current->score = 597;
  TaskClaim::Broadcast("InvalidateTasks");
  EXPECT_EQ(tile.desc, nullptr);
  current->score = 0;
  TaskClaim::Broadcast("InvalidateTasks");
  ASSERT_EQ(tile.desc, current);

  // Its click opens the task's dialog through the home menu holding the tile.
  home.SetActive(false);
  home.AddComponent<HomeMenu>();
  tile.onClick();
  auto& story = Dialog<TaskDialogStory>(TaskDialogStory::kName);
  EXPECT_TRUE(story.gameObject().activeSelf());
  EXPECT_EQ(story.taskDesc, current);
}

// Goes from a card's info button to the generic dialog and on to the picked task. No back end
// takes part; the task is put into both the profile's list and the active list.
TEST_F(TaskScreens, AStoryCardOpensTheTaskDialogWhichPicksItsTaskForTheNextBattles) {
  auto t = Task(7, 0, "3", "0", "i4;2;w7;1");
  t->type = data::TaskType::endBattle;
  t->title = "Three wins";
  data::TaskBox::tasks = {t};
  oh->tasks = {t};
  TaskCard& card = FirstCard();
  card.infoButton->onClick.Execute();
  auto& d = Dialog<TaskDialog>(TaskDialog::kName);
  ASSERT_TRUE(d.gameObject().activeSelf());
  EXPECT_EQ(d.taskDesc, t);
  EXPECT_EQ(d.title->text(), "Three wins");
  // Two reward pairs give two icons, in the order of the bonus and named by their codes.
  ASSERT_EQ(d.container->transform().childCount(), 2);
  EXPECT_EQ(d.container->transform().GetChild(0)->gameObject().name(), "i4");

  d.transform().Find("pick")->gameObject().GetComponent<engine::ui::Button>()->onClick.Execute();
  // The frame after the click gives the pick time to take effect before the results are read.
  world.Step();
  EXPECT_EQ(oh->task, t);
  EXPECT_NE(TaskBase::Get(t), nullptr) << "its counting component is made";
  EXPECT_FALSE(d.gameObject().activeSelf()) << "picking closes the dialog";
}

// Numbers may arrive as text, and rewards as one string split at semicolons. A count that is no
// number falls back to the given default, so "x" counts as 1.
TEST(ClaimAnswers, AreReadWithinBounds) {
  const auto a = ClaimAnswer::Parse(R"({"money":"250","bonus":"w5;1;i3;2","gift":"*0;3","task":20})");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->money, 250);
  EXPECT_EQ(a->bonus, (std::vector<std::string>{"w5", "1", "i3", "2"}));
  EXPECT_EQ(a->task, 20);
  EXPECT_EQ(TaskClaim::CodeAndCount(a->gift, 1)->cnt, 3);
  EXPECT_EQ(TaskClaim::CodeAndCount({"i4", "x"}, 1)->cnt, 1);
  // An answer must be a JSON object; an array or a bare number gives no answer at all. An object
  // without money is still an answer, with that field left empty.
  EXPECT_FALSE(ClaimAnswer::Parse("[1]"));
  EXPECT_FALSE(ClaimAnswer::Parse("0"));
  EXPECT_FALSE(ClaimAnswer::Parse(R"({"ok":false})")->money);
  // 500 pairs are 1000 pieces, more than the limit, so the list is cut at kMaxBonusPieces instead
  // of growing with the answer.
  std::string many = R"({"bonus":")";
  for (int i = 0; i < 500; ++i) many += "i1;1;";
  EXPECT_EQ(ClaimAnswer::Parse(many + "\"}")->bonus.size(), static_cast<size_t>(TaskClaim::kMaxBonusPieces));
}

}  // namespace
}  // namespace testing
}  // namespace vexel
