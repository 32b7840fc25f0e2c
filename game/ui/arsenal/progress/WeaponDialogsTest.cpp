// The weapon buy and unlock dialogs, clicked against the local back end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/ui/arsenal/progress/ArsenalTesting.h"
#include "game/ui/arsenal/progress/WeaponDialogs.h"
#include "servers/backend/BackendTesting.h"

namespace vexel {
namespace {

constexpr int kViper = 3;  // needs level 4; 1750 money here

// w refers into a, so a has to stay declared before it. The back end's files are edited before it
// starts, and SetUp gives the client the same money and price, because the dialogs check the
// client's copy first.
struct Dialogs : ::testing::Test {
  testing::ArsenalWorld a;
  testing::CellWorld& w = a.w;
  servers::backend::testing::EditedBackend local{[](nlohmann::json& f) {
                                                   f["price"]["weapon3"] = "w3;1750;0;0;0;0;0";
                                                   f["profile"]["money"] = 6000;
                                                 },
                                                 "arsenal-dialogs"};
  void SetUp() override {
    ASSERT_TRUE(local.started());
    ASSERT_TRUE(a.Connect(local.backend().server().Url(), servers::backend::testing::kSecret,
                          local.Login("mob@dialogs", "secret-dialogs")));
    w.gps->playerMoney = 6000;
    w.gps->weaponsPrice1[kViper] = PriceValue(1750, false);
  }
  // The object stays hidden while fill sets the fields, because WeaponDialog reads weaponId in
  // OnEnable, which runs on activation.
  template <class T>
  T& Show(const std::function<void(T&)>& fill) {
    engine::SceneObject& o = w.Hidden("dialog");
    T& d = T::Build(o);
    fill(d);
    o.SetActive(true);
    w.world.Step();
    return d;
  }
};

TEST_F(Dialogs, ATermButtonBuysThatTerm) {
  WeaponDialog& d = Show<WeaponDialog>([](WeaponDialog& d) { d.weaponId = kViper; });
  for (const auto& b : d.buttons) EXPECT_TRUE(b->activeSelf());
  ASSERT_TRUE(a.Click(d.gameObject(), "term_week"));
  // Checked before Settle(), so the dialog must close without waiting for the answer.
  EXPECT_FALSE(d.gameObject().activeSelf());
  a.Settle();
  // 6000 less the price of 1750.
  EXPECT_EQ(w.gps->playerMoney, 4250);
  EXPECT_EQ(local.Login("mob@dialogs", "secret-dialogs")->at("r")[7].get<std::string>().substr(0, 16),
            "1;0;0;1736380800") << "a week from the back end's now";

  w.gps->weaponsPrice1[kViper] = PriceValue(0, false);
  // Switching it off and on runs OnEnable again, which is where the new price of 0 is read.
  d.gameObject().SetActive(false);
  d.gameObject().SetActive(true);
  for (const auto& b : d.buttons) EXPECT_FALSE(b->activeSelf()) << "no price, no term";
}

TEST_F(Dialogs, AnUnlockTakesTheMoneyOnlyForAJsonAnswer) {
  UnlockDialog& d = Show<UnlockDialog>([](UnlockDialog& d) { d.itemCode = "w3"; });
  d.set_fi({InventarType::weapons, kViper});
  // Level 4 costs 4000, which leaves 2000 of the 6000 on the client and in the back end's profile
  // alike.
  EXPECT_EQ(d.price->text(), "4000");
  ASSERT_TRUE(a.Click(d.gameObject(), "unlock"));
  EXPECT_FALSE(d.gameObject().activeSelf()) << "hidden once queued";
  a.Settle();
  EXPECT_EQ(w.gps->playerMoney, 2000);
  EXPECT_EQ(local.Login("mob@dialogs", "secret-dialogs")->at("r")[5], "2000");
  // One case for each way out: the plain refusal, text that is not JSON, and valid JSON that is no
  // object.
  for (const char* answer : {"0", "unlocked", "[1]"}) {
    UnlockDialog::onUnlocked(answer, 4);
    EXPECT_EQ(w.gps->playerMoney, 2000) << answer;
  }
}

}  // namespace
}  // namespace vexel
