/*
 * Tests the room server's flag parsing through ParseCommandLine alone, without starting a server.
 * One test reads back the defaults and a long command line, the other feeds in lines that must be
 * refused with a reason.
 */
#include "apps/vexel-roomserver/CommandLine.h"

#include <gtest/gtest.h>

namespace servers::room {
namespace {

TEST(CommandLine, DefaultsAndEveryFlag) {
  std::string error;
  // --auth has no default, so even the test of the defaults has to give it.
  auto plain = ParseCommandLine({"--auth", "accept"}, error);
  ASSERT_TRUE(plain) << error;
  // The accept provider takes the id a client sends, so it must not claim to confirm it; the url
  // provider below must.
  EXPECT_FALSE(plain->config.auth->ConfirmsIdentity());
  EXPECT_EQ(plain->config.masterPort, 5055);
  EXPECT_EQ(plain->config.regions.size(), 14u);
  EXPECT_TRUE(plain->config.requireEncryption);
  // The default follows the cores of the machine that runs the test, so the range is checked and
  // not a number.
  EXPECT_GE(plain->runner.workers, 1u);
  EXPECT_LE(plain->runner.workers, 8u);

  // Mixes the ways to write a flag: value after a space, value after '=', a switch alone, a switch
  // with off, and the --no- form. --alt-ports stands right before --regions to show that a lone
  // switch leaves the next flag unread.
  auto set = ParseCommandLine({"--bind", "127.0.0.1", "--public-host=example.test", "--name-port", "0",
                               "--master-port=0", "--game-port", "7000", "--alt-ports", "--regions", "eu,us/c1",
                               "--app-ids", "a,b", "--allow-anonymous", "off", "--no-require-encryption",
                               "--max-ccu", "3", "--max-connections=4", "--token-ttl-ms", "5", "--strict=off",
                               "--time-offset-ms", "-7", "--auth", "url=http://127.0.0.1:1/auth",
                               "--max-per-address", "9", "--auth-timeout-ms=2000", "--unused-ticket-ms", "300",
                               "--max-unused-tickets-per-address", "11", "--max-unused-tickets", "12",
                               "--max-empty-room-ttl-ms", "13", "--workers", "3"},
                              error);
  ASSERT_TRUE(set) << error;
  EXPECT_EQ(set->runner.bind, "127.0.0.1");
  EXPECT_TRUE(set->runner.altPorts);
  EXPECT_EQ(set->config.publicHost, "example.test");
  EXPECT_EQ(set->config.gamePort, 7000);
  // Two, not sixteen: the given regions replace the 14 defaults. It is an ASSERT because the next
  // line indexes the list.
  ASSERT_EQ(set->config.regions.size(), 2u);
  EXPECT_EQ(set->config.regions[1].cluster, "c1");
  EXPECT_EQ(set->config.appIds, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(set->config.allowAnonymous);
  EXPECT_FALSE(set->config.requireEncryption);
  EXPECT_FALSE(set->config.strict);
  EXPECT_EQ(set->config.maxCcu, 3);
  EXPECT_EQ(set->config.maxConnections, 4);
  EXPECT_EQ(set->config.tokenTtlMs, 5);
  EXPECT_EQ(set->config.timeOffsetMs, -7);
  ASSERT_TRUE(set->config.auth != nullptr);
  EXPECT_TRUE(set->config.auth->ConfirmsIdentity());
  EXPECT_EQ(set->config.maxConnectionsPerAddress, 9);
  EXPECT_EQ(set->config.authTimeoutMs, 2000);
  EXPECT_EQ(set->config.unusedTicketMs, 300);
  EXPECT_EQ(set->config.maxUnusedTicketsPerAddress, 11);
  EXPECT_EQ(set->config.maxUnusedTickets, 12);
  EXPECT_EQ(set->config.maxEmptyRoomTtlMs, 13);
  EXPECT_EQ(set->runner.workers, 3u);
  // Keeps the warning about --auth accept from dropping out of the usage text.
  EXPECT_NE(Usage().find("development only"), std::string::npos);
}

TEST(CommandLine, BadInputIsRefused) {
  // The empty line and "--name-port 0" hold nothing wrong in themselves and are refused for the
  // missing --auth. The --workers case gives --auth, so the worker count is its one fault.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--nope"}, {"--master-port", "70000"}, {"--max-ccu"},
                                             {"--strict=maybe"}, {"--auth", "ldap"}, {"stray"},
                                             {"--regions", ","}, {}, {"--name-port", "0"},
                                             {"--auth", "accept", "--workers", "0"}}) {
    // Fresh for each case, so a reason left by an earlier one can't satisfy the check below.
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, error)) << (args.empty() ? "no --auth" : args[0]);
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace servers::room
