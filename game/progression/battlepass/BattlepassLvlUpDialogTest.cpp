/*
 * Runs the level purchase dialog against a five-level season, with its buttons and labels driven
 * as a player would. The first tests check price, counter limits and the level bar; the later ones
 * send purchases to the local back end or feed it malformed answers. The profile and the shop hook
 * are shared state, so the fixture sets them before each test.
 */
#include "game/progression/battlepass/BattlepassLvlUpDialog.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "game/ui/shop/widgets/ShopLinks.h"
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "game/progression/testing/ProgressionTesting.h"

namespace vexel::testing {
namespace {

// The season the local back end ships: levels at 0, 100, 250, 450 and 700.
SeasonConfigObj ShippedSeason() {
  SeasonConfigObj season;
  for (int exp : {0, 100, 250, 450, 700}) {
    BPCardParamsObj card;
    card.experience = exp;
    season.cards.push_back(card);
  }
  return season;
}

class LvlUpDialog : public LocalBackendFixture {
 protected:
  BattlepassLvlUpDialog* dialog = nullptr;
  int shopOpened = 0;
  LvlUpDialog() {
    gps->seasonItems = {ShippedSeason()};
    gps->RefreshBattlepassCards();
    // The hooks are static and outlive a test. The one set below captures this fixture, so the
    // destructor has to drop it.
    Shop::links() = {};
    Shop::links().showGold = [this] { ++shopOpened; };
    dialog = &BattlepassLvlUpDialog::Build(world.Spawn("dialogs"));
  }
  ~LvlUpDialog() override { Shop::links() = {}; }
  void Open() {
    dialog->gameObject().SetActive(true);
    Frame();
  }
  // Clicks the real plus button, so the counter's own limits apply.
  void Plus(int times) {
    for (int i = 0; i < times; ++i) dialog->_lvlCounter->_incButton->onClick.Execute();
  }
  bool Open_() const { return dialog->gameObject().activeSelf(); }
};

// The counter starts at 1, so two clicks make three levels: 300 at the plain price and 375 at
// 1.25. The last row shows 33.3 rounded up to 34.
TEST_F(LvlUpDialog, PricesAndLevelLabel) {
  const struct {
    float multiplier;
    int plus;
    const char* price;
  } kCases[] = {{1.0f, 2, "300"}, {1.25f, 2, "375"}, {0.333f, 0, "34"}};
  for (const auto& c : kCases) {
    gps->seasonItems[0].SetExpPriceMultiplier(c.multiplier);
    Open();
    Plus(c.plus);
    EXPECT_EQ(dialog->_priceLabel->text(), c.price) << c.multiplier;
    EXPECT_EQ(dialog->_lvlLabel->text(), "1[33cc33]+" + std::to_string(c.plus + 1) + "[-]");
    dialog->gameObject().SetActive(false);
    Frame();
  }
}

TEST_F(LvlUpDialog, CounterAndBarFollowTheLevel) {
  gps->battlepassExp = 500;  // level 4 of 5, 50 of 250 into it
  gps->RefreshBattlepassCards();
  Open();
  EXPECT_FLOAT_EQ(dialog->_fillSprite->fillAmount(), 0.2f);
  EXPECT_EQ(dialog->_expLabel->text(), "50/250") << "the menu bar's figures";
  EXPECT_EQ(dialog->_lvlCounter->_maxCount, 1);  // one level left to buy
  // Three clicks against a maximum of 1 leave the count where it was.
  Plus(3);
  EXPECT_EQ(dialog->_additionalLevels, 1);
  dialog->gameObject().SetActive(false);
  Frame();
  gps->battlepassExp = 700;  // every level reached: a span of 0 shows a full bar
  gps->RefreshBattlepassCards();
  Open();
  EXPECT_FLOAT_EQ(dialog->_fillSprite->fillAmount(), 1.0f);
}

TEST_F(LvlUpDialog, BuysLevelsFromTheLocalBackEnd) {
  ASSERT_TRUE(StartLocal([](nlohmann::json& f) { f["profile"]["gold"] = 1000; }).has_value());
  gps->playerMoney3 = 1000;
  Open();
  Plus(2);
  dialog->OnLevelUpClick();
  EXPECT_FALSE(dialog->_buyButton->isEnabled());  // off until the profile changes
  ASSERT_TRUE(RunUntil([&] { return !Open_(); }, 500));
  // The request names 300 experience, but the back end moves three whole levels, from 0 to 450,
  // and takes 300 of the 1000 gold.
  EXPECT_EQ(gps->battlepassExp, 450);
  EXPECT_FLOAT_EQ(gps->playerMoney3, 700.0f);
  EXPECT_EQ(gps->GetNextBattlepassCard(false), 4);
  EXPECT_TRUE(dialog->_buyButton->isEnabled());
  EXPECT_TRUE(Sent("battle_pass"));

  // Exactly the balance is enough; one level more opens the shop and sends nothing.
  gps->playerMoney3 = 100;
  // The local balance of 100 only has to pass the dialog's check; the back end still holds 700 and
  // answers 600 after this level.
  Open();
  dialog->OnLevelUpClick();
  ASSERT_TRUE(RunUntil([&] { return !Open_(); }, 500));
  EXPECT_FLOAT_EQ(gps->playerMoney3, 600.0f);  // the back end's balance, not the local one
  EXPECT_EQ(shopOpened, 0);
  gps->playerMoney3 = 0;
  Open();
  dialog->OnLevelUpClick();
  EXPECT_EQ(shopOpened, 1);
  // The shop branch returns before the button is turned off, so the player can try again.
  EXPECT_TRUE(dialog->_buyButton->isEnabled());
}

TEST_F(LvlUpDialog, AnAnswerThatIsNotExpAndGoldChangesNothing) {
  gps->playerMoney3 = 1000;
  // Covers a missing separator, an empty answer, a word, a fraction and a third part.
  for (const char* answer : {"0", "", "abc;5", "1.5;5", "1;2;3", "450"}) {
    engine::LogCapture log;
    backend.AnswerWith(answer);
    Open();
    dialog->OnLevelUpClick();
    Settle();
    EXPECT_EQ(gps->battlepassExp, 0) << answer;
    EXPECT_FLOAT_EQ(gps->playerMoney3, 1000.0f) << answer;
    EXPECT_TRUE(Open_()) << answer;  // still waiting, the button off
    EXPECT_FALSE(dialog->_buyButton->isEnabled());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "nothing applied")) << answer;
    // Turns the button on and closes the dialog, so the next answer starts from a fresh opening.
    Vexel::SendMonoMessage("ItemsCubesUpdate");
    Frame();
  }
}

}  // namespace
}  // namespace vexel::testing
