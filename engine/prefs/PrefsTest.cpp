/*
 * Exercises the preference store against real files in a temporary folder, mostly by writing,
 * closing and opening again so that a value must come from the file and not from memory. One
 * fixture drives the process-wide Prefs; a second one closes it and uses several PrefsStore
 * instances on the same path to test locking. Some tests fork children that die or race for a new
 * store, and others damage the file through plain SQLite or stream access. Captured log messages
 * show which path the store took when it could not simply succeed.
 */
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/base/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
 public:
  // A null value unsets the variable for the scope, which differs from setting it to an empty
  // string.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied, because the setenv or unsetenv below may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Not copied, so the name must outlive the scope; the callers pass string literals.
  const char* name_;
  // Stays empty when the variable was not set, so the destructor unsets it instead of leaving an
  // empty value behind.
  std::optional<std::string> old_;
};

// Gives each test a folder of its own and opens the process-wide store in it. Since that store is
// shared by the whole process, TearDown has to close it or the next test would start with its
// contents.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vexel-prefs-XXXXXX").string();
    // mkdtemp replaces the X characters in place, hence the writable string; dir_ is taken from it
    // only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The folder "sub" does not exist yet, so Open has to create it. Tests can also delete it
    // whole without losing dir_.
    path_ = (dir_ / "sub" / "prefs.sqlite").string();
    env_.emplace("VEXEL_PREFS", path_.c_str());  // a lazy open never reaches the real home
    ASSERT_TRUE(Prefs::Open(path_));
  }
  void TearDown() override {
    // Close saves, so it runs while the folder still exists.
    Prefs::Close();
    env_.reset();
    fs::remove_all(dir_);
  }

  // Close drops the in-memory copy and Open loads the rows again, so a Get after this proves what
  // reached the file.
  void Reopen() {
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path_));
  }

  // Files beside the store whose name starts with "prefs.sqlite.corrupt-".
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> found;
    for (auto& e : fs::directory_iterator(fs::path(path_).parent_path())) {
      std::string name = e.path().filename().string();
      // Companion files are renamed together with their store; leaving them out counts one entry
      // per store moved aside.
      if (name.starts_with("prefs.sqlite.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
        found.push_back(e.path());
    }
    return found;
  }

  fs::path dir_;
  std::string path_;
  // Optional, so that SetUp can create it once path_ is known and TearDown can restore the
  // variable early.
  std::optional<ScopedEnv> env_;
};

TEST_F(PrefsTest, KindsAndFallbacks) {
  Prefs::SetInt("int", 42);
  Prefs::SetFloat("float", 1.5f);
  Prefs::SetString("string", "hello");

  struct Case {
    const char* key;
    int asInt;
    float asFloat;
    std::string asString;
  };
  // Fallbacks are -1, -2.5 and "fb": a Get of another kind or a missing key returns them.
  const Case cases[] = {
      {"int", 42, -2.5f, "fb"},
      {"float", -1, 1.5f, "fb"},
      {"string", -1, -2.5f, "hello"},
      {"missing", -1, -2.5f, "fb"},
  };
  // Each key is read as all three kinds. The stored kind must match exactly: 42 read as a float
  // gives the fallback -2.5, not 42.0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Prefs::GetInt(c.key, -1), c.asInt);
    EXPECT_EQ(Prefs::GetFloat(c.key, -2.5f), c.asFloat);
    EXPECT_EQ(Prefs::GetString(c.key, "fb"), c.asString);
  }
  EXPECT_EQ(Prefs::GetInt("missing"), 0);
  EXPECT_EQ(Prefs::GetFloat("missing"), 0.0f);
  EXPECT_EQ(Prefs::GetString("missing"), "");

  // Setting another kind replaces the old value and its kind.
  Prefs::SetString("int", "now text");
  // The key exists but now holds text, so the int read returns its fallback.
  EXPECT_EQ(Prefs::GetInt("int", 7), 7);
  EXPECT_EQ(Prefs::GetString("int"), "now text");
}

TEST_F(PrefsTest, HasDeleteAndDeleteAllAlsoOnDisk) {
  Prefs::SetInt("a", 1);
  Prefs::SetInt("b", 2);
  Prefs::SetString("c", "x");
  EXPECT_TRUE(Prefs::HasKey("a"));
  Prefs::DeleteKey("a");
  // Deleting a key that is not in memory returns early and must leave the others alone.
  Prefs::DeleteKey("never there");
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_TRUE(Prefs::HasKey("b"));

  // Without this the checks would only show that the keys left the in-memory copy.
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_EQ(Prefs::GetInt("b"), 2);
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("b"));
  EXPECT_FALSE(Prefs::HasKey("c"));

  Reopen();
  EXPECT_FALSE(Prefs::HasKey("b"));
  EXPECT_FALSE(Prefs::HasKey("c"));
  Prefs::SetInt("b", 3);  // usable after DeleteAll
  Reopen();
  EXPECT_EQ(Prefs::GetInt("b"), 3);
}

TEST_F(PrefsTest, ValuesSurviveCloseAndOpen) {
  // The explicit length keeps the part after the zero byte; built from the literal alone, the
  // string would end at "a".
  const std::string withNul("a\0b", 3);
  // Keys and values are bound as statement parameters, so quotes and SQL inside them must come
  // back as plain text.
  const std::string quoted = "it's \"quoted\"; DROP TABLE prefs; --";
  Prefs::SetInt("min", std::numeric_limits<int>::min());
  Prefs::SetInt("max", std::numeric_limits<int>::max());
  // Floats are widened to double for the file and narrowed on load, which is exact even for the
  // smallest denormal.
  Prefs::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
  Prefs::SetFloat("third", 1.0f / 3.0f);
  Prefs::SetFloat("inf", -std::numeric_limits<float>::infinity());
  // SQLite stores NaN as NULL, and loading turns a NULL of the float kind back into NaN.
  Prefs::SetFloat("nan", std::nanf(""));
  Prefs::SetString("empty", "");
  Prefs::SetString("utf8", "Größe ✓");
  Prefs::SetString("nul", withNul);
  Prefs::SetString(quoted, quoted);
  Prefs::SetString("'); DELETE FROM prefs; --", "x");
  Prefs::SetInt("overwritten", 1);
  Prefs::SetInt("overwritten", 2);

  Reopen();
  EXPECT_EQ(Prefs::GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(Prefs::GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(Prefs::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(Prefs::GetFloat("third"), 1.0f / 3.0f);
  EXPECT_EQ(Prefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
  // The fallback is a number, so a lost key would fail here instead of passing as NaN.
  EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan", 1.0f)));
  // An empty string is a stored value and must not be mistaken for a missing key.
  EXPECT_TRUE(Prefs::HasKey("empty"));
  EXPECT_EQ(Prefs::GetString("empty", "fb"), "");
  EXPECT_EQ(Prefs::GetString("utf8"), "Größe ✓");
  EXPECT_EQ(Prefs::GetString("nul"), withNul);
  EXPECT_EQ(Prefs::GetString(quoted), quoted);
  EXPECT_EQ(Prefs::GetString("'); DELETE FROM prefs; --"), "x");
  EXPECT_EQ(Prefs::GetInt("overwritten"), 2);
}

TEST_F(PrefsTest, OversizedValueIsRefused) {
  LogCapture log;
  // One byte over the limit of 16777216. The size is checked before memory or file is touched, so
  // the key does not appear at all.
  Prefs::SetString("big", std::string((16 << 20) + 1, 'x'));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "too large"));
  EXPECT_FALSE(Prefs::HasKey("big"));
  Prefs::SetString("big", std::string(1 << 20, 'x'));
  Reopen();
  EXPECT_EQ(Prefs::GetString("big").size(), 1u << 20);
}

TEST_F(PrefsTest, FirstUseOpensTheConfiguredPathLazily) {
  Prefs::Close();
  // Asking for the path does not open the store; the first Get, Set or similar use does.
  EXPECT_EQ(Prefs::Path(), "");
  Prefs::SetInt("lazy", 5);  // opens $VEXEL_PREFS
  EXPECT_EQ(Prefs::Path(), path_);
  Prefs::Close();
  // Opened by name this time, to show that the lazy open wrote to this very file.
  ASSERT_TRUE(Prefs::Open(path_));
  EXPECT_EQ(Prefs::GetInt("lazy"), 5);
}

TEST(PrefsPath, DefaultLocationFromEnvironment) {
  struct Case {
    const char* prefs;
    const char* xdg;
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {"/tmp/p.sqlite", "/xdg", "/home/u", "/tmp/p.sqlite"},
      {nullptr, "/xdg", "/home/u", "/xdg/vexel/prefs.sqlite"},
      {"", "/xdg", "/home/u", "/xdg/vexel/prefs.sqlite"},
      {nullptr, nullptr, "/home/u", "/home/u/.local/share/vexel/prefs.sqlite"},
      {nullptr, "relative", "/home/u", "/home/u/.local/share/vexel/prefs.sqlite"},
      {nullptr, nullptr, nullptr, ""},
  };
  // The cases run from the strongest variable to none: an empty VEXEL_PREFS counts as unset, and a
  // relative XDG_DATA_HOME falls through to HOME. The three scopes restore the real environment
  // after each case.
  for (const Case& c : cases) {
    ScopedEnv prefs("VEXEL_PREFS", c.prefs);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(Prefs::DefaultPath(), c.expected) << (c.prefs ? c.prefs : "-") << " " << (c.xdg ? c.xdg : "-");
  }
}

// The child opens the store, writes, saves and dies without closing; the parent
// then reads what it left. Only the store and _exit run in the child.
class PrefsCrashTest : public PrefsTest, public ::testing::WithParamInterface<bool> {};

// Runs once with a normal _exit and once with SIGKILL. Both skip the store's destructor, so
// nothing is saved on the way out beyond what the calls themselves wrote.
TEST_P(PrefsCrashTest, WritesSurviveTheProcessDying) {
  const bool killed = GetParam();
  Prefs::SetInt("before", 1);
  ASSERT_TRUE(Prefs::Save());
  Prefs::Close();  // the child must not inherit an open connection

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Log::SetEcho(false);
    bool ok = Prefs::Open(path_) && Prefs::GetInt("before") == 1;
    Prefs::SetInt("before", 2);
    Prefs::SetFloat("speed", 0.75f);
    Prefs::SetString("name", "crash");
    Prefs::DeleteKey("gone");
    // Save stands first so that it runs even when an earlier step has failed; the order of the
    // operands matters.
    ok = Prefs::Save() && ok;
    Prefs::SetInt("unsaved", 9);  // committed to the WAL, not yet synced
    if (killed) kill(getpid(), SIGKILL);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (killed) {
    // A killed child has no exit code, so its ok flag is lost here and the reads below are the
    // proof.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
  } else {
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  LogCapture log;
  ASSERT_TRUE(Prefs::Open(path_));
  EXPECT_EQ(Prefs::GetInt("before"), 2);
  EXPECT_EQ(Prefs::GetFloat("speed"), 0.75f);
  EXPECT_EQ(Prefs::GetString("name"), "crash");
  EXPECT_EQ(Prefs::GetInt("unsaved"), 9);  // a process crash does not lose a finished write
  // Opening must pick up the WAL the dead child left without treating the file as bad.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(ExitOrKill, PrefsCrashTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Killed" : "Exited"; });

// Runs SQL through a plain connection, past the store's own checks. A failed ASSERT only leaves
// this function, not the calling test; a failed statement is reported and the connection still
// closed.
void RunSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each case is caught at a different stage: the file is no database, its pages fail the integrity
// check, it has tables but no prefs, or prefs has other columns. All must end the same way, with
// the old file renamed and an empty store in its place.
TEST_F(PrefsTest, BadStoreIsReportedKeptAsideAndReplaced) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* reason;  // part of the logged error
  };
  const std::string garbage(8192, 'x');
  const Case cases[] = {
      {"not a database",
       [&](const std::string& p) { std::ofstream(p, std::ios::binary) << garbage; }, "not a database"},
      {"damaged page",
       [](const std::string& p) {
         // 500 rows of over 100 bytes each need many pages of 1024 bytes, so the offset damaged
         // below lies well inside the file.
         RunSql(p, "PRAGMA page_size=1024; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                   " value) WITHOUT ROWID; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                   " WHERE i < 500) INSERT INTO prefs SELECT 'key' || i, 2, printf('%.100c', 'v') FROM n;");
         std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
         // 3 * 1024 + 10 = 3082 falls in the fourth page, which covers bytes 3072 to 4095.
         f.seekp(3 * 1024 + 10);  // inside a b-tree page, past the file header
         f << std::string(200, '\x7f');
       },
       "integrity check"},
      {"other table",
       [](const std::string& p) { RunSql(p, "CREATE TABLE settings (name TEXT, value TEXT);"); },
       "no prefs table"},
      {"wrong columns",
       [](const std::string& p) { RunSql(p, "CREATE TABLE prefs (name TEXT, data BLOB);"); }, "columns"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Closed first, so the store neither holds the file nor saves into the bad one. Removing the
    // folder also clears the previous case's moved file, which would upset the count below.
    Prefs::Close();
    fs::remove_all(fs::path(path_).parent_path());
    fs::create_directories(fs::path(path_).parent_path());
    c.make(path_);
    const std::string original = ReadFile(path_);

    LogCapture log;
    EXPECT_TRUE(Prefs::Open(path_));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "moved it to"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason));

    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    // The store switches to WAL only after its checks pass, so a rejected file keeps its bytes.
    // Comparing inside EXPECT_TRUE avoids printing whole files on failure.
    EXPECT_TRUE(ReadFile(aside[0]) == original);  // untouched, not even switched to WAL

    // A row of the damaged store, which must not be carried over into the new one.
    EXPECT_FALSE(Prefs::HasKey("key1"));
    Prefs::SetInt("fresh", 3);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("fresh"), 3);
    EXPECT_EQ(AsideFiles().size(), 1u);  // the new store is good
  }
}

TEST_F(PrefsTest, UnusableLocationKeepsPrefsInMemory) {
  Prefs::Close();
  const std::string blocker = (dir_ / "file").string();
  std::ofstream(blocker) << "a file where a folder should be";

  LogCapture log;
  // A regular file stands where a folder is needed, so creating the parent folders fails and the
  // store keeps no path.
  EXPECT_FALSE(Prefs::Open(blocker + "/vexel/prefs.sqlite"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "memory only"));
  EXPECT_EQ(Prefs::Path(), "");

  Prefs::SetInt("level", 4);
  Prefs::SetString("name", "mem");
  EXPECT_EQ(Prefs::GetInt("level"), 4);
  EXPECT_EQ(Prefs::GetString("name"), "mem");
  Prefs::DeleteKey("level");
  EXPECT_FALSE(Prefs::HasKey("level"));
  // With no file behind the store, Save reports failure although the values remain readable.
  EXPECT_FALSE(Prefs::Save());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Holds a lock on the store through a connection of its own, from another
// thread, for `ms` milliseconds.
class LockHolder {
 public:
  // Returns only after the SQL in begin has run on the other thread, so the test goes on with that
  // step done. The text is not copied and must outlive the thread.
  LockHolder(const std::string& path, const char* begin, int ms) {
    std::promise<void> locked;
    auto ready = locked.get_future();
    thread_ = std::thread([path, begin, ms, &locked] {
      sqlite3* db = nullptr;
      sqlite3_open(path.c_str(), &db);
      sqlite3_exec(db, begin, nullptr, nullptr, nullptr);
      locked.set_value();
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
    });
    ready.wait();
  }
  // Joining waits for the COMMIT, so the lock is gone once the holder's scope ends.
  ~LockHolder() { thread_.join(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  std::thread thread_;
};

class SharedPrefsTest : public PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    // Closing also drops the process store's shared hold on the lock file; with it in place no
    // other instance could move a bad file aside.
    Prefs::Close();  // the stores here are instances of their own
  }
};

TEST_F(SharedPrefsTest, AStoreBeingMadeElsewhereIsWaitedFor) {
  // Another instance is making the store and holds it locked for a second.
  std::optional<LockHolder> maker;
  // DELETE mode is needed because in WAL mode an exclusive transaction still lets readers in. The
  // one-second hold is well within the default time-out of 5000 ms.
  maker.emplace(path_, "PRAGMA journal_mode = DELETE; BEGIN EXCLUSIVE; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,"
                       " kind INTEGER NOT NULL, value) WITHOUT ROWID;", 1000);
  LogCapture log;
  PrefsStore second;
  EXPECT_TRUE(second.Open(path_)) << "waits for the lock instead of running memory only";
  second.SetInt("level", 3);
  maker.reset();
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  second.Close();
  PrefsStore reader;
  ASSERT_TRUE(reader.Open(path_));
  EXPECT_EQ(reader.GetInt("level"), 3);
}

TEST_F(SharedPrefsTest, ABusyWriteIsKeptAndSaveWritesOnlyWhatChanged) {
  PrefsStore first, second;
  ASSERT_TRUE(first.Open(path_));
  ASSERT_TRUE(second.Open(path_));
  // Shorter than the 300 ms hold below, so the write gives up while the lock is still taken.
  second.set_busyTimeoutMs(50);
  {
    LogCapture log;
    LockHolder writer(path_, "BEGIN IMMEDIATE", 300);
    second.SetInt("second", 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "kept for the next Save"));
  }
  // The holder has been joined by now, so this write finds the lock free.
  first.SetInt("first", 1);  // written after the second store read the file
  EXPECT_EQ(second.GetInt("second"), 2) << "the busy write is still read back";
  // Only the pending key is written; the second store's memory does not know "first", so writing
  // all of it back over the table would lose that key.
  EXPECT_TRUE(second.Save());
  first.Close();
  second.Close();
  PrefsStore reader;
  ASSERT_TRUE(reader.Open(path_));
  EXPECT_EQ(reader.GetInt("first"), 1) << "Save must not rewrite the table from a stale copy";
  EXPECT_EQ(reader.GetInt("second"), 2);
}

TEST_F(SharedPrefsTest, AStoreAnotherInstanceHoldsIsNeverMovedAside) {
  PrefsStore holder;
  ASSERT_TRUE(holder.Open(path_));
  holder.SetInt("kept", 1);
  {
    std::fstream f(path_, std::ios::binary | std::ios::in | std::ios::out);
    // These 16 bytes replace exactly the header string that marks a file as an SQLite database.
    f << "not a database!!";  // the header, while the holder has it open
  }
  LogCapture log;
  PrefsStore second;
  EXPECT_FALSE(second.Open(path_));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "another instance holds it"));
  EXPECT_TRUE(AsideFiles().empty());
  // The store has a path but no connection, so the change stays pending in memory.
  second.SetInt("later", 2);  // kept until the store can be opened

  holder.Close();
  // Save tries to open again when there is no connection. Holding the lock file alone now, it
  // replaces the store and then writes the pending key.
  EXPECT_TRUE(second.Save()) << "alone now, it moves the bad file aside and starts afresh";
  EXPECT_EQ(AsideFiles().size(), 1u);
  second.Close();
  PrefsStore reader;
  ASSERT_TRUE(reader.Open(path_));
  EXPECT_EQ(reader.GetInt("later"), 2);
}

// Processes that open one new store at the same moment all keep their keys, and
// none takes another's half-made store for a foreign one.
TEST_F(SharedPrefsTest, ProcessesOpeningANewStoreTogetherKeepEveryKey) {
  constexpr int kProcesses = 4;
  // Repeated because the outcome depends on timing; each round starts with no file at all.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    fs::remove_all(fs::path(path_).parent_path());
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        Log::SetEcho(false);
        // The child's own copy of the write end would keep the pipe open, and its read would wait
        // forever.
        close(gate[1]);
        char go;
        bool ok = read(gate[0], &go, 1) == 0;  // all start when the parent closes the gate
        int errors = 0;
        // Counts logged errors too, so a child fails even if the trouble was recovered from and
        // every call returned true.
        int listener = Log::AddListener([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
        ok = Prefs::Open(path_) && ok;
        Prefs::SetInt("child" + std::to_string(i), i);
        ok = Prefs::Save() && ok;
        // Closed by hand, since _exit runs no destructors.
        Prefs::Close();
        Log::RemoveListener(listener);
        _exit(ok && errors == 0 ? 0 : 1);
      }
      children.push_back(child);
    }
    close(gate[0]);
    // With the last write end closed, the blocked reads return 0 and the children start together.
    close(gate[1]);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    PrefsStore reader;
    ASSERT_TRUE(reader.Open(path_));
    // The fallback is -1 because child 0 stores 0, which the default fallback would hide if the
    // key were lost.
    for (int i = 0; i < kProcesses; ++i) EXPECT_EQ(reader.GetInt("child" + std::to_string(i), -1), i);
    EXPECT_TRUE(AsideFiles().empty());
  }
}

}  // namespace
}  // namespace engine
