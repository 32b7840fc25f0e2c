// The news feed against the local back end on 127.0.0.1, the seen date in a
// real preference file.
#include "game/social/friends/NewsDialog.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/data/ProfileTesting.h"
#include "game/social/friends/NewsItem.h"
#include "game/ui/frame/HotMarker.h"
#include "servers/backend/BackendServer.h"
#include "servers/backend/BackendTesting.h"

namespace vexel::testing {
namespace {

// Fixture that gives each test its own preference file and its own local back end, with a
// logged-in player. HotMarker and NewsDialog keep static state, so both are reset before and after
// every test; otherwise a mark or a date from one test would leak into the next.
class News : public ProfileFixture {
 protected:
  std::unique_ptr<servers::backend::testing::EditedBackend> local;
  std::string prefsPath;
  NewsDialog* dialog = nullptr;

  void SetUp() override {
    // The process id and the test name make the path unique, so test processes running side by
    // side don't share a store.
    prefsPath = ::testing::TempDir() + "news-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite";
    std::remove(prefsPath.c_str());
    ASSERT_TRUE(engine::Prefs::Open(prefsPath));
    HotMarker::Reset();
    NewsDialog::Reset();
    engine::Application::openedUrls.clear();
    local = std::make_unique<servers::backend::testing::EditedBackend>(
        [](nlohmann::json&) {}, ::testing::UnitTest::GetInstance()->current_test_info()->name());
    const auto params = local->started() ? local->Login() : std::nullopt;
    ASSERT_TRUE(params);
    // The local back end answers every post; the client's front keeps each one for the fields.
    backend.Answer(servers::backend::testing::ForwardTo(local->backend().server().port()));
    ss->secret_token = (*params)["token"].get<std::string>();
    playerId = 1001;
    // The tab is filled while inactive, so that only OpenTab counts as the player looking at the
    // news.
    engine::SceneObject& tab = world.Spawn("NEWS_ZR");
    tab.SetActive(false);
    dialog = &NewsDialog::Fill(tab);
  }
  void TearDown() override {
    // The store is closed before its file is deleted.
    engine::Prefs::Close();
    std::remove(prefsPath.c_str());
    HotMarker::Reset();
    NewsDialog::Reset();
  }
  bool Marked() { return HotMarker::IsNeedWarnByMarker(std::string_view("dialog_news")); }
  void Fetch() {
    NewsDialog::Preload();
    Settle();
  }
  void OpenTab() {
    dialog->gameObject().SetActive(true);
    world.Step();
  }
  void CloseTab() { dialog->gameObject().SetActive(false); }
  // Joins each row's object name with its text, so one comparison checks both the kind of row
  // built and its title. Empty refs are skipped.
  std::vector<std::string> Titles() {
    std::vector<std::string> out;
    for (const auto& row : dialog->rows())
      if (row) out.push_back(row->name() + " " + row->GetComponent<NewsItem>()->textLabel->text());
    return out;
  }
};

TEST_F(News, MarksNewerNewsStoresTheSeenDateAndAsksWithIt) {
  Fetch();
  EXPECT_EQ(LastForm()["locale"], "0");
  EXPECT_EQ(LastForm().count("ldt"), 0u);  // nothing known yet
  ASSERT_EQ(NewsDialog::_lastdt, "2025-02-10 12:00:00");
  EXPECT_TRUE(Marked());  // first start: no seen date
  EXPECT_FALSE(engine::Prefs::HasKey(NewsDialog::PREFS_KEY));

  OpenTab();
  EXPECT_FALSE(Marked());
  EXPECT_EQ(engine::Prefs::GetString(NewsDialog::PREFS_KEY), "2025-02-10 12:00:00");
  EXPECT_EQ(Titles(), (std::vector<std::string>{"newsItemBig(Clone) New season\nof the battle pass",
                                                "newsItem(Clone) Squad chat"}));
  CloseTab();

  // The second request carries the newest date; the empty answer changes nothing.
  Fetch();
  EXPECT_EQ(LastForm()["ldt"], "2025-02-10 12:00:00");
  EXPECT_FALSE(Marked());
  EXPECT_EQ(NewsDialog::ans.size(), 2u);
  OpenTab();
  EXPECT_EQ(Titles().size(), 2u);

  // The next start with the same newest date, as a new run: no mark.
  CloseTab();
  // The seen date stays in the preference file. The newest date equals it, and only a newer one
  // may set the mark.
  NewsDialog::Reset();
  Fetch();
  EXPECT_EQ(NewsDialog::_lastdt, "2025-02-10 12:00:00");
  EXPECT_FALSE(Marked());
}

TEST_F(News, AnswersByLocaleAndOpensOnlyWebLinks) {
  // The locale is posted as a number, 1 here and 0 in the test above, and this feed has a
  // different newest date.
  gps->SetLocale(GameParamsScript::LocaleEnum::ru_RU);
  Fetch();
  EXPECT_EQ(LastForm()["locale"], "1");
  EXPECT_EQ(NewsDialog::_lastdt, "2025-02-09 08:00:00");

  // Both rows are clicked but one link opens: the javascript address is refused, while the
  // upper-case HTTPS passes because the scheme is compared without regard to case. Type 2 still
  // gives the big row.
  NewsDialog::onNewsCb(NewsDialog::ReadAnswer(
      R"j([{"dt":"2026-01-01 00:00:00","type":"0","title":"a","url":"javascript:alert(1)","img":"file:///etc/passwd"},
          {"dt":"2025-12-31","type":2,"title":"b","url":"HTTPS://example.com/b"}])j"));
  OpenTab();
  ASSERT_EQ(dialog->rows().size(), 2u);
  for (const auto& row : dialog->rows()) row->SendMessage("OnClick");  // as the UI camera sends a click
  EXPECT_EQ(engine::Application::openedUrls, (std::vector<std::string>{"HTTPS://example.com/b"}));
  EXPECT_EQ(dialog->rows()[1]->name(), "newsItemBig(Clone)");
}

TEST(NewsAnswer, ReadsElementsAndDates) {
  // Of the four elements the bare 5 is dropped, which leaves three. The type "7" is read as 1, "x"
  // as 0, and an img that is a number counts as no picture.
  const auto items = NewsDialog::ReadAnswer(
      R"([{"dt":"d","type":"7","title":"t","url":"u"}, 5, {"type":"x"}, {"type":0.0, "img":3}])");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].type, 1);
  EXPECT_EQ(items[1].type, 0);  // not a number: a normal item
  EXPECT_EQ(items[2].img, std::nullopt);
  // Valid JSON that is not an array gives an empty list, just as broken text does.
  EXPECT_TRUE(NewsDialog::ReadAnswer("{\"dt\":1}").empty());
  EXPECT_TRUE(NewsDialog::ReadAnswer("not json").empty());

  struct Case {
    const char* text;
    bool valid;
  };
  // February 29 passes in the leap year 2024 and fails in 2025. Month and day need two digits, the
  // time may be missing or follow a T, and hour 25 is refused.
  for (const Case& c : {Case{"0001-01-01 00:00:00", true}, Case{"2024-02-29 23:59:59", true},
                        Case{"2025-02-29 00:00:00", false}, Case{"2025-1-01 00:00:00", false},
                        Case{"2025-01-01T10:00:00", true}, Case{"2025-01-01", true}, Case{"2025-01-01 25:00:00", false},
                        Case{"", false}, Case{"soon", false}})
    EXPECT_EQ(NewsDialog::ParseDate(c.text).has_value(), c.valid) << c.text;
  // A date without a time means midnight, so it comes one second after the last second of 2024.
  EXPECT_LT(*NewsDialog::ParseDate("2024-12-31 23:59:59"), *NewsDialog::ParseDate("2025-01-01"));
  // Dates count in seconds from 0001-01-01, so the next day is 24 * 3600 = 86400.
  EXPECT_EQ(*NewsDialog::ParseDate("0001-01-02"), 86400);
}

TEST_F(News, AnUnreadableDateSetsNoMarkAndStoresNothing) {
  // The item is kept in ans, yet with no readable date the tab shows no row and writes no seen
  // date.
  NewsDialog::onNewsCb(NewsDialog::ReadAnswer(R"([{"dt":"tomorrow","type":0,"title":"x","url":"https://a"}])"));
  EXPECT_EQ(NewsDialog::ans.size(), 1u);
  EXPECT_FALSE(Marked());
  OpenTab();
  EXPECT_FALSE(engine::Prefs::HasKey(NewsDialog::PREFS_KEY));
  EXPECT_TRUE(dialog->rows().empty());
}

}  // namespace
}  // namespace vexel::testing
