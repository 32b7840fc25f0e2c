/*
 * Tests the log's once-only warnings, the parsing of the log flags, and what reaches the log file.
 * LogCapture is the listener that counts and searches lines, while the LogFile tests read the
 * written file back. The log is global to the process, so tests use messages of their own, clear
 * the hook list first, or restore the echo, filter and file afterwards.
 */
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/base/LogOptions.h"

namespace engine {
namespace {

TEST(Log, WarningOnceWritesEachMessageOnce) {
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    // Seen messages are kept for the whole process, so an earlier test that passed these texts to
    // WarningOnce would make the count fall short.
    Log::WarningOnce("log test: no first hook");
    Log::WarningOnce("log test: no second hook");
  }
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

TEST(Log, MissingHooksAreWarnedOnceAndListed) {
  // Hooks reported by earlier tests would otherwise stand in the list compared below.
  Log::ClearMissingHooks();
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    Log::MissingHook("Holder", "first");
    Log::MissingHook("Holder", "second");
  }
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Holder: no first hook installed"));
  EXPECT_EQ(Log::MissingHooks(), (std::vector<std::string>{"Holder.first", "Holder.second"}));
  Log::ClearMissingHooks();
  EXPECT_TRUE(Log::MissingHooks().empty());
  Log::MissingHook("Holder", "first");  // listed again once cleared, warned again
  EXPECT_EQ(Log::MissingHooks().size(), 1u);
}

TEST(LogOptions, TakesTheLogFlagsAndLeavesTheRest) {
  struct Case {
    std::vector<std::string> args;
    LogLevel level;
    std::string file;
    std::vector<std::string> rest;
  } cases[] = {
      {{}, LogLevel::Warning, "", {}},
      {{"-v"}, LogLevel::Info, "", {}},
      {{"--port", "0", "--log-level", "error"}, LogLevel::Error, "", {"--port", "0"}},
      {{"--log-level=debug", "--db", "x"}, LogLevel::Debug, "", {"--db", "x"}},
      {{"--log-level", "info", "--log-file", "a.log", "-q"}, LogLevel::Info, "a.log", {"-q"}},
      {{"-v", "--log-level", "warning"}, LogLevel::Warning, "", {}},  // the last one holds
      {{"--log-file=b.log", "--verbose"}, LogLevel::Warning, "b.log", {"--verbose"}},
  };
  // Taken by reference since TakeLogOptions edits c.args in place, and what remains is compared
  // with rest.
  for (Case& c : cases) {
    LogOptions options;
    std::string error;
    ASSERT_TRUE(TakeLogOptions(c.args, options, error)) << error;
    EXPECT_EQ(options.level, c.level);
    EXPECT_EQ(options.file, c.file);
    EXPECT_EQ(c.args, c.rest);
  }
}

TEST(LogOptions, RefusesBadLevelsAndMissingValues) {
  // "Info" fails on its capital, as names match exactly, and "--log-level=" passes an empty value
  // on to the level parser.
  const std::vector<std::string> bad[] = {
      {"--log-level", "verbose"}, {"--log-level", "Info"}, {"--log-level="},
      {"--log-level"},            {"--port", "1", "--log-file"}};
  for (std::vector<std::string> args : bad) {
    LogOptions options;
    std::string error;
    EXPECT_FALSE(TakeLogOptions(args, options, error)) << args.back();
    EXPECT_FALSE(error.empty());
  }
}

// A tool goes on with its own arguments left, or stops with the usage's exit code.
TEST(LogOptions, AToolStartsOrStopsWithItsUsage) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::vector<std::string> left;
  };
  const Case cases[] = {{{"--log-level", "error", "out"}, 0, {"out"}},
                        {{}, 0, {}},
                        {{"a", "b"}, 2, {}},
                        {{"--log-level", "loud"}, 2, {}}};
  for (Case c : cases) {
    EXPECT_EQ(StartTool(c.args, 1, "tool", "[folder]"), c.code) << c.args.size();
    if (c.code == 0) {
      EXPECT_EQ(c.args, c.left);
    }
  }
  // The runs that return 0 set the echo level, the last of them to Warning, so the default is put
  // back.
  Log::SetEchoLevel(LogLevel::Info);
}

// A fixture that puts the echo and the file back as they were.
class LogFile : public ::testing::Test {
 protected:
  // Runs even after a failed ASSERT. The file is closed before it is removed, and the settings
  // return to the Registry's defaults.
  void TearDown() override {
    Log::SetFile("");
    Log::SetEchoLevel(LogLevel::Info);
    Log::SetLineFilter(nullptr);
    Log::SetEcho(true);
    std::filesystem::remove(path_);
  }
  std::string Read() const {
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The process id keeps test processes that run at the same time from sharing a file.
  const std::string path_ =
      (std::filesystem::temp_directory_path() / ("log-test-" + std::to_string(::getpid()))).string();
};

TEST_F(LogFile, HoldsInfoAndAboveFilteredWhateverIsEchoed) {
  Log::SetEcho(false);
  // An echo level of Error still files from Info up, so only the debug line is left out below.
  ASSERT_TRUE(ApplyLogOptions({LogLevel::Error, path_}));
  Log::SetLineFilter([](std::string_view line) { return std::string(line.substr(0, 4)); });
  LogCapture capture;
  Log::Debug("debug line");
  Log::Info("info line");
  Log::Warning("warning line");
  Log::Error("error line");
  Log::SetFile("");
  // The filter cuts the message to four characters; the level prefix is added afterwards and stays
  // whole.
  EXPECT_EQ(Read(), "[info] info\n[warning] warn\n[error] erro\n");
  EXPECT_TRUE(capture.Contains("warning line"));  // listeners see the line as written
  EXPECT_EQ(capture.Count(LogLevel::Debug), 1u);
}

TEST_F(LogFile, HoldsDebugLinesWhenTheyAreEchoed) {
  Log::SetEcho(false);
  ASSERT_TRUE(ApplyLogOptions({LogLevel::Debug, path_}));
  Log::Debug("debug line");
  Log::SetFile("");
  EXPECT_EQ(Read(), "[debug] debug line\n");
}

TEST_F(LogFile, HoldsTheProgramsOwnOutputBesideItsLines) {
  Log::SetEcho(false);
  ASSERT_TRUE(ApplyLogOptions({LogLevel::Warning, path_}));
  Log::SetLineFilter([](std::string_view line) {
    std::string kept(line);
    std::erase(kept, 'e');
    return kept;
  });
  // The filter drops each e from both the printed text and the warning, "three" becoming "thr",
  // and the printed text gets no level prefix.
  Log::Print("== stage %d of %s\n", 2, "three");
  Log::Warning("warning line");
  Log::SetFile("");
  EXPECT_EQ(Read(), "== stag 2 of thr\n[warning] warning lin\n");
}

TEST_F(LogFile, AFileThatCannotBeWrittenIsAnError) {
  LogCapture capture;
  Log::SetEcho(false);
  EXPECT_FALSE(ApplyLogOptions({LogLevel::Warning, "/nonexistent-folder/vexel.log"}));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "/nonexistent-folder/vexel.log"));
  // The level is set before the file is tried, so it holds even though opening failed.
  EXPECT_EQ(Log::EchoLevel(), LogLevel::Warning);
}

}  // namespace
}  // namespace engine
