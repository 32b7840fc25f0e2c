/*
 * Checks the filter from both sides: textFilter with tables of typed and masked text, and
 * PreFilter with logged rows held in a vector and in a map. The masking cases also check which
 * string object comes back, since callers tell "nothing masked" by its address. The repeat and
 * speed cases use the default sending delay of 5 seconds.
 */
#include "game/social/chat/ChatFilter.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/core/Testing.h"
#include "game/app/Localize.h"
#include "game/social/chat/ChatItem.h"

namespace vexel::chat {
namespace {

TEST(ChatFilter, MasksLinksAndWholeBadWords) {
  struct Case {
    const char* in;
    const char* out;  // null: the same text object comes back
  };
  const Case cases[] = {
      {"hello there friend", nullptr},
      {"http://x.io", "####"},
      {"see http://very.long.example/path?q=1 now", "see #### now"},
      {"Http://x.io", "####"},               // the first letter in any case
      {"hTtp://x.io", nullptr},              // the second and fourth as typed
      {"httP://x.io", nullptr},
      {"http", nullptr},                     // no colon
      {"http x", nullptr},
      {"https://x.io", "####"},              // the secure form
      {"HTTPS://x.io", nullptr},
      {"a https://x b http://y c", "a #### b #### c"},
      {"FUCK you", "#### you"},
      {"you Sex", "you ###"},
      {"a dIcK b", "a #### b"},
      {"sexy dickens", nullptr},             // only whole words
      {"fuck  fuck", "####  ####"},          // blanks kept as typed
      {"hsex", nullptr},                     // an h-word is never looked up
      {"\xC4\xB0\xC4\xB0 fuck", "\xC4\xB0\xC4\xB0 ####"},  // U+0130 lowers to one unit here, two in a whole text
      {"\xF0\x9F\x98\x80 sex \xF0\x9F\x98\x80", "\xF0\x9F\x98\x80 ### \xF0\x9F\x98\x80"},  // surrogate pairs
      {"", nullptr},
      {"   ", nullptr},
  };
  // One filter serves all the cases, so text left in its buffers by an earlier case would show up
  // in a later one.
  ChatFilter filter;
  for (const Case& c : cases) {
    // A named string is needed here: the filter may return a reference to its argument, which is
    // compared by address and read below.
    const std::string in = c.in;
    const std::string& out = filter.textFilter(in);
    if (c.out == nullptr) {
      EXPECT_EQ(&out, &in) << c.in;
    } else {
      EXPECT_NE(&out, &in) << c.in;
      EXPECT_EQ(out, c.out) << c.in;
    }
  }
}

TEST(ChatFilter, LocaleWordsJoinTheBuiltInOnes) {
  // Set before the first textFilter call, because the filter builds its table then and keeps it.
  Localize::badword = std::vector<std::string>{"crap", "ab", "Darn", "crab"};
  ChatFilter filter;
  EXPECT_EQ(filter.textFilter("crap and CRAB"), "#### and ####");  // same key, both found
  EXPECT_EQ(filter.textFilter("ab"), "ab");                        // too short to be a word of the table
  EXPECT_EQ(filter.textFilter("darn Darn"), "darn Darn");          // stored as given: only lower case matches
  EXPECT_EQ(filter.textFilter("sex"), "###");
  // This builds a fresh table from the same lists and leaves the filter's own one alone. Entries
  // under one key keep the order of the list, so "crap" comes before "crab".
  const ChatFilter::Table table = filter.BuildBadWordsHash();
  ASSERT_EQ(table.count(ChatFilter::Key(u'c', u'a')), 1u);
  EXPECT_EQ(table.at(ChatFilter::Key(u'c', u'a')), (std::vector<std::u16string>{u"crap", u"crab"}));
  // The word list is shared static state and would otherwise leak into later tests.
  Localize::Reset();
}

TEST(ChatFilter, FirstSpace) {
  EXPECT_EQ(ChatFilter::firstSpace(u"ab cd", 0), 2u);
  // With no blank from the start position on, the length of the text is the answer, so the last
  // word needs no special case.
  EXPECT_EQ(ChatFilter::firstSpace(u"ab cd", 3), 5u);
  EXPECT_EQ(ChatFilter::firstSpace(u"", 0), 0u);
}

struct Logged {
  int time;
  const char* sender;
  const char* text;
};

TEST(ChatFilter, PreFilterDropsRepeatsAndFastLinesPerSender) {
  struct Case {
    const char* name;
    std::vector<Logged> log;
    int time;
    const char* text;
    bool passes;
  };
  // A line falls at two hits. Rows at 10, 12 and 13 have gaps of 2 and 1 seconds, both under 5, so
  // the new line at 14 is dropped; at 43 the last row is exactly 30 seconds old and no longer
  // counts. With rows at 10 and 12 only, a line at 13 passes, since its own distance to the last
  // row is not measured.
  const std::vector<Case> cases = {
      {"one earlier repeat", {{10, "1", "hi"}}, 20, "hi", true},
      {"two earlier repeats", {{10, "1", "hi"}, {18, "1", "hi"}}, 20, "hi", false},
      {"repeats 30 s old", {{0, "1", "hi"}, {1, "1", "hi"}}, 31, "hi", true},
      {"other senders never count", {{10, "2", "hi"}, {11, "2", "hi"}, {12, "3", "hi"}}, 13, "hi", true},
      {"two logged lines close together", {{10, "1", "a"}, {12, "1", "b"}}, 13, "c", true},
      {"three logged lines close together", {{10, "1", "a"}, {12, "1", "b"}, {13, "1", "c"}}, 14, "d", false},
      {"close lines far apart from the new one", {{10, "1", "a"}, {12, "1", "b"}, {13, "1", "c"}}, 43, "d", true},
      {"spaced lines", {{0, "1", "a"}, {6, "1", "b"}, {12, "1", "c"}}, 14, "d", true},
      {"a gap and a repeat", {{10, "1", "a"}, {12, "1", "b"}}, 14, "b", false},
  };
  engine::testing::World world;
  for (const Case& c : cases) {
    std::vector<ChatItem*> rows;
    for (const Logged& l : c.log) {
      ChatItem& row = world.Spawn("row").AddComponent<ChatItem>();
      row.message.time = l.time;
      row.message.senderId = l.sender;
      row.message.text = l.text;
      rows.push_back(&row);
    }
    ChatFilter filter;
    ChatLine n;
    n.time = c.time;
    n.senderId = "1";
    n.text = c.text;
    EXPECT_EQ(filter.PreFilter(n, rows), c.passes) << c.name;
  }
}

TEST(ChatFilter, PreFilterMasksAPassingLineAndReadsMapsInOrder) {
  engine::testing::World world;
  ChatItem& first = world.Spawn("a").AddComponent<ChatItem>();
  first.message = {};
  first.message.senderId = "1";
  first.message.text = "fuck";
  first.message.time = 5;
  ChatItem& second = world.Spawn("b").AddComponent<ChatItem>();
  second.message = first.message;
  second.message.time = 6;
  // A map takes the header's overload for pairs and is read in key order, which here is also the
  // order of time.
  std::map<int, ChatItem*> byId{{1, &first}};
  ChatFilter filter;
  ChatLine n;
  n.senderId = "1";
  n.time = 7;
  n.text = "fuck http://x";
  EXPECT_TRUE(filter.PreFilter(n, byId));
  EXPECT_EQ(n.text, "#### ####");
  byId[2] = &second;
  // The text is set again because the passing call masked it in place. The rows at 5 and 6 now
  // give two repeats and one fast gap, three hits in all.
  n.text = "fuck";
  EXPECT_FALSE(filter.PreFilter(n, byId));  // repeats and a fast line
}

}  // namespace
}  // namespace vexel::chat
