// The battle chat box of the HUD the builder makes: its bounded history,
// wrapping and scrolling, expiry, the typed line and the on-screen keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/TouchScreenKeyboard.h"
#include "engine/ui/Font.h"
#include "game/ui/battle/HUDChat.h"
#include "game/ui/battle/ScreensTesting.h"

namespace vexel {
namespace {

class BattleChat : public ::testing::Test, public testing::ScreensWorld {
 protected:
  // The fixed font makes wrapping countable, and the callback diverts outgoing messages into sent,
  // together with their team flag.
  BattleChat() {
    // Ten lines of 20 units, forty characters of 10 units to a line.
    chat().textLabel->set_trueTypeFont(engine::ui::Font::Fixed(20, 10));
    chat().textLabel->set_fontSize(20);
    chat().textLabel->SetDimensions(400, 200);
    chat().OnChatPlayerMessage = [this](const std::string& m, bool team) { sent.emplace_back(m, team); };
    world.Step();
  }
  HUDChat& chat() { return *hud->chat->GetComponent<HUDChat>(); }
  // Splits the label's text at line breaks. An empty label gives no lines at all, not one empty
  // line, so an empty chat compares equal to an empty vector.
  std::vector<std::string> ShownLines() {
    std::vector<std::string> out;
    const std::string& text = chat().textLabel->text();
    size_t at = 0;
    while (!text.empty()) {
      const size_t end = text.find('\n', at);
      // Without a further break, end is npos and is passed as the count, which takes the rest of
      // the text.
      out.push_back(text.substr(at, end == std::string::npos ? end : end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return out;
  }
  std::vector<std::pair<std::string, bool>> sent;
};

TEST_F(BattleChat, TheFiftyFirstParagraphReusesTheOldestAndTheNewestLinesShow) {
  chat().Add("p1");
  // Kept to recognise the object itself later, since its text will have changed by then.
  const HUDChat::Paragraph* first = chat().paragraphs().front().get();
  // With room for 50, the 51st message takes p1's object, refills it and moves it to the back,
  // which leaves p2 at the front. The ten visible lines are then 42 to 51.
  for (int i = 2; i <= 51; ++i) chat().Add("p" + std::to_string(i));
  ASSERT_EQ(chat().paragraphs().size(), 50u);
  EXPECT_EQ(chat().paragraphs().back().get(), first);
  EXPECT_EQ(chat().paragraphs().front()->text, "p2");
  const auto shown = ShownLines();
  ASSERT_EQ(shown.size(), 10u);
  EXPECT_EQ(shown.front(), "p42");
  EXPECT_EQ(shown.back(), "p51");
}

TEST_F(BattleChat, ScrollingWalksTheWrappedLines) {
  for (int i = 1; i <= 30; ++i) chat().Add("l" + std::to_string(i));
  EXPECT_EQ(chat().totalLines(), 30);
  EXPECT_FLOAT_EQ(chat().lineHeight(), 20.0f);
  // 30 lines less the 10 that fit leave 20 to scroll through.
  EXPECT_EQ(chat().scrollHeight(), 20);
  // Half of 20 hidden lines puts ten above the view and ten below, so l11 to l20 show.
  chat().set_scrollValue(0.5f);
  auto shown = ShownLines();
  ASSERT_EQ(shown.size(), 10u);
  EXPECT_EQ(shown.front(), "l11");
  EXPECT_EQ(shown.back(), "l20");
  // The wheel moves by a line per 1/20 of its value here; a drag by its height in lines.
  chat().OnScroll(0.05f);
  EXPECT_EQ(ShownLines().front(), "l10");
  // 40 units at 20 a line are two lines, towards the newer ones: from l10 to l12.
  chat().OnDrag(nullptr, engine::Vector2(0, 40));
  EXPECT_EQ(ShownLines().front(), "l12");
  chat().set_scrollValue(7);  // clamped
  EXPECT_FLOAT_EQ(chat().scrollValue(), 1.0f);

  // A paragraph wrapped into three lines counts three.
  std::string words;
  // 24 words of five characters make 120; eight words fill a line of 40, hence three lines, and 30
  // + 3 = 33 in total.
  for (int i = 0; i < 24; ++i) words += "abcd ";
  chat().Add(words);
  EXPECT_EQ(chat().paragraphs().back()->lines.size(), 3u);
  EXPECT_EQ(chat().totalLines(), 33);
}

TEST_F(BattleChat, ParagraphsExpireAfterFifteenSecondsOnePerFrame) {
  chat().Add("old1");
  chat().Add("old2");
  // The gap keeps "new" five seconds younger, so it is still alive when both old paragraphs fall
  // due together.
  world.StepSeconds(5);
  chat().Add("new");
  world.StepSeconds(10.0);
  while (chat().paragraphs().size() == 3) world.Step();
  // Both old paragraphs are due by now, yet one is still there: a frame removes a single
  // paragraph, and the next step takes the second.
  EXPECT_EQ(chat().paragraphs().size(), 2u);
  world.Step();
  EXPECT_EQ(chat().paragraphs().size(), 1u);
  EXPECT_EQ(ShownLines(), std::vector<std::string>{"new"});
}

TEST_F(BattleChat, TheTypedLineIsCleanedAndSentUnlessEmptyOrChatIsHidden) {
  struct Case {
    bool team;
    const char* typed;
    const char* sent;  // null: nothing
  };
  // Cleaning comes before the emptiness test: emoji alone leave nothing, and a symbol among blanks
  // leaves blanks, which count as empty too. In the last case the line break goes with the emoji
  // and "gg" is sent.
  const Case cases[] = {{false, "hello", "hello"},
                        {true, "to my team", "to my team"},
                        {false, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", nullptr},  // emoji only
                        {false, "  \xE2\x99\xA5 ", nullptr},                     // a symbol and blanks
                        {false, "gg\xF0\x9F\x98\x80\n", "gg"}};
  for (const Case& c : cases) {
    sent.clear();
    chat().Begin(c.team);
    ASSERT_TRUE(chat().isChat);
    EXPECT_TRUE(hud->isChat());
    EXPECT_TRUE(chat().input->gameObject().activeSelf());
    // The value is set directly and the return handler called by hand, so no key events are
    // involved.
    chat().input->set_value(c.typed);
    chat().onChatReturn();
    EXPECT_FALSE(chat().isChat) << c.typed;
    EXPECT_FALSE(chat().input->gameObject().activeSelf());
    // The line is cleared even when nothing was sent, so the next Begin starts empty.
    EXPECT_EQ(chat().input->value(), "");
    if (c.sent) {
      // The flag given to Begin has to come out with the message, as the handler itself is not
      // told the team.
      EXPECT_EQ(sent, (std::vector<std::pair<std::string, bool>>{{c.sent, c.team}})) << c.typed;
    } else {
      EXPECT_TRUE(sent.empty()) << c.typed;
    }
  }
  // The input closes when it loses the focus.
  chat().Begin(false);
  // The loss of focus is noticed on the following frame, hence the step.
  chat().input->set_isSelected(false);
  world.Step();
  EXPECT_FALSE(chat().isChat);
  // With chat hidden in the settings the input never opens.
  sent.clear();
  oh->hideChat = true;
  chat().Begin(false);
  EXPECT_FALSE(chat().isChat);
  chat().onChatReturn();
  EXPECT_TRUE(sent.empty());
}

TEST(ChatFilters, SymbolsSurrogatesSelectorsAndBreaksAreRemoved) {
  struct Case {
    const char* text;
    const char* clean;
    const char* noSpaces;
  };
  // Removal joins the neighbours without a filler: the blanks on both sides of an emoji stay as
  // two, and x, y and z close up. "\xFF" and "b" are separate literals because b is a hex digit
  // and would otherwise be read as part of the escape.
  const Case cases[] = {
      {"a b", "a b", "ab"},
      {"hi \xF0\x9F\x98\x80 there", "hi  there", "hithere"},
      {"x\ny\rz", "xyz", "xyz"},
      {"\xE2\x99\xA5ok", "ok", "ok"},                  // U+2665, a symbol
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},  // letters stay
      {"a\xEF\xB8\x8F", "a", "a"},                     // U+FE0F
      {"\xFF" "b", "b", "b"},                           // a malformed byte reads as U+FFFD
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HUDChat::RemoveInvalidCharacters(c.text), c.clean) << c.text;
    EXPECT_EQ(HUDChat::RemoveInvalidCharactersAndSpaces(c.text), c.noSpaces) << c.text;
  }
}

TEST_F(BattleChat, TheKeyboardSendsOnlyAFinishedLineAndASecondTapStartsOver) {
  PlayerScript& own = Own(0);
  (void)own;
  chat().OnChatPlayerMessage = nullptr;  // the own player sends, and shows its own line here
  auto& input = engine::Input::System();
  ASSERT_TRUE(engine::ui::testing::Click(world, hud->chat.get() ? *hud->chat : ui->gameObject(), "chat_button"));
  world.Step();
  // Holding the first keyboard keeps its address in use, so the later inequality can't be upset by
  // a new keyboard allocated in the same place.
  std::shared_ptr<engine::TouchScreenKeyboard> first = input.keyboard();
  ASSERT_TRUE(first);
  ASSERT_TRUE(engine::ui::testing::Click(world, *hud->chat, "chat_button"));
  world.Step();
  EXPECT_FALSE(first->active());
  ASSERT_TRUE(input.keyboard());
  EXPECT_NE(input.keyboard(), first);

  // Cancelled: nothing goes out.
  input.TypeOnKeyboard("never");
  input.CancelKeyboard();
  // Half a second of frames gives the chat time to notice that the keyboard was closed.
  world.StepSeconds(0.5);
  EXPECT_TRUE(chat().paragraphs().empty());

  ASSERT_TRUE(engine::ui::testing::Click(world, *hud->chat, "chat_button"));
  world.Step();
  // The emoji checks that text from the keyboard is cleaned as well, not just the line typed into
  // the input.
  input.TypeOnKeyboard("hello \xF0\x9F\x98\x80");
  input.SubmitKeyboard();
  world.StepSeconds(0.5);
  ASSERT_EQ(chat().paragraphs().size(), 1u);
  // A substring is looked for, so the paragraph may carry more than the message.
  EXPECT_NE(chat().paragraphs().back()->text.find("hello"), std::string::npos);
  EXPECT_EQ(chat().paragraphs().back()->text.find("\xF0\x9F\x98\x80"), std::string::npos);
}

}  // namespace
}  // namespace vexel
