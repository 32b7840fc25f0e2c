// Cases opened through the case screen's buttons, the case and box dialogs,
// the prize cards and the box menu, against the local back end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/http/Http.h"
#include "engine/http/LocalServer.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UITesting.h"
#include "game/app/BlockingScreens.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/TryConvert.h"
#include "game/backend/BackendLinks.h"
#include "game/backend/ServerScript.h"
#include "game/data/CaseBox.h"
#include "game/data/ItemDescObj.h"
#include "game/data/PackBox.h"
#include "game/data/ProfileUi.h"
#include "game/data/WeaponSkins.h"
#include "game/platform/XADS.h"
#include "game/ui/arsenal/cells/CellTesting.h"
#include "game/ui/arsenal/cells/ItemDescIcon.h"
#include "game/ui/arsenal/view/ArsenalViewInstall.h"
#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/battle/EndBattleMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/MenuTesting.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "game/ui/shop/cases/CaseGiftDialog.h"
#include "game/ui/shop/cases/CaseMenu.h"
#include "game/ui/shop/cases/CasesDialog.h"
#include "game/ui/shop/cases/CasesInstall.h"
#include "game/ui/shop/cases/FreeKit.h"
#include "game/ui/shop/cases/MainVideoDialog.h"
#include "game/ui/shop/cases/MarketCaseItem.h"
#include "game/ui/shop/cases/OpenBoxesDialog.h"
#include "game/ui/shop/cases/VideoGoldDialog.h"
#include "game/ui/shop/widgets/AdsWatchTimeTracker.h"
#include "game/ui/shop/widgets/CaseButtonIcon.h"
#include "game/ui/shop/widgets/ShopLinks.h"
#include "sdk/ads/Ads.h"
#include "servers/backend/BackendTesting.h"

namespace vexel {
namespace {

// Item numbers in the catalogue, which also serve as indexes into inventarItems. The tests lean on
// the catalogue's terms: case 10 costs 300 silver, case 11 costs 4 gold and case 9 drops nothing,
// so a change there moves the expected balances below.
constexpr int kKeyCase = 5, kEmptyCase = 9, kSilverCase = 10, kGoldCase = 11;  // the shipped catalogue's cases

// A world with the catalogue, the profile, the UI root with the case screens
// and dialogs installed, and the back-end client logged in to a local back end
// whose new players hold the given items, 1000 money and 10 gold.
// Registration runs before the UI root is built.
struct CasesInstalled {
  // The stored waits go to a preference file of the test's own.
  std::filesystem::path prefs = std::filesystem::temp_directory_path() /
                                ("vexel-cases-prefs-" + std::to_string(::getpid()) + ".sqlite");
  // The process id in the file name keeps test processes that run side by side apart. A file left
  // under the same name is removed before opening, so no stored wait carries over from an earlier
  // test.
  CasesInstalled() {
    std::filesystem::remove(prefs);
    engine::Prefs::Open(prefs.string());
    InstallArsenalViewLinks();
    InstallShopCaseLinks();
  }
  // Undoes the process-wide state: registrations, menu hooks, card links and the profile's UI
  // state would otherwise reach the next test. The preferences are closed before their file is
  // removed.
  ~CasesInstalled() {
    UIRootBuilder::ClearRegistrations();
    ProfileUi::Reset();
    MenuHooks::Reset();
    EndBattleCells::links() = {};
    engine::Prefs::Close();
    std::filesystem::remove(prefs);
  }
};

// The member order matters. `installed` comes first, so the links are registered before `w` builds
// the UI and are cleared after `w` is gone. `http` is a reference into the world of `w`, so it has
// to follow it.
struct CaseWorld {
  CasesInstalled installed;
  testing::CellWorld w;
  ServerScript* ss = nullptr;
  engine::Http& http = w.world.world().GetSystem<engine::Http>();
  servers::backend::testing::EditedBackend local;

  // `items` is a list of counts whose position is the item number: {0, 0, 0, 2, 0, 1} means two of
  // item 3 and one of item 5. The edit holds its own copy of the list.
  CaseWorld(nlohmann::json items, const std::string& tag)
      : local([items](nlohmann::json& f) { f["profile"]["items"] = items; }, tag) {}

  // Connects the client to the back end. The secret and the address have to be set before Become,
  // because from then on the client acts as the logged-in player.
  void Start() {
    InstallBackendLinks();
    engine::SceneObject& root = w.world.Spawn("backend");
    root.AddComponent<BlockingScreens>();
    ss = &root.AddComponent<ServerScript>();
    w.world.Step();
    ASSERT_TRUE(local.started());
    ss->phpSecret = servers::backend::testing::kSecret;
    ss->phpServer = local.backend().server().Url();
    Become();
  }
  // The same credentials are used on each call, so a later login reads back the player the earlier
  // requests changed. A failed login turns into a null value, which Become rejects.
  nlohmann::json Login() { return local.Login("mob@cases", "secret-cases").value_or(nlohmann::json()); }
  // The client takes the profile of the player's login.
  void Become() {
    // Overwrites the client's skins, balances and item counts with what the back end reports.
    // Tests call it again at their end to compare both sides, so they must save the client's
    // values first. In the answer, "r" holds the item counts at 4, the silver at 5 and the gold at
    // 39.
    const nlohmann::json params = Login();
    ASSERT_TRUE(params.is_object());
    const int id = std::stoi(params["id"].get<std::string>());
    // The id is captured by value because the function stays in ServerScript after this method
    // returns.
    ss->playerIdSource = [id] { return id; };
    ss->secret_token = params["token"].get<std::string>();
    // Skins are cleared before parsing, so a count the client made up on its own cannot survive
    // and pass for the back end's. An answer without "wpu" is parsed as an empty object.
    w.gps->WeaponsSkinsCount.Reset();
    WeaponSkins::Parse(params.value("wpu", nlohmann::json::object()));
    w.gps->playerMoney3 = data::TryConvert::ToFloat(params["r"][39]);
    w.gps->playerMoney = data::TryConvert::ToInt32(params["r"][5]);
    // The list may be shorter than the array, so the counts it does not mention have to start from
    // 0.
    std::fill(w.gps->inventarItems.begin(), w.gps->inventarItems.end(), 0);
    const std::string items = params["r"][4];
    size_t i = 0;
    // Splits the list at each ';'. For "0;0;3" the cuts fall at 1, 3 and 5, the text's size; the
    // next start, 6, lies past the end and stops the loop after three counts. An unreadable count
    // becomes 0. The list must not hold more entries than inventarItems.
    for (size_t at = 0; at <= items.size(); ++i) {
      const size_t cut = std::min(items.find(';', at), items.size());
      w.gps->inventarItems[i] = data::TryConvert::ToInt32(items.substr(at, cut - at), 0);
      at = cut + 1;
    }
  }
  // Runs requests and frames in turns until the client is idle. One answer can lead to another
  // request, as when the grant of a free case is followed by its opening, so a single round is not
  // enough. It returns without failing when the pump gives up or 500 rounds pass; the caller's own
  // checks then report the missing result.
  void Settle() {
    for (int i = 0; i < 500; ++i) {
      if (!engine::testing::PumpUntil(http, [&] { return http.activeCount() == 0; })) return;
      w.world.Step();
      // An idle connection alone does not mean the work is done: a request may still sit in the
      // queue, or its answer may still be awaited, so all three are checked after the frame.
      if (ss->queuedCount() == 0 && !ss->waitingForAnswer && http.activeCount() == 0) return;
    }
  }
};


// Each new player holds one copy of case 5, 1000 money and 10 gold.
struct CaseFlow : ::testing::Test, CaseWorld {
  CaseFlow() : CaseWorld({0, 0, 0, 2, 0, 1}, "cases-client") {}
  CaseMenu* screen = nullptr;
  void SetUp() override { Start(); }
  // The case is set in `fi` before Open, so the screen opens for it. The frame that follows lets
  // the screen update before a test looks at its buttons.
  void OpenScreen(int caseNum) {
    screen = Plex2Menu::instance()->OpenTab<CaseMenu>(CaseMenu::kName, true);
    ASSERT_NE(screen, nullptr);
    screen->fi = FastInventar(InventarType::items, caseNum);
    screen->Open();
    w.world.Step();
  }
  bool Click(std::string_view name) { return engine::ui::testing::Click(w.world, screen->gameObject(), name); }
  // Gives false for an object that does not exist as well as for a hidden one, and a hidden parent
  // counts as hidden too. A "not shown" check therefore does not prove that the button was built.
  bool Shown(std::string_view name) {
    engine::SceneObject* o = engine::ui::testing::FindByName(screen->gameObject(), name);
    return o != nullptr && o->activeInHierarchy();
  }
  // Frames until the strip stops; false when it never does.
  bool SpinToTheEnd() {
    // Steps before it looks, and a strip that did not start also counts as stopped. For that
    // reason the tests check `_gifts` first, which shows that a prize has arrived.
    for (int i = 0; i < 3000; ++i) {
      w.world.Step();
      if (!screen->_spin) return true;
    }
    return false;
  }
};

TEST_F(CaseFlow, OpensFromACopyForSilverAndForGoldAndTheStripStopsOnThePrize) {
  // The rows build on each other, as the profile is not reset between them: the copy costs no
  // money, the silver case takes 1000 down to 700, and the gold case then takes 10 gold down to 6
  // and leaves the 700 alone.
  struct Open {
    const char* name;
    int box;
    const char* button;
    int copies, money;  // right after the click, paid locally
    float gold;
  } opens[] = {
      {"an owned copy", kKeyCase, "btnOpen", 0, 1000, 10},
      {"silver, the case's plain fill", kSilverCase, "btnBucks", 0, 700, 10},
      {"gold, the case's gold fill", kGoldCase, "btnRubin", 0, 700, 6},
  };
  for (const Open& o : opens) {
    OpenScreen(o.box);
    ASSERT_TRUE(Shown(o.button)) << o.name;
    auto heldBefore = w.gps->WeaponsSkinsCount;  // an earlier open may have drawn the same skin
    ASSERT_TRUE(Click(o.button)) << o.name;
    // These checks run before Settle, so no answer has been handled yet and the price must have
    // come off the local profile at the click.
    EXPECT_EQ(w.gps->inventarItems[static_cast<size_t>(o.box)], o.copies) << o.name;
    EXPECT_EQ(w.gps->playerMoney, o.money) << o.name;
    EXPECT_FLOAT_EQ(w.gps->playerMoney3, o.gold) << o.name;
    Settle();
    w.world.Step();  // the strip shows a frame after the answer
    ASSERT_EQ(screen->_gifts.size(), 1u) << o.name;
    const int prize = screen->_gift.Num;
    EXPECT_EQ(screen->_gift.Type, InventarType::weaponSkin);
    // The skin is counted when the answer arrives, not when the strip stops. Leaving the screen
    // during the spin therefore must not cost the player the prize.
    EXPECT_EQ(w.gps->WeaponsSkinsCount[prize], heldBefore[prize] + 1) << o.name << ": held before the strip stops";
    EXPECT_TRUE(screen->spinRoot->activeSelf()) << o.name;
    EXPECT_FALSE(Shown("btnOpen")) << o.name;

    ASSERT_TRUE(SpinToTheEnd()) << o.name;
    ASSERT_TRUE(screen->placeToStop) << o.name;
    EXPECT_EQ(screen->placeToStop->skinId(), prize) << o.name;
    // The prize cell stops in the middle of the clip, within a cell's width: the
    // slow-down ends a few units (its last step) short of the drawn offset.
    const float x = screen->placeToStop->transform().localPosition().x +
                    screen->spinner->transform().localPosition().x +
                    screen->container->transform().localPosition().x;
    // The local offsets of the cell, the strip and the clip are added up, which puts the middle at
    // 0.
    EXPECT_LE(std::fabs(x), screen->width / 2 + 5) << o.name;
    EXPECT_EQ(screen->whatlabel->text(), WeaponSkins::GetName(prize)) << o.name;
    // Gives the screen time to hand over from the stopped strip to the weapon view, which takes
    // its place.
    w.world.StepSeconds(0.6);
    engine::SceneObject* view = Plex2UI::FindObject(ViewWeaponMenu::kName);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->activeSelf()) << o.name << ": the view shows the prize";
    EXPECT_FALSE(screen->gameObject().activeSelf()) << o.name;
  }
  // A second login holds what the client holds.
  const auto held = w.gps->WeaponsSkinsCount;
  // Saved now because Become replaces the client's values. The comparison covers all three
  // openings together, so a price or a prize booked on one side alone shows up here.
  const int money = w.gps->playerMoney;
  const float gold = w.gps->playerMoney3;
  Become();
  EXPECT_EQ(w.gps->playerMoney, money);
  EXPECT_FLOAT_EQ(w.gps->playerMoney3, gold);
  EXPECT_EQ(w.gps->inventarItems[kKeyCase], 0);
  for (int s = 0; s < 112; ++s) EXPECT_EQ(w.gps->WeaponsSkinsCount[s], held[s]) << "skin " << s;
}

TEST_F(CaseFlow, ARefusedOrFailedOpeningGivesThePaymentBackAndNothingSpins) {
  // The back end refuses: the client holds a copy of case 9, which drops nothing.
  OpenScreen(kEmptyCase);
  // The copy exists on the client alone: the back end's player was given a list that ends at item
  // 5. The local payment succeeds and the request is then refused, which is the path where the
  // copy has to come back.
  w.gps->inventarItems[kEmptyCase] = 1;
  screen->DoOpenCase();
  EXPECT_EQ(w.gps->inventarItems[kEmptyCase], 0);
  Settle();
  EXPECT_EQ(w.gps->inventarItems[kEmptyCase], 1) << "the copy comes back";
  EXPECT_FALSE(screen->spinRoot->activeSelf());
  engine::SceneObject* box = Plex2UI::FindObject("dialog_message");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->activeInHierarchy()) << "the player is told";

  // Answers that are no opening, after a gold payment.
  struct Case {
    const char* name;
    const char* answer;
  } cases[] = {{"a failed request", ""}, {"no JSON", "<html>"}, {"no \"arr\"", "{}"}, {"\"arr\" no text", R"({"arr":1})"}};
  // PayForOpening is called without DoOpenCase, so the payment is recorded but no request is sent,
  // and each answer is handed straight to onStaticUnbox. The gold goes from 10 to 6 and back to 10
  // for every kind of bad answer.
  for (const Case& c : cases) {
    OpenScreen(kGoldCase);
    w.gps->playerMoney3 = 10;
    ASSERT_TRUE(screen->PayForOpening());
    EXPECT_FLOAT_EQ(w.gps->playerMoney3, 6) << c.name;
    CaseMenu::onStaticUnbox(screen, c.answer);
    EXPECT_FLOAT_EQ(w.gps->playerMoney3, 10) << c.name;
    EXPECT_FALSE(screen->_spin) << c.name;
    // The flag is static and shared by every opening, so a value left at true would carry the gold
    // choice into the next one.
    EXPECT_FALSE(CaseMenu::_useRubines) << c.name;
  }
}

TEST_F(CaseFlow, PaymentFollowsTheFillTypeAndShortagesOpenTheShop) {
  // Enough gold for the gold case does not pay the silver case in gold.
  OpenScreen(kSilverCase);
  // The silver is one short of the price of 300 while the gold would cover a gold case many times
  // over. Payment must follow the case's fill type and not switch to the currency the player
  // happens to have.
  w.gps->playerMoney3 = 100;
  w.gps->playerMoney = 299;
  EXPECT_FALSE(screen->PayForOpening());
  EXPECT_FLOAT_EQ(w.gps->playerMoney3, 100);
  EXPECT_EQ(w.gps->playerMoney, 299);
  EXPECT_EQ(ss->queuedCount(), 0u) << "nothing sent";
  // The same shortage through the button: besides leaving the balance alone, the click must not
  // queue an opening, because the back end would then be asked for a case nobody paid for.
  ASSERT_TRUE(Click("btnBucks"));
  EXPECT_EQ(w.gps->playerMoney, 299) << "a shortage spends nothing";
  EXPECT_EQ(ss->queuedCount(), 0u);

  OpenScreen(kGoldCase);
  // One gold short of the price of 4.
  w.gps->playerMoney3 = 3;
  ASSERT_TRUE(Click("btnRubin"));
  EXPECT_FLOAT_EQ(w.gps->playerMoney3, 3);
  EXPECT_EQ(ss->queuedCount(), 0u);
}

// Reports ads as enabled, for the tests that watch rewarded videos.
struct AdsPlatform : testing::FakePlatform {
  bool IsAdsEnabled() const override { return true; }
};

TEST_F(CaseFlow, TheFreeCaseOpensAfterAWatchedVideoThroughTheGrantThenTheOpening) {
  constexpr int kFreeCase = 18;
  // The ad state is shared by the whole process, so it is cleared at both ends of the test. The ad
  // unit and the platform are set before LoadAds, so the load runs with both in place.
  sdk::ads::Mediation::Reset();
  XADS::Reset();
  Vexel::OH->adUnitIdRewardedAndroid = "rewarded-unit";
  w.world.Spawn("Platform").AddComponent<AdsPlatform>();
  w.gps->deltaVideoTime = 0;
  w.world.Step();
  XADS::LoadAds(XADS::AdvertisementType::Rewarded);
  // The test plays the ad provider through this object: AnswerLoad(true) makes the video ready and
  // Close(true) ends it as watched. The object belongs to the XADS state, so the reference must
  // not be used after the reset at the end.
  sdk::ads::Ad& ad = *XADS::RewardedADS()->RewardedAd;
  ad.AnswerLoad(true);
  FreeCaseItem::Reset();

  OpenScreen(kFreeCase);
  ASSERT_TRUE(Shown("btnAds"));
  EXPECT_FALSE(Shown("btnBucks")) << "the free case is not sold";
  // One click starts a chain: the video ends, request 1002 grants a copy, and request 910 spends
  // it. Settle has to run through both requests, and the count of case 18 ends at 0 as it began.
  ASSERT_TRUE(Click("btnAds"));
  ad.Close(true);
  Settle();
  ASSERT_EQ(screen->_gifts.size(), 1u) << "1002 gave the copy, 910 opened it";
  EXPECT_EQ(w.gps->inventarItems[kFreeCase], 0);
  EXPECT_EQ(w.gps->playerMoney, 1000) << "nothing paid";
  // MinValue stands for "no wait stored", so any other time shows that the opening started the
  // next wait.
  EXPECT_NE(FreeCaseItem::NextOpenTime(), AdsWatchTimeTracker::MinValue()) << "the wait is stored";
  ASSERT_TRUE(SpinToTheEnd());
  const int prize = screen->_gift.Num;
  const int held = w.gps->WeaponsSkinsCount[prize];
  Become();
  EXPECT_EQ(w.gps->WeaponsSkinsCount[prize], held);
  EXPECT_EQ(w.gps->inventarItems[kFreeCase], 0);
  EXPECT_EQ(w.gps->playerMoney, 1000);
  XADS::Reset();
  FreeCaseItem::Reset();
}

TEST_F(CaseFlow, AWaitingFreeCaseCountsDownInWholeMinutesThenOffersTheVideo) {
  constexpr int kFreeCase = 18;
  sdk::ads::Mediation::Reset();
  XADS::Reset();
  FreeCaseItem::Reset();
  // 3725 seconds are 62 minutes and 5 seconds. The minutes run past 60 instead of turning into an
  // hour, and the text may read 62:04 if a second passes before the label is drawn.
  FreeCaseItem::SetNextOpenTime(ss->getUTC() + std::chrono::seconds(3725));
  OpenScreen(kFreeCase);
  EXPECT_FALSE(Shown("btnAds")) << "no video while the case waits";
  EXPECT_FALSE(Shown("adsUnavailable"));
  ASSERT_TRUE(Shown("openTimer"));
  const std::string text = screen->_openTimerLabel->text();
  EXPECT_TRUE(text == "62:05" || text == "62:04") << text;
  // Moving the wait to a second ago ends it without sleeping. The next frame has to swap the
  // countdown for the video state, and as the ads were reset above, that is the "unavailable"
  // label rather than the button.
  FreeCaseItem::SetNextOpenTime(ss->getUTC() - std::chrono::seconds(1));
  w.world.Step();
  EXPECT_FALSE(Shown("openTimer")) << "the wait is over";
  EXPECT_TRUE(Shown("adsUnavailable")) << "no video is loaded";
  FreeCaseItem::Reset();
}

TEST_F(CaseFlow, ACaseSoldForPlatformMoneyBuysItsPackThroughTheStore) {
  std::vector<int> bought;
  // The function holds a reference to the local `bought`, so the link is cleared before the test
  // returns.
  Shop::links().buyPack = [&](const PackInfo& p) { bought.push_back(p.id); };
  auto pack = std::make_shared<PackInfo>();
  pack->id = 77;
  pack->type = static_cast<int>(PackType::hidden);
  // The pack is found through its content: it contains the silver case, so it is the one the
  // button has to buy.
  pack->items = {FastInventar(InventarType::items, kSilverCase)};
  PackBox::packs = std::vector<PackBox::Pack>{pack};
  // Replaces the case's silver price with one in platform money. The same btnBucks then goes to
  // the store link, takes no silver and queues no opening.
  w.gps->inventarItemPrice1[kSilverCase] = PriceValue(5, true);
  OpenScreen(kSilverCase);
  ASSERT_TRUE(Click("btnBucks"));
  EXPECT_EQ(bought, std::vector<int>{77});
  EXPECT_EQ(w.gps->playerMoney, 1000) << "the store takes the money, not the profile";
  EXPECT_EQ(ss->queuedCount(), 0u);
  // The pack list is static as well and has to be emptied for the tests that follow.
  PackBox::packs.reset();
  Shop::links().buyPack = nullptr;
}

TEST_F(CaseFlow, TheCaseScreenShowsBothBalances) {
  OpenScreen(kSilverCase);
  // Gives "none" when the counter or its label object is missing, so the comparison fails with a
  // readable text.
  auto label = [&](std::string_view counter) {
    engine::SceneObject* o = engine::ui::testing::FindByName(screen->gameObject(), counter);
    engine::SceneObject* l = o ? engine::ui::testing::FindByName(*o, "label") : nullptr;
    return l ? l->GetComponent<engine::ui::Label>()->text() : std::string("none");
  };
  EXPECT_EQ(label("moneyCounter"), "1000");
  EXPECT_EQ(label("rubyCounter"), "10.00");
  // The profile is changed directly, with no call to the screen, so the counter has to pick up the
  // new balance by itself within a frame.
  w.gps->playerMoney = 700;
  w.world.Step();
  EXPECT_EQ(label("moneyCounter"), "700");
}

TEST_F(CaseFlow, TheProfilesCaseOpeningShowsTheScreen) {
  // Opens the case from outside the screen, with no button clicked: the call shows the screen,
  // sets its case and spends the copy before any answer.
  w.is->CheckAndOpenCase(kKeyCase);
  screen = CaseMenu::Find();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->gameObject().activeSelf());
  EXPECT_EQ(screen->fi, FastInventar(InventarType::items, kKeyCase));
  EXPECT_EQ(w.gps->inventarItems[kKeyCase], 0);
  Settle();
  ASSERT_EQ(screen->_gifts.size(), 1u);
  EXPECT_TRUE(SpinToTheEnd());
  EXPECT_EQ(screen->placeToStop->skinId(), screen->_gift.Num);
}

// The shipped catalogue: 5 a case of collection 3, 6 a box of weights 5, 2
// and 1, 8 the kit box (weights 3, 2, 1).
constexpr int kCase = kKeyCase, kSupplyBox = 6, kKitBox = 8;

struct Dialogs : ::testing::Test, CaseWorld {
  // One copy of case 5, of box 6 and of the kit box.
  Dialogs() : CaseWorld({0, 0, 0, 0, 0, 1, 1, 0, 1}, "case-dialogs") {}
  void SetUp() override { Start(); }
  template <class T>
  T& Dialog(const char* name) {
    // Use it for dialogs the UI root has built, since the result is dereferenced at once.
    return *Plex2UI::FindDialog<T>(name);
  }
  bool Click(engine::SceneObject& scope, std::string_view name) {
    return engine::ui::testing::Click(w.world, scope, name);
  }
  bool Shown(engine::SceneObject& scope, std::string_view name) {
    engine::SceneObject* o = engine::ui::testing::FindByName(scope, name);
    return o != nullptr && o->activeInHierarchy();
  }
  // Looks before it steps, so a dialog that is not spinning gives true without running a frame.
  bool Spin(CasesDialog& d) {
    for (int i = 0; i < 3000 && d._spin; ++i) w.world.Step();
    return !d._spin;
  }
  // One text per cell in the strip's own order. Repeated cells are included, so a short case list
  // gives more texts than it has items.
  std::vector<std::string> Chances(CasesDialog& d) {
    std::vector<std::string> out;
    for (engine::Transform* t : d.spinner->transform().children())
      out.push_back(engine::ui::testing::FindByName(t->gameObject(), "chance")->GetComponent<engine::ui::Label>()->text());
    return out;
  }
};

TEST_F(Dialogs, ACaseOpensFromACopyAndTheStripStopsOnThePrizeThenTheGiftShowsIt) {
  CasesDialog::OpenFor(FastInventar(InventarType::items, kCase));
  CasesDialog& d = Dialog<CasesDialog>(CasesDialog::kName);
  ASSERT_TRUE(d.gameObject().activeSelf());
  const size_t n = d.listNums.size();
  ASSERT_GT(n, 0u);
  // A short list repeats to twelve cells, each with the same chance.
  EXPECT_EQ(d.spinner->transform().children().size(), std::max<size_t>(n, CasesDialog::kMinStrip));
  // Every item of a case has the same chance, 100 / n, and halves round up here: 8 items would
  // read 13%. The box dialog rounds halves to the even number instead.
  EXPECT_EQ(Chances(d).front(), std::to_string(static_cast<int>(std::lround(100.0 / n))) + "%");
  // No key item: keys are not offered, and read 0.
  EXPECT_FALSE(Shown(d.gameObject(), "btnKey"));
  EXPECT_EQ(CasesDialog::Keys(), 0);

  ASSERT_TRUE(Click(d.gameObject(), "btnOpen"));
  EXPECT_EQ(w.gps->inventarItems[kCase], 0) << "the copy is spent before the answer";
  // This dialog starts its strip at the click, before the prize is known. The answer then picks
  // the cell to stop on, which is why `placeToStop` is checked after Settle.
  EXPECT_TRUE(d._spin);
  Settle();
  ASSERT_EQ(d._gifts.size(), 1u);
  ASSERT_TRUE(d.placeToStop);
  EXPECT_EQ(d.placeToStop->GetComponent<ItemDescIcon>()->fi(), d._gift);
  ASSERT_TRUE(Spin(d));
  // It stops with the prize cell at the clip's centre.
  const auto corners = d.container->localCorners();
  const float at = d.spinner->transform().localPosition().x + d.placeToStop->transform().localPosition().x;
  EXPECT_LE(std::fabs(at - (corners[0].x + corners[2].x) / 2), 20.0f);
  w.world.StepSeconds(0.6);
  CaseGiftDialog& gift = Dialog<CaseGiftDialog>(CaseGiftDialog::kName);
  EXPECT_TRUE(gift.gameObject().activeSelf());
  EXPECT_EQ(gift.fi, d._gift);
  EXPECT_EQ(gift.title->text(), Localize::T("ui_giveskin"));
  EXPECT_FALSE(d.gameObject().activeSelf());
  const int prize = d._gift.Num;
  const int held = w.gps->WeaponsSkinsCount[prize];
  EXPECT_GE(held, 1);
  Become();
  EXPECT_EQ(w.gps->inventarItems[kCase], 0);
  EXPECT_EQ(w.gps->WeaponsSkinsCount[prize], held) << "the back end holds it too";
}

TEST_F(Dialogs, AFailedOpeningGivesCopyAndSilverBackAndABadPriceIndexOpensNothing) {
  CasesDialog::OpenFor(FastInventar(InventarType::items, kCase));
  CasesDialog& d = Dialog<CasesDialog>(CasesDialog::kName);
  // The price is looked up one below the case kind: kind 1 reads unboxPrice[0]. Kind 0 would read
  // index -1 and kind 33 lies past the prices, which is what the loop further down tries.
  w.gps->unboxPrice[0] = 100;
  struct Case {
    const char* name;
    const char* answer;
  } cases[] = {{"a failed request", ""}, {"no JSON", "<html>"}, {"no \"arr\"", "{}"}};
  for (const Case& c : cases) {
    // Copy and silver are set anew for each answer. An opening here takes both, one copy and 100
    // silver, so a failure has to return both and not just one of them.
    w.gps->inventarItems[kCase] = 1;
    w.gps->playerMoney = 1000;
    d.caseType = 1;  // an unbox price of 100
    d.onOpenBtn();
    EXPECT_EQ(w.gps->playerMoney, 900) << c.name;
    EXPECT_EQ(w.gps->inventarItems[kCase], 0) << c.name;
    CasesDialog::onStaticUnbox(&d, c.answer);
    EXPECT_EQ(w.gps->playerMoney, 1000) << c.name;
    EXPECT_EQ(w.gps->inventarItems[kCase], 1) << c.name;
    EXPECT_FALSE(d._spin) << c.name;
  }
  // The openings above were answered by hand and their requests were not run, so the queue need
  // not be empty. The later checks compare with this count instead of 0.
  const size_t queued = ss->queuedCount();
  engine::LogCapture log;
  for (int kind : {0, 33}) {
    d.caseType = kind;
    d.onOpenBtn();
    EXPECT_EQ(w.gps->inventarItems[kCase], 1) << kind;
    EXPECT_EQ(ss->queuedCount(), queued) << kind;
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no unbox price for case kind 0"));
  // Too little silver for the price: nothing is spent.
  d.caseType = 1;
  // One silver short. The copy must stay too, so the price has to be checked before either part of
  // the payment is taken.
  w.gps->playerMoney = 99;
  d.onOpenBtn();
  EXPECT_EQ(w.gps->playerMoney, 99);
  EXPECT_EQ(w.gps->inventarItems[kCase], 1);
  EXPECT_EQ(ss->queuedCount(), queued);
}

TEST_F(Dialogs, APrizeMissingFromTheStripStopsOnACellReboundToItAndTheGiftKeepsTheSkinNumber) {
  CasesDialog::OpenFor(FastInventar(InventarType::items, kCase));
  CasesDialog& d = Dialog<CasesDialog>(CasesDialog::kName);
  // Puts the dialog into a running spin by hand, without a request, so that onUnbox can be given a
  // prize of the test's choice.
  d._spin = true;
  d.speed = d.initialSpeed;
  // The full number is 300 + 3 * 65536 = 196908. The strip's cell keeps all of it, while the gift
  // dialog gets 300 alone. A value above 255 also shows a cut to one byte, which would leave 44.
  const int skin = 300;  // above 255, with a weapon index in bits 16 and up
  d.onUnbox({FastInventarCnt(InventarType::weaponSkin, skin | (3 << 16), 1)}, FastInventar::NONE);
  ASSERT_TRUE(d.placeToStop);
  EXPECT_EQ(d.placeToStop->GetComponent<ItemDescIcon>()->fi(), FastInventar(InventarType::weaponSkin, skin | (3 << 16)));
  ASSERT_TRUE(Spin(d));
  w.world.StepSeconds(0.6);
  EXPECT_EQ(Dialog<CaseGiftDialog>(CaseGiftDialog::kName).fi, FastInventar(InventarType::weaponSkin, skin));

  // An extra box is shown instead of the prize.
  CasesDialog::OpenFor(FastInventar(InventarType::items, kCase));
  // The prize and the extra box come in one answer, and the box wins: the gift dialog shows it
  // under the title for items rather than the one for skins.
  d.onUnbox({FastInventarCnt(InventarType::weaponSkin, 4, 1)}, FastInventar(InventarType::items, kSupplyBox));
  CaseGiftDialog& gift = Dialog<CaseGiftDialog>(CaseGiftDialog::kName);
  EXPECT_EQ(gift.fi, FastInventar(InventarType::items, kSupplyBox));
  EXPECT_EQ(gift.title->text(), Localize::T("ui_haveitem"));
}

TEST_F(Dialogs, ABoxListsItsChancesAndShowsItsPrizeOnCardsThatTurnBeforeDoneCloses) {
  CasesDialog::OpenFor(FastInventar(InventarType::items, kSupplyBox));
  BoxesDialog& d = Dialog<BoxesDialog>(BoxesDialog::kName);
  ASSERT_TRUE(d.gameObject().activeSelf());
  EXPECT_FALSE(Plex2UI::FindObject(CasesDialog::kName)->activeSelf());
  // Weights 5, 2, 1 of 8, halves to the even neighbour.
  EXPECT_EQ(Chances(d), (std::vector<std::string>{"62%", "25%", "12%"}));
  ASSERT_TRUE(Click(d.gameObject(), "btnOpen"));
  EXPECT_FALSE(d._spin) << "a box never spins";
  Settle();
  OpenBoxesDialog& cards = Dialog<OpenBoxesDialog>(OpenBoxesDialog::kName);
  ASSERT_TRUE(cards.gameObject().activeSelf());
  EXPECT_FALSE(d.gameObject().activeSelf());
  ASSERT_EQ(cards._gifts.size(), 1u);
  // One gift fills the first card; the cards without a gift keep their lock and must stay face
  // down.
  EXPECT_FALSE(cards._cards[0]->lockSprite->activeSelf());
  EXPECT_TRUE(cards._cards[1]->lockSprite->activeSelf());
  // The first click comes while the card is still face down and must not close the dialog, or the
  // player would miss the prize. Once the cards have turned and `_showAll` is set, the same button
  // closes it.
  ASSERT_TRUE(Click(cards.gameObject(), "btnDone"));
  EXPECT_TRUE(cards.gameObject().activeSelf()) << "done waits for the cards";
  w.world.StepSeconds(1.2);
  EXPECT_TRUE(cards._cards[0]->faceUp());
  EXPECT_FALSE(cards._cards[1]->faceUp());
  ASSERT_TRUE(cards._showAll);
  ASSERT_TRUE(Click(cards.gameObject(), "btnDone"));
  EXPECT_FALSE(cards.gameObject().activeSelf());
  Become();
  EXPECT_EQ(w.gps->inventarItems[kSupplyBox], 0);
}

TEST_F(Dialogs, TheBoxMenuOpensTheKitBoxAndAddsItsSilverAtOnce) {
  const int money = w.gps->playerMoney;
  BoxMenu::OpenBox();
  EXPECT_EQ(w.gps->inventarItems[kKitBox], 0);
  Settle();
  OpenBoxesDialog& cards = Dialog<OpenBoxesDialog>(OpenBoxesDialog::kName);
  ASSERT_TRUE(cards.gameObject().activeSelf());
  ASSERT_EQ(cards._gifts.size(), 1u);
  const FastInventarCnt prize = cards._gifts[0];
  // The prize is drawn at random, so silver and items are each checked when they come up. Silver
  // must already be in the profile while the cards are on show.
  if (prize.fi.Type == InventarType::money) {
    EXPECT_EQ(w.gps->playerMoney, money + prize.cnt);
  }
  const int local = w.gps->playerMoney;
  // For an item prize, the client's count is saved before Become replaces it; the 0 for other
  // kinds is not compared with anything.
  const int items = prize.fi.Type == InventarType::items ? w.gps->inventarItems[static_cast<size_t>(prize.fi.Num)] : 0;
  Become();
  EXPECT_EQ(w.gps->playerMoney, local);
  if (prize.fi.Type == InventarType::items) {
    EXPECT_EQ(w.gps->inventarItems[static_cast<size_t>(prize.fi.Num)], items);
  }
  // No copy left: nothing is sent.
  BoxMenu::OpenBox();
  EXPECT_EQ(ss->queuedCount(), 0u);
}

TEST_F(Dialogs, CardsCountByKindAndTheEndOfBattleCardsAreTheSameCards) {
  OpenBoxesDialog& cards = Dialog<OpenBoxesDialog>(OpenBoxesDialog::kName);
  CardPrize& card = *cards._cards[0];
  // The count's text depends on the kind as well as the number. Items and coins read "x" and the
  // count, a single weapon and a skin show nothing, and a weapon counted twice shows the 24-hour
  // rent text.
  struct Count {
    FastInventar fi;
    int count;
    std::string text;
  } counts[] = {
      {{InventarType::items, 1}, 3, "x3"},
      {{InventarType::weapons, 1}, 1, ""},
      {{InventarType::weapons, 1}, 2, Localize::ui_rent24hours.value_or("")},
      {{InventarType::coin, 0}, 5, "x5"},
      {{InventarType::weaponSkin, 4}, 2, ""},
  };
  for (const Count& c : counts) {
    card.set_fi(c.fi);
    card.set_cnt(c.count);
    EXPECT_EQ(card._countPrize->text(), c.text) << static_cast<int>(c.fi.Type) << " x" << c.count;
  }
  card.set_fi(FastInventar(InventarType::weaponSkin, 0x1FFFF));
  // The card keeps the low 12 bits of a skin's number: 0x1FFFF becomes 0xFFF, which is 4095. The
  // bits above that do not belong to the skin's id.
  EXPECT_EQ(card._itemId, 0xFFF);

  // The end-of-battle card is a bare object with a lock and no CardPrize. Drawing a prize through
  // the link has to add the component, after which turning the card works as it does in the
  // dialog.
  engine::SceneObject& plain = engine::ui::Tools::AddChild(*w.cells, "endCard");
  engine::ui::Tools::AddChild(plain, "lock").SetActive(false);
  ASSERT_TRUE(EndBattleCells::links().drawCardPrize);
  EndBattleCells::links().drawCardPrize(plain, FastInventarCnt(InventarType::items, 1, 2));
  CardPrize* drawn = plain.GetComponent<CardPrize>();
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->_countPrize->text(), "x2");
  EndBattleCells::links().rotateCard(plain);
  w.world.StepSeconds(0.5);
  EXPECT_TRUE(drawn->faceUp());
}

TEST_F(Dialogs, TheFreeKitsWaitIsStoredAndAnUnreadableOneHasPassed) {
  const auto now = ss->getUTC();
  struct Case {
    const char* name;
    std::optional<std::chrono::seconds> after;  // the stored time after now; none: an unreadable text
    bool expired;
  } cases[] = {{"five minutes ahead", std::chrono::seconds(300), false},
               {"a second ago", std::chrono::seconds(-1), true},
               {"unreadable", std::nullopt, true}};
  for (const Case& c : cases) {
    // The unreadable row writes its text straight to the preference key, past the setter. Such a
    // value must count as passed, or the kit would stay locked with no time at which it opens.
    if (c.after)
      FreeKit::set_nextWatchTime(now + *c.after);
    else
      engine::Prefs::SetString(FreeKit::WATCH_TIME_KEY, "soon");
    EXPECT_EQ(FreeKit::WatchTimerExpired(), c.expired) << c.name;
    // The menu reads the wait through this hook, so it has to agree with the direct call.
    EXPECT_EQ(MenuHooks::hooks().freeKitWatchTimerExpired(), c.expired) << c.name;
  }
}

// Rewarded videos watched to the end against the local back end: the
// free-items dialog, the free kit panel and the video-money dialog.
struct Videos : CaseFlow {
  // Extends the client's setup with a loaded video. The free case's wait is cleared too, so the
  // free case is on offer at the start of each test.
  void SetUp() override {
    CaseFlow::SetUp();
    sdk::ads::Mediation::Reset();
    XADS::Reset();
    Vexel::OH->adUnitIdRewardedAndroid = "rewarded-unit";
    w.world.Spawn("Platform").AddComponent<AdsPlatform>();
    w.gps->deltaVideoTime = 0;
    Vexel::RM->minASS2 = true;  // the item pictures are there
    w.world.Step();
    FreeCaseItem::Reset();
    Ready();
  }
  // The picture flag and the ad state outlive the test, so they are put back. This runs before the
  // fixture's members are destroyed, while the preference file is still open.
  void TearDown() override {
    Vexel::RM->minASS2 = false;
    XADS::Reset();
    FreeCaseItem::Reset();
  }
  // Loads a rewarded video and answers at once that it is ready. Use the returned ad before the
  // next load, since this gives whichever ad is current.
  sdk::ads::Ad& Ready() {
    XADS::LoadAds(XADS::AdvertisementType::Rewarded);
    sdk::ads::Ad& ad = *XADS::RewardedADS()->RewardedAd;
    ad.AnswerLoad(true);
    return ad;
  }
  // Clicks `button` under `scope`, watches the video to the end and lets the requests run.
  void Watch(engine::SceneObject& scope, std::string_view button) {
    // The ad is fetched right before the click, so that the one closed is the one the button
    // shows. The extra frame after Settle lets the screens react to the last answer.
    sdk::ads::Ad& ad = Ready();
    ASSERT_TRUE(engine::ui::testing::Click(w.world, scope, button)) << button;
    ad.Close(true);
    Settle();
    w.world.Step();
  }
  // A video is made ready before the dialog opens, so its buttons can be used from the first
  // frame.
  MainVideoDialog& OpenVideoDialog() {
    Ready();
    auto* d = Plex2UI::FindAndOpenDialog<MainVideoDialog>(MainVideoDialog::kName);
    EXPECT_NE(d, nullptr);
    w.world.Step();
    return *d;
  }
  bool CellShown(MainVideoDialog& d, int i) { return d.items[static_cast<size_t>(i)].cell->activeSelf(); }
};

TEST_F(Videos, TheFreeItemsDialogOffersThreeDifferentItemsAndItsCellsFollowTheWaits) {
  MainVideoDialog& d = OpenVideoDialog();
  ASSERT_TRUE(d._initialized);
  // Cells 0, 2 and 4 hold items drawn from the pool; cell 1 is the free case and cell 3 the kit
  // box.
  std::vector<int> drawn = {d._giveItemsIndexes[0], d._giveItemsIndexes[2], d._giveItemsIndexes[4]};
  for (int id : drawn) EXPECT_NE(std::find(d._itemsPool.begin(), d._itemsPool.end(), id), d._itemsPool.end()) << id;
  // std::unique finds equal neighbours only, so the numbers are sorted first.
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(std::unique(drawn.begin(), drawn.end()), drawn.end()) << "no item in two cells";
  EXPECT_EQ(d.items[2].label->text(), "x5");

  // Three cells show in every row. Cell 0 stands in for the free case while it waits, cell 4
  // stands in for the kit box, and cell 2 is there throughout.
  struct Case {
    const char* name;
    int caseWait, kitWait;  // seconds from now; 0 or less: passed
    bool cells[5];
  } cases[] = {
      {"both waits passed", -1, -1, {false, true, true, true, false}},
      {"the free case waits", 600, -1, {true, false, true, true, false}},
      {"the kit waits", -1, 120, {false, true, true, false, true}},
  };
  for (const Case& c : cases) {
    FreeCaseItem::SetNextOpenTime(ss->getUTC() + std::chrono::seconds(c.caseWait));
    FreeKit::set_nextWatchTime(ss->getUTC() + std::chrono::seconds(c.kitWait));
    // The waits change while the dialog is already open, so the cells are set up again for each
    // row.
    d.SetUpButtons();
    for (int i = 0; i < MainVideoDialog::kCells; ++i) EXPECT_EQ(CellShown(d, i), c.cells[i]) << c.name << ", cell " << i;
    EXPECT_TRUE(d.btns[2]->isEnabled()) << c.name << ": a video is ready";
  }
}

TEST_F(Videos, EachCellsVideoIsGrantedByTheBackEndAndOpensWhatItGives) {
  FreeKit::set_nextWatchTime(ss->getUTC() - std::chrono::seconds(1));
  // A pool item: five of it, the count the back end holds.
  MainVideoDialog& d = OpenVideoDialog();
  const int item = d._giveItemsIndexes[2];
  const int before = w.gps->inventarItems[static_cast<size_t>(item)];
  Watch(*d.items[2].cell.get(), "btn");
  EXPECT_EQ(w.gps->inventarItems[static_cast<size_t>(item)], before + 5) << item;
  EXPECT_FALSE(d.gameObject().activeSelf()) << "the dialog closes after the video";

  // The kit box: given, opened on the cards, and the kit waits five minutes.
  OpenVideoDialog();
  // The kit box is on offer because its wait was set to a second ago at the start of the test.
  ASSERT_TRUE(CellShown(d, 3));
  Watch(*d.items[3].cell.get(), "btn");
  auto* cards = Plex2UI::FindDialog<OpenBoxesDialog>(OpenBoxesDialog::kName);
  ASSERT_TRUE(cards->gameObject().activeSelf());
  ASSERT_EQ(cards->_gifts.size(), 1u);
  EXPECT_EQ(w.gps->inventarItems[MainVideoDialog::kFreeBox], 0) << "the given copy was opened";
  // The wait was set from the moment of the grant, so a little of the 300 seconds has gone by now;
  // the lower bound leaves ten seconds for that.
  const auto wait = FreeKit::nextWatchTime() - ss->getUTC();
  EXPECT_GT(wait, std::chrono::seconds(290));
  EXPECT_LE(wait, std::chrono::seconds(300));

  // The free case: given (1002), then opened on the case screen (910).
  OpenVideoDialog();
  ASSERT_TRUE(CellShown(d, 1));
  Watch(*d.items[1].cell.get(), "btn");
  screen = CaseMenu::Find();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->gameObject().activeSelf());
  EXPECT_EQ(screen->fi.Num, MainVideoDialog::kFreeCase);
  ASSERT_EQ(screen->_gifts.size(), 1u);
  EXPECT_TRUE(SpinToTheEnd());
  EXPECT_EQ(w.gps->inventarItems[MainVideoDialog::kFreeCase], 0);
  EXPECT_FALSE(FreeCaseItem::FreeCaseAvailable()) << "the free case waits again";

  // A second login holds what the client holds.
  const int pool = w.gps->inventarItems[static_cast<size_t>(item)];
  const int prize = screen->_gift.Num;
  const int held = w.gps->WeaponsSkinsCount[prize];
  Become();
  EXPECT_EQ(w.gps->inventarItems[static_cast<size_t>(item)], pool);
  EXPECT_EQ(w.gps->inventarItems[MainVideoDialog::kFreeBox], 0);
  EXPECT_EQ(w.gps->WeaponsSkinsCount[prize], held);
}

TEST_F(Videos, TheFreeKitOpensItsBoxAfterAVideoThenCountsDownAndTheBackEndPacesIt) {
  // The home screen's builder asks for the panel.
  ASSERT_TRUE(MenuHooks::hooks().buildFreeKit);
  MenuHooks::hooks().buildFreeKit(*w.cells);
  FreeKit* kit = w.cells->GetComponentInChildren<FreeKit>(true);
  ASSERT_NE(kit, nullptr);
  FreeKit::set_nextWatchTime(ss->getUTC() - std::chrono::seconds(1));
  // Clears the time of the panel's last refresh, so the next frame updates the button instead of
  // waiting for the refresh to fall due.
  kit->_lastUpdateTime = 0;
  Ready();
  w.world.Step();
  ASSERT_TRUE(kit->_openButton->gameObject().activeSelf());
  Watch(kit->gameObject(), "btnWatch");
  auto* cards = Plex2UI::FindDialog<OpenBoxesDialog>(OpenBoxesDialog::kName);
  ASSERT_TRUE(cards->gameObject().activeSelf());
  EXPECT_EQ(cards->_gifts.size(), 1u);
  EXPECT_FALSE(kit->_openButton->gameObject().activeSelf());
  const auto wait = FreeKit::nextWatchTime() - ss->getUTC();
  // From this panel the kit waits two minutes, while the free-items dialog sets five for the same
  // stored time.
  EXPECT_GT(wait, std::chrono::seconds(110));
  EXPECT_LE(wait, std::chrono::seconds(120));
  EXPECT_FALSE(kit->_infoLabel->text().empty()) << "the countdown";

  // The client's wait passed early (a clock moved): the back end still paces the box.
  FreeKit::set_nextWatchTime(ss->getUTC() - std::chrono::seconds(1));
  kit->_lastUpdateTime = 0;
  Ready();
  w.world.Step();
  ASSERT_TRUE(kit->_openButton->gameObject().activeSelf());
  // The cards are still open from the first box. They are hidden here so that a second box would
  // be noticed by their coming back.
  cards->gameObject().SetActive(false);
  Watch(kit->gameObject(), "btnWatch");
  EXPECT_FALSE(cards->gameObject().activeSelf()) << "no second box within two minutes";
  // No copy was granted either: a count of 1 would mean that the box was given but not opened.
  EXPECT_EQ(w.gps->inventarItems[MainVideoDialog::kFreeBox], 0);
}

TEST_F(Videos, TheVideoMoneyDialogGivesFiveSilverForAWatchedVideoOnly) {
  auto* d = Plex2UI::FindAndOpenDialog<VideoGoldDialog>(VideoGoldDialog::kName);
  ASSERT_NE(d, nullptr);
  const int money = w.gps->playerMoney;
  sdk::ads::Ad& skipped = Ready();
  ASSERT_TRUE(engine::ui::testing::Click(w.world, d->gameObject(), "btnBank"));
  // The video is closed before its end, which gives no silver yet still closes the dialog. It
  // therefore has to be shown again for the second try.
  skipped.Close(false);
  Settle();
  EXPECT_EQ(w.gps->playerMoney, money);
  EXPECT_FALSE(d->gameObject().activeSelf());
  d->gameObject().SetActive(true);
  Watch(d->gameObject(), "btnBank");
  EXPECT_EQ(w.gps->playerMoney, money + 5);
  Become();
  EXPECT_EQ(w.gps->playerMoney, money + 5);
}

TEST_F(Dialogs, TheCaseButtonIconShowsTheDroppingCaseAtItsWidth) {
  engine::SceneObject& o = engine::ui::Tools::AddChild(*w.cells, "caseIcon");
  auto& icon = o.AddComponent<CaseButtonIcon>();
  icon.caseIco = &engine::ui::Tools::AddWidget<engine::ui::TextureWidget>(o, "ico", 3);
  // A width that neither kind of picture uses, so an untouched icon can be told from one that was
  // set.
  icon.caseIco->set_width(10);
  // Together the two widths pin down the rounding: 150.5 becomes 150 and 121.5 becomes 122.
  // Rounding halves up would give 151 for the first, and cutting them off 121 for the second.
  icon.caseWidth = 150.5f;  // halves go to the even neighbour
  icon.boxWidth = 121.5f;
  icon.DetectCaseIco(FastInventar(InventarType::weaponSkin, -1));
  EXPECT_EQ(icon.caseIco->width(), 10) << "a negative number shows nothing";
  // Takes a skin that is known to drop from case 5. The lookup may still name another case or a
  // box that drops it, so the expected width and picture are worked out from what was found.
  const std::vector<FastInventar> skins = data::CaseBox::SelectCaseItems(*dynamic_cast<const CaseDescObj*>(w.is->Item(kCase)));
  ASSERT_FALSE(skins.empty());
  const FastInventar found = data::CaseBox::FindForFI(skins.front());
  ASSERT_NE(found.Type, InventarType::none);
  icon.DetectCaseIco(skins.front());
  const bool box = dynamic_cast<const BoxDescObj*>(w.is->Item(found.Num)) != nullptr;
  EXPECT_EQ(icon.caseIco->width(), box ? 122 : 150);
  EXPECT_EQ(icon.caseIco->mainTexture(), Vexel::RM->gameItemsTex[found.Num]);
}

}  // namespace
}  // namespace vexel
