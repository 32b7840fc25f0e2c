// The VIP dialog against the local back end, the boost indicator and the
// cross-promotion banner with its picture from a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/http/LocalServer.h"
#include "game/app/Localize.h"
#include "game/platform/mobile/MaxSdk.h"
#include "game/ui/arsenal/progress/ArsenalTesting.h"
#include "game/ui/shop/widgets/CheckBoostX2.h"
#include "game/ui/shop/widgets/CrossPromoBanner.h"
#include "game/ui/shop/widgets/ShopLinks.h"
#include "game/ui/shop/widgets/VIPDialog30.h"
#include "servers/backend/BackendTesting.h"

namespace vexel {
namespace {

constexpr int64_t kBackendNow = 1735776000;  // the test back end's clock

// Joins a game world to a local back end whose profile starts with 50 gold. The alias w refers
// into a, so a has to be declared before it.
struct Widgets : ::testing::Test {
  testing::ArsenalWorld a;
  testing::CellWorld& w = a.w;
  servers::backend::testing::EditedBackend local{[](nlohmann::json& f) { f["profile"]["gold"] = 50; }, "vip"};

  void SetUp() override {
    ASSERT_TRUE(local.started());
    ASSERT_TRUE(a.Connect(local.backend().server().Url(), servers::backend::testing::kSecret,
                          local.Login("mob@vip", "secret-vip")));
    // Installs the shop hooks and the banner function the tests go through; TearDown clears them.
    InstallShopWidgetLinks();
    w.gps->vipPrice[2] = {30, 800};  // the dialog shows the first number
    // Matches the gold in the back end's profile, so the local check and the back end start from
    // the same amount.
    w.gps->playerMoney3 = 50;
  }
  // The hooks and the localized texts are global, so anything left here would leak into the next
  // test.
  void TearDown() override {
    Shop::links() = {};
    MaxSdk::showBanner = nullptr;
    Localize::Reset();
  }
  // The dialog is built on an inactive object, so its children exist by the time activation runs
  // OnEnable.
  VIPDialog30& Dialog() {
    engine::SceneObject& o = w.Hidden("vip");
    VIPDialog30& d = VIPDialog30::Build(o);
    o.SetActive(true);
    w.world.Step();
    return d;
  }
};

TEST_F(Widgets, VipForGoldIsBoughtThroughTheBackEnd) {
  VIPDialog30& d = Dialog();
  EXPECT_FALSE(d.buttonBuy->activeSelf());
  EXPECT_EQ(d.buttonKey->costKeysLabel->text(), "30");
  EXPECT_TRUE(d.activate->activeSelf());
  EXPECT_FALSE(d.vipactive->activeSelf());
  ASSERT_TRUE(a.Click(d.gameObject(), "buy_gold"));
  // Lets the request and its answer run through before the redrawn dialog is checked.
  a.Settle();
  EXPECT_TRUE(d.vipactive->activeSelf()) << "redrawn on the answer";
  // 30 days are 2592000 seconds; the tolerance of 2 allows for time passing between purchase and
  // check.
  EXPECT_NEAR(w.gps->vipEnd - GameParamsScript::OwnershipClock(), 30 * 86400, 2);
  EXPECT_EQ(d.expireLabel->text(), VIPDialog30::ExpriteTime(w.gps->vipEnd));
  // A second login reads back what the back end stored, independent of the game's own profile: the
  // end is 1735776000 + 2592000 = 1738368000, and the gold is 50 - 30 = 20.
  const auto params = local.Login("mob@vip", "secret-vip");
  ASSERT_TRUE(params);
  EXPECT_EQ((*params)["r"][17], std::to_string(kBackendNow + 30 * 86400));
  EXPECT_EQ((*params)["r"][39], "20");
}

TEST_F(Widgets, TooLittleGoldOpensTheGoldPageAndSendsNothing) {
  // One gold below the price of 30, so the local check must stop the purchase; the empty request
  // queue shows that it did.
  w.gps->playerMoney3 = 29;
  VIPDialog30& d = Dialog();
  ASSERT_TRUE(a.Click(d.gameObject(), "buy_gold"));
  EXPECT_FALSE(d.gameObject().activeSelf());
  EXPECT_EQ(a.ss->queuedCount(), 0u);
}

TEST_F(Widgets, TheBoostShowsWhetherItRunsAndItsTimeLeft) {
  Localize::ui_timer = "{0:00}:{1:00}:{2:00}";
  Localize::ui_timerformatdays = "{0}d {1}h {2}m";
  const int64_t now = a.ss->localServerTime().time_since_epoch().count();
  // 3 hours and 62 seconds read as 03:01:02. The two spare seconds keep the minute from dropping
  // while the test runs, and the comparison leaves the seconds out.
  w.gps->inventarSpecItems[CheckBoostX2::kBoostItem] = static_cast<int>(now + 3 * 3600 + 62);
  engine::SceneObject& parent = w.Hidden("boost");
  CheckBoostX2& b = CheckBoostX2::Build(parent);
  parent.SetActive(true);
  w.world.Step();
  EXPECT_TRUE(b._activeObj->activeSelf());
  EXPECT_FALSE(b._notActiveObj->activeSelf());
  EXPECT_EQ(b._timerLabel->text().substr(0, 6), "03:01:");
  // Past a day the label uses the days format: 176730 seconds are 2 days, 1 hour, 5 minutes and 30
  // spare seconds. The message announces the new end, and UpdateMinutes is called directly so the
  // test need not wait for it.
  w.gps->inventarSpecItems[CheckBoostX2::kBoostItem] = static_cast<int>(now + 2 * 86400 + 3600 + 60 * 5 + 30);
  Vexel::SendMonoMessage("ItemsCubesUpdate");
  b.UpdateMinutes();
  EXPECT_EQ(b._timerLabel->text(), "2d 1h 5m");
  // An end 10 seconds in the past must switch the objects but leave the label alone.
  w.gps->inventarSpecItems[CheckBoostX2::kBoostItem] = static_cast<int>(now - 10);
  Vexel::SendMonoMessage("ItemsCubesUpdate");
  w.world.Step();
  b.UpdateMinutes();
  EXPECT_FALSE(b._activeObj->activeSelf()) << "an ended boost shows the inactive object";
  EXPECT_EQ(b._timerLabel->text(), "2d 1h 5m") << "the label keeps its last text";
}

TEST_F(Widgets, TheBannerCanBeClosedFiveSecondsAfterItsPictureLoadEnded) {
  // Static storage lets the captureless server handler use the bytes. The length is given because
  // the data contains zero bytes, at which a plain C string would end.
  static const std::string kPng(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00"
      "\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63\x64\x60\xf8\x5f\x0f\x00\x02\x87\x01\x80"
      "\xeb\x47\xba\x92\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
      70);
  engine::testing::LocalServer pictures;
  pictures.server().Get("/ad.png", [](const httplib::Request&, httplib::Response& res) { res.set_content(kPng, "image/png"); });
  int rewards = 0;
  // The handler holds a reference to the local counter, so it is removed at the end of the test.
  const int sub = MaxSdkCallbacks::add_OnAdReceivedRewardEvent(
      [&](const std::string*, const MaxSdkBase::Reward&, const MaxSdkBase::AdInfo*) { ++rewards; });
  // The flags are independent: a picture that fails to load must not stop the link from opening,
  // while a link that is not a web address must open nothing.
  struct Case {
    const char* what;
    std::string picture, link;
    bool loaded, opens;
  } cases[] = {
      {"a picture and a web link", pictures.Url("/ad.png"), "https://promo.example/banner?click=true", true, true},
      {"a missing picture", pictures.Url("/none.png"), "http://promo.example/x", false, true},
      {"no web addresses", "file:///etc/passwd", "javascript:alert(1)", false, false},
  };
  for (const Case& c : cases) {
    // The list of opened addresses is global; clearing it makes the count below belong to this
    // row.
    engine::Application::openedUrls.clear();
    engine::LogCapture log;
    ASSERT_TRUE(MaxSdk::showBanner) << "installed by the shop's widgets";
    MaxSdk::showBanner(c.picture, c.link);
    engine::SceneObject* o = engine::SceneObject::Find("CrossPromoBanner");
    ASSERT_NE(o, nullptr) << c.what;
    CrossPromoBanner& banner = *o->GetComponent<CrossPromoBanner>();
    // Waits until no request is running, which covers a failed load as well as a good one.
    EXPECT_TRUE(engine::testing::PumpUntil(a.http, [&] { return a.http.activeCount() == 0; }));
    w.world.Step();
    // A failed load logs the address and leaves the banner's own empty 1x1 picture.
    ASSERT_TRUE(banner._texture) << c.what;
    // The served picture is also one pixel wide, so the texture's name, not its size, tells it
    // from the banner's own.
    EXPECT_EQ(banner._texture->name() != "CrossPromoBanner", c.loaded) << c.what;
    EXPECT_EQ(banner._texture->width(), 1) << c.what;
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "Bad texture domain " + c.picture), !c.loaded) << c.what;
    EXPECT_GT(banner._showingCloseButtonTime, 0.0f) << c.what;
    // The two steps bracket the five seconds: after 4.8 the close button must still be hidden,
    // after 5.2 it must be there.
    w.world.StepSeconds(4.8f);
    EXPECT_FALSE(banner._onCloseButton->gameObject().activeSelf()) << c.what;
    w.world.StepSeconds(0.4f);
    ASSERT_TRUE(banner._onCloseButton->gameObject().activeSelf()) << c.what;
    banner._onClickButton->Click();
    EXPECT_EQ(engine::Application::openedUrls.size(), c.opens ? 1u : 0u) << c.what;
    banner._onCloseButton->Click();
    w.world.Step();
    // The closed banner has to be gone before the next row, which finds its banner by the same
    // name.
    EXPECT_EQ(engine::SceneObject::Find("CrossPromoBanner"), nullptr) << c.what;
  }
  // One reward for each of the three rows, including those with a failed picture or an unopened
  // link.
  EXPECT_EQ(rewards, 3);
  MaxSdkCallbacks::remove_OnAdReceivedRewardEvent(sub);
}

}  // namespace
}  // namespace vexel
