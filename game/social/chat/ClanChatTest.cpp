// The clan chat's rows and history answers, and the clan menu's chat page
// against a scripted back end.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/core/Testing.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tools.h"
#include "engine/ui/UITesting.h"
#include "game/data/Clans.h"
#include "game/social/chat/ChatTab.h"
#include "game/social/chat/ClanChatLinks.h"

namespace vexel::chat {
namespace {

std::vector<int> Ids(const ClanChatRows& rows) {
  std::vector<int> out;
  for (const auto& row : rows.rows()) out.push_back(row.id.value_or(-1));
  return out;
}

std::string Row(int id, const std::string& text = "t") {
  return R"({"id":)" + std::to_string(id) + R"(,"text":")" + text + R"(","player":7,"nick":"n","sendtime":3})";
}

TEST(ClanChatRows, AnswersAddOnlyRowsAboveTheNewestIdAndReplaceRowsWithoutOne) {
  ClanChatRows rows;
  ASSERT_TRUE(rows.ReadResponce(R"({"data":[)" + Row(12) + "]}"));
  ClanChatRow live;
  live.text = "live";
  live.player = "8";
  rows.Append(live);
  EXPECT_EQ(rows.mid(), 12);  // a live line takes no id
  EXPECT_EQ(Ids(rows), (std::vector<int>{12, -1}));

  // With 12 held, 10, 13 and 14 add 13 and 14; the live line gives way to them.
  ASSERT_TRUE(rows.ReadResponce(R"({"data":[)" + Row(10) + "," + Row(13) + "," + Row(14) + "]}"));
  EXPECT_EQ(Ids(rows), (std::vector<int>{12, 13, 14}));
  EXPECT_EQ(rows.mid(), 14);
  EXPECT_EQ(rows.rows()[1].player, "7");
  EXPECT_EQ(rows.rows()[1].sendtime, 3);

  struct Case {
    const char* answer;
    bool read;
    std::vector<int> ids;
  } cases[] = {
      {R"({"data":[{"id":"15","text":"a","player":"7","nick":"n"}]})", true, {12, 13, 14, 15}},  // text ids
      {R"({"data":[{"id":"x16","text":"a"},{"text":"no id"},{"id":2.5},[1],"row"]})", true, {12, 13, 14, 15}},
      {R"({"data":[{"id":99999999999}]})", true, {12, 13, 14, 15}},  // out of range reads as 0
      {R"({"data":{"id":20}})", false, {12, 13, 14, 15}},
      {R"({"rows":[]})", false, {12, 13, 14, 15}},
      {"not json", false, {12, 13, 14, 15}},
      {"", false, {12, 13, 14, 15}},
      {R"({"data":[{"id":16}]})", true, {12, 13, 14, 15, 16}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rows.ReadResponce(c.answer), c.read) << c.answer;
    EXPECT_EQ(Ids(rows), c.ids) << c.answer;
  }
  EXPECT_EQ(rows.rows().back().player, "0");  // a row without a sender
  EXPECT_EQ(rows.mid(), 16);
}

TEST(ClanChatRows, KeepsTheNewestRows) {
  ClanChatRows rows;
  std::string answer = R"({"data":[)";
  for (int i = 1; i <= 350; ++i) answer += (i > 1 ? "," : "") + Row(i);
  ASSERT_TRUE(rows.ReadResponce(answer + "]}"));
  ASSERT_EQ(rows.rows().size(), ClanChatRows::kMaxHeld);
  EXPECT_EQ(rows.rows().front().id, 51);
  EXPECT_EQ(rows.mid(), 350);
  for (int i = 0; i < 10; ++i) rows.Append(ClanChatRow{});
  EXPECT_EQ(rows.rows().size(), ClanChatRows::kMaxHeld);
  EXPECT_EQ(rows.rows().front().id, 61);
  EXPECT_FALSE(rows.rows().back().id);
}

// The clan menu's page with a back end that answers from a script.
struct ClanMenuChat : ::testing::Test {
  engine::ui::testing::UIWorld ui;
  ChatTab* tab = nullptr;
  data::ClanInfo clan;
  std::deque<std::string> answers;  // the next history answers
  std::vector<std::string> asked, sent;
  int marks = 0;
  std::vector<int> tops;

  void SetUp() override {
    clan.id = 4;
    engine::SceneObject& page = engine::ui::Tools::AddChild(ui.rootObject(), "chat");
    page.SetActive(false);
    tab = &ChatTab::Fill(page);
    tab->env.ownId = [] { return 5; };
    tab->env.nick = [] { return std::string("[00ff00]me"); };
    tab->env.clan = [this]() -> data::ClanInfo* { return clan.id ? &clan : nullptr; };
    tab->clanLinks.recv = [this](int32_t cid, int32_t mid, std::function<void(std::optional<std::string>)> done) {
      asked.push_back(std::to_string(cid) + " " + std::to_string(mid));
      if (answers.empty()) return;  // no answer yet
      std::string a = answers.front();
      answers.pop_front();
      done(a);
    };
    tab->clanLinks.send = [this](int32_t cid, const std::string& text) { sent.push_back(std::to_string(cid) + " " + text); };
    tab->clanLinks.setTop = [this](int32_t mid) { tops.push_back(mid); };
    tab->clanLinks.clearMark = [this] { ++marks; };
  }
  std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (const auto& row : tab->rows().rows()) {
      auto it = tab->shown().find(row.key);
      if (it != tab->shown().end() && it->second)
        out.push_back(it->second->GetComponentInChildren<engine::ui::Label>(true)->text());
    }
    return out;
  }
};

TEST_F(ClanMenuChat, ShowsEchoesUntilTheStoredCopiesArriveAndPollsThroughItsWatchdog) {
  answers.push_back(R"({"data":[{"id":3,"text":"[ff0000]hi[-]","player":9,"nick":"[b]ann[/b]","sendtime":1}]})");
  tab->gameObject().SetActive(true);
  ui.world.Step();
  EXPECT_EQ(marks, 1);
  EXPECT_EQ(asked, (std::vector<std::string>{"4 0"}));
  EXPECT_EQ(tops, (std::vector<int>{3}));
  // Name and line of others are stripped before they go into the page's own colour format,
  // which shows the name in brackets.
  EXPECT_EQ(Labels(), (std::vector<std::string>{"[808080][ann][-] : hi"}));

  tab->SendToChat("yo [u]there");
  tab->SendToChat("");
  EXPECT_EQ(sent, (std::vector<std::string>{"4 yo [u]there"}));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"[808080][ann][-] : hi", "[FF0000][me][-] : yo there"}));
  EXPECT_EQ(tops, (std::vector<int>{3}));  // an echo moves nothing

  // The next pass, 30 s on, brings the stored copy, which takes the echo's place.
  answers.push_back(R"({"data":[{"id":4,"text":"yo [u]there","player":"5","nick":"me","sendtime":2}]})");
  ui.world.StepSeconds(29.0f);
  EXPECT_EQ(asked.size(), 1u);
  ui.world.StepSeconds(1.5f);
  EXPECT_EQ(asked, (std::vector<std::string>{"4 0", "4 3"}));
  EXPECT_EQ(Ids(tab->rows()), (std::vector<int>{3, 4}));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"[808080][ann][-] : hi", "[FF0000][me][-] : yo there"}));
  EXPECT_EQ(tops, (std::vector<int>{3, 4}));
  ui.world.Step();
  EXPECT_EQ(tab->container->transform().childCount(), 2u);

  // A pass without an answer is started afresh 30 s after it began.
  ui.world.StepSeconds(30.5f);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_TRUE(tab->loadingSprite->activeSelf());
  ui.world.StepSeconds(30.5f);
  EXPECT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked.back(), "4 4");
}

TEST_F(ClanMenuChat, ASwitchOfClanDropsTheRowsHeld) {
  answers.push_back(R"({"data":[{"id":8,"text":"old","player":9,"nick":"x"}]})");
  tab->gameObject().SetActive(true);
  ui.world.Step();
  ASSERT_EQ(Labels().size(), 1u);
  tab->gameObject().SetActive(false);
  clan.id = 6;
  answers.push_back(R"({"data":[{"id":2,"text":"new","player":9,"nick":"x"}]})");
  tab->gameObject().SetActive(true);
  ui.world.Step();
  EXPECT_EQ(asked.back(), "6 0");
  EXPECT_EQ(Labels(), (std::vector<std::string>{"[808080][x][-] : new"}));
}

}  // namespace
}  // namespace vexel::chat
