/*
 * Runs a table of links through DeepLink::Read and checks whether each gives an action and, if it
 * does, its kind and values. Accepted rows include the limits themselves, such as the profile id
 * 7fffffff, and refused ones go just past them, such as a squad code of 17 letters.
 */
#include "game/ui/frame/DeepLink.h"

#include <gtest/gtest.h>

#include <string>

namespace vexel {
namespace {

struct Case {
  std::string link;
  bool action;
  DeepLink::Kind kind = DeepLink::Kind::Profile;
  std::string value{};  // the id, code or room name read
  int number = 0;     // profile id, or the room's last-letter value
};

TEST(DeepLink, ReadsTheThreeActionsAndDropsAnythingOutOfBounds) {
  // Holds 62 letters: behind "4q" they make a name of exactly 64, the longest allowed, and behind
  // "4qa" one of 65. In the accepted row the last letter goes into the code, so the expected room
  // name keeps 61 of them.
  const std::string sixtyFour(62, 'a');
  const Case cases[] = {
      {"vexel://open/profile?id=1F", true, DeepLink::Kind::Profile, "", 31},
      {"https://example.invalid/profile/?id=7fffffff", true, DeepLink::Kind::Profile, "", 0x7fffffff},
      {"vexel://open/profile?id=123456789", false},  // more than 8 digits
      {"vexel://open/profile?id=zz", false},
      {"vexel://open/profile?id=0", false},
      {"vexel://open/squad?id=qwertyu", true, DeepLink::Kind::Squad, "QWERTYU"},
      {"vexel://open/squad?id=QWERTYUIOPASDFGHJ", false},  // 17 letters
      {"vexel://open/squad?id=QWE%27RTY", false},
      {"vexel://open/squad", false},
      {"/room?name=4qabcr", true, DeepLink::Kind::Room, "4qabc", 13},
      {"vexel://x/room?name=4q" + sixtyFour, true, DeepLink::Kind::Room, "4q" + sixtyFour.substr(1), 20},
      {"vexel://x/room?name=4qa" + sixtyFour, false},  // 65 letters
      {"vexel://x/room?name=4wabc", false},            // second letter not "q"
      {"vexel://x/room?name=3qabc", false},            // game type 3 is not defined
      {"vexel://x/room?name=4q%20bc", false},
      {"vexel://x/rooms?name=4qabc", false},
      {"vexel://x/room?name=" + std::string(5000, 'a'), false},
  };
  for (const Case& c : cases) {
    const auto link = DeepLink::Read(c.link);
    // A wrong outcome stops the whole table here, while a wrong field below lets the remaining
    // rows run.
    ASSERT_EQ(link.has_value(), c.action) << c.link;
    if (!link) continue;
    EXPECT_EQ(link->kind, c.kind) << c.link;
    switch (c.kind) {
      case DeepLink::Kind::Profile: EXPECT_EQ(link->profileId, c.number) << c.link; break;
      case DeepLink::Kind::Squad: EXPECT_EQ(link->squadCode, c.value) << c.link; break;
      case DeepLink::Kind::Room:
        EXPECT_EQ(link->roomName, c.value) << c.link;
        EXPECT_EQ(link->code, c.number) << c.link;
        EXPECT_EQ(link->gameType, 4) << c.link;
        break;
    }
  }
}

}  // namespace
}  // namespace vexel
