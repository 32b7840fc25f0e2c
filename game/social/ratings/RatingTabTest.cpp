// The season rating page: limit labels and bar as tables, the animation
// through fixed frames, the countdown and the season case's button.
#include "game/social/ratings/RatingTab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITesting.h"
#include "game/app/Localize.h"
#include "game/data/ProfileTesting.h"
#include "game/ui/frame/MenuHooks.h"

namespace vexel::testing {
namespace {

class RatingPage : public ProfileFixture {
 protected:
  RatingTab* tab = nullptr;
  engine::SceneObject* page = nullptr;

  void SetUp() override {
    Localize::Reset();
    LocalizeUtils::load(
        "key;text\nui_playerRating;Rating\nui_ratingtopdescription;top from {0}\n"
        "ui_careerratingresetbefore;season {0} ends in\nui_timeformatdaysandhours;{0}d {1}h\n"
        "ui_timerformathours;{0}h {1}m\n");
    using R = RatingConfigObj::RankRatingLimits;
    gps->RatingConfig.RatingLimitsContainer = {
        {GameType::bomb,
         {R{100, RatingType::silver}, R{200, RatingType::silver}, R{300, RatingType::gold}, R{400, RatingType::gold},
          R{500, RatingType::platinum}, R{600, RatingType::diamond}},
         1000},
        {GameType::teamsBlitz, {R{50, RatingType::silver}, R{80, RatingType::diamond}}, 120}};
    gps->_playerRating.assign(20, 0);
    gps->splitNum = 3;
    page = &world.Spawn("rating");
    page->SetActive(false);
    tab = &RatingTab::Fill(*page);
    tab->now = [] { return 1'000'000.0; };
  }
  void TearDown() override {
    Localize::Reset();
    MenuHooks::Reset();
  }
  std::set<int> ShownLimits() const {
    std::set<int> out;
    for (int j = 1; j < 6; ++j)
      if (tab->_ratingValueLabels[size_t(j)]->gameObject().activeSelf()) out.insert(j);
    return out;
  }
  std::string RatingLabel() const { return tab->_ratingPreview->RatingLabel->text(); }
  float Fill() const { return tab->_ratingFillSprite->fillAmount(); }
};

TEST_F(RatingPage, LimitLabelsAndTheBarFollowTheRankOfTheRating) {
  tab->_ratingValueLabels[0]->set_text("keep");
  struct Case {
    int rating;
    std::set<int> shown;
    float fill;
  } cases[] = {
      {250, {1, 3}, 0.25f},          // rank 2: the limit above it and every third
      {50, {3}, 0.0f},               // below the first limit
      {550, {3, 4}, 0.75f},          // rank 5
      {700, {3, 4, 5}, 0.875f},      // above every limit, below the top-100 threshold
      {1000, {3, 5}, 1.0f},          // at the threshold: the top rank, and a full bar
  };
  for (const Case& c : cases) {
    tab->_currentFillValue = 0;
    tab->LoadRatingLabels(c.rating);
    tab->LerpScale(c.rating, 1);
    EXPECT_EQ(ShownLimits(), c.shown) << c.rating;
    EXPECT_NEAR(Fill(), c.fill, 1e-5f) << c.rating;
  }
  EXPECT_EQ(tab->_ratingValueLabels[1]->text(), "200");
  EXPECT_EQ(tab->_ratingValueLabels[3]->text(), "400");
  EXPECT_EQ(tab->_ratingValueLabels[0]->text(), "keep");
  EXPECT_EQ(tab->_ratingValueLabels[6]->text(), "1000");
  // Half way the bar is half way from where it stood.
  tab->_currentFillValue = 0.5f;
  tab->LerpScale(250, 0.5f);
  EXPECT_NEAR(Fill(), 0.375f, 1e-5f);

  // A page with fewer labels than limits fills what it has.
  tab->_ratingValueLabels.resize(3);
  tab->LoadRatingLabels(250);
  EXPECT_EQ(tab->_ratingValueLabels[1]->text(), "200");
  EXPECT_EQ(tab->_ratingValueLabels[2]->text(), "1000");
}

TEST_F(RatingPage, ARatingChangeCountsUpOverItsTimeAndARepeatStartsNothing) {
  gps->_playerRating[8] = 300;
  page->SetActive(true);
  ASSERT_TRUE(tab->animating());
  std::vector<int> shown;
  for (int frame = 0; frame < 14; ++frame) {
    world.Step(0.1f);
    shown.push_back(std::stoi(RatingLabel().substr(7)));
  }
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_GT(shown[3], 0);
  EXPECT_LT(shown[3], 300);
  EXPECT_EQ(shown.back(), 300);
  EXPECT_EQ(RatingLabel(), "Rating 300");
  EXPECT_FALSE(tab->animating());
  EXPECT_EQ(tab->_currentRatingValue, 300);
  EXPECT_NEAR(Fill(), 2.0f / 6.0f, 1e-5f);
  EXPECT_EQ(tab->_topDescriptionLabel->text(), "top from 600");

  // Shown again with the same rating: the labels only.
  page->SetActive(false);
  page->SetActive(true);
  EXPECT_FALSE(tab->animating());
  EXPECT_EQ(RatingLabel(), "Rating 300");

  // Another game type animates to its own rating; a short animation lasts at most a second.
  gps->_playerRating[18] = 1;
  tab->_lerpTime = 2;
  tab->_gameTypeToggles[1].toggle->set_value(true);
  world.Step();
  EXPECT_EQ(tab->_lastEnabledGameType, 18);
  EXPECT_EQ(tab->_lerpTime, 1.0f);
  world.StepSeconds(1.2f, 0.1f);
  EXPECT_EQ(RatingLabel(), "Rating 1");
  EXPECT_FALSE(tab->animating());
}

TEST_F(RatingPage, TheCountdownAndTheSeasonCaseButton) {
  struct Case {
    double left;
    std::string text;
  } cases[] = {{2 * 86400 + 3 * 3600 + 59, "season 3 ends in 2d 3h"},
               {5 * 3600 + 7 * 60 + 30, "season 3 ends in 5h 7m"},
               {-100, "season 3 ends in 0h 0m"}};
  for (const Case& c : cases) {
    gps->NextRatingSeasonTime = 1'000'000.0 + c.left;
    tab->UpdateTimer();
    EXPECT_EQ(tab->_timerLabel->text(), c.text);
  }
  for (int owned : {0, 1}) {
    gps->inventarItems.assign(160, 0);
    gps->inventarItems[RatingTab::_caseId] = owned;
    page->SetActive(true);
    EXPECT_EQ(tab->_takeGiftButton->activeSelf(), owned == 1);
    EXPECT_EQ(tab->_takeGiftLabel->gameObject().activeSelf(), owned == 1);
    EXPECT_EQ(tab->_timerLabel->gameObject().activeSelf(), owned == 0);
    EXPECT_EQ(tab->_topDescriptionLabel->gameObject().activeSelf(), owned == 0);
    page->SetActive(false);
  }
  std::vector<std::pair<int, int>> opened;
  MenuHooks::hooks().openCase = [&](int num, int kind) { opened.emplace_back(num, kind); };
  // The page's case button shows the season reward case.
  engine::SceneObject* preview = engine::ui::testing::FindByName(*page, "casePreview");
  ASSERT_NE(preview, nullptr);
  preview->GetComponent<engine::ui::Button>()->onClick.Execute();
  EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{24, 3}}));
}

}  // namespace
}  // namespace vexel::testing
