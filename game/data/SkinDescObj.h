#pragma once
// Character skins: editor-made records indexed by skin id.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"
#include "game/data/ItemEnums.h"
#include "game/data/RareType.h"

namespace vexel {

class DressDescObj;

class SkinDescObj {
 public:
  static constexpr std::string_view kRecordType = "SkinDescObj";

  std::string name;  // the asset name
  int id = 0;
  std::string title;
  std::string r;
  std::string go, goBlue;
  std::string MeshResources;
  int needLevel = 0;
  engine::Vector3 headScale{1.0f, 1.0f, 1.0f};
  int price = 0, needKeyCount = 0, needRubyCount = 0;
  bool hidden = false;
  CaseType caseType = CaseType::none;
  CopyrightType copy = CopyrightType::none;
  int needCount = 1;  // copies needed to own the skin
  RareType rareType = RareType::standart;
  std::vector<std::string> defaultDressNames;  // by asset name in the file
  std::vector<DressDescObj*> defaultDress;     // set by the catalogue
  int order = 0;

  // Eight clothes slots, -1 or the id of the default dress of that slot.
  const std::array<int, 8>& defaultDressArray() const;
  // The player holds at least needCount copies.
  bool hasItem() const;

  template <class F>
  void Fields(F& f) {
    f("name", name);
    f("id", id);
    f("title", title);
    f("r", r);
    f("go", go);
    f("goBlue", goBlue);
    f("MeshResources", MeshResources);
    f("needLevel", needLevel);
    f("headScale", headScale);
    f("price", price);
    f("needKeyCount", needKeyCount);
    f("needRubyCount", needRubyCount);
    f("hidden", hidden);
    f("caseType", caseType);
    f("copy", copy);
    f("needCount", needCount);
    f("rareType", rareType);
    f("defaultDress", defaultDressNames);
    f("order", order);
  }

 private:
  mutable std::optional<std::array<int, 8>> _defaultDressArray;
};

}  // namespace vexel
