#pragma once
// Clothes of the player characters: editor-made records indexed by dress id.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Record.h"
#include "game/data/ItemEnums.h"
#include "game/data/RareType.h"

namespace vexel {

class WSkinDescObj;

// The eight clothes slots of a character, in the order every clothes array uses.
class InventoryDressDesc {
 public:
  static constexpr std::array<DressGroup, 8> drawItemsOrder{DressGroup::head,  DressGroup::hand,    DressGroup::body,
                                                            DressGroup::foot,  DressGroup::spine,   DressGroup::forearm,
                                                            DressGroup::shoulder, DressGroup::nimb};
  // The slot of a group; -1 for a group without one.
  static int SlotOf(DressGroup group) {
    for (size_t i = 0; i < drawItemsOrder.size(); ++i)
      if (drawItemsOrder[i] == group) return static_cast<int>(i);
    return -1;
  }
};

class DressDescObj {
 public:
  static constexpr std::string_view kRecordType = "DressDescObj";
  virtual ~DressDescObj() = default;

  std::string name;  // the asset name
  // The weapon-skin registry entry that stands for owning this item (gloves: the
  // gloves skin); by asset name in the file, set by the catalogue.
  std::string SkinDescObjName;
  WSkinDescObj* SkinDescObj = nullptr;
  int id = 0;
  std::string title;
  std::string r;
  std::string go;
  int needLevel = 0;
  DressGroup group = DressGroup::head;
  bool _hideHandsFingers = true;
  bool hidden = false;
  int price = 0;
  CaseType caseType = CaseType::none;
  int order = 0;
  RareType rareType = RareType::standart;
  CopyrightType copy = CopyrightType::none;

  bool HideHandsFingers() const { return group != DressGroup::hand || _hideHandsFingers; }

  template <class F>
  void Fields(F& f) {
    f("name", name);
    f("SkinDescObj", SkinDescObjName);
    f("id", id);
    f("title", title);
    f("r", r);
    f("go", go);
    f("needLevel", needLevel);
    f("group", group);
    f("_hideHandsFingers", _hideHandsFingers);
    f("hidden", hidden);
    f("price", price);
    f("caseType", caseType);
    f("order", order);
    f("rareType", rareType);
    f("copy", copy);
  }
  virtual void ReadRecord(engine::RecordReader& r) { Fields(r); }
  static std::shared_ptr<DressDescObj> CreateRecord(std::string_view type);
};

// Armour clothes.
class ArmorDescObj : public DressDescObj {
 public:
  static constexpr std::string_view kRecordType = "ArmorDescObj";
  float armor = 0.0f;
  SetKind setKind = SetKind::None;
  SetPerk setPerk = SetPerk::pistol;
  float perkAmmount = 0.0f;
  template <class F>
  void Fields(F& f) {
    DressDescObj::Fields(f);
    f("armor", armor);
    f("setKind", setKind);
    f("setPerk", setPerk);
    f("perkAmmount", perkAmmount);
  }
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

}  // namespace vexel
