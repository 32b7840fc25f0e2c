/*
 * Runs ParseCommandLine on literal argument lists, without starting a server. One test checks the
 * values and defaults of accepted lines, the other that refused ones give no config and a reason.
 */
#include "apps/vexel-backend/CommandLine.h"
#include "servers/backend/WebLogin.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace servers::backend {
namespace {

TEST(BackendCommandLine, ReadsFlagsAndTheSeed) {
  std::string error;
  auto c = ParseCommandLine({"--port", "8123", "--db=/tmp/p.db", "--report-addend", "1000"}, "seed", error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->port, 8123);
  EXPECT_EQ(c->dbPath, "/tmp/p.db");
  EXPECT_EQ(c->reportAddend, 1000);
  EXPECT_EQ(c->signingSeed, "seed");
  EXPECT_TRUE(c->webLoginKeys.empty()) << "no web login is taken unless its keys are given";
  EXPECT_TRUE(c->facebookGraph.empty());

  c = ParseCommandLine({"--web-login-keys", LocalWebLoginKeys(), "--facebook-graph", "http://127.0.0.1:9/fb/"}, "seed",
                       error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->webLoginKeys.size(), 4u);
  EXPECT_EQ(c->facebookGraph, "http://127.0.0.1:9/fb/");

  // The process id keeps test processes running at the same time off each other's file.
  const auto file = std::filesystem::temp_directory_path() / ("vexel-seed-" + std::to_string(::getpid()));
  // The temporary stream closes at the end of this statement, so the line is in the file before it
  // is parsed.
  std::ofstream(file) << "from-file\n";
  // An environment seed is passed as well, to show that the file wins.
  c = ParseCommandLine({"--seed-file", file.string()}, "seed", error);
  std::filesystem::remove(file);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->signingSeed, "from-file");
  EXPECT_EQ(c->port, 0);
  EXPECT_EQ(c->dbPath, "vexel-backend.db");
}

TEST(BackendCommandLine, RefusesBadInput) {
  // Each case has a valid seed, so a refusal can only come from the flags themselves.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--port", "70000"}, {"--port", "x"}, {"--port"}, {"--what", "1"}, {"--seed-file", "/nonexistent/seed"},
           {"--web-login-keys", "/nonexistent/keys"}}) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, "seed", error));
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  // Null is what getenv gives for an unset variable.
  EXPECT_FALSE(ParseCommandLine({}, nullptr, error));
  EXPECT_NE(error.find("no signing seed"), std::string::npos);
}

}  // namespace
}  // namespace servers::backend
