// libFuzzer target for the record reader: a record file's text, read as a
// record type with every field kind, references to other record files included
// (a small folder of them, one referring back to itself).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetFolder.h"
#include "engine/assets/Record.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/math/Color.h"

namespace {

// The values leave a gap, so a number such as 3 in the input matches no enumerator.
enum class Kind : int { small = 0, big = 7 };

struct Node {
  static constexpr std::string_view kRecordType = "Node";
  int value = 0;
  std::shared_ptr<Node> next;
  // One list of key and member pairs serves whatever visitor is passed in; f needs only to accept
  // a key with a reference to each member type.
  template <class F>
  void Fields(F& f) {
    f("value", value);
    f("next", next);
  }
};

struct Item {
  std::string name;
  float weight = 1;
  std::vector<std::uint8_t> bytes;
  template <class F>
  void Fields(F& f) {
    f("name", name);
    f("weight", weight);
    f("bytes", bytes);
  }
};

// A record whose concrete type is picked by name. CreateRecord makes the object, and the virtual
// ReadRecord then reaches that type's own Fields, which as a template cannot be virtual itself.
struct Shape {
  virtual ~Shape() = default;
  float size = 1;
  template <class F>
  void Fields(F& f) {
    f("size", size);
  }
  virtual void ReadRecord(engine::RecordReader& r) { Fields(r); }
  static std::shared_ptr<Shape> CreateRecord(std::string_view type);
};

struct Box : Shape {
  engine::Vector3 extent;
  template <class F>
  void Fields(F& f) {
    // Lists the base's fields as well, so a Box takes size along with extent.
    Shape::Fields(f);
    f("extent", extent);
  }
  // Without this override a Box read through a Shape pointer would get only its size.
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

// No type name gives a plain Shape; an unknown one gives null rather than a fallback.
std::shared_ptr<Shape> Shape::CreateRecord(std::string_view type) {
  if (type == "Shape" || type.empty()) return std::make_shared<Shape>();
  if (type == "Box") return std::make_shared<Box>();
  return nullptr;
}

struct Everything {
  bool flag = false;
  int count = 0;
  // Narrower than its neighbours: a value such as 300 is valid JSON but does not fit here.
  std::uint8_t small = 0;
  std::int64_t big = 0;
  std::uint32_t mask = 0;
  float speed = 0;
  double precise = 0;
  std::string title;
  Kind kind = Kind::small;
  engine::Vector2 v2;
  engine::Vector3 v3;
  engine::Vector4 v4;
  engine::Color tint;
  engine::Vector2Int range;
  engine::Vector3Int cell;
  std::vector<int> steps;
  std::vector<std::vector<std::string>> table;
  std::vector<Item> items;
  Item main;
  std::shared_ptr<Node> node;
  std::vector<std::shared_ptr<Node>> nodes;
  std::shared_ptr<Shape> shape;
  std::vector<std::shared_ptr<Shape>> shapes;
  template <class F>
  void Fields(F& f) {
    f("flag", flag);
    f("count", count);
    f("small", small);
    f("big", big);
    f("mask", mask);
    f("speed", speed);
    f("precise", precise);
    f("title", title);
    f("kind", kind);
    f("v2", v2);
    f("v3", v3);
    f("v4", v4);
    f("tint", tint);
    f("range", range);
    f("cell", cell);
    f("steps", steps);
    f("table", table);
    f("items", items);
    f("main", main);
    f("node", node);
    f("nodes", nodes);
    f("shape", shape);
    f("shapes", shapes);
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  // The process id keeps fuzzers running side by side out of each other's files.
  auto root = std::filesystem::temp_directory_path() / ("record_fuzz_" + std::to_string(::getpid()));
  // Made before the files, because an ofstream does not create missing folders.
  std::filesystem::create_directories(root / "n");
  std::ofstream(root / "n/a.json") << R"({"$type": "Node", "value": 1, "next": "n/b.json"})";
  // Closes the loop with a.json, and carries no $type, so both forms of a reference are reachable.
  std::ofstream(root / "n/b.json") << R"({"value": 2, "next": "n/a.json"})";
  std::ofstream(root / "n/self.json") << R"({"value": 3, "next": "n/self.json"})";
  // Cut off in the middle of an object: a reference to it meets a file that does not parse.
  std::ofstream(root / "n/bad.json") << R"({"value": )";
  engine::AssetFolder::SetRoot(root);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = engine::ParseJson(text, nullptr, {.comments = true});
  if (!parsed) return 0;
  Everything record;
  engine::Records::Read(*parsed, record, "fuzz.json");
  // The same input again, this time as a record whose type is chosen by name; the result is
  // dropped.
  engine::Records::Make<Shape>(*parsed, "fuzz.json");
  // Inputs share one process, so records cached for this one must not carry over to the next.
  engine::Records::ClearCache();
  return 0;
}
