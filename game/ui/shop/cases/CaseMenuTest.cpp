// Cases opened through the case screen's buttons against the local back end.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/http/Http.h"
#include "engine/http/LocalServer.h"
#include "engine/ui/UITesting.h"
#include "game/app/BlockingScreens.h"
#include "game/backend/BackendLinks.h"
#include "game/backend/ServerScript.h"
#include "game/data/ProfileUi.h"
#include "game/app/TryConvert.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/cells/CellTesting.h"
#include "game/ui/arsenal/view/ArsenalViewInstall.h"
#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "game/ui/shop/cases/CaseMenu.h"
#include "game/ui/shop/cases/CasesInstall.h"
#include "servers/backend/BackendTesting.h"

namespace vexel {
namespace {

constexpr int kKeyCase = 5, kEmptyCase = 9, kSilverCase = 10, kGoldCase = 11;  // the shipped catalogue's cases

// Registration runs before the UI root is built.
struct CasesInstalled {
  CasesInstalled() {
    InstallArsenalViewLinks();
    InstallShopCaseLinks();
  }
  ~CasesInstalled() {
    UIRootBuilder::ClearRegistrations();
    ProfileUi::Reset();
  }
};

// Each new player holds one copy of case 5, 1000 money and 10 gold.
struct CaseFlow : ::testing::Test {
  CasesInstalled installed;
  testing::CellWorld w;
  ServerScript* ss = nullptr;
  engine::Http& http = w.world.world().GetSystem<engine::Http>();
  servers::backend::testing::EditedBackend local{
      [](nlohmann::json& f) { f["profile"]["items"] = {0, 0, 0, 2, 0, 1}; }, "cases-client"};
  CaseMenu* screen = nullptr;

  void SetUp() override {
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
  nlohmann::json Login() { return local.Login("mob@cases", "secret-cases").value_or(nlohmann::json()); }
  // The client takes the profile of the player's login.
  void Become() {
    const nlohmann::json params = Login();
    ASSERT_TRUE(params.is_object());
    const int id = std::stoi(params["id"].get<std::string>());
    ss->playerIdSource = [id] { return id; };
    ss->secret_token = params["token"].get<std::string>();
    w.gps->WeaponsSkinsCount.Reset();
    WeaponSkins::Parse(params.value("wpu", nlohmann::json::object()));
    w.gps->playerMoney3 = data::TryConvert::ToFloat(params["r"][39]);
    w.gps->playerMoney = data::TryConvert::ToInt32(params["r"][5]);
    std::fill(w.gps->inventarItems.begin(), w.gps->inventarItems.end(), 0);
    const std::string items = params["r"][4];
    size_t i = 0;
    for (size_t at = 0; at <= items.size(); ++i) {
      const size_t cut = std::min(items.find(';', at), items.size());
      w.gps->inventarItems[i] = data::TryConvert::ToInt32(items.substr(at, cut - at), 0);
      at = cut + 1;
    }
  }
  void Settle() {
    for (int i = 0; i < 500; ++i) {
      if (!engine::testing::PumpUntil(http, [&] { return http.activeCount() == 0; })) return;
      w.world.Step();
      if (ss->queuedCount() == 0 && !ss->waitingForAnswer && http.activeCount() == 0) return;
    }
  }
  void OpenScreen(int caseNum) {
    screen = Plex2Menu::instance()->OpenTab<CaseMenu>(CaseMenu::kName, true);
    ASSERT_NE(screen, nullptr);
    screen->fi = FastInventar(InventarType::items, caseNum);
    screen->Open();
    w.world.Step();
  }
  bool Click(std::string_view name) { return engine::ui::testing::Click(w.world, screen->gameObject(), name); }
  bool Shown(std::string_view name) {
    engine::SceneObject* o = engine::ui::testing::FindByName(screen->gameObject(), name);
    return o != nullptr && o->activeInHierarchy();
  }
  // Frames until the strip stops; false when it never does.
  bool SpinToTheEnd() {
    for (int i = 0; i < 3000; ++i) {
      w.world.Step();
      if (!screen->_spin) return true;
    }
    return false;
  }
};

TEST_F(CaseFlow, OpensFromACopyForSilverAndForGoldAndTheStripStopsOnThePrize) {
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
    EXPECT_EQ(w.gps->inventarItems[static_cast<size_t>(o.box)], o.copies) << o.name;
    EXPECT_EQ(w.gps->playerMoney, o.money) << o.name;
    EXPECT_FLOAT_EQ(w.gps->playerMoney3, o.gold) << o.name;
    Settle();
    w.world.Step();  // the strip shows a frame after the answer
    ASSERT_EQ(screen->_gifts.size(), 1u) << o.name;
    const int prize = screen->_gift.Num;
    EXPECT_EQ(screen->_gift.Type, InventarType::weaponSkin);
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
    EXPECT_LE(std::fabs(x), screen->width / 2 + 5) << o.name;
    EXPECT_EQ(screen->whatlabel->text(), WeaponSkins::GetName(prize)) << o.name;
    w.world.StepSeconds(0.6);
    engine::SceneObject* view = Plex2UI::FindObject(ViewWeaponMenu::kName);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->activeSelf()) << o.name << ": the view shows the prize";
    EXPECT_FALSE(screen->gameObject().activeSelf()) << o.name;
  }
  // A second login holds what the client holds.
  const auto held = w.gps->WeaponsSkinsCount;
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
  for (const Case& c : cases) {
    OpenScreen(kGoldCase);
    w.gps->playerMoney3 = 10;
    ASSERT_TRUE(screen->PayForOpening());
    EXPECT_FLOAT_EQ(w.gps->playerMoney3, 6) << c.name;
    CaseMenu::onStaticUnbox(screen, c.answer);
    EXPECT_FLOAT_EQ(w.gps->playerMoney3, 10) << c.name;
    EXPECT_FALSE(screen->_spin) << c.name;
    EXPECT_FALSE(CaseMenu::_useRubines) << c.name;
  }
}

TEST_F(CaseFlow, PaymentFollowsTheFillTypeAndShortagesOpenTheShop) {
  // Enough gold for the gold case does not pay the silver case in gold.
  OpenScreen(kSilverCase);
  w.gps->playerMoney3 = 100;
  w.gps->playerMoney = 299;
  EXPECT_FALSE(screen->PayForOpening());
  EXPECT_FLOAT_EQ(w.gps->playerMoney3, 100);
  EXPECT_EQ(w.gps->playerMoney, 299);
  EXPECT_EQ(ss->queuedCount(), 0u) << "nothing sent";
  ASSERT_TRUE(Click("btnBucks"));
  EXPECT_EQ(w.gps->playerMoney, 299) << "a shortage spends nothing";
  EXPECT_EQ(ss->queuedCount(), 0u);

  OpenScreen(kGoldCase);
  w.gps->playerMoney3 = 3;
  ASSERT_TRUE(Click("btnRubin"));
  EXPECT_FLOAT_EQ(w.gps->playerMoney3, 3);
  EXPECT_EQ(ss->queuedCount(), 0u);
}

TEST_F(CaseFlow, TheProfilesCaseOpeningShowsTheScreen) {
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

}  // namespace
}  // namespace vexel
