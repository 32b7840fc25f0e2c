/*
 * Exercises record reading from parsed JSON and from files in a temporary assets folder. The
 * sample types cover the supported field kinds, nested and shared records, and a base with a
 * subclass; the tests read JSON into them and compare both the resulting fields and the captured
 * log lines. The fixture points AssetFolder at a folder of its own and clears the shared cache
 * around each test, because both outlive a single test.
 */
#include "engine/assets/Record.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/assets/AssetFolder.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

// Files give the number, so 7 reads as big; the text "big" is an error.
enum class Kind : int { small = 0, big = 7 };

// Declares no kRecordType, so no "$type" check applies to it.
struct Item {
  std::string name = "none";
  float weight = 1.0f;
  template <class F>
  void Fields(F& f) {
    f("name", name);
    f("weight", weight);
  }
};

// The next pointer refers to the same type, which lets the tests build chains and loops of files.
// A text there goes through Records::Shared and the cache; an object written in place makes a new
// instance that is not cached.
struct Other {
  static constexpr std::string_view kRecordType = "Other";
  int value = 3;
  std::shared_ptr<Other> next;
  int loaded = 0;  // how often OnRecordLoaded ran
  void OnRecordLoaded() { ++loaded; }
  template <class F>
  void Fields(F& f) {
    f("value", value);
    f("next", next);
  }
};

// The initial values are mostly neither zero nor empty, so a test can tell a kept value from one
// that was reset.
struct Sample {
  static constexpr std::string_view kRecordType = "Sample";
  bool flag = true;
  int count = 10;
  std::uint8_t small = 4;
  std::int64_t big = 5;
  float speed = 2.5f;
  double precise = 0.25;
  std::string title = "initial";
  Kind kind = Kind::small;
  Vector3 offset{0.5f, 0.0f, -1.5f};
  Color tint{1, 1, 1, 1};
  Vector2Int range{45, 80};
  std::vector<int> steps;
  std::vector<Item> items;
  Item main;
  std::shared_ptr<Other> other;

  template <class F>
  void Fields(F& f) {
    f("flag", flag);
    f("count", count);
    f("small", small);
    f("big", big);
    f("speed", speed);
    f("precise", precise);
    f("title", title);
    f("kind", kind);
    f("offset", offset);
    f("tint", tint);
    f("range", range);
    f("steps", steps);
    f("items", items);
    f("main", main);
    f("other", other);
  }
};

// A base whose files may hold a subclass.
struct Base {
  static constexpr std::string_view kRecordType = "Base";
  virtual ~Base() = default;
  float shared = 5.0f;
  template <class F>
  void Fields(F& f) {
    f("shared", shared);
  }
  // Fields is a template and cannot be virtual, so this virtual call is what reaches the
  // subclass's fields through a Base reference.
  virtual void ReadRecord(RecordReader& r) { Fields(r); }
  static std::shared_ptr<Base> CreateRecord(std::string_view type);
};

struct Derived : Base {
  int extra = 2;
  template <class F>
  void Fields(F& f) {
    // Reads the base's fields with the same reader. Without this call "shared" would keep 5 and be
    // reported as an unknown field.
    Base::Fields(f);
    f("extra", extra);
  }
  void ReadRecord(RecordReader& r) override { Fields(r); }
};

// A file without "$type" arrives here as "Base", since MakeShared falls back to kRecordType. Null
// for any other name makes MakeShared log the type and return null.
std::shared_ptr<Base> Base::CreateRecord(std::string_view type) {
  if (type == "Base") return std::make_shared<Base>();
  if (type == "Derived") return std::make_shared<Derived>();
  return nullptr;
}

class RecordTest : public ::testing::Test {
 protected:
  // The folder is named after the running test, and leftovers of an earlier run are removed before
  // it is used. The cache is cleared so that a name such as "sample.json" is read from this
  // folder.
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("records_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    AssetFolder::SetRoot(root_);
    Records::ClearCache();
  }
  void TearDown() override {
    Records::ClearCache();
    AssetFolder::SetRoot({});
    std::filesystem::remove_all(root_);
  }
  // Creates the parent folders first, since an ofstream does not make them and names such as
  // "config/list.json" contain one.
  void Write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name) << text;
  }
  // Skips the file system: the text is parsed here and "sample.json" only serves as the head of
  // the paths in log lines. The result of Read is dropped, so callers judge by the fields and the
  // log.
  static Sample ReadSample(const std::string& json) {
    Sample s;
    Records::Read(nlohmann::json::parse(json), s, "sample.json");
    return s;
  }

  std::filesystem::path root_;
};

TEST_F(RecordTest, MissingFieldsKeepTheirInitialValues) {
  LogCapture log;
  Sample s = ReadSample(R"({"count": 12})");
  EXPECT_EQ(s.count, 12);
  EXPECT_TRUE(s.flag);
  EXPECT_EQ(s.speed, 2.5f);
  EXPECT_EQ(s.title, "initial");
  EXPECT_EQ(s.offset, Vector3(0.5f, 0.0f, -1.5f));
  EXPECT_EQ(s.range.y, 80);
  EXPECT_EQ(s.main.name, "none");
  EXPECT_EQ(s.other, nullptr);
  EXPECT_TRUE(log.entries().empty());
}

// Several values sit at an edge: 255 is the largest uint8_t, 5000000000 does not fit in 32 bits,
// and speed is given as an integer for a float field.
TEST_F(RecordTest, ReadsEveryFieldKind) {
  LogCapture log;
  Sample s = ReadSample(R"({
    "$type": "Sample", "flag": false, "count": -3, "small": 255, "big": 5000000000, "speed": 7,
    "precise": 0.125, "title": "Ok", "kind": 7, "offset": [1, 2, 3], "tint": [0, 0.5, 1, 0.25],
    "range": [30, 90], "steps": [1, 2, 3], "items": [{"name": "a"}, {"weight": 3.5}],
    "main": {"name": "m", "weight": 0}, "other": {"value": 9}, "count2": null
  })");
  EXPECT_FALSE(s.flag);
  EXPECT_EQ(s.count, -3);
  EXPECT_EQ(s.small, 255);
  EXPECT_EQ(s.big, 5000000000LL);
  EXPECT_EQ(s.speed, 7.0f);
  EXPECT_EQ(s.precise, 0.125);
  EXPECT_EQ(s.title, "Ok");
  EXPECT_EQ(s.kind, Kind::big);
  EXPECT_EQ(s.offset, Vector3(1, 2, 3));
  EXPECT_EQ(s.tint.g, 0.5f);
  EXPECT_EQ(s.range.x, 30);
  EXPECT_EQ(s.steps, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(s.items.size(), 2u);
  EXPECT_EQ(s.items[0].name, "a");
  EXPECT_EQ(s.items[0].weight, 1.0f);  // the element's own initial value
  EXPECT_EQ(s.items[1].name, "none");
  EXPECT_EQ(s.items[1].weight, 3.5f);
  EXPECT_EQ(s.main.weight, 0.0f);
  ASSERT_NE(s.other, nullptr);
  EXPECT_EQ(s.other->value, 9);
  // Counts one call for the object written in place, made after its fields were read.
  EXPECT_EQ(s.other->loaded, 1);
  // Only the stray key is reported.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "sample.json: unknown field \"count2\""));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// Each case spoils one field. 3000000000 exceeds an int's 2147483647, -1 and 256 fall just outside
// uint8_t, and 1e300 is beyond the largest float. An error inside a fixed-size vector names the
// element, as in "offset[1]".
TEST_F(RecordTest, BadValuesAreLoggedWithTheirPlaceAndKeepTheInitialValue) {
  struct Case {
    const char* json;
    const char* where;
  };
  const Case cases[] = {
      {R"({"count": "7"})", "sample.json.count"},
      {R"({"count": 1.5})", "sample.json.count"},
      {R"({"count": 3000000000})", "sample.json.count"},
      {R"({"small": -1})", "sample.json.small"},
      {R"({"small": 256})", "sample.json.small"},
      {R"({"flag": 1})", "sample.json.flag"},
      {R"({"speed": "fast"})", "sample.json.speed"},
      {R"({"speed": 1e300})", "sample.json.speed"},
      {R"({"title": 5})", "sample.json.title"},
      {R"({"kind": "big"})", "sample.json.kind"},
      {R"({"offset": [1, 2]})", "sample.json.offset"},
      {R"({"offset": [1, "y", 3]})", "sample.json.offset[1]"},
      {R"({"range": [1.5, 2]})", "sample.json.range[0]"},
      {R"({"steps": {"a": 1}})", "sample.json.steps"},
      {R"({"main": [1]})", "sample.json.main"},
      {R"({"other": 4})", "sample.json.other"},
  };
  const Sample initial;
  for (const Case& c : cases) {
    // Declared inside the loop so that a message from an earlier case cannot satisfy this one.
    LogCapture log;
    Sample s = ReadSample(c.json);
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string(c.where) + ": expected")) << c.json;
    EXPECT_EQ(s.count, initial.count) << c.json;
    EXPECT_EQ(s.small, initial.small) << c.json;
    EXPECT_EQ(s.flag, initial.flag) << c.json;
    EXPECT_EQ(s.speed, initial.speed) << c.json;
    EXPECT_EQ(s.title, initial.title) << c.json;
    EXPECT_EQ(s.kind, initial.kind) << c.json;
    // For [1, "y", 3] the first element had already been read when the second failed. ReadValue
    // fills a copy and assigns it only when all elements succeed, so x stays 0.5 rather than 1.
    EXPECT_EQ(s.offset, initial.offset) << c.json;
    EXPECT_EQ(s.range.x, initial.range.x) << c.json;
    EXPECT_TRUE(s.steps.empty()) << c.json;
    EXPECT_EQ(s.main.name, initial.main.name) << c.json;
    EXPECT_EQ(s.other, nullptr) << c.json;
  }
}

// A list is sized from the array, and a bad element keeps its value-initialized state: 0 for an
// int, the record's own initial values for an Item. Dropping it instead would shift the later
// elements, and 3 would move to index 1.
TEST_F(RecordTest, ABadListElementKeepsItsPlace) {
  LogCapture log;
  Sample s = ReadSample(R"({"steps": [1, "x", 3], "items": [{"name": "a"}, {"weight": "heavy"}]})");
  EXPECT_EQ(s.steps, (std::vector<int>{1, 0, 3}));
  ASSERT_EQ(s.items.size(), 2u);
  EXPECT_EQ(s.items[1].weight, 1.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "sample.json.steps[1]: expected"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "sample.json.items[1].weight: expected"));
}

// Null clears the title, which starts as "initial", instead of counting as a value of the wrong
// kind.
TEST_F(RecordTest, IntegralFloatsAndNullsAreAccepted) {
  LogCapture log;
  Sample s = ReadSample(R"({"count": 5.0, "title": null, "steps": null, "other": null})");
  EXPECT_EQ(s.count, 5);
  EXPECT_EQ(s.title, "");
  EXPECT_TRUE(log.entries().empty());
}

// The good file starts with a comment line, which ReadFile allows. The others fail at successive
// stages: finding the file, parsing it, checking that the root is an object, and comparing its
// "$type".
TEST_F(RecordTest, LoadsFilesAndRefusesBrokenOnes) {
  Write("config/sample.json", "// tuning\n{\"count\": 44}");
  Write("config/broken.json", "{\"count\": ");
  Write("config/list.json", "[1, 2]");
  Write("config/wrong.json", R"({"$type": "Other", "count": 1})");
  EXPECT_EQ(Records::Load<Sample>("config/sample.json").count, 44);

  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"config/missing.json", "asset not found: config/missing.json"},
      {"config/broken.json", "config/broken.json: not valid JSON"},
      {"config/list.json", "config/list.json: a record file must hold one JSON object"},
      {"config/wrong.json", "config/wrong.json: holds a Other, not a Sample"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    Sample s;
    // 99 differs from both the initial 10 and the 1 in wrong.json, so it shows that the type is
    // refused before any field is read.
    s.count = 99;
    EXPECT_FALSE(Records::Load(c.name, s)) << c.name;
    EXPECT_EQ(s.count, 99) << c.name;  // nothing was read over it
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << c.name;
    // The form that returns a record starts from a fresh one, so a failed read gives the initial
    // 10, not 99.
    EXPECT_EQ(Records::Load<Sample>(c.name).count, 10) << c.name;
  }
}

TEST_F(RecordTest, DeepNestingIsRefusedWithoutRecursion) {
  // A field nested 100,000 deep: the file is refused before it is parsed.
  Write("config/deep.json", "{\"count\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
  LogCapture log;
  Sample s;
  EXPECT_FALSE(Records::Load("config/deep.json", s));
  EXPECT_EQ(s.count, 10);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "config/deep.json: not valid JSON (JSON nested deeper than 64 levels)"));

  // A deep value made in memory is named in the log line without being written out.
  nlohmann::json deep = 1;
  // Each round wraps the value in one more array. The moves matter: copying would walk the whole
  // nested value again in every round.
  for (int i = 0; i < 100000; ++i) {
    nlohmann::json wrap = nlohmann::json::array();
    wrap.push_back(std::move(deep));
    deep = std::move(wrap);
  }
  nlohmann::json object = nlohmann::json::object();
  // Preview gives only the element count of the outermost array, so the log line says "[1
  // elements]" whatever the depth.
  object["count"] = std::move(deep);
  object["speed"] = std::string(500, 'x');
  std::string accents;
  for (int i = 0; i < 100; ++i) accents += "\xC3\xA9";  // é: the cut falls inside one
  // The 200 bytes are cut to 57, which is 28 whole characters and the first byte of the next. That
  // byte is written as a replacement character; the strict error handler would throw.
  object["precise"] = accents;
  Records::Read(object, s, "memory");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "memory.precise: expected a number, got a text \"\xC3\xA9"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "memory.count: expected an integer in range, got an array [1 elements]"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "memory.speed: expected a number, got a text \"xxx"));
  // Holds because the preview is bounded, even for the 500-byte text and the deep array.
  for (const auto& e : log.entries()) EXPECT_LT(e.message.size(), 200u);
}

// Reading a.json loads b.json through its "next" name, which puts b in the cache before a itself
// is stored. Every later reference to that name then finds the same pointer.
TEST_F(RecordTest, SharedRecordsAreOneInstancePerName) {
  Write("other/a.json", R"({"value": 1, "next": "other/b.json"})");
  Write("other/b.json", R"({"value": 2})");
  Write("sample.json", R"({"other": "other/b.json"})");
  std::shared_ptr<Other> a = Records::Shared<Other>("other/a.json");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->next, nullptr);
  EXPECT_EQ(a->next->value, 2);
  EXPECT_EQ(Records::Shared<Other>("other/a.json"), a);
  // A reference from another record reaches the same object, so a change made in
  // place is seen by every holder.
  Sample s = Records::Load<Sample>("sample.json");
  EXPECT_EQ(s.other, a->next);
  a->next->value = 20;
  EXPECT_EQ(Records::Shared<Other>("other/b.json")->value, 20);
}

// Loading a starts b, and b asks for a again. At that point a is marked as loading but not yet
// cached, so BeginLoad refuses and b's next stays empty. The chain then unwinds: b is stored, a's
// next points to it, and a is stored.
TEST_F(RecordTest, BrokenReferencesStayEmpty) {
  Write("loop/a.json", R"({"value": 1, "next": "loop/b.json"})");
  Write("loop/b.json", R"({"value": 2, "next": "loop/a.json"})");
  Write("dangling.json", R"({"value": 3, "next": "loop/missing.json"})");
  LogCapture log;
  std::shared_ptr<Other> a = Records::Shared<Other>("loop/a.json");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->next, nullptr);
  EXPECT_EQ(a->next->next, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "loop/a.json: refers back to itself"));
  // A missing target costs only the reference; the record that names it still loads.
  std::shared_ptr<Other> d = Records::Shared<Other>("dangling.json");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->next, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "asset not found: loop/missing.json"));
  EXPECT_EQ(Records::Shared<Other>("nowhere.json"), nullptr);
}

// The files are requested as Base, so the "$type" in each one alone decides which class is built.
TEST_F(RecordTest, APolymorphicBaseBuildsTheSubclassTheFileNames) {
  Write("derived.json", R"({"$type": "Derived", "shared": 1, "extra": 8})");
  Write("plain.json", R"({"shared": 2})");
  Write("unknown.json", R"({"$type": "Martian"})");
  std::shared_ptr<Base> d = Records::Shared<Base>("derived.json");
  ASSERT_NE(d, nullptr);
  // The dynamic cast proves that a real Derived was made; reading 8 into extra shows that its
  // ReadRecord override ran.
  auto derived = std::dynamic_pointer_cast<Derived>(d);
  ASSERT_NE(derived, nullptr);
  EXPECT_EQ(derived->shared, 1.0f);
  EXPECT_EQ(derived->extra, 8);

  std::shared_ptr<Base> plain = Records::Shared<Base>("plain.json");
  ASSERT_NE(plain, nullptr);
  // Without a "$type" the declared name "Base" is used, so the object is a plain Base.
  EXPECT_EQ(std::dynamic_pointer_cast<Derived>(plain), nullptr);
  EXPECT_EQ(plain->shared, 2.0f);

  LogCapture log;
  // CreateRecord returns null for "Martian", so nothing is built or cached, and the error shows
  // the value found in "$type".
  EXPECT_EQ(Records::Shared<Base>("unknown.json"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown.json: expected a known \"$type\""));
}

}  // namespace
}  // namespace engine
