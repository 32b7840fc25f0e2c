/*
 * Checks the chat server's flag parsing: both ways to write a value, the defaults of an empty
 * command line, and the refusals.
 */
#include "apps/vexel-chatserver/CommandLine.h"

#include <gtest/gtest.h>

namespace servers::chat {
namespace {

TEST(ChatServerCommandLine, ReadsEachFlagAndRefusesBadOnes) {
  std::string error;
  auto config = ParseCommandLine({"--bind", "127.0.0.1", "--port=0", "--auth-url", "http://127.0.0.1:8080/auth",
                                  "--app-id", "a", "--app-id=b"},
                                 error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->bind, "127.0.0.1");
  EXPECT_EQ(config->port, 0);
  EXPECT_TRUE(config->auth);
  EXPECT_EQ(config->appIds, (std::vector<std::string>{"a", "b"}));
  const auto defaults = ParseCommandLine({}, error);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->port, 5059);
  EXPECT_FALSE(defaults->auth);
  // Port has two cases: 70000 is a number out of range, x is no number. --what carries a value
  // because a flag at the end without one is refused for that before its name is looked at.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--port", "70000"}, {"--port", "x"}, {"--auth-url", "file:///etc"}, {"--what", "1"}, {"--bind"},
           {"--app-id="}}) {
    EXPECT_FALSE(ParseCommandLine(bad, error)) << bad[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace servers::chat
