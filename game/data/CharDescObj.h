#pragma once
// Playable characters: editor-made records indexed by character id.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Record.h"
#include "game/data/ItemEnums.h"

namespace vexel {

class SkinDescObj;
class DressDescObj;
class ItemDescObj;

class CharDescObj {
 public:
  static constexpr std::string_view kRecordType = "CharDescObj";
  virtual ~CharDescObj() = default;

  std::string name;  // the asset name
  int id = 0;
  std::string title;
  int order = 0;
  std::vector<std::string> skinNames, dressNames;  // by asset name in the file
  std::vector<SkinDescObj*> skins;                 // set by the catalogue
  std::vector<DressDescObj*> dress;
  float armor = 0.0f;
  CharPerk setPerk = CharPerk::none;
  float perkAmmount = 0.0f;

  // The locale's skin name of its first skin; "" without one.
  std::string localizedName() const;
  virtual bool canUsePecific(int /*itemId*/) const { return false; }

  template <class F>
  void Fields(F& f) {
    f("name", name);
    f("id", id);
    f("title", title);
    f("order", order);
    f("skins", skinNames);
    f("dress", dressNames);
    f("armor", armor);
    f("setPerk", setPerk);
    f("perkAmmount", perkAmmount);
  }
  virtual void ReadRecord(engine::RecordReader& r) { Fields(r); }
  static std::shared_ptr<CharDescObj> CreateRecord(std::string_view type);
};

// A character with its own equipment.
class EquipCharDescObj : public CharDescObj {
 public:
  static constexpr std::string_view kRecordType = "EquipCharDescObj";
  std::vector<std::string> equipItemNames;
  std::vector<ItemDescObj*> equipItems;
  bool canUsePecific(int itemId) const override;
  template <class F>
  void Fields(F& f) {
    CharDescObj::Fields(f);
    f("equipItems", equipItemNames);
  }
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

}  // namespace vexel
